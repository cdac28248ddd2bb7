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
