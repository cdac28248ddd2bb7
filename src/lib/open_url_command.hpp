#pragma once
// "open_external_url" {url}: hands an http(s) address to the system browser.
// Not a device command: the page's links work in a build without a device library.
#include <functional>
#include <string>
#include <string_view>

#include "lib/command_router.hpp"
#include "lib/result.hpp"

namespace terravo {

// Hands a web address to the system's browser without any shell; the error
// text of a failed hand-off is the system's.
using OpenExternalUrl = std::function<Result<void>(const std::string& url)>;

inline constexpr std::string_view kOnlyHttpUrls = "Only http(s) URLs can be opened";

void registerOpenUrlCommand(CommandRouter& router, OpenExternalUrl openUrl);

}  // namespace terravo
