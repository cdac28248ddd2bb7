#ifdef _WIN32
#include "platform/windows_startup.hpp"

#include <windows.h>

#include <filesystem>

#include "lib/folders.hpp"

namespace terravo {

WindowsVersion readWindowsVersion() {
    // RtlGetVersion reports the real version whatever the compatibility settings say.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        if (auto fn = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion"))) fn(&info);
    }
    return {static_cast<unsigned>(info.dwMajorVersion), static_cast<unsigned>(info.dwBuildNumber)};
}

void prepareWebviewEnvironment() {
    const WebviewEnvironmentPlan plan = planWebviewEnvironment(readWindowsVersion());
    if (plan.lookForPrivateRuntime) {
        wchar_t exe[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            const std::filesystem::path runtime = std::filesystem::path(exe).parent_path() / L"webview2";
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(runtime, ec)))
                SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", runtime.c_str());
        }
    }
    if (plan.softwareRendering) {
        SetEnvironmentVariableA("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", kSoftwareRenderingArguments);
    }
    if (auto folder = windowsWebviewDataFolder(processEnvironment())) {
        SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", folder->c_str());
    }
}

}  // namespace terravo
#endif
