// The web view's environment and the folders, read from and written to the
// real process environment.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows_startup.hpp"

using namespace terravo;

namespace {

// Runs prepareWebviewEnvironment against the real process environment. The fixture deletes the
// three WebView2 variables and sets the runtime folder variable to "inherited", which shows
// whether a test overwrote it. It also saves LOCALAPPDATA and restores it afterwards, and removes
// any "webview2" folder beside the test executable. The tests cover: the private runtime and
// software rendering on old versions when that folder exists; the user data folder under
// LOCALAPPDATA; reading the real Windows version; and the log folder under APPDATA.
std::optional<std::wstring> env(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    // A zero result with ERROR_ENVVAR_NOT_FOUND means unset; a zero result otherwise is a variable
    // set to the empty string. The buffer holds the largest value an environment variable can
    // have.
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring(buffer, n);
}

std::filesystem::path exeFolder() {
    wchar_t exe[MAX_PATH];
    // A null module handle names the running test executable, beside which the private runtime
    // folder is looked for.
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::filesystem::path(exe).parent_path();
}

class StartupGlue : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting a variable to nullptr deletes it.
        for (auto* name : kVariables) SetEnvironmentVariableW(name, nullptr);
        SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"inherited");
        localAppData = env(L"LOCALAPPDATA");
    }
    void TearDown() override {
        std::filesystem::remove_all(exeFolder() / "webview2");
        // If LOCALAPPDATA was unset before the test, it is deleted again.
        SetEnvironmentVariableW(L"LOCALAPPDATA", localAppData ? localAppData->c_str() : nullptr);
    }
    static constexpr const wchar_t* kVariables[] = {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                                                    L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                                                    L"WEBVIEW2_USER_DATA_FOLDER"};
    std::optional<std::wstring> localAppData;
};

TEST_F(StartupGlue, OlderWindowsUsesAPrivateRuntimeBesideTheExecutable) {
    std::filesystem::create_directory(exeFolder() / "webview2");
    // On 6.9600 the existing folder becomes the runtime folder, and the software rendering
    // arguments are added.
    prepareWebviewEnvironment({6, 9600});
    EXPECT_EQ(env(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), (exeFolder() / "webview2").wstring());
    EXPECT_EQ(env(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), L"--ignore-gpu-blocklist --use-gl=swiftshader");

    // The variable is set back to "inherited" so the next check can see whether 10.17763
    // overwrites it; it does not, even though the folder exists.
    SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"inherited");
    prepareWebviewEnvironment({10, 17763});
    EXPECT_EQ(env(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), L"inherited");
}

TEST_F(StartupGlue, WithoutTheRuntimeFolderTheInstalledOneServes) {
    // 10.17762 would look for the private runtime, but without the folder the inherited value
    // stands; no extra arguments are added on this version.
    prepareWebviewEnvironment({10, 17762});
    EXPECT_EQ(env(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), L"inherited");
    EXPECT_FALSE(env(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"));
}

TEST_F(StartupGlue, UserDataFolderUnderLocalAppDataInAnyScript) {
    // Chinese and accented characters in the path check that wide text passes through unchanged,
    // with "\Terravo" appended.
    const std::wstring local = L"C:\\Users\\\u5F20\u00E9\\AppData\\Local";
    SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());
    prepareWebviewEnvironment({10, 19045});
    EXPECT_EQ(env(L"WEBVIEW2_USER_DATA_FOLDER"), local + L"\\Terravo");

    SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", nullptr);
    // With LOCALAPPDATA deleted, no user data folder is set at all.
    SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
    prepareWebviewEnvironment({10, 19045});
    EXPECT_FALSE(env(L"WEBVIEW2_USER_DATA_FOLDER"));
}

TEST_F(StartupGlue, RealVersionAndRoamingLogFolder) {
    const WindowsVersion v = readWindowsVersion();
    EXPECT_GE(v.major, 6u);
    EXPECT_GT(v.build, 0u);

    const auto folder = windowsDeviceLogFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->filename(), "com.pinshift.app");
    // The log folder is only compared with APPDATA when that variable exists.
    if (auto appData = env(L"APPDATA")) EXPECT_EQ(folder->parent_path(), std::filesystem::path(*appData));
}

}  // namespace
