/*
 * Checks which library folder a chosen device mode makes the host restart onto: the usb library
 * sits in a usb folder inside the simulated one, and a folder is returned only when switching
 * between those two and the other folder's library exists; otherwise the current library stays
 * loaded.
 */
#include <gtest/gtest.h>

#include <set>

#include "lib/device_library_choice.hpp"

using namespace terravo;

TEST(DeviceLibraryChoice, StartsAgainOnlyToSwitchBetweenOurOwnLibraries) {
#ifdef _WIN32
    GTEST_SKIP() << "the restart onto the other library folder is Linux-only";
#endif
    const std::set<std::string> installed = {"/opt/t/libmobile_device.so", "/opt/t/usb/libmobile_device.so",
                                             "/stand/in/libmobile_device.so"};
    // Paths outside this set count as missing, so neither /stand/in nor /no/usb/beside has a usb
    // library beside it.
    auto exists = [&](const std::filesystem::path& p) { return installed.count(p.string()) > 0; };
    struct Case {
        const char* choice;
        const char* loaded;
        std::optional<std::string> load;
    };
    // An empty load means no restart.
    const Case cases[] = {
        {"usb", "/opt/t", "/opt/t/usb"},
        {"usb", "/opt/t/usb", std::nullopt},
        {"simulated", "/opt/t/usb", "/opt/t"},
        {"simulated", "/opt/t", std::nullopt},
        {"usb", "/stand/in", std::nullopt},  // a stand-in found first stays
        {"usb", "/no/usb/beside", std::nullopt},
    };
    for (const Case& c : cases) {
        auto folder = deviceLibraryFolderToLoad(c.choice, c.loaded, exists);
        EXPECT_EQ(folder ? std::optional(folder->string()) : std::nullopt, c.load) << c.choice << " " << c.loaded;
    }
    // The mode in use is read back from the loaded folder alone.
    EXPECT_EQ(deviceLibraryInUse("/opt/t/usb"), "usb");
    EXPECT_EQ(deviceLibraryInUse("/opt/t"), "simulated");
}
