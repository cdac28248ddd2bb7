#pragma once
// Which built-in window operations a window may call. Deny wins: an operation
// is allowed only when the window's list names it and no denial does.
#include <span>
#include <string_view>

namespace terravo {

// `operation` is the part after "plugin:window|", e.g. "show".
bool windowOperationAllowed(std::string_view windowLabel, std::string_view operation);

// Read-only queries every window may make (size, position, state, ...).
bool isWindowQuery(std::string_view operation);
std::span<const std::string_view> windowQueries();

}  // namespace terravo
