#include "lib/automation_commands.hpp"

#include <algorithm>
#include <thread>
#include <vector>

namespace terravo {

void registerAutomationCommands(CommandRouter& router, EventSink& events) {
    router.add("test_echo", [](const Json& args) -> CommandResult { return args; });
    // {name, threads, count}: each of `threads` host threads emits `count`
    // events {thread, seq} in order. Answers once all are queued.
    router.add("test_emit", [&events](const Json& args) -> CommandResult {
        const std::string name = args.value("name", std::string("test:event"));
        const int threads = std::clamp(args.value("threads", 1), 1, 16);
        const int count = std::clamp(args.value("count", 1), 0, 1'000'000);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&events, name, t, count] {
                for (int i = 0; i < count; ++i) events.emit(name, {{"thread", t}, {"seq", i}});
            });
        }
        for (auto& th : pool) th.join();
        return Json(nullptr);
    });
}

}  // namespace terravo
