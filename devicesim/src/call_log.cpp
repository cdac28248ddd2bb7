/*
 * Appends one JSON line per simulated call to a file, stamping each line with milliseconds since
 * load. open, close, write and the destructor all take the same mutex, so a line is never written
 * into a file that is being swapped.
 */
#include "call_log.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace devicesim {
namespace {
// Captured during static initialisation, so times count from when the library was loaded.
const auto kLoaded = std::chrono::steady_clock::now();
}

double monotonicMillis() {
    std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - kLoaded;
    // Rounded to a tenth of a millisecond: 12.345 ms is written as 12.3.
    return std::round(since.count() * 10.0) / 10.0;
}

CallLog::~CallLog() { close(); }

std::string CallLog::open(const std::string& path) {
    std::lock_guard lock(mu_);
    // Opening again closes the current file first, so a failed reopen leaves the log closed.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) return "Simulator log '" + path + "' cannot be opened (" + std::strerror(errno) + ")";
    return {};
}

void CallLog::close() {
    std::lock_guard lock(mu_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void CallLog::write(const std::string& call, const nlohmann::ordered_json& fields) {
    std::lock_guard lock(mu_);
    if (!file_) return;
    nlohmann::ordered_json line;
    line["t"] = monotonicMillis();
    line["call"] = call;
    // Fields follow t and call; a field named "t" or "call" replaces that value in its place.
    for (const auto& [key, value] : fields.items()) line[key] = value;
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace devicesim
