#pragma once
// The one argument decoder every command shares: a row lists its arguments in
// order with their types, and the decoder either hands back typed values or
// the host's standard argument error naming the command and the key.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/command_router.hpp"
#include "lib/result.hpp"

namespace terravo {

// Text: JSON string. Number: any JSON number, read as double. Latitude and
// Longitude: degrees as a finite JSON number within ±90 and ±180, read as double. Int32: a JSON integer
// in the signed 32-bit range. Bool: JSON true/false.
enum class ArgType { Text, Number, Latitude, Longitude, Int32, Bool };

struct ArgSpec {
    std::string_view key;
    ArgType type;
    // An optional key may be absent; present, it must have the type.
    bool optional = false;
};

class CommandArgs {
public:
    using Value = std::variant<std::monostate, std::string, double, std::int32_t, bool>;
    explicit CommandArgs(std::vector<Value> values) : values_(std::move(values)) {}
    // By position in the row's argument list; the decoder guarantees the type.
    bool has(std::size_t i) const { return !std::holds_alternative<std::monostate>(values_.at(i)); }
    const std::string& text(std::size_t i) const { return std::get<std::string>(values_.at(i)); }
    // Number, Latitude and Longitude.
    double number(std::size_t i) const { return std::get<double>(values_.at(i)); }
    std::int32_t int32(std::size_t i) const { return std::get<std::int32_t>(values_.at(i)); }
    bool flag(std::size_t i) const { return std::get<bool>(values_.at(i)); }

private:
    std::vector<Value> values_;
};

// Reads `specs` from the request's argument object in order. The first missing
// or mistyped key rejects the request with argumentError(command, key, why).
// Other keys are ignored; a null or non-object `args` counts as an object
// without keys.
Result<CommandArgs> decodeArguments(std::string_view command, std::span<const ArgSpec> specs, const Json& args);

}  // namespace terravo
