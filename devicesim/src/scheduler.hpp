#pragma once
// The library's own thread: runs timed steps one after another, in due-time
// order (ties in posting order). Every event is raised from here, so events
// never arrive on the caller's thread and their order is the order of the steps.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devicesim {

class Scheduler {
public:
    using Clock = std::chrono::steady_clock;

    ~Scheduler();

    // `timeScale` multiplies every delay posted until the next start.
    void start(double timeScale);
    // Drops pending steps and joins the thread. Called from a step itself it
    // only asks the thread to end; the next start joins it.
    void stop();
    // Ignored while stopped. Safe from any thread, including a step.
    void post(double delayMs, std::function<void()> step);

private:
    struct Item {
        Clock::time_point due;
        std::uint64_t seq;
        std::function<void()> step;
    };
    static bool later(const Item& a, const Item& b);
    void run();

    std::mutex mu_;
    std::condition_variable wake_;
    std::vector<Item> heap_;
    std::uint64_t nextSeq_ = 0;
    bool running_ = false;
    double scale_ = 1.0;
    std::thread thread_;
};

}  // namespace devicesim
