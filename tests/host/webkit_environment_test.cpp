/*
 * linuxWebkitEnvironment returns the environment changes for the Linux web view. It asks for Skia
 * CPU rendering only when no GPU render node exists and the user has not set the variable in any
 * form. hasGpuRenderNode looks in a device folder for a render node entry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "fake_env.hpp"
#include "lib/webkit_environment.hpp"

using namespace terravo;
using terravo::test::fakeEnv;

TEST(WebkitEnvironment, PaintsOnTheCpuOnlyWithoutARenderNodeAndWhenTheUserChoseNothing) {
    const EnvironmentChanges cpu{{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}};
    EXPECT_EQ(linuxWebkitEnvironment(fakeEnv({}), false), cpu);
    EXPECT_TRUE(linuxWebkitEnvironment(fakeEnv({}), true).empty());
    // Even set empty or to 0, the user's own value stands.
    for (const char* own : {"", "0", "1"})
        EXPECT_TRUE(linuxWebkitEnvironment(fakeEnv({{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", own}}), false).empty()) << own;
}

TEST(WebkitEnvironment, FindsARenderNodeAmongTheDeviceNodes) {
    // The folder name carries the process id so concurrent runs do not collide. Removing it first
    // makes the missing-folder check start from nothing.
    const auto dri = std::filesystem::temp_directory_path() / ("terravo-dri-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dri);
    EXPECT_FALSE(hasGpuRenderNode(dri));  // no such folder
    std::filesystem::create_directories(dri);
    // A "card0" entry alone is not a render node; only the "renderD128" entry makes the check
    // true.
    std::ofstream(dri / "card0").put('x');
    EXPECT_FALSE(hasGpuRenderNode(dri));
    std::ofstream(dri / "renderD128").put('x');
    EXPECT_TRUE(hasGpuRenderNode(dri));
    std::filesystem::remove_all(dri);
}
