/*
 * Tests EventQueue, which takes named events with JSON payload text from any thread: push reports
 * whether a delivery must be asked for, drain hands out and empties everything queued, and
 * buildDeliveryBatch joins a batch into one JSON array text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "lib/event_queue.hpp"

using namespace terravo;

TEST(EventQueue, OnlyTheFirstPushAfterADrainAsksForOne) {
    EventQueue q;
    EXPECT_TRUE(q.push("a", "1"));
    // The first push already asked for a delivery that has not drained yet, so this one does not.
    EXPECT_FALSE(q.push("b", "2"));
    EXPECT_EQ(q.drain().size(), 2u);
    EXPECT_TRUE(q.drain().empty());
    // After a drain the next push asks again.
    EXPECT_TRUE(q.push("c", "3"));
}

TEST(EventQueue, KeepsEachThreadsOrderAndLosesNothing) {
    EventQueue q;
    constexpr int kThreads = 4, kEach = 5000;
    std::vector<std::thread> threads;
    std::vector<QueuedEvent> seen;
    std::atomic<bool> done{false};
    // Drains race with the pushes here, and the final drain after the joins picks up what arrived
    // after the loop's last pass.
    std::thread drainer([&] {
        while (!done) {
            auto b = q.drain();
            seen.insert(seen.end(), b.begin(), b.end());
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&q, t] {
            for (int i = 0; i < kEach; ++i) q.push("t" + std::to_string(t), std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    done = true;
    drainer.join();
    auto rest = q.drain();
    seen.insert(seen.end(), rest.begin(), rest.end());

    ASSERT_EQ(seen.size(), size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const auto& e : seen) {
        // Names are t0 to t3, so the second character is the thread index, and each thread's
        // payloads must come out as 0, 1, 2 and so on.
        int t = e.name[1] - '0';
        EXPECT_EQ(std::stoi(e.payloadJson), next[t]++) << e.name;
    }
}

TEST(EventQueue, DeliveryBatchQuotesNamesAndKeepsPayloadJson) {
    std::string js = buildDeliveryBatch({{"a\"b", R"({"x":1})"}, {"c", "null"}});
    // Names are escaped as JSON strings; payloads are spliced in unchanged.
    EXPECT_EQ(js, R"([["a\"b",{"x":1}],["c",null]])");
    EXPECT_TRUE(nlohmann::json::accept(js));
}
