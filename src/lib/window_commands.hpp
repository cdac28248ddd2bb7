#pragma once
// The built-in window operations ("plugin:window|show", …) as commands, gated
// by the per-window permission table. The platform backend implements
// WindowControl; everything here is testable without a window.
#include <string>
#include <string_view>

#include "lib/command_router.hpp"

namespace terravo {

// Every call arrives on the UI thread. Operations that change window state
// return at once; the new state is reported later through the backend's
// "window-resized" event.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual bool hasWindow(const std::string& label) const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual void center() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void minimize() = 0;
    virtual void toggleMaximize() = 0;
    virtual void setFocus() = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setDecorations(bool on) = 0;
    // Starts a move with the pointer button that is down now; fails when none is.
    virtual Result<void> startDragging() = 0;
    virtual Json query(const std::string& what) const = 0;  // is_maximized, inner_size, …
};

// Each "plugin:window|<operation>" takes an optional `label` ("main" when
// absent), checked against the permission table before its other arguments.
void registerWindowCommands(CommandRouter& router, WindowControl& window);

// The refusal of an operation the window's permissions do not grant.
std::string windowOperationRefused(std::string_view command, std::string_view label);

}  // namespace terravo
