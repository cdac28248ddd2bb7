/*
 * Tests the folder rules: a Windows WebView data folder made from LOCALAPPDATA given as UTF-16,
 * and Linux data, config, device-log and download folders worked out from an environment read
 * through fakeEnv, where relative XDG values are ignored and a missing HOME gives no folder.
 */
#include <gtest/gtest.h>

#include "fake_env.hpp"
#include "lib/folders.hpp"

using namespace terravo;
using terravo::test::fakeEnv;

TEST(Folders, WindowsDataFolderNeedsLocalAppDataAsValidText) {
    EXPECT_EQ(windowsWebviewDataFolder(u"C:/Users/a/AppData/Local"),
              std::filesystem::path("C:/Users/a/AppData/Local/Terravo"));
    EXPECT_EQ(windowsWebviewDataFolder(u"C:/Users/\u5F20/AppData/Local"),
              std::filesystem::path(u"C:/Users/\u5F20/AppData/Local/Terravo"));
    // A character outside the basic plane arrives as a surrogate pair and is accepted.
    EXPECT_EQ(windowsWebviewDataFolder(u"C:/\U0001F4CD"), std::filesystem::path(u"C:/\U0001F4CD/Terravo"));
    // Unset or empty gives no folder.
    EXPECT_FALSE(windowsWebviewDataFolder(std::nullopt));
    EXPECT_FALSE(windowsWebviewDataFolder(u""));
    // A high surrogate with nothing after it, and a low surrogate with no high one before it, are
    // ill-formed UTF-16, so no folder is made.
    EXPECT_FALSE(windowsWebviewDataFolder(std::u16string{u'C', u':', 0xD800}));
    EXPECT_FALSE(windowsWebviewDataFolder(std::u16string{0xDC00, u'C'}));
}

TEST(Folders, XdgVariablesWinOverHomeAndRelativeOnesAreIgnored) {
    // XDG_DATA_HOME is absolute and replaces HOME/.local/share; XDG_CONFIG_HOME is relative, so
    // the config and device log folders fall back to HOME/.config.
    auto env = fakeEnv({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "relative/cfg"}});
    EXPECT_EQ(linuxDataFolder(env), std::filesystem::path("/data/Terravo"));
    EXPECT_EQ(linuxConfigFolder(env), std::filesystem::path("/home/u/.config/Terravo"));
    EXPECT_EQ(linuxDeviceLogFolder(env), std::filesystem::path("/home/u/.config/com.pinshift.app"));
}

TEST(Folders, DefaultsUnderHomeAndNothingWithoutHome) {
    auto env = fakeEnv({{"HOME", "/home/u"}});
    EXPECT_EQ(linuxDataFolder(env), std::filesystem::path("/home/u/.local/share/Terravo"));
    // With XDG_CONFIG_HOME set, HOME is not needed for the device log folder.
    EXPECT_EQ(linuxDeviceLogFolder(fakeEnv({{"XDG_CONFIG_HOME", "/c"}})),
              std::filesystem::path("/c/com.pinshift.app"));
    EXPECT_FALSE(linuxDataFolder(fakeEnv({})));
    EXPECT_FALSE(linuxDeviceLogFolder(fakeEnv({})));
}

TEST(Folders, DownloadFolderFallsBackToHome) {
    auto env = fakeEnv({{"HOME", "/home/u"}});
    // A download folder from the platform is used as it is; without one, HOME itself is the
    // download folder.
    EXPECT_EQ(downloadFolder(env, std::filesystem::path("/home/u/Downloads")),
              std::filesystem::path("/home/u/Downloads"));
    EXPECT_EQ(downloadFolder(env, std::nullopt), std::filesystem::path("/home/u"));
    EXPECT_FALSE(downloadFolder(fakeEnv({}), std::nullopt));
}
