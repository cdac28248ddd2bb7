#include <gtest/gtest.h>

#include <set>

#include "lib/download_naming.hpp"

using namespace terravo;
namespace fs = std::filesystem;

TEST(DownloadNaming, NeverOverwritesAnExistingFile) {
    std::set<fs::path> existing = {"/d/route.gpx", "/d/route (1).gpx", "/d/.profile", "/d/README"};
    auto exists = [&](const fs::path& p) { return existing.count(p) > 0; };
    EXPECT_EQ(uniqueDownloadPath("/d", "new.gpx", exists), fs::path("/d/new.gpx"));
    EXPECT_EQ(uniqueDownloadPath("/d", "route.gpx", exists), fs::path("/d/route (2).gpx"));
    EXPECT_EQ(uniqueDownloadPath("/d", ".profile", exists), fs::path("/d/.profile (1)"));
    EXPECT_EQ(uniqueDownloadPath("/d", "README", exists), fs::path("/d/README (1)"));
}

TEST(DownloadNaming, SuggestedNamesCannotLeaveTheFolder) {
    struct Case {
        const char* suggested;
        const char* name;
    } cases[] = {
        {"../../.bashrc", ".bashrc"}, {"/etc/passwd", "passwd"}, {"a\\b\\c.gpx", "c.gpx"},
        {"..", "download"},           {"", "download"},          {"bad\nname.gpx", "badname.gpx"},
        {"trail. ", "trail"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeDownloadName(c.suggested), c.name) << c.suggested;
}

TEST(DownloadNaming, NoInvisibleCharactersAndValidUtf8) {
    struct Case {
        const char* suggested;
        const char* name;
    } cases[] = {
        {"\u202Egpx.exe", "gpx.exe"},                    // right-to-left override: would read "exe.gpx"
        {"walk\u2066\u2069 \u200Bparis\uFEFF.gpx", "walk paris.gpx"},
        {"line\u2028break\u00AD.gpx", "linebreak.gpx"},
        {"c1\u0085control.gpx", "c1control.gpx"},
        {"\u202A\u202C", "download"},
        {"caf\u00E9 \u5317\u4EAC \U0001F4CD.gpx", "caf\u00E9 \u5317\u4EAC \U0001F4CD.gpx"},
        {"r\xC3oute\xFF.gpx", "r\uFFFDoute\uFFFD.gpx"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeDownloadName(c.suggested), c.name) << c.suggested;
}

TEST(DownloadNaming, LongNamesAreCutOnACharacterAndKeepTheirExtension) {
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\u00E9";  // two bytes each
    const std::string cut = sanitizeDownloadName(accents + ".gpx");
    EXPECT_LE(cut.size(), kMaxDownloadNameBytes);
    EXPECT_TRUE(cut.ends_with("\u00E9.gpx")) << cut;

    const std::string longExtension = sanitizeDownloadName("route." + std::string(400, 'x'));
    EXPECT_EQ(longExtension.size(), kMaxDownloadNameBytes);
    EXPECT_TRUE(longExtension.starts_with("route.xxx"));

    // Cut before trailing dots or spaces: none of those is left at the end of the stem.
    EXPECT_EQ(sanitizeDownloadName(std::string(kMaxDownloadNameBytes - 6, 'a') + " . . .gpx"),
              std::string(kMaxDownloadNameBytes - 6, 'a') + ".gpx");

#ifndef _WIN32
    // The numbered form of a full-length name still fits a file system's 255 bytes. (On Windows a
    // narrow path is read in the ANSI code page; the WebView2 backend must hand names over as UTF-16.)
    auto taken = [](const fs::path& p) { return p.filename().string().find('(') == std::string::npos; };
    EXPECT_LE(uniqueDownloadPath("/d", accents + ".gpx", taken).filename().string().size(), 255u);
#endif
}
