/*
 * Maps command names to handlers and answers each dispatch with the handler's result or an error
 * text. The std::less<> map lets dispatch and contains look up string_view names without building
 * a std::string.
 */
#include "lib/command_router.hpp"

#include <exception>

namespace terravo {

std::string missingCommandError(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

std::string argumentError(std::string_view command, std::string_view key, std::string_view why) {
    return "Invalid argument `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(why);
}

void CommandRouter::add(std::string name, CommandHandler handler) {
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

bool CommandRouter::contains(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

CommandResult CommandRouter::dispatch(std::string_view name, const Json& args) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return fail(missingCommandError(name));
    // A handler must never leave the page waiting, not even when it throws.
    try {
        return it->second(args);
    } catch (const std::exception& e) {
        // An exception derived from std::exception becomes an answer such as "Command device_list
        // failed: " followed by its what() text.
        return fail(std::string("Command ") + std::string(name) + " failed: " + e.what());
    }
}

}  // namespace terravo
