#pragma once
// Where the host keeps its data. Environment lookups are injected so the rules
// can be tested without touching the process environment.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace terravo {

// Returns the variable's value, or nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

EnvLookup processEnvironment();

// Windows: LOCALAPPDATA (as the system's UTF-16) joined with the product name,
// when it is set, non-empty and valid text (no unpaired surrogate).
std::optional<std::filesystem::path> windowsWebviewDataFolder(const std::optional<std::u16string>& localAppData);

// Linux: $XDG_DATA_HOME/Terravo, else ~/.local/share/Terravo. Web-view data and cache live here.
std::optional<std::filesystem::path> linuxDataFolder(const EnvLookup& env);

// Linux: $XDG_CONFIG_HOME/Terravo, else ~/.config/Terravo. The user's settings file lives here.
std::optional<std::filesystem::path> linuxConfigFolder(const EnvLookup& env);

// Linux stand-in for the roaming application data folder joined with the
// application identifier: $XDG_CONFIG_HOME/com.pinshift.app. Only handed to the
// device library, never created.
std::optional<std::filesystem::path> linuxDeviceLogFolder(const EnvLookup& env);

// The XDG download folder (as the platform resolved it), else HOME.
std::optional<std::filesystem::path> downloadFolder(const EnvLookup& env,
                                                    const std::optional<std::filesystem::path>& xdgDownloadDir);

}  // namespace terravo
