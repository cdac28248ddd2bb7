#pragma once
// The table of named commands the UI page may call. Every request gets exactly
// one answer: a JSON value, an error text, or the missing-command error.
// Not thread-safe: commands are added before the page loads and dispatched on
// the UI thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/result.hpp"

namespace terravo {

using Json = nlohmann::json;
using CommandResult = Result<Json>;
using CommandHandler = std::function<CommandResult(const Json& args)>;

// The host's standard texts, shared by every command source.
std::string missingCommandError(std::string_view command);
std::string argumentError(std::string_view command, std::string_view key, std::string_view why);

class CommandRouter {
public:
    // Replaces an existing handler of the same name.
    void add(std::string name, CommandHandler handler);
    bool contains(std::string_view name) const;
    // `args` is the request's argument object (null when the page sent none).
    CommandResult dispatch(std::string_view name, const Json& args) const;

private:
    std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace terravo
