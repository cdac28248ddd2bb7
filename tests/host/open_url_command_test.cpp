#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/open_url_command.hpp"

using namespace terravo;

namespace {

class OpenUrlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each TEST_F, so every test starts with a fresh router, an empty list
        // and a succeeding opener.
        registerOpenUrlCommand(router, [this](const std::string& url) -> Result<void> {
            // The URL is recorded before the failure check, so a failing opener still shows that
            // it was called.
            opened.push_back(url);
            // The failure text is passed through unchanged; the last test expects exactly this
            // string back from dispatch.
            if (openerFails) return fail("Operation not supported");
            return {};
        });
    }

    CommandRouter router;
    std::vector<std::string> opened;
    bool openerFails = false;
};

TEST_F(OpenUrlCommand, AcceptsOnlyLowerCaseHttpSchemes) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"https://example.org", true},  {"http://", true},           {"http://localhost:8080/a b", true},
        {"HTTPS://example.org", false}, {"Http://example.org", false}, {"ftp://example.org", false},
        {"javascript:alert(1)", false}, {" https://example.org", false}, {"https:/example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        auto result = router.dispatch("open_external_url", {{"url", c.url}});
        if (c.accepted) {
            ASSERT_TRUE(result.ok()) << result.error();
            // A successful open answers with a JSON null.
            EXPECT_EQ(result.value(), nullptr);
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), "Only http(s) URLs can be opened");
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(OpenUrlCommand, ArgumentErrorsAndTheSystemsErrorText) {
    // A non-string url and a null argument object are both rejected before the opener runs; null
    // arguments are reported as a missing url key.
    EXPECT_EQ(router.dispatch("open_external_url", {{"url", Json::object()}}).error(),
              argumentError("open_external_url", "url", "expected a string, got object"));
    EXPECT_EQ(router.dispatch("open_external_url", nullptr).error(),
              argumentError("open_external_url", "url", "missing required key"));
    EXPECT_TRUE(opened.empty());

    openerFails = true;
    EXPECT_EQ(router.dispatch("open_external_url", {{"url", "https://example.org"}}).error(), "Operation not supported");
}

}  // namespace
