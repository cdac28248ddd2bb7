/*
 * Table test of the version thresholds. In these cases, the private runtime is searched for below
 * 10.17763 (including 6.x), software rendering applies only to 6.9600, and the frame treatment
 * applies below 10.22000. planWebviewEnvironment gives the first two decisions and
 * needsFrameTreatment the third.
 */
#include <gtest/gtest.h>

#include "lib/windows_version.hpp"

using namespace terravo;

TEST(WindowsVersion, EnvironmentAndFramePlanPerVersion) {
    struct Case {
        WindowsVersion v;
        bool privateRuntime, software, frame;
    } cases[] = {
        {{6, 9600}, true, true, true},      // 8.1
        {{10, 17762}, true, false, true},   // last build that looks for "webview2"
        {{10, 17763}, false, false, true},  // first that does not
        {{10, 21999}, false, false, true},  // last with the frame treatment
        {{10, 22000}, false, false, false},
        {{11, 0}, false, false, false},
    };
    // Each pair of neighbouring builds, 17762/17763 and 21999/22000, pins one threshold exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.major << "." << c.v.build);
        auto plan = planWebviewEnvironment(c.v);
        EXPECT_EQ(plan.lookForPrivateRuntime, c.privateRuntime);
        EXPECT_EQ(plan.softwareRendering, c.software);
        EXPECT_EQ(needsFrameTreatment(c.v), c.frame);
    }
}
