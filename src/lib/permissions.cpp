/*
 * Decides which built-in window operations a window label may call, from a fixed list of read-only
 * queries and a rule table scanned on each call.
 */
#include "lib/permissions.hpp"

#include <algorithm>
#include <array>

#include "lib/app_config.hpp"

namespace terravo {
namespace {

struct Rule {
    std::string_view window;
    std::string_view operation;
    bool allow;
};

constexpr std::array<std::string_view, 13> kQueries = {
    "is_maximized", "is_minimized", "is_fullscreen", "is_focused", "is_visible", "inner_size", "outer_size",
    "inner_position", "outer_position", "scale_factor", "theme", "title", "current_monitor",
};

// The main window's list: the default set plus these changes.
constexpr std::array<Rule, 12> kRules = {{
    {"main", "center", true},
    {"main", "close", true},
    {"main", "maximize", true},
    {"main", "minimize", true},
    {"main", "unmaximize", true},
    {"main", "set_focus", true},
    {"main", "set_fullscreen", true},
    {"main", "set_position", true},
    {"main", "set_size", true},
    {"main", "show", true},
    {"main", "start_dragging", true},
    // The drag region's own maximise toggle belongs to the default set.
    {"main", "internal_toggle_maximize", true},
}};

}  // namespace

std::span<const std::string_view> windowQueries() { return kQueries; }

bool isWindowQuery(std::string_view operation) {
    return std::find(kQueries.begin(), kQueries.end(), operation) != kQueries.end();
}

bool windowOperationAllowed(std::string_view windowLabel, std::string_view operation) {
    // Queries are granted only to the main window's label; any other label starts out refused.
    bool allowed = windowLabel == app::kMainWindowLabel && isWindowQuery(operation);
    for (const Rule& r : kRules) {
        // Every matching rule is visited: a deny returns false at once and an allow only sets the
        // result, so a deny wins wherever it sits in the table.
        if (r.window != windowLabel || r.operation != operation) continue;
        if (!r.allow) return false;
        allowed = true;
    }
    // No rule names another label, so such a window is refused every operation.
    return allowed;
}

}  // namespace terravo
