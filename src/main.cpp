// Terravo's entry point on Linux. Reads no arguments except --automation,
// which lets a WebDriver session drive the window (end-to-end tests).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "lib/automation_commands.hpp"
#include "lib/folders.hpp"
#include "lib/host_settings.hpp"
#include "lib/open_url_command.hpp"
#include "lib/window_commands.hpp"
#include "webview/host.hpp"

#ifdef _WIN32
#include "platform/windows_frame.hpp"
#include "platform/windows_startup.hpp"
#endif
#ifdef TERRAVO_HAS_DEVICE
#include "lib/device_commands.hpp"
#include "lib/setup.hpp"
#endif

int main(int argc, char** argv) {
    using namespace terravo;
    bool automation = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) automation = true;
    }

#ifdef _WIN32
    prepareWebviewEnvironment();
#endif
    const EnvLookup env = processEnvironment();
    auto configFolder = linuxConfigFolder(env);
    const auto settingsFile = configFolder ? std::optional(*configFolder / "settings.json") : std::nullopt;
    LoadedSettings loaded = loadHostSettings(settingsFile, env);
    for (const auto& w : loaded.warnings) std::cerr << "[Settings] " << w << std::endl;

    HostOptions options;
    options.automation = automation;
    options.dataFolder = linuxDataFolder(env);
    options.pageConfig = pageConfig(loaded.settings, automation, settingsFile ? settingsFile->string() : "");
    options.contentSecurityPolicy = contentSecurityPolicy(loaded.settings);
    options.diagnostics = diagnosticsFromEnvironment(env, automation);

    std::string error;
    auto host = createWebviewHost(options, error);
    if (!host) {
        std::cerr << "[Host] Terravo cannot start: " << error << std::endl;
        return 1;
    }
    registerWindowCommands(host->commands(), host->window());
    WebviewHost* h = host.get();
    registerOpenUrlCommand(host->commands(), [h](const std::string& url) { return h->openInBrowser(url); });
    if (automation) registerAutomationCommands(host->commands(), *host);
#ifdef TERRAVO_HAS_DEVICE
    registerDeviceCommands(host->commands());
#ifdef _WIN32
    runSetup(windowsDeviceLogFolder(), *host, std::cout, std::cerr);
#else
    runSetup(linuxDeviceLogFolder(env), *host, std::cout, std::cerr);
#endif
#endif
#ifdef _WIN32
    // Last step of set-up, read afresh: resize bands and maximised size before build 22000.
    applyFrameTreatmentIfNeeded(host->nativeWindow(), readWindowsVersion());
#endif
    const int rc = host->run();
    // The device library's threads may still run: leave without static
    // destructors and without calling into the library.
    std::fflush(nullptr);
    std::_Exit(rc);
}
