// Callbacks from many library threads at once, and a load of events from many
// host threads, built with ThreadSanitizer: nothing lost, each thread's order
// kept, and the simulated library itself race-free while commands and events cross.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "event_bridge/event_bridge.hpp"
#include "lib/event_queue.hpp"
#include "mobile_device/mobile_device.hpp"
#include "support/recording_sink.hpp"

namespace {

using nlohmann::json;
using testing_support::applicationSink;

class BridgeConcurrency : public ::testing::Test {
protected:
    // Before each test, registers the bridge against the shared application sink and then clears
    // the sink, so each test counts only its own events. The text written to out is dropped.
    void SetUp() override {
        std::ostringstream out;
        terravo::event_bridge::registerEventBridge(applicationSink(), out);
        applicationSink().clear();
    }
};

TEST_F(BridgeConcurrency, CallbacksFromManyThreadsAreAllDeliveredInEachThreadsOrder) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 400;
    // Every thread spins on go, so all of them start their callbacks together and overlap as much
    // as possible.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &go] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                const std::string text = json{{"thread", t}, {"seq", i}}.dump();
                // The first argument cycles through three values by thread. The check below still
                // expects every event to arrive under the single name mobile_device:event.
                terravo::event_bridge::onDeviceEvent(40 + t % 3, text.c_str());
            }
        });
    go = true;
    for (auto& th : threads) th.join();

    // Per thread: every sequence number once, in order.
    std::map<int, std::vector<int>> seen;
    for (const auto& e : applicationSink().events()) {
        EXPECT_EQ(e.name, "mobile_device:event");
        // Events are grouped by sending thread, because only each thread's own order is promised,
        // not an order across threads.
        seen[e.payload["data"]["thread"].get<int>()].push_back(e.payload["data"]["seq"].get<int>());
    }
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    ASSERT_EQ(seen.size(), std::size_t(kThreads));
    for (const auto& [thread, seqs] : seen) EXPECT_EQ(seqs, expected) << "from thread " << thread;
}

// The host's own route for events from other threads, as the window backend
// takes it: serialised at once, queued, and the first event after a drain
// wakes the UI thread, which drains everything queued so far as one batch.
class QueueSink : public terravo::EventSink {
public:
    // push returns true only for the first event after a drain, so the UI thread is signalled once
    // per batch rather than once per event. wakeups changes under mu so the waiter's predicate
    // reads it consistently.
    void emit(std::string_view name, const json& payload) override {
        if (queue.push(std::string(name), payload.dump())) {
            std::lock_guard lock(mu);
            ++wakeups;
            woken.notify_one();
        }
    }
    terravo::EventQueue queue;
    std::mutex mu;
    std::condition_variable woken;
    int wakeups = 0;
};

TEST(EventLoad, SixteenHostThreadsOfAHundredThousandEventsArriveCompleteAndInOrder) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 100'000;
    QueueSink sink;
    std::atomic<int> running{kThreads};
    std::vector<int> next(kThreads, 0);
    std::size_t delivered = 0, outOfOrder = 0;
    std::thread ui([&] {
        auto take = [&] {
            const auto batch = sink.queue.drain();
            if (!batch.empty()) (void)terravo::buildDeliveryBatch(batch);
            for (const auto& e : batch) {
                // [thread, seq]
                const int t = std::atoi(e.payloadJson.c_str() + 1);
                const auto comma = e.payloadJson.find(',');
                const int seq = comma == std::string::npos ? -1 : std::atoi(e.payloadJson.c_str() + comma + 1);
                // A missing comma or an out-of-range thread counts as out of order. In any case
                // next[t] moves to one past the seq just seen, so a single gap is counted only
                // once.
                if (t < 0 || t >= kThreads || seq != next[t]) ++outOfOrder;
                if (t >= 0 && t < kThreads) next[t] = seq + 1;
                ++delivered;
            }
        };
        // The wait lasts up to 50 ms, so the loop rechecks running even when no signal comes. The
        // lock is released before draining so that emitters can keep pushing.
        for (int seen = 0; running.load() > 0;) {
            std::unique_lock lock(sink.mu);
            sink.woken.wait_for(lock, std::chrono::milliseconds(50), [&] { return sink.wakeups != seen; });
            seen = sink.wakeups;
            lock.unlock();
            take();
        }
        // One last drain after every producer has finished catches events pushed after the final
        // wait ended.
        take();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &sink, &running] {
            for (int i = 0; i < kPerThread; ++i) sink.emit("test:event", json::array({t, i}));
            running.fetch_sub(1);
        });
    for (auto& th : threads) th.join();
    ui.join();

    EXPECT_EQ(delivered, std::size_t(kThreads) * kPerThread);
    EXPECT_EQ(outOfOrder, 0u);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread) << "thread " << t;
}

TEST_F(BridgeConcurrency, SimulatedLibraryWithCommandsAndEventsCrossing) {
    // Sets the simulated library's time scale to 0.01 and removes any scenario, so each round uses
    // the default behaviour.
    setenv("TERRAVO_SIM_TIME_SCALE", "0.01", 1);
    unsetenv("TERRAVO_SIM_SCENARIO");
    namespace md = terravo::mobile_device;
    const std::string iphone = "00008110-001A2B3C4D5E6F70";
    // Three rounds check that the library starts again cleanly after a cleanup that left steps
    // pending.
    for (int round = 0; round < 3; ++round) {
        applicationSink().clear();
        ASSERT_TRUE(md::initialize().ok()) << md::lastPluginError();
        // Commands are sent only after an event with eventType 0 has arrived following initialize.
        ASSERT_TRUE(applicationSink().waitFor([](const json& e) { return e["eventType"] == 0; }));
        md::connectDeviceAsync(iphone, "USB");
        // Commands from this thread cross the library's own event callbacks; the sanitizer build
        // reports any race between them.
        for (int i = 0; i < 200; ++i) {
            md::setLocationAsync(iphone, 39.9 + i * 1e-4, 116.4);
            if (i % 20 == 0) md::listDevicesAsync();
            md::isDeviceConnected();
            md::checkDeveloperMode(iphone);
        }
        ASSERT_TRUE(applicationSink().waitForName("connection:success"));
        md::cleanup();  // with steps still pending
    }
}

}  // namespace
