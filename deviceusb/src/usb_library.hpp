#pragma once
// Real iPhones and iPads through usbmuxd and lockdownd (libimobiledevice), up
// to iOS 16, behind the same C exports as the simulated library.
//
// Threads: usbmuxd's event thread reports attach and detach; every slow step
// (reading a new device, pairing, connecting) runs on a job thread of its
// own; each connected device has a location worker. State sits behind one
// mutex, which is never held while the library talks to a device or raises an
// event.
//
// Initialize ignores SIGPIPE when the program left it at its default, since a
// write to a device that has gone would otherwise end the process.
//
// Configuration is read once, at Initialize:
//   TERRAVO_DDI_DIR   folder of developer disk images, <folder>/<major.minor>/…
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_vocabulary.hpp"
#include "location_channel.hpp"
#include "mobile_device.h"

namespace deviceusb {

class UsbLibrary {
public:
    static UsbLibrary& instance();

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

    // Called by usbmuxd's event thread.
    void onDeviceEvent(int event, const std::string& udid, bool network);

private:
    struct Device {
        std::string udid;
        std::set<std::string> connectionTypes;  // "USB", "Network"
        bool infoRead = false;
        std::string name, productType, productVersion;
        bool paired = false;
        bool developerMode = false;
        std::string connectedVia;  // empty: not connected
        std::uint64_t connectedOrder = 0;
        bool mocking = false;
        std::shared_ptr<LocationChannel> location;
        std::uint64_t connectEpoch = 0;
        std::uint64_t pairingEpoch = 0;
    };
    struct Event {
        int32_t code;
        nlohmann::json data;
    };
    using Events = std::vector<Event>;

    // What a device tells without a session, plus pairing and Developer Mode.
    struct Facts {
        std::string name, productType, productVersion;
        bool paired = false;
        bool developerMode = false;
    };
    struct ListedDevice {
        std::string udid;
        bool network;
    };

    void raise(const Events& events);
    void raise(int32_t code, nlohmann::json data) { raise(Events{{code, std::move(data)}}); }
    int32_t failure(std::string reason);
    void libraryLog(const std::string& line);
    void spawn(std::function<void()> job);
    // Sleeps up to `ms`; false when the library is stopping.
    bool pause(int ms);

    // Devices usbmuxd lists now, or nothing and the reason.
    std::optional<std::vector<ListedDevice>> usbmuxList(std::string& reason);
    Facts readFacts(const std::string& udid, bool network);
    static void applyFacts(Device& d, const Facts& facts);
    // Fills in unread facts of listed devices, then the records (under no lock).
    nlohmann::json refreshAndRecord(std::string& reason);
    nlohmann::json records();  // under mu_
    nlohmann::json record(const Device& d, const std::string& connectionType) const;
    Device* find(const std::string& udid);  // under mu_
    Device* current();                      // under mu_
    static bool network(const Device& d, const std::string& connectionType);

    void addDevice(const std::string& udid, bool network);
    void removeDevice(const std::string& udid, bool network);
    // The connection steps shared by ConnectDevice and ConnectDeviceAsync;
    // `phase` raises the disk image events (or nothing). "" on success.
    std::string connectSteps(const std::string& udid, const std::string& connectionType, std::uint64_t epoch,
                             const std::function<void(int32_t, nlohmann::json)>& phase);
    std::string mountDiskImage(const std::string& udid, bool network, const std::string& version,
                               const std::function<void(int32_t, nlohmann::json)>& phase);
    void endConnection(Device& d, Events& events);  // under mu_
    void pairingLoop(const std::string& udid, bool network, std::uint64_t epoch);
    void announcePaired(const std::string& udid, bool network);
    std::string currentUdid();
    // Sends {"action": n} to the amfi service; "" on success, else the reason.
    std::string amfiAction(const std::string& udid, bool network, int action);
    // Whether the device has Developer Mode at all (iOS 16+); nothing when it is not attached.
    std::optional<bool> hasDeveloperMode(const std::string& udid, bool& network);
    std::string locationCall(const std::string& udid, const Position& position);
    void locationAsync(const std::string& udid, const Position& position);
    void onLocationWritten(const std::string& udid, const Position& position, const std::string& error);

    std::mutex mu_;
    bool initialized_ = false;
    bool subscribed_ = false;
    std::map<std::string, Device> devices_;
    std::set<std::string> confirmOnReturn_;  // enabled with postRestart: confirm once back
    std::set<std::string> seen_;  // every udid met since Initialize, for ClearAllPairRecords
    std::list<std::shared_ptr<LocationChannel>> closing_;
    std::uint64_t connectCounter_ = 0;
    std::string lastError_;
    std::string logDir_;
    std::string diskImageFolder_;
    std::atomic<MobileDeviceEventCallback> callback_{nullptr};

    std::mutex jobsMu_;
    std::condition_variable jobsWake_;
    bool stopping_ = false;
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Job> jobs_;
};

}  // namespace deviceusb
