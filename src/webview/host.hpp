#pragma once
// The web-view host: one window whose content is the UI page, named commands
// from the page, host events to the page. One backend per platform lives in
// its own folder (gtk/ today); nothing outside those folders sees a platform
// header, and what is the same on every platform lives in page_protocol.hpp.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "lib/command_router.hpp"
#include "lib/folders.hpp"
#include "lib/result.hpp"
#include "lib/window_commands.hpp"
#include "lib/event_sink.hpp"

namespace terravo {

// Switches for looking inside the running app; all off in normal use.
struct HostDiagnostics {
    bool devtools = false;       // web inspector and the default context menu
    bool pageConsole = false;    // the page's console messages on standard output
    bool traceCommands = false;  // each command's name on standard error
};

// TERRAVO_DEVTOOLS and TERRAVO_CONSOLE when set; TERRAVO_TRACE_COMMANDS when
// set and not empty, in automation runs only (end-to-end tests read it).
HostDiagnostics diagnosticsFromEnvironment(const EnvLookup& env, bool automation);

struct HostOptions {
    // Allow a WebDriver session to drive the window (tests only).
    bool automation = false;
    // Persistent web-view data (localStorage, IndexedDB) and cache.
    std::optional<std::filesystem::path> dataFolder;
    // Handed to the page before any of its scripts runs, as window.__TERRAVO__.config.
    nlohmann::json pageConfig = nlohmann::json::object();
    std::string contentSecurityPolicy;
    HostDiagnostics diagnostics;
    // False where the web view draws through a software GL: 2D canvases are then
    // drawn on the CPU, which is faster there than GPU drawing emulated in software.
    bool gpuRendering = true;
};

class WebviewHost : public EventSink {
public:
    // The table the page's commands go to; fill it before run().
    virtual CommandRouter& commands() = 0;
    virtual WindowControl& window() = 0;
    // Hands a web address to the system browser as one argument, no shell involved.
    virtual Result<void> openInBrowser(const std::string& url) = 0;
    // Loads the UI and runs the event loop until the main window closes.
    virtual int run() = 0;
    // The main window's platform handle (HWND on Windows) for platform glue
    // such as the frame treatment; null where none needs it.
    virtual void* nativeWindow() { return nullptr; }
};

// Returns null with a reason in `error` when the platform cannot start a window (no display).
std::unique_ptr<WebviewHost> createWebviewHost(const HostOptions& options, std::string& error);

}  // namespace terravo
