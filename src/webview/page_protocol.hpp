#pragma once
// What every web-view backend says to the UI page the same way: the script
// that prepares the page's event inbox, the answer to a command message, and
// the headers of the app's own resources. A backend supplies only the window,
// the view and the message channel around these.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/command_router.hpp"
#include "lib/result.hpp"

namespace terravo {

// Runs before any of the page's scripts: the event inbox the UI adapter
// attaches to (events queue until it does) and `config` as window.__TERRAVO__.config.
std::string pageBootstrapScript(const Json& config);

inline constexpr std::string_view kForeignSender = "Commands are only accepted from the app's own page";
inline constexpr std::string_view kMalformedMessage = "Malformed command message";

// One command message, {"cmd": name, "args": {...}} as JSON text (nullopt when
// the channel delivered something else), from the page at `sender`. Answers the
// result as JSON text or the error text; only the app's own page is answered.
// With `trace`, the command's name (never its arguments) goes there first.
Result<std::string> answerCommandMessage(const CommandRouter& router, std::string_view sender,
                                         const std::optional<std::string>& message, std::ostream* trace = nullptr);

// The content type of a bundled file, by its ending.
std::string_view contentTypeFor(std::string_view file);

// The response headers of a bundled file: its type, the page's content-security
// policy (none when empty) and no type sniffing.
std::vector<std::pair<std::string, std::string>> resourceHeaders(std::string_view file,
                                                                 std::string_view contentSecurityPolicy);

}  // namespace terravo
