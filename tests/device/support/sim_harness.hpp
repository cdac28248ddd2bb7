#pragma once
// Drives the simulated library directly through its C exports: loads one
// scenario with shortened delays, collects the events its threads raise, and
// reads back the record of calls.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "mobile_device.h"

#ifdef _WIN32
// The POSIX environment calls the tests use, over the C runtime's own, which
// the library's getenv reads too.
inline int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

namespace testing_support {

struct LibraryEvent {
    std::int32_t code;
    nlohmann::json data;
    std::thread::id thread;
};

class EventLog {
public:
    static EventLog& instance() {
        static EventLog log;
        return log;
    }
    static void MOBILE_DEVICE_CALL callback(std::int32_t code, const char* text) { instance().add(code, text); }

    void clear() {
        std::lock_guard lock(mu_);
        events_.clear();
        probe_ = nullptr;
    }
    // Runs inside the callback, on the library's thread, before the next step can run.
    void setProbe(std::function<void(std::int32_t, const nlohmann::json&)> probe) {
        std::lock_guard lock(mu_);
        probe_ = std::move(probe);
    }
    std::vector<LibraryEvent> events() const {
        std::lock_guard lock(mu_);
        return events_;
    }
    std::vector<std::int32_t> codes() const {
        std::vector<std::int32_t> out;
        for (const auto& e : events()) out.push_back(e.code);
        return out;
    }
    // Waits until the `nth` (1-based) event with `code` has arrived; returns it.
    std::optional<LibraryEvent> waitFor(std::int32_t code, int nth = 1) {
        std::unique_lock lock(mu_);
        std::optional<LibraryEvent> found;
        changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            int seen = 0;
            for (const auto& e : events_)
                if (e.code == code && ++seen == nth) {
                    found = e;
                    return true;
                }
            return false;
        });
        return found;
    }

private:
    void add(std::int32_t code, const char* text) {
        nlohmann::json data = nlohmann::json::parse(text ? text : "{}", nullptr, false);
        std::function<void(std::int32_t, const nlohmann::json&)> probe;
        {
            std::lock_guard lock(mu_);
            probe = probe_;
        }
        if (probe) probe(code, data);
        {
            std::lock_guard lock(mu_);
            events_.push_back({code, data, std::this_thread::get_id()});
        }
        changed_.notify_all();
    }

    mutable std::mutex mu_;
    std::condition_variable changed_;
    std::vector<LibraryEvent> events_;
    std::function<void(std::int32_t, const nlohmann::json&)> probe_;
};

inline std::string take(char* text) {
    std::string copy = text ? text : "";
    FreeString(text);
    return copy;
}

inline std::string scenarioPath(const std::string& name) { return std::string(DEVICESIM_SCENARIO_DIR) + "/" + name; }

// Shortens every delay of a scenario: 1000 ms of scenario time take 20 ms.
inline constexpr const char* kTestTimeScale = "0.02";

inline std::filesystem::path tempFile(const std::string& stem) {
    auto dir = std::filesystem::temp_directory_path() / "terravo-devicesim-tests";
    std::filesystem::create_directories(dir);
    auto path = dir / (stem + "-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(path);
    return path;
}

inline std::vector<nlohmann::json> readCallLog(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace testing_support
