// The simulated Device library, one scenario file per wizard path: the events
// each path raises, in order, with the data the device store reads.
#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mobile_device_events.hpp"
#include "support/sim_harness.hpp"

namespace {

using nlohmann::json;
using testing_support::EventLog;
using testing_support::scenarioPath;
using testing_support::take;

using namespace mobile_device_events;

// kIPhone is the built-in scenario's first device, paired with developer mode on; kIPad is its
// second, unpaired device.
const char* kIPhone = "00008110-001A2B3C4D5E6F70";  // default scenario
const char* kIPad = "00008103-000E1D2C3B4A5968";

class Simulator : public ::testing::Test {
protected:
    // `scenario`: a file of devicesim/scenarios, or "" for the built-in one.
    void start(const std::string& scenario, int attachedDevices = 1) {
        // The log is cleared and the callback registered before Initialize, so no attach event is
        // missed.
        EventLog::instance().clear();
        RegisterDeviceEventCallback(&EventLog::callback);
        // An empty name unsets the variable, and the library then loads its built-in scenario.
        if (scenario.empty())
            unsetenv("TERRAVO_SIM_SCENARIO");
        else
            setenv("TERRAVO_SIM_SCENARIO", scenarioPath(scenario).c_str(), 1);
        setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
        // Each test writes its call log to a file named after the test.
        logPath = testing_support::tempFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("TERRAVO_SIM_LOG", logPath.string().c_str(), 1);
        ASSERT_EQ(Initialize(), 0) << take(GetLastPluginError());
        // Waits for the given number of attach events, then marks, so since() leaves out the
        // attaches.
        ASSERT_TRUE(log().waitFor(Attached, attachedDevices));
        mark();
    }
    // Cleanup after every test, so no library thread outlives it and raises events into the next
    // test.
    void TearDown() override {
        Cleanup();
        unsetenv("TERRAVO_SIM_LOG");
        unsetenv("TERRAVO_SIM_SCENARIO");
    }

    EventLog& log() { return EventLog::instance(); }
    void mark() { from = log().events().size(); }
    std::vector<testing_support::LibraryEvent> since() {
        auto all = log().events();
        // min keeps a stale mark from running past the end of a log that was cleared since.
        return {all.begin() + std::min(from, all.size()), all.end()};
    }
    std::vector<std::int32_t> codesSince() {
        std::vector<std::int32_t> codes;
        for (const auto& e : since()) codes.push_back(e.code);
        return codes;
    }
    // Tests count nth from the start of the log, not from mark(): the second connection waits for
    // the 2nd ConnectionSuccess, and a restart waits for the 2nd Attached.
    json waitFor(std::int32_t code, int nth = 1) {
        auto e = log().waitFor(code, nth);
        EXPECT_TRUE(e) << "no event " << code << " (#" << nth << ")";
        return e ? e->data : json();
    }
    // take frees the library's text after copying it, so every listed() hands the pointer back.
    json listed() { return json::parse(take(ListDevices())); }

    std::filesystem::path logPath;
    std::size_t from = 0;
};

TEST_F(Simulator, DefaultScenarioListsOneRecordPerDeviceAndConnectionType) {
    // Two attach events are awaited, because the built-in scenario holds two devices.
    start("", 2);
    ListDevicesAsync();
    json list = waitFor(ListUpdated);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 3u);
    std::vector<std::pair<std::string, std::string>> records;
    for (const json& r : list) {
        records.emplace_back(r.at("udid"), r.at("connectionType"));
        for (const char* key : {"name", "productType", "productVersion"}) EXPECT_TRUE(r.at(key).is_string());
        EXPECT_EQ(r.at("isMocking"), false);
    }
    EXPECT_EQ(records, (std::vector<std::pair<std::string, std::string>>{
                           {kIPhone, "USB"}, {kIPhone, "WiFi"}, {kIPad, "USB"}}));
    // Records follow the order above, so list[0] is kIPhone over USB and list[2] is kIPad.
    EXPECT_EQ(list[0].at("isPaired"), true);
    EXPECT_EQ(list[0].at("developerModeEnabled"), true);
    EXPECT_EQ(list[2].at("isPaired"), false);
    EXPECT_EQ(list[2].at("developerModeEnabled"), false);
    // The sync list must match the async event's data exactly.
    EXPECT_EQ(listed(), list);

    // Events must come from the library's own thread, never from inside the calling export.
    for (const auto& e : log().events()) EXPECT_NE(e.thread, std::this_thread::get_id()) << "event on caller's thread";
}

TEST_F(Simulator, PairedDeviceConnectsThroughTheDiskImagePhases) {
    start("paired-devmode.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    json success = waitFor(ConnectionSuccess);
    // Five events in this order for a first connection that mounts the image.
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{ConnectionStarted, DiskImageChecking, DiskImageMounting, DiskImageReady, ConnectionSuccess}));
    EXPECT_EQ(success, (json{{"udid", udid}, {"connectionType", "USB"}}));
    EXPECT_EQ(GetConnectedDeviceCount(), 1);
    EXPECT_EQ(IsDeviceConnected(), 1);

    // The image stays mounted: a second connection skips mounting.
    mark();
    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(ConnectionSuccess, 2);
    // The image is still mounted, so DiskImageMounting is missing from the second run.
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{ConnectionStarted, DiskImageChecking, DiskImageReady, ConnectionSuccess}));
}

struct PairingPath {
    const char* scenario;
    std::vector<std::int32_t> codes;
    // Null for a path that ends in Paired.
    const char* errorWord;  // for a failed pairing: the word the UI looks for
};

TEST_F(Simulator, PairingPathsRaiseTheirEventSequence) {
    const std::vector<PairingPath> paths = {
        {"unpaired-trust.json", {PairingStarted, WaitingTrust, Paired}, nullptr},
        {"needs-unlock.json", {PairingStarted, NeedsUnlock, WaitingTrust, Paired}, nullptr},
        {"pairing-denied.json", {PairingStarted, WaitingTrust, PairingFailed}, "不信任"},
        {"pairing-timeout.json", {PairingStarted, WaitingTrust, PairingFailed}, "超时"},
    };
    // Each path calls start() again, which clears the log and initialises with its scenario; the
    // Cleanup at the end of each pass makes that reload possible.
    for (const PairingPath& path : paths) {
        SCOPED_TRACE(path.scenario);
        start(path.scenario);
        const std::string udid = listed()[0].at("udid");
        EXPECT_EQ(RequestPairing(udid.c_str()), 0);
        // Waiting for the path's last code means every earlier event has already been logged.
        json last = waitFor(path.codes.back());
        EXPECT_EQ(codesSince(), path.codes);
        for (const auto& e : since()) EXPECT_EQ(e.data.at("udid"), udid);
        if (path.errorWord) {
            // The failed event's error text must contain the path's word, and the device stays
            // unpaired in the list.
            EXPECT_NE(last.at("error").get<std::string>().find(path.errorWord), std::string::npos) << last;
            EXPECT_EQ(listed()[0].at("isPaired"), false);
        } else {
            // The paired event carries the whole, now paired, record.
            EXPECT_EQ(last.at("isPaired"), true);
            EXPECT_EQ(last.at("connectionType"), "USB");
            EXPECT_EQ(last, listed()[0]);
        }
        Cleanup();
    }
}

TEST_F(Simulator, CancelledPairingGoesNoFurther) {
    start("pairing-timeout.json");
    const std::string udid = listed()[0].at("udid");
    // The probe is stored in the EventLog singleton and may run on the library's thread, so the
    // flag lives in a shared_ptr that the lambda owns.
    auto once = std::make_shared<std::atomic<bool>>(false);
    EventLog::instance().setProbe([once](std::int32_t code, const json&) {
        // The user presses Back at the first trust prompt.
        if (code == WaitingTrust && !once->exchange(true)) CancelPairing();
    });
    RequestPairing(udid.c_str());
    waitFor(WaitingTrust);
    // Only the first WaitingTrust cancels, so this second attempt runs through the timeout
    // scenario to PairingFailed.
    ASSERT_EQ(RequestPairing(udid.c_str()), 0);  // a fresh attempt still runs to its end
    waitFor(PairingFailed);
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{PairingStarted, WaitingTrust, PairingStarted, WaitingTrust,
                                                       PairingFailed}));
}

TEST_F(Simulator, EnablingDeveloperModeRestartsTheDevice) {
    start("devmode-restart.json");
    const std::string udid = listed()[0].at("udid");
    // 99 is never an answer of CheckDeveloperMode, so a probe that never ran fails the check
    // below.
    int duringRestart = 99;
    EventLog::instance().setProbe([&](std::int32_t code, const json&) {
        if (code == Detached) duringRestart = CheckDeveloperMode(udid.c_str());
    });
    // Developer mode is off before the calls; reveal, then enable with post set to 1, both answer
    // 0 at once.
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 0);
    EXPECT_EQ(RevealDeveloperMode(udid.c_str()), 0);
    EXPECT_EQ(EnableDeveloperMode(udid.c_str(), 1), 0);
    // The restart shows up as Detached and then a second Attached.
    waitFor(Attached, 2);
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{Detached, Attached}));
    EXPECT_EQ(duringRestart, -1) << "a restarting device cannot be queried";
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 1);
    EXPECT_EQ(listed()[0].at("developerModeEnabled"), true);

    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(ConnectionSuccess);
}

TEST_F(Simulator, UnpairedDeviceTrustsThenRestartsIntoDeveloperModeAndConnects) {
    start("unpaired-trust.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    // An unpaired device cannot connect, and the error text names the reason.
    EXPECT_EQ(waitFor(ConnectionFailed).at("error"), "Device is not paired with this computer");

    RequestPairing(udid.c_str());
    waitFor(Paired);
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 0);
    RevealDeveloperMode(udid.c_str());
    EnableDeveloperMode(udid.c_str(), 1);
    waitFor(Attached, 2);
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 1);
    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(ConnectionSuccess);

    std::vector<std::string> calls;
    // The call log holds the five calls below but neither CheckDeveloperMode nor ListDevices, so
    // read-only queries leave no line.
    for (const json& line : testing_support::readCallLog(logPath)) calls.push_back(line.at("call"));
    EXPECT_EQ(calls, (std::vector<std::string>{"ConnectDeviceAsync", "RequestPairing", "RevealDeveloperMode",
                                               "EnableDeveloperMode", "ConnectDeviceAsync"}));
}

TEST_F(Simulator, PasscodeBlocksSilentActivationButManualActivationWorks) {
    start("devmode-passcode.json");
    const std::string udid = listed()[0].at("udid");
    RevealDeveloperMode(udid.c_str());
    // A passcode makes the enable fail at once with a nonzero status and raise DevModeFailed, and
    // developer mode stays off.
    EXPECT_NE(EnableDeveloperMode(udid.c_str(), 1), 0);
    EXPECT_NE(take(GetLastPluginError()).find("passcode"), std::string::npos);
    json failed = waitFor(DevModeFailed);
    EXPECT_EQ(failed.at("udid"), udid);
    EXPECT_TRUE(failed.at("error").is_string());
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 0);

    // Manual: the user switches it on in Settings some time after the reveal.
    mark();
    // After the earlier reveal, a second reveal answers 0 and the simulated manual switch restarts
    // the device.
    EXPECT_EQ(RevealDeveloperMode(udid.c_str()), 0);
    waitFor(Attached, 2);
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{Detached, Attached}));
    EXPECT_EQ(CheckDeveloperMode(udid.c_str()), 1);
}

TEST_F(Simulator, DiskImageDownloadReportsRisingProgress) {
    start("diskimage-download.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(ConnectionSuccess);
    std::vector<std::int32_t> expected = {ConnectionStarted, DiskImageChecking};
    // The download scenario reports eight progress events between checking and mounting.
    expected.insert(expected.end(), 8, DiskImageDownloading);
    expected.insert(expected.end(), {DiskImageMounting, DiskImageReady, ConnectionSuccess});
    EXPECT_EQ(codesSince(), expected);

    std::vector<double> progress;
    for (const auto& e : since())
        if (e.code == DiskImageDownloading) progress.push_back(e.data.at("data").at("progress"));
    // Progress never falls, starts above 0 and ends at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(Simulator, ConnectionFailureCarriesTheScenariosReason) {
    start("connect-failure.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    json failed = waitFor(ConnectionFailed);
    // The failure comes after mounting has started, and no device counts as connected.
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{ConnectionStarted, DiskImageChecking, DiskImageMounting, ConnectionFailed}));
    EXPECT_EQ(failed.at("error"), "Failed to mount the developer disk image: the device is locked");
    EXPECT_EQ(GetConnectedDeviceCount(), 0);
}

TEST_F(Simulator, SilentConnectionRaisesNothingAfterStarting) {
    start("connect-silence.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(ConnectionStarted);
    // Far longer than any scaled step of the scenario; nothing may follow.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{ConnectionStarted}));
    EXPECT_EQ(GetConnectedDeviceCount(), 0);
}

TEST_F(Simulator, UnpluggedDeviceDisconnectsAndLeavesTheList) {
    start("detach.json");
    const std::string udid = listed()[0].at("udid");
    ConnectDeviceAsync(udid.c_str(), "USB");
    waitFor(Detached);
    // Unplugging a connected device raises ConnectionDisconnected before Detached.
    EXPECT_EQ(codesSince(), (std::vector<std::int32_t>{ConnectionStarted, DiskImageChecking, DiskImageReady, ConnectionSuccess, ConnectionDisconnected, Detached}));
    EXPECT_EQ(listed(), json::array());
    EXPECT_EQ(GetConnectedDeviceCount(), 0);
    // Once the device is detached, it is gone from both the list and the per-udid lookup.
    EXPECT_EQ(GetDeviceInfoByUDID(udid.c_str()), nullptr);
}

TEST_F(Simulator, DeviceOnUsbAndWifiConnectsOverEither) {
    start("usb-wifi.json");
    json list = listed();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("udid"), list[1].at("udid"));
    EXPECT_EQ(list[0].at("connectionType"), "USB");
    EXPECT_EQ(list[1].at("connectionType"), "WiFi");

    const std::string udid = list[0].at("udid");
    // Bluetooth is not among this device's connection types, so the connect fails before WiFi
    // succeeds.
    ConnectDeviceAsync(udid.c_str(), "Bluetooth");
    EXPECT_EQ(waitFor(ConnectionFailed).at("error"), "Device is not reachable over Bluetooth");
    ConnectDeviceAsync(udid.c_str(), "WiFi");
    EXPECT_EQ(waitFor(ConnectionSuccess).at("connectionType"), "WiFi");
}

TEST_F(Simulator, LocationCallsReachConnectedDevicesAndTheRecord) {
    start("", 2);
    ConnectDeviceAsync(kIPhone, "USB");
    waitFor(ConnectionSuccess);
    mark();
    SetLocationAsync(kIPhone, 39.9, 116.4);
    // kIPad is attached but not connected, so this call must give LocationFailed without affecting
    // kIPhone.
    SetLocationAsync(kIPad, 1, 2);  // not connected
    ResetLocationAsync(kIPhone);
    waitFor(LocationReset);
    auto events = since();
    // Three events: set, failed and reset. The async calls' effects arrive in the order they were
    // made.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, LocationSet);
    EXPECT_EQ(events[0].data, (json{{"udid", kIPhone}, {"latitude", 39.9}, {"longitude", 116.4}}));
    EXPECT_EQ(events[1].code, LocationFailed);
    EXPECT_EQ(events[1].data.at("error"), "Device is not connected");

    auto lines = testing_support::readCallLog(logPath);
    // Four lines: the connect, both location calls and the reset. The failed call is logged as
    // well and carries its error.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].at("call"), "SetLocationAsync");
    EXPECT_EQ(lines[1].at("udid"), kIPhone);
    EXPECT_EQ(lines[1].at("lat"), 39.9);
    EXPECT_EQ(lines[1].at("lng"), 116.4);
    EXPECT_FALSE(lines[1].contains("error"));
    EXPECT_EQ(lines[2].at("error"), "Device is not connected");
    EXPECT_EQ(lines[3].at("call"), "ResetLocationAsync");
    // Timestamps never decrease from one line to the next.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].at("t"), lines[i].at("t"));

    std::ifstream raw(logPath);
    std::string first;
    std::getline(raw, first);
    // Each line begins with the t key, so the timestamp comes first in the raw text.
    EXPECT_EQ(first.rfind("{\"t\":", 0), 0u) << first;
}

TEST_F(Simulator, SetLocationFailuresFromTheScenario) {
    auto path = testing_support::tempFile("location-fails");
    // A device whose location calls all fail with the scenario's error text; start() is not used,
    // so this file loads without a call log.
    std::ofstream(path) << R"({"devices":[{"udid":"u1","connectionTypes":["USB"],"isPaired":true,
        "developerModeEnabled":true,"location":{"fail":true,"error":"Location service crashed"}}]})";
    EventLog::instance().clear();
    RegisterDeviceEventCallback(&EventLog::callback);
    setenv("TERRAVO_SIM_SCENARIO", path.string().c_str(), 1);
    setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
    ASSERT_EQ(Initialize(), 0) << take(GetLastPluginError());
    waitFor(Attached);
    ASSERT_EQ(ConnectDevice("u1", "USB"), 0);
    // The sync SetLocation goes to the connected device and fails with the scenario's text.
    EXPECT_NE(SetLocation(1, 2), 0);
    EXPECT_EQ(take(GetLastPluginError()), "Location service crashed");
    EXPECT_NE(SetLocationForDevice("u1", 1, 2), 0);
    SetLocationAsync("u1", 1, 2);
    EXPECT_EQ(waitFor(LocationFailed).at("error"), "Location service crashed");
}

TEST_F(Simulator, SynchronousExportsAnswerAtOnce) {
    start("", 2);
    // An unknown udid gives a null pointer rather than text.
    EXPECT_EQ(GetDeviceInfoByUDID("no-such-device"), nullptr);
    EXPECT_EQ(json::parse(take(GetDeviceInfo())).at("udid"), kIPhone);
    EXPECT_EQ(json::parse(take(CheckPairingState(kIPad))),
              (json{{"udid", kIPad}, {"isPaired", false}, {"attached", true}}));

    EXPECT_NE(ConnectDevice(kIPad, "USB"), 0);
    EXPECT_EQ(take(GetLastPluginError()), "Device is not paired with this computer");
    // The unpaired kIPad answers -2, apart from the 0 or 1 of a paired device and the -1 during a
    // restart.
    EXPECT_EQ(CheckDeveloperMode(kIPad), -2);
    EXPECT_EQ(ConnectDevice(kIPhone, "WiFi"), 0);
    EXPECT_EQ(IsDeviceConnected(), 1);
    EXPECT_EQ(SetLocation(95, 200), 0);  // no range check
    // A successful SetLocation marks the connected record as mocking.
    EXPECT_EQ(json::parse(take(GetDeviceInfo())).at("isMocking"), true);
    EXPECT_EQ(ResetLocation(), 0);
    DisconnectDevice();
    EXPECT_EQ(IsDeviceConnected(), 0);
    EXPECT_EQ(waitFor(ConnectionDisconnected).at("udid"), kIPhone);

    EXPECT_EQ(StartWiFiDiscovery(0), 0);
    EXPECT_EQ(StartWiFiDiscovery(30), 1);
    EXPECT_EQ(IsWiFiDiscoveryRunning(), 1);
    json wifi = json::parse(take(GetDiscoveredWiFiDevices()));
    ASSERT_EQ(wifi.size(), 1u);
    EXPECT_EQ(wifi[0].at("udid"), kIPhone);
    StopWiFiDiscovery();
    EXPECT_EQ(IsWiFiDiscoveryRunning(), 0);

    EXPECT_EQ(StartTunnel(), 0);
    EXPECT_EQ(IsTunnelRunning(), 1);
    EXPECT_EQ(json::parse(take(GetTunnelStatus())).at("running"), true);
    StopTunnel();
    EXPECT_EQ(IsTunnelRunning(), 0);
    EXPECT_EQ(IsRemotedPaused(), 0);
    EXPECT_EQ(ResumeRemoted(), 0);

    EXPECT_EQ(DeletePairRecord(kIPhone), 0);
    EXPECT_EQ(waitFor(Unpaired).at("udid"), kIPhone);
    // The record is gone, so a second delete fails.
    EXPECT_NE(DeletePairRecord(kIPhone), 0);
    EXPECT_EQ(ClearAllPairRecords(), 0);
    // An unknown udid fails synchronously and also raises PairingFailed.
    EXPECT_EQ(RequestPairing("no-such-device"), -1);
    EXPECT_EQ(waitFor(PairingFailed).at("error"), "Device not found");

    auto lines = testing_support::readCallLog(logPath);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].at("call"), "ConnectDevice");
    EXPECT_EQ(lines[2].at("call"), "SetLocation");
    EXPECT_EQ(lines[2].at("udid"), kIPhone);
    EXPECT_EQ(lines[2].at("lat"), 95);
}

TEST_F(Simulator, LifeCycleIsForgiving) {
    // Before Initialize, exports fail or answer empty instead of crashing, including null
    // arguments and FreeString(nullptr).
    Cleanup();
    EXPECT_NE(ConnectDevice(kIPhone, "USB"), 0);
    EXPECT_EQ(take(GetLastPluginError()), "mobile_device is not initialized");
    EXPECT_EQ(take(ListDevices()), "[]");
    ListDevicesAsync();
    SetLocationAsync(nullptr, 0, 0);
    FreeString(nullptr);

    start("", 2);
    EXPECT_EQ(Initialize(), 0) << "a second Initialize is harmless";
    for (int i = 0; i < 50; ++i) ListDevicesAsync();
    Cleanup();  // joins the library's thread with steps still pending
    // The count taken right after Cleanup must not grow while the test waits.
    const auto count = log().events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log().events().size(), count) << "no event after Cleanup";
    // A second Cleanup must also be accepted.
    Cleanup();
}

}  // namespace
