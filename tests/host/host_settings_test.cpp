/*
 * Tests how host settings are loaded: the JSON settings file is read first, then TERRAVO_
 * environment variables override it field by field. Every service address is checked as an http or
 * https URL with a host before it is taken, and a refused or wrongly typed value keeps the earlier
 * value and adds one warning. The tests also cover how the settings shape the content-security
 * policy and the page configuration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "fake_env.hpp"
#include "lib/host_settings.hpp"

using namespace terravo;
using terravo::test::fakeEnv;

namespace {
// Each name is a fixed file in the temporary folder, so writing the same name again replaces it.
std::filesystem::path writeTemp(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p) << text;
    return p;
}
}  // namespace

TEST(HostSettings, FileThenEnvironment) {
    // updateApiUrl is a number, so it is dropped with one warning naming the field, while the
    // file's token is overridden by the environment.
    auto file = writeTemp("terravo-settings-ok.json",
                          R"({"mapboxToken":"pk.file","mapboxApiUrl":"http://127.0.0.1:9/","updateApiUrl":5})");
    auto loaded = loadHostSettings(file, fakeEnv({{"TERRAVO_MAPBOX_TOKEN", "pk.env"}}));
    EXPECT_EQ(loaded.settings.mapboxToken, "pk.env");
    EXPECT_EQ(loaded.settings.mapboxApiUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(loaded.settings.updateApiUrl, HostSettings{}.updateApiUrl);
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find("updateApiUrl"), std::string::npos);
}

TEST(HostSettings, MissingOrBrokenFileGivesDefaults) {
    // A missing file is not an error and gives no warning; a file that is not JSON gives defaults
    // and exactly one warning.
    auto none = loadHostSettings(std::filesystem::path("/nonexistent/settings.json"), fakeEnv({}));
    EXPECT_EQ(none.settings.mapboxApiUrl, "https://api.mapbox.com");
    EXPECT_TRUE(none.warnings.empty());
    auto broken = loadHostSettings(writeTemp("terravo-settings-bad.json", "{not json"), fakeEnv({}));
    EXPECT_EQ(broken.settings.mapboxToken, "");
    EXPECT_EQ(broken.warnings.size(), 1u);
}

TEST(HostSettings, TokenIsNeverShownWhole) {
    const std::string token = "pk.eyJ1IjoiZXhhbXBsZSIsImEiOiJjbGFiYyJ9.secretpart";
    auto shown = redactToken(token);
    EXPECT_EQ(shown.find("secretpart"), std::string::npos);
    EXPECT_LT(shown.size(), token.size());
    // An empty token reads (none), and even a three-character token is never shown whole.
    EXPECT_EQ(redactToken(""), "(none)");
    EXPECT_EQ(redactToken("abc").find("abc"), std::string::npos);
}

TEST(HostSettings, PolicyAllowsConfiguredServicesAndNoFrames) {
    HostSettings s;
    // The path is dropped: the policy takes only scheme, host and port.
    s.mapboxApiUrl = "http://127.0.0.1:4711/base";
    auto csp = contentSecurityPolicy(s);
    EXPECT_NE(csp.find("http://127.0.0.1:4711"), std::string::npos);
    EXPECT_EQ(csp.find("/base"), std::string::npos);
    EXPECT_NE(csp.find("frame-src 'none'"), std::string::npos);
}

TEST(HostSettings, ServiceAddressesMustBeHttpWithAHost) {
    // Each address is tried both as mapboxApiUrl in a file and as TERRAVO_UPDATE_API_URL in the
    // environment; refused forms include other schemes, semicolons, quotes or spaces, an empty
    // host, user info, a port out of range or left empty, a wildcard host and control characters.
    struct Case {
        const char* url;
        bool taken;
    } cases[] = {
        {"http://127.0.0.1:4711/base", true},
        {"https://api.example.com", true},
        {"https://[::1]:8443/v1?x=1", true},
        {"HTTPS://API.EXAMPLE.COM", true},
        {"javascript:alert(1)", false},
        {"https://a.example; script-src *", false},
        {"https://a.example/x;script-src", false},
        {"https://a.example 'unsafe-eval'", false},
        {"https:///path", false},
        {"https://user@a.example", false},
        {"https://a.example:99999", false},
        {"https://a.example:", false},
        {"ftp://a.example", false},
        {"data:text/html,x", false},
        {"https://*.example.com", false},
        {"https://a.example/\x1b[31m", false},
    };
    const HostSettings defaults;
    for (const auto& c : cases) {
        // The same temporary file is rewritten for every case.
        const auto file = writeTemp("terravo-settings-url.json", nlohmann::json{{"mapboxApiUrl", c.url}}.dump());
        const auto fromFile = loadHostSettings(file, fakeEnv({}));
        const auto fromEnv = loadHostSettings(std::nullopt, fakeEnv({{"TERRAVO_UPDATE_API_URL", c.url}}));
        if (c.taken) {
            EXPECT_EQ(fromFile.settings.mapboxApiUrl, c.url);
            EXPECT_EQ(fromEnv.settings.updateApiUrl, c.url);
            EXPECT_TRUE(fromFile.warnings.empty() && fromEnv.warnings.empty()) << c.url;
        } else {
            EXPECT_EQ(fromFile.settings.mapboxApiUrl, defaults.mapboxApiUrl) << c.url;
            EXPECT_EQ(fromEnv.settings.updateApiUrl, defaults.updateApiUrl) << c.url;
            ASSERT_EQ(fromFile.warnings.size(), 1u) << c.url;
            ASSERT_EQ(fromEnv.warnings.size(), 1u) << c.url;
            EXPECT_NE(fromFile.warnings[0].find("mapboxApiUrl"), std::string::npos);
            // The warning names the field, not the refused text, so control characters never reach
            // it.
            EXPECT_EQ(fromEnv.warnings[0].find(c.url), std::string::npos) << "the value is not echoed";
        }
    }
}

TEST(HostSettings, PolicyTakesOnlyTheOriginOfACheckedAddress) {
    HostSettings s;
    // The policy checks the address itself as well, so an unchecked value set in code adds no
    // origin at all.
    s.updateApiUrl = "https://a.example; script-src *";  // set in code, never read from a file
    const auto csp = contentSecurityPolicy(s);
    EXPECT_EQ(csp.find("a.example"), std::string::npos);
    EXPECT_EQ(csp.find("script-src *"), std::string::npos);
    s.updateApiUrl = "HTTPS://API.Example.COM:8443/v1";
    // Scheme and host are lowercased, the port kept, the path dropped, and the origin stands
    // between spaces.
    EXPECT_NE(contentSecurityPolicy(s).find(" https://api.example.com:8443 "), std::string::npos);
}

TEST(HostSettings, DeviceLibraryAndDiskImageFolder) {
    auto file = writeTemp("terravo-settings-devices.json",
                          R"({"devices":"simulated","developerDiskImageFolder":"/images"})");
    auto fromFile = loadHostSettings(file, fakeEnv({}));
    EXPECT_EQ(fromFile.settings.devices, "simulated");
    EXPECT_EQ(fromFile.settings.developerDiskImageFolder, "/images");
    // The environment wins over the file for both fields.
    auto fromEnv = loadHostSettings(file, fakeEnv({{"TERRAVO_DEVICES", "usb"}, {"TERRAVO_DDI_DIR", "/env"}}));
    EXPECT_EQ(fromEnv.settings.devices, "usb");
    EXPECT_EQ(fromEnv.settings.developerDiskImageFolder, "/env");
    EXPECT_EQ(loadHostSettings(std::nullopt, fakeEnv({})).settings.devices, "usb") << "the installed app uses real devices";
    // An unknown device mode keeps usb and warns once.
    auto wrong = loadHostSettings(std::nullopt, fakeEnv({{"TERRAVO_DEVICES", "bluetooth"}}));
    EXPECT_EQ(wrong.settings.devices, "usb");
    ASSERT_EQ(wrong.warnings.size(), 1u);
}

TEST(HostSettings, StreetMapAddressFromFileEnvironmentOrOff) {
    auto file = writeTemp("terravo-settings-streets.json", R"({"openMapStyleUrl":"http://127.0.0.1:7/openmap/styles/liberty"})");
    EXPECT_EQ(loadHostSettings(std::nullopt, fakeEnv({})).settings.openMapStyleUrl, "https://tiles.openfreemap.org/styles/liberty");
    EXPECT_EQ(loadHostSettings(file, fakeEnv({})).settings.openMapStyleUrl, "http://127.0.0.1:7/openmap/styles/liberty");
    auto env = loadHostSettings(file, fakeEnv({{"TERRAVO_OPEN_MAP_STYLE_URL", "http://127.0.0.1:8/s"}}));
    EXPECT_EQ(env.settings.openMapStyleUrl, "http://127.0.0.1:8/s");
    // The chosen street-map address is passed on to the page configuration.
    EXPECT_EQ(pageConfig(env.settings, false)["openMapStyleUrl"], "http://127.0.0.1:8/s");
    // Set but empty in the environment turns it off, as "" in the file does.
    EXPECT_EQ(loadHostSettings(file, fakeEnv({{"TERRAVO_OPEN_MAP_STYLE_URL", ""}})).settings.openMapStyleUrl, "");
    auto off = writeTemp("terravo-settings-streets-off.json", R"({"openMapStyleUrl":""})");
    EXPECT_EQ(loadHostSettings(off, fakeEnv({})).settings.openMapStyleUrl, "");
    // It becomes a policy origin like the other service addresses, so it is checked the same way.
    auto bad = loadHostSettings(file, fakeEnv({{"TERRAVO_OPEN_MAP_STYLE_URL", "https://a.example; script-src *"}}));
    EXPECT_EQ(bad.settings.openMapStyleUrl, "http://127.0.0.1:7/openmap/styles/liberty");
    EXPECT_EQ(bad.warnings.size(), 1u);
    auto badFile = writeTemp("terravo-settings-streets-bad.json", R"j({"openMapStyleUrl":"javascript:alert(1)"})j");
    // A refused file value falls back to the default address.
    EXPECT_EQ(loadHostSettings(badFile, fakeEnv({})).settings.openMapStyleUrl, "https://tiles.openfreemap.org/styles/liberty");
}

TEST(HostSettings, PolicyAllowsTheStreetMapOriginOnlyWhenSet) {
    HostSettings s;
    // Unset, the policy allows the default street-map origin; a set address replaces it right
    // after 'self' in connect-src, and an empty one removes it.
    EXPECT_NE(contentSecurityPolicy(s).find("https://tiles.openfreemap.org"), std::string::npos);
    s.openMapStyleUrl = "http://127.0.0.1:4712/openmap/styles/liberty";
    auto csp = contentSecurityPolicy(s);
    EXPECT_NE(csp.find("connect-src 'self' http://127.0.0.1:4712"), std::string::npos);
    EXPECT_EQ(csp.find("openfreemap"), std::string::npos);
    s.openMapStyleUrl = "";
    EXPECT_EQ(contentSecurityPolicy(s).find("4712"), std::string::npos);
}
