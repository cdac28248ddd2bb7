#pragma once
// The device commands: one row per command (name, arguments in order with their
// types, library call, result kind, error text), decoded by the shared
// argument decoder. All of them run synchronously on the UI thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/command_args.hpp"
#include "lib/command_router.hpp"
#include "lib/result.hpp"
#include "mobile_device/mobile_device.hpp"

namespace terravo {

// --- rows ------------------------------------------------------------------

enum class ResultKind { None, Text, Integer, Flag };

// How a failed library status is answered.
struct ErrorText {
    enum Kind { Ignored, Fixed, Reason } kind = Ignored;  // Reason: GetLastPluginError right after the call
    std::string_view fixed;
};

// What the row's library call gave back, before the result kind shapes the answer.
using CallOutcome = std::variant<std::monostate, mobile_device::Status, std::string, std::int32_t, bool>;

struct DeviceCommand {
    std::string_view name;
    std::vector<ArgSpec> args;
    ResultKind result;
    ErrorText error;
    std::function<CallOutcome(const CommandArgs&)> call;
};

// The rows, in the order of the command table.
std::vector<DeviceCommand> deviceCommands();

// Decode, call, answer: the whole handling of one request for one row.
CommandResult runDeviceCommand(const DeviceCommand& command, const Json& args);

// Adds every row to `router`.
void registerDeviceCommands(CommandRouter& router);

}  // namespace terravo
