#pragma once
// An EventSink that keeps every event it is given, from any thread, and lets a
// test wait for the one it expects.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/event_sink.hpp"

namespace testing_support {

struct SentEvent {
    std::string name;
    nlohmann::json payload;
};

class RecordingSink : public terravo::EventSink {
public:
    void emit(std::string_view name, const nlohmann::json& payload) override {
        {
            std::lock_guard lock(mu_);
            if (throwOn_ && *throwOn_ == name) throw std::runtime_error("window closed");
            events_.push_back({std::string(name), payload});
        }
        changed_.notify_all();
    }

    std::vector<SentEvent> events() const {
        std::lock_guard lock(mu_);
        return events_;
    }

    void clear() {
        std::lock_guard lock(mu_);
        events_.clear();
        throwOn_.reset();
    }

    // The next emits of `name` throw, as a host whose window has gone might.
    void throwOn(std::string name) {
        std::lock_guard lock(mu_);
        throwOn_ = std::move(name);
    }

    // The first "mobile_device:event" (from index `from` on) matching `match`;
    // nullopt if none arrives within `limit` (a guard against hanging, not a timing check).
    std::optional<nlohmann::json> waitFor(const std::function<bool(const nlohmann::json&)>& match,
                                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mu_);
        std::optional<nlohmann::json> found;
        changed_.wait_for(lock, limit, [&] {
            for (const SentEvent& e : events_)
                if (e.name == "mobile_device:event" && match(e.payload)) {
                    found = e.payload;
                    return true;
                }
            return false;
        });
        return found;
    }

    std::optional<nlohmann::json> waitForName(const std::string& eventName) {
        return waitFor([&](const nlohmann::json& p) { return p.value("eventName", "") == eventName; });
    }

private:
    mutable std::mutex mu_;
    std::condition_variable changed_;
    std::vector<SentEvent> events_;
    std::optional<std::string> throwOn_;
};

// The process keeps the first application handle the bridge is given, so every
// test of one binary registers this same sink.
inline RecordingSink& applicationSink() {
    static RecordingSink sink;
    return sink;
}

}  // namespace testing_support
