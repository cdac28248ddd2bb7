#pragma once
// What the simulated devices are and how they behave, as read from a scenario
// file. The format is documented in devicesim/README.md; every delay is in
// milliseconds of simulated time (scaled by TERRAVO_SIM_TIME_SCALE).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devicesim {

enum class PairingOutcome { Trust, Deny, Timeout, Fail, None };
enum class ConnectOutcome { Success, Fail, None };
// How far the developer disk image is from ready when a connection starts.
enum class DiskImage { Mounted, Cached, Download };
enum class TimelineAction { Attach, Detach };

struct PairingSpec {
    double promptMs = 300;      // pairing_started → needs_unlock / waiting_trust
    double needsUnlockMs = 0;   // > 0: locked first; unlocked after this long
    double answerMs = 1500;     // waiting_trust → the outcome
    PairingOutcome outcome = PairingOutcome::Trust;
    std::string error = "Pairing failed";  // for outcome Fail
};

struct DeveloperModeSpec {
    bool revealFails = false;
    // The simulated user switches Developer Mode on in Settings this long after
    // the last reveal; null: never.
    std::optional<double> manualEnableAfterMs = 4000;
    double restartDetachMs = 500;  // enable → detached
    double restartMs = 3000;       // detached → attached again, Developer Mode on
    double failDelayMs = 300;      // failed enable → devmode_failed
};

struct ConnectionSpec {
    ConnectOutcome outcome = ConnectOutcome::Success;
    std::string error = "Failed to start the location service";
    DiskImage diskImage = DiskImage::Mounted;
    double stepMs = 300;
    int downloadSteps = 5;
    std::optional<double> detachAfterConnectMs;  // unplugged this long after success
};

struct LocationSpec {
    bool fail = false;
    std::string error = "Location service is not available";
};

struct TimelineStep {
    double atMs = 0;
    TimelineAction action = TimelineAction::Attach;
};

struct DeviceSpec {
    std::string udid;
    std::string name;
    std::string productType;
    std::string productVersion;
    std::string platform = "ios";
    std::vector<std::string> connectionTypes;
    bool isPaired = false;
    bool developerModeEnabled = false;
    bool passcodeSet = false;
    std::optional<double> attachAtMs = 0;  // null: absent until the timeline attaches it
    std::vector<TimelineStep> timeline;
    PairingSpec pairing;
    DeveloperModeSpec developerMode;
    ConnectionSpec connection;
    LocationSpec location;

    bool android() const { return platform == "android"; }
};

struct Scenario {
    std::vector<DeviceSpec> devices;
    double listDelayMs = 100;
    bool remotedPaused = false;
};

struct ScenarioLoad {
    std::optional<Scenario> scenario;
    std::string error;  // set when scenario is empty
};

// `source` names the text in error messages (a file name, or "built-in").
ScenarioLoad parseScenario(std::string_view text, std::string_view source);
ScenarioLoad loadScenarioFile(const std::string& path);
// The scenario used when TERRAVO_SIM_SCENARIO is unset (scenarios/default.json, compiled in).
std::string_view builtInScenarioText();

}  // namespace devicesim
