// The host's device side on the simulated library, as main.cpp puts it
// together but without a window: set-up, then commands in, page events out,
// and the record of what the device received.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "lib/command_router.hpp"
#include "lib/device_commands.hpp"
#include "lib/setup.hpp"
#include "support/recording_sink.hpp"
#include "support/sim_harness.hpp"

namespace {

using nlohmann::json;
using testing_support::applicationSink;

// Runs against the built-in scenario, because TERRAVO_SIM_SCENARIO is unset. The simulator writes
// its calls to a temporary log file, and kTestTimeScale shortens its delays so attaching and
// connecting finish quickly.
TEST(DeviceJourney, ListConnectAndMoveWithTheDefaultScenario) {
    const auto logPath = testing_support::tempFile("journey");
    setenv("TERRAVO_SIM_LOG", logPath.string().c_str(), 1);
    setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
    unsetenv("TERRAVO_SIM_SCENARIO");

    std::ostringstream out, err;
    // No log folder is given, so SetLogDir is skipped. The only expected output is the bridge's
    // registration line, and an Initialize failure would show up in err.
    terravo::runSetup(std::nullopt, applicationSink(), out, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "[EventBridge] Device event callback registered\n");

    // A fresh router with the device commands; it talks to the library that set-up just
    // initialised.
    terravo::CommandRouter router;
    terravo::registerDeviceCommands(router);

    // Both default devices attach shortly after set-up.
    ASSERT_TRUE(applicationSink().waitFor([](const json& e) {
        // The bridge names code 0 device:attached. The predicate reads the payload the bridge
        // built, so eventType and data.udid both come from the library's callback.
        return e["eventType"] == 0 && e["data"]["udid"] == "00008103-000E1D2C3B4A5968";
    }));

    // The async list command answers null at once. The list itself arrives later as a
    // device:list_updated page event with code 7.
    auto answer = router.dispatch("device_list_async", nullptr);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), nullptr);
    auto list = applicationSink().waitForName("device:list_updated");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at("eventType"), 7);
    // Two devices give three records, because the default scenario lists one record per device and
    // connection type: the first device appears once for USB and once for WiFi.
    ASSERT_EQ(list->at("data").size(), 3u);
    // The first record is the paired device with developer mode on, which is why a USB connect to
    // it succeeds below.
    const std::string udid = list->at("data")[0].at("udid");

    ASSERT_TRUE(router.dispatch("device_connect_async", {{"udid", udid}, {"connectionType", "USB"}}).ok());
    auto success = applicationSink().waitForName("connection:success");
    ASSERT_TRUE(success);
    EXPECT_EQ(success->at("data").at("udid"), udid);
    // device_connected_count answers synchronously, so once connection:success has arrived the
    // count is already 1.
    EXPECT_EQ(router.dispatch("device_connected_count", nullptr).value(), 1);

    ASSERT_TRUE(router.dispatch("location_set_async", {{"udid", udid}, {"latitude", 39.9}, {"longitude", 116.4}}).ok());
    ASSERT_TRUE(applicationSink().waitForName("location:set"));
    // The simulator's log holds one JSON object per call. The last line must be this location
    // call, with the udid and the coordinates 39.9 and 116.4 exactly as the router passed them on.
    auto lines = testing_support::readCallLog(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().at("call"), "SetLocationAsync");
    EXPECT_EQ(lines.back().at("udid"), udid);
    EXPECT_EQ(lines.back().at("lat"), 39.9);
    EXPECT_EQ(lines.back().at("lng"), 116.4);

    // The page hears every device event once, under the one name it listens to.
    for (const auto& e : applicationSink().events()) EXPECT_EQ(e.name, "mobile_device:event");

    // Ends the library session before the next test runs set-up again. TERRAVO_SIM_TIME_SCALE
    // stays set and the sink is not cleared here.
    EXPECT_TRUE(router.dispatch("plugin_cleanup", nullptr).ok());
    unsetenv("TERRAVO_SIM_LOG");
}

// A library that passes on a device's bytes unchecked: the page still gets
// JSON, with U+FFFD where the bytes were not UTF-8.
TEST(DeviceJourney, TextsThatAreNotUtf8ReachThePageReadable) {
    // One device whose name, productType and productVersion are given as raw hex bytes, some of
    // them not valid UTF-8. listDelayMs 0 removes the list delay.
    const auto scenario = testing_support::tempFile("raw-texts");
    std::ofstream(scenario) << R"({"listDelayMs": 0, "devices": [{"udid": "u1", "connectionTypes": ["USB"],
        "rawTexts": {"name": "4d79 ff 50 686f6e65", "productType": "c328", "productVersion": "31 36 2e 34 e2 82"}}]})";
    setenv("TERRAVO_SIM_SCENARIO", scenario.string().c_str(), 1);
    setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
    // Clearing the sink stops waitFor from matching an attach event that the previous test left
    // behind.
    applicationSink().clear();
    std::ostringstream out, err;
    terravo::runSetup(std::nullopt, applicationSink(), out, err);
    ASSERT_EQ(err.str(), "");
    terravo::CommandRouter router;
    terravo::registerDeviceCommands(router);
    ASSERT_TRUE(applicationSink().waitFor([](const json& e) { return e["eventType"] == 0 && e["data"]["udid"] == "u1"; }));

    // The same expectations cover all three ways the page can read a record. The sync list, the
    // lookup by udid and the async event must all show U+FFFD where the raw bytes were broken.
    const auto expectReadable = [](const json& record) {
        EXPECT_EQ(record.at("name"), "My\uFFFDPhone");
        EXPECT_EQ(record.at("productType"), "\uFFFD(");
        EXPECT_EQ(record.at("productVersion"), "16.4\uFFFD");
    };
    // device_list answers with the library's text as a JSON string value, not as a parsed array,
    // so it is parsed here before the first record is checked.
    auto list = router.dispatch("device_list", nullptr);
    ASSERT_TRUE(list.ok()) << list.error();
    expectReadable(json::parse(list.value().get<std::string>()).at(0));
    // The per-udid lookup is a separate export, so its text has to be repaired on its own path.
    auto info = router.dispatch("device_info_by_udid", {{"udid", "u1"}});
    ASSERT_TRUE(info.ok()) << info.error();
    expectReadable(json::parse(info.value().get<std::string>()));

    // The async list reaches the page through the event bridge instead of the router's answer, so
    // repair must happen there as well.
    ASSERT_TRUE(router.dispatch("device_list_async", nullptr).ok());
    auto event = applicationSink().waitForName("device:list_updated");
    ASSERT_TRUE(event);
    expectReadable(event->at("data").at(0));

    // Stops the library and unsets both variables, so later tests start from the default scenario
    // and scale.
    router.dispatch("plugin_cleanup", nullptr);
    unsetenv("TERRAVO_SIM_SCENARIO");
    unsetenv("TERRAVO_SIM_TIME_SCALE");
}

TEST(DeviceJourney, FailedInitializeIsReportedAndTheBridgeStillRegisters) {
    // An unreadable path makes the simulator's Initialize fail, as the scenario tests show.
    setenv("TERRAVO_SIM_SCENARIO", "/nonexistent/scenario.json", 1);
    std::ostringstream out, err;
    ::testing::internal::CaptureStderr();
    terravo::runSetup(std::nullopt, applicationSink(), out, err);
    ::testing::internal::GetCapturedStderr();
    // Set-up puts its prefix before the library's last error text, then still registers the
    // bridge, so events can flow once a later Initialize succeeds.
    EXPECT_EQ(err.str(),
              "[Setup] Failed to initialize mobile_device: Scenario '/nonexistent/scenario.json': cannot be read "
              "(No such file or directory)\n");
    EXPECT_EQ(out.str(), "[EventBridge] Device event callback registered\n");

    terravo::CommandRouter router;
    terravo::registerDeviceCommands(router);
    // plugin_initialize retries with the same environment, so it fails with the same reason, now
    // without the [Setup] prefix.
    auto retry = router.dispatch("plugin_initialize", nullptr);
    ASSERT_FALSE(retry.ok());
    EXPECT_EQ(retry.error(), "Scenario '/nonexistent/scenario.json': cannot be read (No such file or directory)");
    unsetenv("TERRAVO_SIM_SCENARIO");
    // With the bad path gone the built-in scenario loads, so the same router's retry succeeds
    // without a new set-up.
    EXPECT_TRUE(router.dispatch("plugin_initialize", nullptr).ok());
    router.dispatch("plugin_cleanup", nullptr);
}

}  // namespace
