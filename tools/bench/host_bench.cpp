// Host-side costs of the command and event paths, each next to a raw baseline
// measured in the same run. The page-side round trip through the real web view
// is measured by the end-to-end harness (tests/e2e/bench.mjs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "lib/command_router.hpp"
#include "lib/event_queue.hpp"

using namespace terravo;

// Baseline for command dispatch: a direct std::function call that copies the arguments back, with
// no name lookup or result wrapping.
static void RawEcho(benchmark::State& state) {
    std::function<Json(const Json&)> echo = [](const Json& a) { return a; };
    const Json args = {{"udid", "00008101-000A"}, {"latitude", 39.9}, {"longitude", 116.4}};
    for (auto _ : state) benchmark::DoNotOptimize(echo(args));
}
BENCHMARK(RawEcho);

static void RouterEcho(benchmark::State& state) {
    CommandRouter r;
    // Sixty filler commands make the lookup search a table of 61 names rather than a single entry.
    for (int i = 0; i < 60; ++i) r.add("cmd_" + std::to_string(i), [](const Json& a) -> CommandResult { return a; });
    r.add("location_set_async", [](const Json& a) -> CommandResult { return a; });
    const Json args = {{"udid", "00008101-000A"}, {"latitude", 39.9}, {"longitude", 116.4}};
    for (auto _ : state) benchmark::DoNotOptimize(r.dispatch("location_set_async", args));
}
BENCHMARK(RouterEcho);

static void RawEventCopy(benchmark::State& state) {
    std::vector<std::string> out;
    const Json payload = {{"eventType", 7}, {"eventName", "device:list_updated"}, {"data", Json::array()}};
    for (auto _ : state) {
        out.push_back(payload.dump());
        // Clearing every 1024 strings bounds memory and matches the batch size used in
        // QueuedEventBatch.
        if (out.size() == 1024) out.clear();
    }
}
BENCHMARK(RawEventCopy);

static void QueuedEventBatch(benchmark::State& state) {
    EventQueue q;
    const Json payload = {{"eventType", 7}, {"eventName", "device:list_updated"}, {"data", Json::array()}};
    size_t n = 0;
    for (auto _ : state) {
        q.push("mobile_device:event", payload.dump());
        // Every 1024th push drains the queue into one batch, so each iteration carries its share
        // of the batch cost and the queue does not grow without limit.
        if (++n % 1024 == 0) benchmark::DoNotOptimize(buildDeliveryBatch(q.drain()));
    }
}
BENCHMARK(QueuedEventBatch);

// Prints each measured path as a ratio to its raw baseline from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Runs sharing a name overwrite the earlier value, so only the last one is kept.
        for (const auto& r : runs) perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // Runs after all benchmarks, when both sides of each ratio are stored.
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("RouterEcho", "RawEcho", "command dispatch through the table vs raw echo");
        ratio("QueuedEventBatch", "RawEventCopy", "queued, batched event vs plain serialisation");
        // Each iteration pushes one event, so 1e9 divided by nanoseconds per iteration gives
        // events per second; 250 ns gives 4000000 events/s.
        if (auto it = perIteration_.find("QueuedEventBatch"); it != perIteration_.end())
            std::printf("host-side event path: %.0f events/s\n", 1e9 / it->second);
    }

private:
    void ratio(const std::string& a, const std::string& b, const char* what) {
        // Skips the line when a benchmark was filtered out, so operator[] below never inserts a
        // zero.
        if (!perIteration_.count(a) || !perIteration_.count(b)) return;
        // Above 1 means slower than the baseline; 120 ns against 40 ns prints 3.00x.
        std::printf("%s: %.2fx\n", what, perIteration_[a] / perIteration_[b]);
    }
    std::map<std::string, double> perIteration_;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
