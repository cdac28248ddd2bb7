#pragma once
// The record of what the simulated devices received (TERRAVO_SIM_LOG): one JSON
// object per line, written and flushed as each call arrives, so another process
// can follow the file while the app runs.
#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace devicesim {

// Milliseconds on a monotonic clock since the library was loaded.
double monotonicMillis();

class CallLog {
public:
    ~CallLog();
    // Appends to `path`; returns an error text, or "" on success.
    std::string open(const std::string& path);
    void close();
    // Writes {"t": now, "call": call, ...fields}. No-op while closed.
    void write(const std::string& call, const nlohmann::ordered_json& fields);

private:
    std::mutex mu_;
    std::FILE* file_ = nullptr;
};

}  // namespace devicesim
