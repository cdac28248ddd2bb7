#include <gtest/gtest.h>

#include "lib/navigation_policy.hpp"

using namespace terravo;
using D = NavigationDecision;

TEST(NavigationPolicy, OnlyTheAppsOwnOriginLoadsInside) {
    struct Case {
        const char* uri;
        D navigation;
        D newWindow;
    } cases[] = {
        {"terravo://localhost/index.html", D::Allow, D::Refuse},
        {"terravo://localhost", D::Allow, D::Refuse},
        {"terravo://localhost/#/x?y", D::Allow, D::Refuse},
        {"terravo://localhost.evil.com/index.html", D::Refuse, D::Refuse},
        {"terravo://other/index.html", D::Refuse, D::Refuse},
        {"about:blank", D::Allow, D::Refuse},
        {"blob:terravo://localhost/6f1c2d", D::Allow, D::Refuse},
        {"blob:https://example.com/6f1c2d", D::Refuse, D::Refuse},
        {"https://example.com/", D::Refuse, D::OpenInBrowser},
        {"http://127.0.0.1:8080/frame.html", D::Refuse, D::OpenInBrowser},
        {"HTTPS://example.com/", D::Refuse, D::Refuse},
        {"file:///etc/passwd", D::Refuse, D::Refuse},
        {"javascript:alert(1)", D::Refuse, D::Refuse},
        {"data:text/html,<p>x</p>", D::Refuse, D::Refuse},
        {"", D::Refuse, D::Refuse},
    };
    for (const auto& c : cases) {
        // Streaming the URI names the failing case in gtest's output.
        EXPECT_EQ(decideNavigation(c.uri), c.navigation) << c.uri;
        EXPECT_EQ(decideNewWindow(c.uri), c.newWindow) << c.uri;
    }
}
