/*
 * Checks each argument against its ArgType and converts it. decodeArguments walks the specs in
 * order and asks mismatch why a present value is rejected. It calls read only after mismatch has
 * accepted the value, so read's get<> calls always meet the JSON type they expect. Missing
 * optional keys become monostate, which keeps every value at the index of its spec.
 */
#include "lib/command_args.hpp"

#include <cmath>
#include <limits>

namespace terravo {
namespace {

std::string got(const Json& value) { return std::string("got ") + value.type_name(); }

// A position a device can take: finite degrees within ±limit. Checked here so a
// latitude of 95 or a NaN never reaches a device library.
std::string degrees(const Json& value, double limit) {
    if (!value.is_number()) return "expected a number, " + got(value);
    const double d = value.get<double>();
    // For a limit of 90 this reads "from -90 to 90".
    const std::string range = "from -" + std::to_string(int(limit)) + " to " + std::to_string(int(limit));
    if (!std::isfinite(d)) return "expected degrees " + range + ", got a number that is not finite";
    // Bounds are inclusive: a longitude of exactly 180 passes, while 180.5 is rejected with the
    // dumped value.
    if (d < -limit || d > limit) return "expected degrees " + range + ", got " + value.dump();
    return "";
}

// The reason a value does not fit `type`, or "" when it fits.
std::string mismatch(ArgType type, const Json& value) {
    switch (type) {
        case ArgType::Text:
            return value.is_string() ? "" : "expected a string, " + got(value);
        case ArgType::Number:
            return value.is_number() ? "" : "expected a number, " + got(value);
        case ArgType::Latitude:
            return degrees(value, 90);
        case ArgType::Longitude:
            return degrees(value, 180);
        case ArgType::Bool:
            return value.is_boolean() ? "" : "expected a boolean, " + got(value);
        case ArgType::Int32: {
            if (!value.is_number()) return "expected an integer, " + got(value);
            // A JSON float such as 3.0 is refused even though it is whole, because it keeps its
            // float type.
            if (value.is_number_float()) return "expected an integer, got " + value.dump();
            constexpr auto lo = std::numeric_limits<std::int32_t>::min();
            constexpr auto hi = std::numeric_limits<std::int32_t>::max();
            // Non-negative integers compare as uint64, so huge values cannot wrap negative; for
            // example 2147483648 fails and -2147483648 passes.
            const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(hi)
                                                         : value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi;
            return fits ? "" : "expected an integer in the signed 32-bit range, got " + value.dump();
        }
    }
    // Reached only for an ArgType value outside the enumerators.
    return "unsupported argument type";
}

CommandArgs::Value read(ArgType type, const Json& value) {
    switch (type) {
        case ArgType::Text: return value.get<std::string>();
        case ArgType::Number:
        case ArgType::Latitude:
        case ArgType::Longitude: return value.get<double>();
        // Read as int64 and narrowed; mismatch has already confined the value to the 32-bit range,
        // so the cast keeps it.
        case ArgType::Int32: return static_cast<std::int32_t>(value.get<std::int64_t>());
        case ArgType::Bool: return value.get<bool>();
    }
    return std::monostate{};
}

}  // namespace

Result<CommandArgs> decodeArguments(std::string_view command, std::span<const ArgSpec> specs, const Json& args) {
    std::vector<CommandArgs::Value> values;
    values.reserve(specs.size());
    for (const ArgSpec& spec : specs) {
        const std::string key(spec.key);
        // find is called only on an object; for null or any other type every key counts as absent.
        auto it = args.is_object() ? args.find(key) : args.end();
        if (!args.is_object() || it == args.end()) {
            if (!spec.optional) return fail(argumentError(command, spec.key, "missing required key"));
            // The placeholder keeps later values at their spec index and makes has(i) report
            // false.
            values.emplace_back(std::monostate{});
            continue;
        }
        if (std::string why = mismatch(spec.type, *it); !why.empty()) return fail(argumentError(command, spec.key, why));
        values.push_back(read(spec.type, *it));
    }
    return CommandArgs(std::move(values));
}

}  // namespace terravo
