// Cost of the device bridge, each figure as a ratio to a baseline measured in
// the same run:
// - command dispatch (decode + library call + answer) against a raw echo
//   command given the same arguments, through the same router;
// - bridge throughput (callbacks/s from 4 library threads to the sink) against
//   4 threads emitting a ready-made payload straight to the same sink.
// The library is the recording stand-in with recording off, so the call itself
// costs next to nothing and the figures are the host's own overhead.
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "event_bridge/event_bridge.hpp"
#include "lib/command_router.hpp"
#include "lib/device_commands.hpp"
#include "recording_library/recording_library.hpp"

namespace {

using nlohmann::json;

// Like the web-view host's sink: serialise at once, queue for the UI thread.
class QueueSink : public terravo::EventSink {
public:
    void emit(std::string_view name, const json& payload) override {
        std::string text = payload.dump();
        std::lock_guard lock(mu_);
        queue_.emplace_back(name, std::move(text));
        if (queue_.size() > 4096) queue_.clear();  // the UI thread's drain
    }

private:
    std::mutex mu_;
    std::vector<std::pair<std::string, std::string>> queue_;
};

QueueSink& sink() {
    static QueueSink s;
    return s;
}

terravo::CommandRouter& router() {
    static terravo::CommandRouter r = [] {
        terravo::CommandRouter r;
        terravo::registerDeviceCommands(r);
        r.add("echo", [](const json& args) -> terravo::CommandResult { return args; });
        return r;
    }();
    return r;
}

struct Request {
    const char* name;
    json args;
};

const std::vector<Request>& requests() {
    static const std::vector<Request> r = {
        {"location_set_async", {{"udid", "00008110-001A2B3C4D5E6F70"}, {"latitude", 39.9}, {"longitude", 116.4}}},
        {"device_list", nullptr},
        {"devmode_check", {{"udid", "00008110-001A2B3C4D5E6F70"}}},
        {"wifi_start_discovery", {{"timeoutSeconds", 30}}},
        {"tunnel_is_running", nullptr},
    };
    return r;
}

constexpr int kRequests = 5;

// The baseline: the same arguments through the same router, answered by echoing them.
void BM_Echo(benchmark::State& state) {
    const Request& request = requests()[state.range(0)];
    state.SetLabel(request.name);
    for (auto _ : state) benchmark::DoNotOptimize(router().dispatch("echo", request.args));
}
BENCHMARK(BM_Echo)->DenseRange(0, kRequests - 1);

void BM_Dispatch(benchmark::State& state) {
    const Request& request = requests()[state.range(0)];
    state.SetLabel(request.name);
    for (auto _ : state) benchmark::DoNotOptimize(router().dispatch(request.name, request.args));
}
BENCHMARK(BM_Dispatch)->DenseRange(0, kRequests - 1);

constexpr int kThreads = 4;
const char* kEventText = R"({"udid":"00008110-001A2B3C4D5E6F70","latitude":39.9,"longitude":116.4})";

void BM_RawEmit(benchmark::State& state) {
    static const json payload = {{"eventType", 40}, {"eventName", "location:set"}, {"data", json::parse(kEventText)}};
    for (auto _ : state) {
        sink().emit("location:set", payload);
        sink().emit("mobile_device:event", payload);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawEmit)->Threads(kThreads)->UseRealTime();

void BM_BridgeCallback(benchmark::State& state) {
    for (auto _ : state) terravo::event_bridge::onDeviceEvent(40, kEventText);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BridgeCallback)->Threads(kThreads)->UseRealTime();

// Keeps the console output and remembers each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.report_label, itemsPerSecond(run)};
    }
    struct Figure {
        double nsPerIteration;
        std::string label;
        double itemsPerSecond;
    };
    static double itemsPerSecond(const Run& run) {
        auto it = run.counters.find("items_per_second");
        return it == run.counters.end() ? 0.0 : double(it->second);
    }
    std::map<std::string, Figure> times;
};

}  // namespace

int main(int argc, char** argv) {
    recording::setRecording(false);
    std::ostringstream discard;
    terravo::event_bridge::registerEventBridge(sink(), discard);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto time = [&](const std::string& prefix) -> const RatioReporter::Figure* {
        for (const auto& [name, t] : reporter.times)
            if (name.rfind(prefix, 0) == 0) return &t;
        return nullptr;
    };
    std::printf("\nRatios to the baseline of this run (1.00 = as cheap as the baseline)\n");
    for (int i = 0; i < kRequests; ++i) {
        const auto* echo = time("BM_Echo/" + std::to_string(i));
        const auto* t = time("BM_Dispatch/" + std::to_string(i));
        if (echo && t)
            std::printf("  dispatch %-22s %6.2f x echo of the same arguments (%.0f ns vs %.0f ns)\n",
                        t->label.c_str(), t->nsPerIteration / echo->nsPerIteration, t->nsPerIteration,
                        echo->nsPerIteration);
    }
    const auto* raw = time("BM_RawEmit");
    const auto* bridge = time("BM_BridgeCallback");
    if (raw && bridge) {
        // Throughput ratio: how many times slower the bridge is than emitting ready-made payloads.
        std::printf("  bridge callback            %6.2f x raw emit of both events (%.0f vs %.0f callbacks/s, %d threads)\n",
                    raw->itemsPerSecond / bridge->itemsPerSecond, bridge->itemsPerSecond, raw->itemsPerSecond,
                    kThreads);
    }
    return 0;
}
