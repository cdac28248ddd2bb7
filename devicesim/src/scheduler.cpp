/*
 * Runs delayed steps on one worker thread in order of due time, with ties broken by posting order;
 * every delay is multiplied by the scale passed to start. post pushes onto a heap under mu_ and
 * wakes the worker, which sleeps until the earliest item is due and then runs it with the lock
 * released, so a step can post further steps. stop clears the queue and joins the worker, except
 * when a step calls it: then it only signals the worker to leave.
 */
#include "scheduler.hpp"

#include <algorithm>

namespace devicesim {

Scheduler::~Scheduler() {
    stop();
    if (thread_.joinable()) thread_.detach();  // only when stopped from its own step at exit
}

// Used as the heap comparator, which brings the earliest due time, then the lowest seq, to the
// front.
bool Scheduler::later(const Item& a, const Item& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void Scheduler::start(double timeScale) {
    std::thread previous;
    {
        std::lock_guard lock(mu_);
        if (running_) return;
        previous = std::move(thread_);
    }
    // A worker left behind by a stop from its own step is joined outside the lock, because it
    // needs mu_ to finish.
    if (previous.joinable()) previous.join();
    std::lock_guard lock(mu_);
    heap_.clear();
    scale_ = timeScale;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void Scheduler::stop() {
    std::thread worker;
    {
        std::lock_guard lock(mu_);
        running_ = false;
        heap_.clear();
        if (thread_.get_id() == std::this_thread::get_id()) {
            wake_.notify_all();
            return;
        }
        worker = std::move(thread_);
    }
    wake_.notify_all();
    if (worker.joinable()) worker.join();
}

void Scheduler::post(double delayMs, std::function<void()> step) {
    {
        std::lock_guard lock(mu_);
        if (!running_) return;
        auto delay = std::chrono::duration<double, std::milli>(std::max(0.0, delayMs) * scale_);
        heap_.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(delay), nextSeq_++, std::move(step)});
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    wake_.notify_all();
}

void Scheduler::run() {
    std::unique_lock lock(mu_);
    while (running_) {
        if (heap_.empty()) {
            wake_.wait(lock);
            continue;
        }
        if (const auto due = heap_.front().due; Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Item item = std::move(heap_.back());
        heap_.pop_back();
        lock.unlock();
        try {
            item.step();
        } catch (...) {
            // A failing step must not take the library's thread down with it.
        }
        lock.lock();
    }
}

}  // namespace devicesim
