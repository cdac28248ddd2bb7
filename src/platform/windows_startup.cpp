/*
 * Windows start-up glue. readWindowsVersion gets the real version, and prepareWebviewEnvironment
 * turns it into a plan via planWebviewEnvironment and writes that plan into process environment
 * variables. windowsDeviceLogFolder finds the roaming log folder. The web view reads these
 * variables when it is created, so preparation has to run before that.
 */
#ifdef _WIN32
#include "platform/windows_startup.hpp"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "lib/app_config.hpp"
#include "lib/folders.hpp"

namespace terravo {

namespace {

// Read wide: the C runtime's narrow copy would turn characters outside the
// ANSI code page into '?'.
std::optional<std::u16string> environmentVariable(const wchar_t* name) {
    // With no buffer the call returns the size needed including the terminating null; 0 means the
    // variable is absent.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
    // On success n excludes the terminator, so n >= size means the value grew between the two
    // calls.
    if (n >= size) return std::nullopt;  // changed in between
    return std::u16string(value.begin(), value.begin() + n);
}

}  // namespace

WindowsVersion readWindowsVersion() {
    // RtlGetVersion reports the real version whatever the compatibility settings say.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        if (auto fn = reinterpret_cast<RtlGetVersionFn>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))))
            fn(&info);
    }
    // If RtlGetVersion cannot be found, info stays zeroed and the result is major 0, build 0.
    return {static_cast<unsigned>(info.dwMajorVersion), static_cast<unsigned>(info.dwBuildNumber)};
}

void prepareWebviewEnvironment(WindowsVersion version) {
    const WebviewEnvironmentPlan plan = planWebviewEnvironment(version);
    if (plan.lookForPrivateRuntime) {
        std::wstring exe(MAX_PATH, L'\0');
        DWORD n = 0;
        // Grow until the whole path fits: the executable may live below a long path.
        while ((n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) == exe.size())
            exe.resize(exe.size() * 2);
        if (n > 0) {
            exe.resize(n);
            const std::filesystem::path runtime = std::filesystem::path(exe).parent_path() / L"webview2";
            std::error_code ec;
            // symlink_status counts a dangling link as present; on error ec is set and exists
            // answers false.
            if (std::filesystem::exists(std::filesystem::symlink_status(runtime, ec)))
                SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime.c_str());
        }
    }
    if (plan.softwareRendering) {
        SetEnvironmentVariableA("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", kSoftwareRenderingArguments);
    }
    if (auto folder = windowsWebviewDataFolder(environmentVariable(L"LOCALAPPDATA"))) {
        SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", folder->c_str());
    }
}

std::optional<std::filesystem::path> windowsDeviceLogFolder() {
    PWSTR roaming = nullptr;
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        folder = std::filesystem::path(roaming) / std::string(app::kIdentifier);
    CoTaskMemFree(roaming);
    return folder;
}

}  // namespace terravo
#endif
