/*
 * windowOperationAllowed checks a window label and an operation name against an allow list for the
 * "main" window. Window operations such as show, close, resizing, moving and the maximise queries
 * are allowed, while hide, set_title, set_decorations and set_always_on_top are refused. Names are
 * case-sensitive, and another label or an empty operation is refused.
 */
#include <gtest/gtest.h>

#include "lib/permissions.hpp"

using namespace terravo;

TEST(Permissions, MainWindowOperationsTable) {
    struct Case {
        const char* window;
        const char* op;
        bool allowed;
    } cases[] = {
        {"main", "show", true},           {"main", "close", true},
        {"main", "maximize", true},       {"main", "unmaximize", true},
        {"main", "minimize", true},       {"main", "start_dragging", true},
        {"main", "set_focus", true},      {"main", "set_fullscreen", true},
        {"main", "set_position", true},   {"main", "set_size", true},
        {"main", "center", true},         {"main", "is_maximized", true},
        {"main", "inner_size", true},     {"main", "internal_toggle_maximize", true},
        {"main", "hide", false},          {"main", "set_title", false},
        {"main", "set_decorations", false}, {"main", "set_always_on_top", false},
        {"main", "SHOW", false},          {"other", "show", false},
        {"other", "is_maximized", false}, {"main", "", false},
    };
    for (const auto& c : cases) {
        // The label and operation are printed so a failing row can be found.
        EXPECT_EQ(windowOperationAllowed(c.window, c.op), c.allowed) << c.window << " " << c.op;
    }
}
