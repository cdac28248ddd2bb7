/*
 * FakeWindow stands in for a real window and records each call it receives as a short string, so
 * the tests can see exactly what reached it. registerWindowCommands adds the "plugin:window|…"
 * commands to a CommandRouter and forwards them to that window. The tests cover three paths. An
 * allowed command reaches the window exactly once. A refused command, whether stopped by the
 * permission table, an unknown label or bad arguments, leaves the window untouched and returns the
 * exact error text. A query answers with a value, and an unknown name gets the router's standard
 * error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/window_commands.hpp"

using namespace terravo;

namespace {
// Only the label "main" exists, so any other label takes the window-not-found path.
struct FakeWindow : WindowControl {
    std::vector<std::string> calls;
    bool maximized = false;
    bool hasWindow(const std::string& label) const override { return label == "main"; }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
    void close() override { calls.push_back("close"); }
    void center() override { calls.push_back("center"); }
    void maximize() override { calls.push_back("maximize"); }
    void unmaximize() override { calls.push_back("unmaximize"); }
    void minimize() override { calls.push_back("minimize"); }
    void toggleMaximize() override { calls.push_back("toggle"); }
    void setFocus() override { calls.push_back("focus"); }
    void setFullscreen(bool on) override { calls.push_back(on ? "fullscreen" : "windowed"); }
    void setPosition(int x, int y) override { calls.push_back("pos " + std::to_string(x) + "," + std::to_string(y)); }
    void setSize(int w, int h) override { calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void setTitle(const std::string& t) override { calls.push_back("title " + t); }
    void setDecorations(bool) override { calls.push_back("decorations"); }
    Result<void> startDragging() override {
        calls.push_back("drag");
        return {};
    }
    // Only "is_maximized" is answered, from the maximized flag; any other query gets a null Json.
    Json query(const std::string& what) const override { return what == "is_maximized" ? Json(maximized) : Json(); }
};
}  // namespace

TEST(WindowCommands, AllowedOperationsReachTheWindowAndOthersAreRefusedWithTheReason) {
    FakeWindow w;
    CommandRouter r;
    registerWindowCommands(r, w);
    const Json main = {{"label", "main"}};
    // This marker is replaced at the comparison by windowOperationRefused(cmd, "main"), so the
    // test does not copy that text.
    const std::string denied = "denied";  // the permission table's refusal for "main"
    struct Case {
        std::string cmd;
        Json args;
        std::string call;   // what reaches the window; "" when refused
        std::string error;  // the refusal; "denied" stands for the permission's
    } cases[] = {
        {"plugin:window|show", main, "show", ""},
        {"plugin:window|show", nullptr, "show", ""},
        {"plugin:window|maximize", main, "maximize", ""},
        {"plugin:window|start_dragging", main, "drag", ""},
        {"plugin:window|set_size", {{"label", "main"}, {"value", {{"width", 1300}, {"height", 800}}}}, "size 1300x800", ""},
        {"plugin:window|set_position", {{"label", "main"}, {"x", 4}, {"y", -5}}, "pos 4,-5", ""},
        {"plugin:window|set_fullscreen", {{"label", "main"}, {"value", true}}, "fullscreen", ""},
        // Refused by the permission table, with arguments that would otherwise do.
        {"plugin:window|hide", main, "", denied},
        {"plugin:window|set_title", {{"label", "main"}, {"value", "x"}}, "", denied},
        {"plugin:window|set_decorations", {{"label", "main"}, {"value", true}}, "", denied},
        {"plugin:window|show", {{"label", "settings"}}, "", "window not found: settings"},
        // Refused by the arguments.
        {"plugin:window|show", {{"label", 7}}, "",
         argumentError("plugin:window|show", "label", "expected a string, got number")},
        {"plugin:window|set_size", {{"label", "main"}, {"width", "wide"}, {"height", 1}}, "",
         argumentError("plugin:window|set_size", "width", "expected an integer, got string")},
        {"plugin:window|set_size", {{"label", "main"}, {"value", {{"width", 4294968596LL}, {"height", 800}}}}, "",
         argumentError("plugin:window|set_size", "width",
                       "expected an integer in the signed 32-bit range, got 4294968596")},
        {"plugin:window|set_position", {{"label", "main"}, {"x", 1.5}, {"y", 0}}, "",
         argumentError("plugin:window|set_position", "x", "expected an integer, got 1.5")},
        {"plugin:window|set_fullscreen", main, "",
         argumentError("plugin:window|set_fullscreen", "value", "missing required key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd + " " + c.args.dump());
        w.calls.clear();
        auto res = r.dispatch(c.cmd, c.args);
        if (c.error.empty()) {
            ASSERT_TRUE(res.ok()) << res.error();
            // Exactly one call must arrive, so a command that also touched something else would
            // fail here.
            EXPECT_EQ(w.calls, std::vector<std::string>{c.call});
        } else {
            ASSERT_FALSE(res.ok());
            EXPECT_EQ(res.error(), c.error == denied ? windowOperationRefused(c.cmd, "main") : c.error);
            // No refusal may leave any trace on the window.
            EXPECT_TRUE(w.calls.empty());
        }
    }
}

TEST(WindowCommands, QueriesAnswerAndUnknownCommandsGetTheStandardError) {
    FakeWindow w;
    w.maximized = true;
    CommandRouter r;
    registerWindowCommands(r, w);
    // A query's answer is the dispatch result itself: true, because maximized was set before the
    // commands were registered.
    auto q = r.dispatch("plugin:window|is_maximized", {{"label", "main"}});
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.value(), Json(true));
    auto missing = r.dispatch("plugin:window|explode", {{"label", "main"}});
    // An unknown window command gets the same missing-command error as any unregistered name, so
    // the window commands do not answer every name under their prefix.
    EXPECT_EQ(missing.error(), missingCommandError("plugin:window|explode"));
}
