#pragma once
// The device commands: one row per command (name, arguments in order with their
// types, library call, result kind, error text) and the one argument decoder
// every row shares. All of them run synchronously on the UI thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/command_router.hpp"
#include "lib/result.hpp"
#include "mobile_device/mobile_device.hpp"

namespace terravo {

// --- arguments -------------------------------------------------------------

// Text: JSON string. Number: any JSON number, read as double. Int32: a JSON
// integer in the signed 32-bit range. Bool: JSON true/false.
enum class ArgType { Text, Number, Int32, Bool };

struct ArgSpec {
    std::string_view key;
    ArgType type;
};

class CommandArgs {
public:
    using Value = std::variant<std::string, double, std::int32_t, bool>;
    explicit CommandArgs(std::vector<Value> values) : values_(std::move(values)) {}
    // By position in the row's argument list; the decoder guarantees the type.
    const std::string& text(std::size_t i) const { return std::get<std::string>(values_.at(i)); }
    double number(std::size_t i) const { return std::get<double>(values_.at(i)); }
    std::int32_t int32(std::size_t i) const { return std::get<std::int32_t>(values_.at(i)); }
    bool flag(std::size_t i) const { return std::get<bool>(values_.at(i)); }

private:
    std::vector<Value> values_;
};

// Reads `specs` from the request's argument object in order. The first missing
// or mistyped key rejects the request with the host's standard argument error
// naming `command` and the key. Other keys are ignored; a null or non-object
// `args` counts as an object without keys.
Result<CommandArgs> decodeArguments(std::string_view command, std::span<const ArgSpec> specs, const Json& args);

// --- rows ------------------------------------------------------------------

enum class ResultKind { None, Text, Integer, Flag };

// How a failed library status is answered.
struct ErrorText {
    enum Kind { Ignored, Fixed, Reason } kind = Ignored;  // Reason: GetLastPluginError right after the call
    std::string_view fixed;
};

// What the row's library call gave back, before the result kind shapes the answer.
using CallOutcome = std::variant<std::monostate, mobile_device::Status, std::string, std::int32_t, bool, Error>;

struct DeviceCommand {
    std::string_view name;
    std::vector<ArgSpec> args;
    ResultKind result;
    ErrorText error;
    std::function<CallOutcome(const CommandArgs&)> call;
};

// Hands a web address to the system's browser without any shell; the error
// text of a failed hand-off is the system's.
using OpenExternalUrl = std::function<Result<void>(const std::string& url)>;

inline constexpr std::string_view kOnlyHttpUrls = "Only http(s) URLs can be opened";

// The forty rows, in the order of the command table.
std::vector<DeviceCommand> deviceCommands(OpenExternalUrl openUrl);

// Decode, call, answer: the whole handling of one request for one row.
CommandResult runDeviceCommand(const DeviceCommand& command, const Json& args);

// Adds every row to `router`.
void registerDeviceCommands(CommandRouter& router, OpenExternalUrl openUrl);

}  // namespace terravo
