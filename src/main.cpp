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
#include "lib/webkit_environment.hpp"
#include "lib/window_commands.hpp"
#include "webview/host.hpp"

#ifdef _WIN32
#include "platform/windows_frame.hpp"
#include "platform/windows_startup.hpp"
#endif
#ifdef TERRAVO_HAS_DEVICE
#include "lib/device_commands.hpp"
#include "lib/setup.hpp"
#include "mobile_device.h"
#endif
#if defined(TERRAVO_HAS_DEVICE) && defined(__linux__)
#include <dlfcn.h>
#include <unistd.h>

#include "lib/device_library_choice.hpp"

namespace {
constexpr const char* kChosenMark = "TERRAVO_DEVICE_LIBRARY_CHOSEN";
constexpr const char* kSavedPath = "TERRAVO_SAVED_LD_LIBRARY_PATH";

// The folder the Device library was loaded from (the loader picked it before main).
std::filesystem::path loadedDeviceLibraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Initialize), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// Starts the app again with the chosen library first on the search path, once.
// Returns only when nothing needs to change (or the new start failed).
void useChosenDeviceLibrary(const std::string& choice, char** argv) {
    if (const char* chosen = std::getenv(kChosenMark)) {
        (void)chosen;
        // Children (the system browser) get the search path the user had.
        if (const char* saved = std::getenv(kSavedPath); saved && *saved)
            setenv("LD_LIBRARY_PATH", saved, 1);
        else
            unsetenv("LD_LIBRARY_PATH");
        unsetenv(kSavedPath);
        unsetenv(kChosenMark);
        return;
    }
    auto folder = terravo::deviceLibraryFolderToLoad(choice, loadedDeviceLibraryFolder(), [](const auto& p) {
        std::error_code ec;
        return std::filesystem::exists(p, ec);
    });
    if (!folder) return;
    const char* before = std::getenv("LD_LIBRARY_PATH");
    std::string path = folder->string();
    if (before && *before) {
        setenv(kSavedPath, before, 1);
        path += ":" + std::string(before);
    }
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    setenv(kChosenMark, "1", 1);
    execv("/proc/self/exe", argv);
    std::cerr << "[Setup] Could not start again with the " << choice << " device library" << std::endl;
    unsetenv(kChosenMark);
}
}  // namespace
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
#ifdef __linux__
    const bool gpuRendering = hasGpuRenderNode("/dev/dri");
    for (const auto& [name, value] : linuxWebkitEnvironment(env, gpuRendering)) setenv(name.c_str(), value.c_str(), 1);
#else
    const bool gpuRendering = true;
#endif
    auto configFolder = linuxConfigFolder(env);
    const auto settingsFile = configFolder ? std::optional(*configFolder / "settings.json") : std::nullopt;
    LoadedSettings loaded = loadHostSettings(settingsFile, env);
    for (const auto& w : loaded.warnings) std::cerr << "[Settings] " << w << std::endl;
#if defined(TERRAVO_HAS_DEVICE) && defined(__linux__)
    useChosenDeviceLibrary(loaded.settings.devices, argv);
    loaded.settings.devices = deviceLibraryInUse(loadedDeviceLibraryFolder());
    // The library reads its configuration from its environment at Initialize.
    if (!loaded.settings.developerDiskImageFolder.empty())
        setenv("TERRAVO_DDI_DIR", loaded.settings.developerDiskImageFolder.c_str(), 1);
#endif

    HostOptions options;
    options.automation = automation;
    options.dataFolder = linuxDataFolder(env);
    options.pageConfig =
        pageConfig(loaded.settings, automation, settingsFile ? settingsFile->string() : "", gpuRendering);
    options.contentSecurityPolicy = contentSecurityPolicy(loaded.settings);
    options.diagnostics = diagnosticsFromEnvironment(env, automation);
    options.gpuRendering = gpuRendering;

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
