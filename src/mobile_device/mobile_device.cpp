/*
 * Thin wrappers over the Device library's C exports. Text arguments pass through argumentText, and
 * integer results become Status, bool or stay raw. Returned strings are copied and then freed. No
 * wrapper keeps state; each call goes straight to its matching export.
 */
#include "mobile_device/mobile_device.hpp"

#include "mobile_device/library_text.hpp"

namespace terravo::mobile_device {
namespace {

// Copies a library text and gives it back at once. Null is not a text: nothing to free.
std::string take(char* text) {
    // The copy is taken before freeing, because the library's buffer must not be read after
    // FreeString.
    std::string copy = copyLibraryText(text);
    // A null result is never freed; copyLibraryText has already turned it into "{}".
    if (text) FreeString(text);
    return copy;
}

// Only 1 reads as true, so 0, 2 or -1 all give false.
bool flag(std::int32_t result) { return result == 1; }

}  // namespace

// The temporary string from argumentText lives until the end of the full expression, so its
// c_str() stays valid through the library call. The same holds for every wrapper below.
Status setLogDir(const std::string& directory) { return {SetLogDir(argumentText(directory).c_str())}; }
Status initialize() { return {Initialize()}; }
void cleanup() { Cleanup(); }
void registerDeviceEventCallback(EventCallback callback) { RegisterDeviceEventCallback(callback); }
std::string lastPluginError() { return take(GetLastPluginError()); }

std::string listDevices() { return take(ListDevices()); }
void listDevicesAsync() { ListDevicesAsync(); }
std::string deviceInfo() { return take(GetDeviceInfo()); }
// A udid holding a NUL reaches the library as an empty string, not as a truncated one.
std::string deviceInfoByUdid(const std::string& udid) { return take(GetDeviceInfoByUDID(argumentText(udid).c_str())); }
bool isDeviceConnected() { return flag(IsDeviceConnected()); }
std::int32_t connectedDeviceCount() { return GetConnectedDeviceCount(); }
Status connectDevice(const std::string& udid, const std::string& connectionType) {
    return {ConnectDevice(argumentText(udid).c_str(), argumentText(connectionType).c_str())};
}
void connectDeviceAsync(const std::string& udid, const std::string& connectionType) {
    ConnectDeviceAsync(argumentText(udid).c_str(), argumentText(connectionType).c_str());
}
void disconnectDevice() { DisconnectDevice(); }
void disconnectDeviceByUdid(const std::string& udid) { DisconnectDeviceByUDID(argumentText(udid).c_str()); }

std::string checkPairingState(const std::string& udid) { return take(CheckPairingState(argumentText(udid).c_str())); }
// The integer is passed back unchanged rather than read as a Status, so callers interpret its
// values themselves.
std::int32_t requestPairing(const std::string& udid) { return RequestPairing(argumentText(udid).c_str()); }
void cancelPairing() { CancelPairing(); }
Status deletePairRecord(const std::string& udid) { return {DeletePairRecord(argumentText(udid).c_str())}; }
std::int32_t clearAllPairRecords() { return ClearAllPairRecords(); }

std::int32_t checkDeveloperMode(const std::string& udid) { return CheckDeveloperMode(argumentText(udid).c_str()); }
Status revealDeveloperMode(const std::string& udid) { return {RevealDeveloperMode(argumentText(udid).c_str())}; }
Status enableDeveloperMode(const std::string& udid, bool postRestart) {
    // The C interface takes the flag as an integer: 1 for true, 0 for false.
    return {EnableDeveloperMode(argumentText(udid).c_str(), postRestart ? 1 : 0)};
}

// Coordinates are passed unchanged; no range check happens on this side.
Status setLocation(double latitude, double longitude) { return {SetLocation(latitude, longitude)}; }
Status setLocationForDevice(const std::string& udid, double latitude, double longitude) {
    return {SetLocationForDevice(argumentText(udid).c_str(), latitude, longitude)};
}
void setLocationAsync(const std::string& udid, double latitude, double longitude) {
    SetLocationAsync(argumentText(udid).c_str(), latitude, longitude);
}
Status resetLocation() { return {ResetLocation()}; }
Status resetLocationForDevice(const std::string& udid) { return {ResetLocationForDevice(argumentText(udid).c_str())}; }
void resetLocationAsync(const std::string& udid) { ResetLocationAsync(argumentText(udid).c_str()); }

Status startTunnel() { return {StartTunnel()}; }
void startTunnelAsync() { StartTunnelAsync(); }
void stopTunnel() { StopTunnel(); }
void stopTunnelAsync() { StopTunnelAsync(); }
bool isTunnelRunning() { return flag(IsTunnelRunning()); }
std::string tunnelStatus() { return take(GetTunnelStatus()); }
bool isRemotedPaused() { return flag(IsRemotedPaused()); }
Status resumeRemoted() { return {ResumeRemoted()}; }

// The timeout is passed as given, and the result counts as started only when the library returns
// 1.
bool startWiFiDiscovery(std::int32_t timeoutSeconds) { return flag(StartWiFiDiscovery(timeoutSeconds)); }
void stopWiFiDiscovery() { StopWiFiDiscovery(); }
bool isWiFiDiscoveryRunning() { return flag(IsWiFiDiscoveryRunning()); }
std::string discoveredWiFiDevices() { return take(GetDiscoveredWiFiDevices()); }

}  // namespace terravo::mobile_device
