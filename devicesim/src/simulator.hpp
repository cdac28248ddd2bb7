#pragma once
// The simulated devices behind the C exports. All state sits behind one mutex;
// timed behaviour runs on the scheduler thread, which is also the only thread
// that raises events (never while the mutex is held).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "call_log.hpp"
#include "device_vocabulary.hpp"
#include "mobile_device.h"
#include "scenario.hpp"
#include "scheduler.hpp"

namespace devicesim {

using devicecommon::kPairingDeniedError;
using devicecommon::kPairingTimeoutError;
using devicecommon::kPasscodeError;

class Simulator {
public:
    static Simulator& instance();

    int32_t setLogDir(const char* directory);
    int32_t initialize();
    void cleanup();
    void registerCallback(MobileDeviceEventCallback callback);
    std::string lastError();

    std::string listDevices();
    void listDevicesAsync();
    std::optional<std::string> currentDeviceInfo();
    std::optional<std::string> deviceInfo(const std::string& udid);
    bool isCurrentDeviceConnected();
    int32_t connectedDeviceCount();
    int32_t connect(const std::string& udid, const std::string& connectionType);
    void connectAsync(const std::string& udid, const std::string& connectionType);
    void disconnectCurrent();
    void disconnect(const std::string& udid);

    std::string pairingState(const std::string& udid);
    int32_t requestPairing(const std::string& udid);
    void cancelPairing();
    int32_t deletePairRecord(const std::string& udid);
    int32_t clearAllPairRecords();

    int32_t checkDeveloperMode(const std::string& udid);
    int32_t revealDeveloperMode(const std::string& udid);
    int32_t enableDeveloperMode(const std::string& udid, bool postRestart);

    int32_t setLocation(double latitude, double longitude);
    int32_t setLocationFor(const std::string& udid, double latitude, double longitude);
    void setLocationAsync(const std::string& udid, double latitude, double longitude);
    int32_t resetLocation();
    int32_t resetLocationFor(const std::string& udid);
    void resetLocationAsync(const std::string& udid);

    int32_t startTunnel();
    void startTunnelAsync();
    void stopTunnel();
    void stopTunnelAsync();
    bool tunnelRunning();
    std::string tunnelStatus();
    bool remotedPaused();
    int32_t resumeRemoted();

    bool startWiFiDiscovery(int32_t timeoutSeconds);
    void stopWiFiDiscovery();
    bool wifiDiscoveryRunning();
    std::string discoveredWiFiDevices();

private:
    struct Device {
        DeviceSpec spec;
        bool attached = false;
        bool paired = false;
        bool developerMode = false;
        DiskImage diskImage = DiskImage::Mounted;
        std::string connectedVia;  // empty: not connected
        std::uint64_t connectedOrder = 0;
        bool mocking = false;
        // Bumped to abandon pending steps of a flow.
        std::uint64_t pairingEpoch = 0;
        std::uint64_t connectEpoch = 0;
        std::uint64_t developerModeEpoch = 0;
    };
    struct Event {
        int32_t code;
        nlohmann::json data;
    };
    using Events = std::vector<Event>;
    using Step = std::function<void(Events&)>;

    // Runs `step` on the scheduler thread under the state lock, then raises its events.
    void later(double delayMs, Step step);
    void raise(const Events& events);
    int32_t failure(std::string reason);  // records the reason; returns -1
    void libraryLog(const std::string& line);

    Device* find(const std::string& udid);
    Device* current();
    nlohmann::json record(const Device& d, const std::string& connectionType) const;
    nlohmann::json records() const;
    // Why a device refuses a location call, or "" when it accepts it.
    std::string locationRefusal(const Device* d) const;
    std::string connectRefusal(const Device* d, const std::string& connectionType) const;
    void attach(Device& d, Events& events);
    void detach(Device& d, Events& events);
    void restart(const std::string& udid);
    void endConnection(Device& d);
    // One location call: logs it, applies it when the device accepts it, and for
    // the async calls raises the outcome. `position` empty means a reset.
    int32_t applyLocation(const char* call, Device* d, const std::string* udid,
                          std::optional<std::pair<double, double>> position, bool async);

    std::mutex mu_;
    bool initialized_ = false;
    std::vector<Device> devices_;
    double listDelayMs_ = 100;
    bool remotedPaused_ = false;
    bool tunnelRunning_ = false;
    bool wifiRunning_ = false;
    std::uint64_t wifiEpoch_ = 0;
    std::uint64_t connectCounter_ = 0;
    std::string lastError_;
    std::string logDir_;
    std::atomic<MobileDeviceEventCallback> callback_{nullptr};
    CallLog calls_;
    Scheduler scheduler_;  // last: stopped before the state it touches goes away
};

}  // namespace devicesim
