#pragma once
// A recording stand-in for the Device library: exports the same C functions,
// records every call with the arguments as received, answers what the test
// told it to, and keeps the books on every text it hands out and every
// FreeString it gets back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mobile_device.h"

namespace recording {

struct Call {
    std::string function;
    nlohmann::json args;  // array, in the export's argument order
    bool operator==(const Call&) const = default;
};

// Forgets calls, answers and the text books; the registered callback stays.
void reset();
// Off: calls are answered but not recorded (for the benchmark).
void setRecording(bool on);
std::vector<Call> calls();

// Integer, status and flag answers (default 0).
void answer(const std::string& function, std::int32_t value);
// Text answers: the bytes to hand out (default {"from":"<function>"}), or
// nullopt for a null pointer.
void answerText(const std::string& function, std::optional<std::string> bytes);

// Texts handed out and not yet freed, and FreeString calls on pointers that
// were never handed out or were freed already.
std::size_t outstandingTexts();
std::size_t textsFreed();
std::size_t badFrees();

MobileDeviceEventCallback registeredCallback();

}  // namespace recording
