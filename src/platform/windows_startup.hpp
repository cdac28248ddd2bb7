#pragma once
// Windows start-up steps: read the real version, set the web view's
// environment from it before the web view exists, find the device library's
// log folder. Thin glue over the tested rules in lib/windows_version.hpp and
// lib/folders.hpp; compiled on Windows only.
#ifdef _WIN32
#include <filesystem>
#include <optional>

#include "lib/windows_version.hpp"

namespace terravo {

WindowsVersion readWindowsVersion();

// Sets WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS
// and WEBVIEW2_USER_DATA_FOLDER in the process environment (replacing inherited
// values) as `version` calls for.
void prepareWebviewEnvironment(WindowsVersion version);
inline void prepareWebviewEnvironment() { prepareWebviewEnvironment(readWindowsVersion()); }

// The roaming application data folder joined with the application identifier;
// nullopt when the system has no such folder. Not created here.
std::optional<std::filesystem::path> windowsDeviceLogFolder();

}  // namespace terravo
#endif
