#include <gtest/gtest.h>

#include <vector>

#include "lib/window_commands.hpp"

using namespace terravo;

namespace {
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
    Json query(const std::string& what) const override { return what == "is_maximized" ? Json(maximized) : Json(); }
};
}  // namespace

TEST(WindowCommands, AllowedOperationsReachTheWindowAndOthersAreRefused) {
    FakeWindow w;
    CommandRouter r;
    registerWindowCommands(r, w);
    const Json main = {{"label", "main"}};
    struct Case {
        const char* cmd;
        Json args;
        const char* call;  // nullptr: refused, nothing reaches the window
    } cases[] = {
        {"plugin:window|show", main, "show"},
        {"plugin:window|maximize", main, "maximize"},
        {"plugin:window|start_dragging", main, "drag"},
        {"plugin:window|set_size", {{"label", "main"}, {"value", {{"width", 1300}, {"height", 800}}}}, "size 1300x800"},
        {"plugin:window|set_position", {{"label", "main"}, {"x", 4}, {"y", 5}}, "pos 4,5"},
        {"plugin:window|hide", main, nullptr},
        {"plugin:window|set_title", {{"label", "main"}, {"value", "x"}}, nullptr},
        {"plugin:window|set_decorations", {{"label", "main"}, {"value", true}}, nullptr},
        {"plugin:window|show", {{"label", "settings"}}, nullptr},
        {"plugin:window|set_size", {{"label", "main"}, {"width", "wide"}, {"height", 1}}, nullptr},
        {"plugin:window|set_fullscreen", main, nullptr},
    };
    for (const auto& c : cases) {
        w.calls.clear();
        auto res = r.dispatch(c.cmd, c.args);
        if (c.call) {
            ASSERT_TRUE(res.ok()) << c.cmd << ": " << res.error();
            EXPECT_EQ(w.calls, std::vector<std::string>{c.call}) << c.cmd;
        } else {
            EXPECT_FALSE(res.ok()) << c.cmd;
            EXPECT_TRUE(w.calls.empty()) << c.cmd;
        }
    }
}

TEST(WindowCommands, QueriesAnswerAndUnknownCommandsGetTheStandardError) {
    FakeWindow w;
    w.maximized = true;
    CommandRouter r;
    registerWindowCommands(r, w);
    auto q = r.dispatch("plugin:window|is_maximized", {{"label", "main"}});
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.value(), Json(true));
    auto refused = r.dispatch("plugin:window|hide", {{"label", "main"}});
    EXPECT_NE(refused.error().find("not allowed"), std::string::npos);
    auto missing = r.dispatch("plugin:window|explode", {{"label", "main"}});
    EXPECT_EQ(missing.error(), missingCommandError("plugin:window|explode"));
}
