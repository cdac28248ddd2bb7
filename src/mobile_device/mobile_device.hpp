#pragma once
// Typed C++ view of the Device library's exports (mobile_device.h). It applies
// the boundary's text rules so that callers never see a raw library pointer:
// - text arguments pass as NUL-terminated UTF-8; a text holding a NUL passes as "";
// - text results are copied (ill-formed UTF-8 becomes U+FFFD, null reads as
//   "{}") and handed back to `FreeString` exactly once;
// - flags are true exactly when the library returned 1.
// Calls block for as long as the library takes; the host makes them on its UI
// thread only. Which device the udid-less calls address is the library's choice.
#include <cstdint>
#include <string>

#include "mobile_device.h"

namespace terravo::mobile_device {

// 0 is success; anything else is a failure whose reason `lastPluginError` gives.
struct Status {
    std::int32_t code = 0;
    bool ok() const { return code == 0; }
};

using EventCallback = MobileDeviceEventCallback;

Status setLogDir(const std::string& directory);
Status initialize();
void cleanup();
void registerDeviceEventCallback(EventCallback callback);
std::string lastPluginError();

std::string listDevices();
void listDevicesAsync();
std::string deviceInfo();
std::string deviceInfoByUdid(const std::string& udid);
bool isDeviceConnected();
std::int32_t connectedDeviceCount();
Status connectDevice(const std::string& udid, const std::string& connectionType);
void connectDeviceAsync(const std::string& udid, const std::string& connectionType);
void disconnectDevice();
void disconnectDeviceByUdid(const std::string& udid);

std::string checkPairingState(const std::string& udid);
std::int32_t requestPairing(const std::string& udid);
void cancelPairing();
Status deletePairRecord(const std::string& udid);
std::int32_t clearAllPairRecords();

std::int32_t checkDeveloperMode(const std::string& udid);
Status revealDeveloperMode(const std::string& udid);
Status enableDeveloperMode(const std::string& udid, bool postRestart);

Status setLocation(double latitude, double longitude);
Status setLocationForDevice(const std::string& udid, double latitude, double longitude);
void setLocationAsync(const std::string& udid, double latitude, double longitude);
Status resetLocation();
Status resetLocationForDevice(const std::string& udid);
void resetLocationAsync(const std::string& udid);

Status startTunnel();
void startTunnelAsync();
void stopTunnel();
void stopTunnelAsync();
bool isTunnelRunning();
std::string tunnelStatus();
bool isRemotedPaused();
Status resumeRemoted();

bool startWiFiDiscovery(std::int32_t timeoutSeconds);
void stopWiFiDiscovery();
bool isWiFiDiscoveryRunning();
std::string discoveredWiFiDevices();

}  // namespace terravo::mobile_device
