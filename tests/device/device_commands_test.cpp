// The device commands against the recording library: what reaches the
// library, what the page gets back, and that no text leaks or is freed twice.
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/command_router.hpp"
#include "lib/device_commands.hpp"
#include "recording_library/recording_library.hpp"

namespace {

using nlohmann::json;
using recording::Call;
using terravo::CommandRouter;

// A scripted text result for one library function. nullopt scripts a null text, and the
// device_info row shows that the command then answers "{}".
struct TextAnswer {
    std::string function;
    std::optional<std::string> bytes;
};
// A scripted integer return for one library function, used to drive the command's failure or value
// branch.
struct IntAnswer {
    std::string function;
    std::int32_t value;
};

// One table row: the command and its args, the scripted answers, the exact calls expected in
// order, and either the page's answer or the rejection text.
struct Row {
    std::string command;
    json args;
    std::vector<IntAnswer> ints;
    std::vector<TextAnswer> texts;
    std::vector<Call> calls;
    json answer;                       // when `error` is empty
    std::optional<std::string> error;  // the rejection text
};

// Builds an expected call. Args default to an empty array for functions that take none.
Call call(std::string function, json args = json::array()) { return {std::move(function), std::move(args)}; }

// Built once as a function-local static and shared by the tests that read it. Example: for
// device_connect over WiFi, ConnectDevice is scripted to return 7, so the command fails, calls
// GetLastPluginError and answers its text, and the expected calls list both in that order. The
// wifi rows pin the signed 32-bit edges, -2147483648 and 2147483647, as accepted timeouts.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // name, args, int answers, text answers, calls, answer, error
        {"plugin_initialize", nullptr, {}, {}, {call("Initialize")}, nullptr, {}},
        {"plugin_initialize", nullptr, {{"Initialize", -3}}, {{"GetLastPluginError", "Scenario 'x': cannot be read"}},
         {call("Initialize"), call("GetLastPluginError")}, nullptr, "Scenario 'x': cannot be read"},
        {"plugin_cleanup", nullptr, {}, {}, {call("Cleanup")}, nullptr, {}},
        {"get_last_error", nullptr, {}, {{"GetLastPluginError", "last reason"}}, {call("GetLastPluginError")},
         "last reason", {}},

        {"device_list", nullptr, {}, {{"ListDevices", R"([{"udid":"a"}])"}}, {call("ListDevices")},
         R"([{"udid":"a"}])", {}},
        {"device_list_async", nullptr, {}, {}, {call("ListDevicesAsync")}, nullptr, {}},
        {"device_info", nullptr, {}, {{"GetDeviceInfo", std::nullopt}}, {call("GetDeviceInfo")}, "{}", {}},
        {"device_info_by_udid", {{"udid", "u1"}}, {}, {{"GetDeviceInfoByUDID", R"({"udid":"u1"})"}},
         {call("GetDeviceInfoByUDID", {"u1"})}, R"({"udid":"u1"})", {}},
        {"device_is_connected", nullptr, {{"IsDeviceConnected", 1}}, {}, {call("IsDeviceConnected")}, true, {}},
        {"device_is_connected", nullptr, {{"IsDeviceConnected", 2}}, {}, {call("IsDeviceConnected")}, false, {}},
        {"device_connected_count", nullptr, {{"GetConnectedDeviceCount", 3}}, {}, {call("GetConnectedDeviceCount")},
         3, {}},
        {"device_connect", {{"udid", "u1"}, {"connectionType", "USB"}}, {}, {}, {call("ConnectDevice", {"u1", "USB"})},
         nullptr, {}},
        {"device_connect", {{"udid", "u1"}, {"connectionType", "WiFi"}}, {{"ConnectDevice", 7}},
         {{"GetLastPluginError", "Device not found"}},
         {call("ConnectDevice", {"u1", "WiFi"}), call("GetLastPluginError")}, nullptr, "Device not found"},
        {"device_connect_async", {{"udid", "u1"}, {"connectionType", ""}}, {}, {},
         {call("ConnectDeviceAsync", {"u1", ""})}, nullptr, {}},
        {"device_disconnect", nullptr, {}, {}, {call("DisconnectDevice")}, nullptr, {}},
        {"device_disconnect_by_udid", {{"udid", "u1"}}, {}, {}, {call("DisconnectDeviceByUDID", {"u1"})}, nullptr, {}},

        {"pairing_check", {{"udid", "u1"}}, {}, {{"CheckPairingState", R"({"isPaired":false})"}},
         {call("CheckPairingState", {"u1"})}, R"({"isPaired":false})", {}},
        {"pairing_request", {{"udid", "u1"}}, {{"RequestPairing", -1}}, {}, {call("RequestPairing", {"u1"})}, -1, {}},
        {"pairing_cancel", nullptr, {}, {}, {call("CancelPairing")}, nullptr, {}},
        {"pairing_delete_record", {{"udid", "u1"}}, {}, {}, {call("DeletePairRecord", {"u1"})}, nullptr, {}},
        {"pairing_delete_record", {{"udid", "u1"}}, {{"DeletePairRecord", -1}}, {},
         {call("DeletePairRecord", {"u1"})}, nullptr, "Failed to delete pair record"},
        {"pairing_clear_all", nullptr, {{"ClearAllPairRecords", 4}}, {}, {call("ClearAllPairRecords")}, 4, {}},

        {"devmode_check", {{"udid", "u1"}}, {{"CheckDeveloperMode", -2}}, {}, {call("CheckDeveloperMode", {"u1"})}, -2,
         {}},
        {"devmode_reveal", {{"udid", "u1"}}, {}, {}, {call("RevealDeveloperMode", {"u1"})}, nullptr, {}},
        {"devmode_reveal", {{"udid", "u1"}}, {{"RevealDeveloperMode", 1}}, {}, {call("RevealDeveloperMode", {"u1"})},
         nullptr, "Failed to reveal developer mode"},
        {"devmode_enable", {{"udid", "u1"}, {"postRestart", true}}, {}, {},
         {call("EnableDeveloperMode", {"u1", 1})}, nullptr, {}},
        {"devmode_enable", {{"udid", "u1"}, {"postRestart", false}}, {{"EnableDeveloperMode", -1}}, {},
         {call("EnableDeveloperMode", {"u1", 0})}, nullptr, "Failed to enable developer mode"},

        // The edges of the range are positions too.
        {"location_set", {{"latitude", 90}, {"longitude", -180}}, {}, {}, {call("SetLocation", {90.0, -180.0})},
         nullptr, {}},
        {"location_set", {{"latitude", 39.9}, {"longitude", 116.4}}, {{"SetLocation", -1}},
         {{"GetLastPluginError", "No device connected"}},
         {call("SetLocation", {39.9, 116.4}), call("GetLastPluginError")}, nullptr, "No device connected"},
        {"location_set_async", {{"udid", "u1"}, {"latitude", 40}, {"longitude", 116.4}}, {}, {},
         {call("SetLocationAsync", {"u1", 40.0, 116.4})}, nullptr, {}},
        {"location_set_for_device", {{"udid", "u1"}, {"latitude", -33.86}, {"longitude", 151.2}},
         {{"SetLocationForDevice", 2}}, {{"GetLastPluginError", "Device is not connected"}},
         {call("SetLocationForDevice", {"u1", -33.86, 151.2}), call("GetLastPluginError")}, nullptr,
         "Device is not connected"},
        {"location_reset", nullptr, {{"ResetLocation", -1}}, {}, {call("ResetLocation")}, nullptr,
         "Failed to reset location"},
        {"location_reset_async", {{"udid", "u1"}}, {}, {}, {call("ResetLocationAsync", {"u1"})}, nullptr, {}},
        {"location_reset_for_device", {{"udid", "u1"}}, {{"ResetLocationForDevice", -1}}, {},
         {call("ResetLocationForDevice", {"u1"})}, nullptr, "Failed to reset location"},
        {"location_reset_for_device", {{"udid", "u1"}}, {}, {}, {call("ResetLocationForDevice", {"u1"})}, nullptr, {}},

        {"tunnel_start", nullptr, {{"StartTunnel", -1}}, {}, {call("StartTunnel")}, nullptr, "Failed to start tunnel"},
        {"tunnel_start_async", nullptr, {}, {}, {call("StartTunnelAsync")}, nullptr, {}},
        {"tunnel_stop", nullptr, {}, {}, {call("StopTunnel")}, nullptr, {}},
        {"tunnel_stop_async", nullptr, {}, {}, {call("StopTunnelAsync")}, nullptr, {}},
        {"tunnel_is_running", nullptr, {{"IsTunnelRunning", 1}}, {}, {call("IsTunnelRunning")}, true, {}},
        {"tunnel_status", nullptr, {}, {{"GetTunnelStatus", R"({"running":false})"}}, {call("GetTunnelStatus")},
         R"({"running":false})", {}},
        {"remoted_is_paused", nullptr, {{"IsRemotedPaused", 0}}, {}, {call("IsRemotedPaused")}, false, {}},
        {"remoted_resume", nullptr, {{"ResumeRemoted", 5}}, {}, {call("ResumeRemoted")}, nullptr,
         "Failed to resume remoted"},

        {"wifi_start_discovery", {{"timeoutSeconds", 30}}, {{"StartWiFiDiscovery", 1}}, {},
         {call("StartWiFiDiscovery", {30})}, true, {}},
        {"wifi_start_discovery", {{"timeoutSeconds", -2147483648LL}}, {}, {},
         {call("StartWiFiDiscovery", {-2147483648LL})}, false, {}},
        {"wifi_start_discovery", {{"timeoutSeconds", 2147483647}}, {}, {}, {call("StartWiFiDiscovery", {2147483647})},
         false, {}},
        {"wifi_stop_discovery", nullptr, {}, {}, {call("StopWiFiDiscovery")}, nullptr, {}},
        {"wifi_is_running", nullptr, {{"IsWiFiDiscoveryRunning", 1}}, {}, {call("IsWiFiDiscoveryRunning")}, true, {}},
        {"wifi_get_devices", nullptr, {}, {{"GetDiscoveredWiFiDevices", "[]"}}, {call("GetDiscoveredWiFiDevices")}, "[]",
         {}},
    };
    return table;
}

// Each test gets its own router with the device commands registered and a reset recording library.
class DeviceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        recording::reset();
        terravo::registerDeviceCommands(router);
    }

    // Runs one request and checks the text books afterwards.
    terravo::CommandResult dispatch(const std::string& command, const json& args) {
        // After every dispatch, checks that each text the library handed out was freed and that no
        // free hit a null, unknown or already freed text. These are EXPECTs, so a leak is reported
        // with the command's name while the test goes on.
        auto result = router.dispatch(command, args);
        EXPECT_EQ(recording::outstandingTexts(), 0u) << command << ": a library text was not freed";
        EXPECT_EQ(recording::badFrees(), 0u) << command << ": FreeString on a null, unknown or freed text";
        return result;
    }

    CommandRouter router;
};

TEST_F(DeviceCommands, EveryRowCallsTheLibraryAndAnswersByItsResultKind) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.command + " " + row.args.dump());
        // Resetting per row stops scripted answers, recorded calls and text counts from one row
        // from carrying into the next.
        recording::reset();
        for (const auto& a : row.ints) recording::answer(a.function, a.value);
        for (const auto& t : row.texts) recording::answerText(t.function, t.bytes);

        auto result = dispatch(row.command, row.args);

        // The whole call list is compared, so an extra call, such as an unneeded
        // GetLastPluginError after a success, also fails the row.
        EXPECT_EQ(recording::calls(), row.calls);
        // A row with an error text must fail with exactly that text. Otherwise the value must
        // equal answer; for example, device_is_connected answers true for 1 and false for 2, and
        // commands without a result answer null.
        if (row.error) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), *row.error);
        } else {
            // The error text is streamed so that an unexpected rejection shows its reason.
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result.value(), row.answer);
        }
    }
}

TEST_F(DeviceCommands, TheTableCoversExactlyTheRegisteredCommands) {
    std::set<std::string> registered;
    // deviceCommands() is the list that registerDeviceCommands puts into the router, which the
    // contains check below confirms name by name.
    for (const auto& command : terravo::deviceCommands()) registered.insert(std::string(command.name));
    std::set<std::string> tested;
    for (const Row& row : rows()) tested.insert(row.command);
    // Pinning 39 makes a new command without a row fail, and comparing the sets also catches a row
    // for a name that is not registered.
    EXPECT_EQ(registered.size(), 39u);
    EXPECT_EQ(tested, registered);
    for (const auto& name : registered) EXPECT_TRUE(router.contains(name)) << name;
}

TEST_F(DeviceCommands, EveryTextResultIsFreedExactlyOnce) {
    // Each of these commands returns one library text. Whatever that text holds, it must be freed
    // exactly once, neither kept nor freed a second time.
    for (const char* command : {"device_list", "device_info", "tunnel_status", "wifi_get_devices", "get_last_error"}) {
        recording::reset();
        // Args are null here, which these commands accept because they read no keys.
        ASSERT_TRUE(dispatch(command, nullptr).ok());
        EXPECT_EQ(recording::textsFreed(), 1u) << command;
    }
    // A failing plugin_initialize also frees one text: the reason it fetched for the error.
    recording::reset();
    recording::answer("Initialize", -1);
    EXPECT_FALSE(dispatch("plugin_initialize", nullptr).ok());
    EXPECT_EQ(recording::textsFreed(), 1u) << "the reason text";
}

// One rejected argument: the key that should be named and the reason, which argumentError formats
// together with the command.
struct ArgumentCase {
    std::string command;
    json args;
    std::string key;
    std::string why;
};

TEST_F(DeviceCommands, ArgumentErrorsNameCommandAndKeyAndNothingReachesTheLibrary) {
    // Covers missing keys, wrong JSON types, coordinates outside plus or minus 90 for latitude and
    // 180 for longitude, infinity and NaN reported as not finite, fractional or out-of-range
    // 32-bit integers such as 3000000000, and non-object args. An array reads as every key
    // missing.
    const std::vector<ArgumentCase> cases = {
        {"location_set_async", {{"udid", "u1"}, {"longitude", 1}}, "latitude", "missing required key"},
        {"location_set_async", {{"udid", "u1"}, {"latitude", "40"}, {"longitude", 1}}, "latitude",
         "expected a number, got string"},
        {"location_set", {{"latitude", 1}, {"longitude", nullptr}}, "longitude", "expected a number, got null"},
        {"location_set", {{"latitude", 95}, {"longitude", 1}}, "latitude", "expected degrees from -90 to 90, got 95"},
        {"location_set_async", {{"udid", "u1"}, {"latitude", -90.5}, {"longitude", 1}}, "latitude",
         "expected degrees from -90 to 90, got -90.5"},
        {"location_set_for_device", {{"udid", "u1"}, {"latitude", 1}, {"longitude", 180.25}}, "longitude",
         "expected degrees from -180 to 180, got 180.25"},
        {"location_set_async", {{"udid", "u1"}, {"latitude", std::numeric_limits<double>::infinity()}, {"longitude", 1}}, "latitude",
         "expected degrees from -90 to 90, got a number that is not finite"},
        {"location_set", {{"latitude", 1}, {"longitude", std::nan("")}}, "longitude",
         "expected degrees from -180 to 180, got a number that is not finite"},
        {"wifi_start_discovery", {{"timeoutSeconds", 2.5}}, "timeoutSeconds", "expected an integer, got 2.5"},
        {"wifi_start_discovery", {{"timeoutSeconds", 3000000000LL}}, "timeoutSeconds",
         "expected an integer in the signed 32-bit range, got 3000000000"},
        {"wifi_start_discovery", {{"timeoutSeconds", -2147483649LL}}, "timeoutSeconds",
         "expected an integer in the signed 32-bit range, got -2147483649"},
        {"wifi_start_discovery", {{"timeoutSeconds", "30"}}, "timeoutSeconds", "expected an integer, got string"},
        {"wifi_start_discovery", nullptr, "timeoutSeconds", "missing required key"},
        {"devmode_enable", {{"udid", "u1"}}, "postRestart", "missing required key"},
        {"devmode_enable", {{"udid", "u1"}, {"postRestart", 1}}, "postRestart", "expected a boolean, got number"},
        {"devmode_enable", {{"udid", "u1"}, {"postRestart", "true"}}, "postRestart", "expected a boolean, got string"},
        // The first key of the row that fails is the one named.
        {"device_connect", json::object(), "udid", "missing required key"},
        {"device_connect", {{"udid", 7}, {"connectionType", 1}}, "udid", "expected a string, got number"},
        {"device_connect", {{"udid", "u1"}}, "connectionType", "missing required key"},
        {"device_info_by_udid", json::array({"u1"}), "udid", "missing required key"},
    };
    // Every case must fail with exactly the formatted text and leave the call list empty, so
    // argument checks finish before any library call is made.
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args.dump());
        recording::reset();
        auto result = dispatch(c.command, c.args);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), terravo::argumentError(c.command, c.key, c.why));
        EXPECT_TRUE(recording::calls().empty());
    }
}

// Keys that a command does not read are not rejected, and only udid reaches the library.
TEST_F(DeviceCommands, ExtraKeysAreIgnored) {
    auto result = dispatch("device_disconnect_by_udid", {{"udid", "u1"}, {"latitude", "not used"}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(recording::calls(), std::vector<Call>{call("DisconnectDeviceByUDID", {"u1"})});
}

// A udid holding a NUL byte, five bytes in all, reaches the library as an empty string rather than
// being cut short at the NUL.
TEST_F(DeviceCommands, TextArgumentHoldingNulPassesAsEmpty) {
    ASSERT_TRUE(dispatch("device_connect_async", {{"udid", std::string("ab\0cd", 5)}, {"connectionType", "USB"}}).ok());
    EXPECT_EQ(recording::calls(), std::vector<Call>{call("ConnectDeviceAsync", {"", "USB"})});
}

// Each invalid run in the library's bytes becomes one replacement character. The stray lone byte
// and the cut-off multi-byte sequence give two, and the rest of the text is kept as it was.
TEST_F(DeviceCommands, TextResultsAreRepairedToValidUtf8) {
    recording::answerText("ListDevices", std::string("[\"iPhone \xFF\xE2\x82\"]"));
    auto result = dispatch("device_list", nullptr);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), "[\"iPhone \xEF\xBF\xBD\xEF\xBF\xBD\"]");
}

}  // namespace
