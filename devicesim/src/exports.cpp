// The C exports. Each one hands over to the simulator; no exception ever
// crosses into the caller: a failing call answers like a failed operation.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "mobile_device.h"
#include "simulator.hpp"

using devicesim::Simulator;

namespace {

Simulator& sim() { return Simulator::instance(); }

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

char* owned(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

char* owned(const std::optional<std::string>& s) { return s ? owned(*s) : nullptr; }

template <class F, class R = decltype(std::declval<F>()())>
R guarded(F&& f, R onFailure) noexcept {
    try {
        return f();
    } catch (...) {
        return onFailure;
    }
}

template <class F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

int32_t SetLogDir(const char* directory) {
    return guarded([&] { return sim().setLogDir(directory); }, int32_t{-1});
}
int32_t Initialize(void) {
    return guarded([] { return sim().initialize(); }, int32_t{-1});
}
void Cleanup(void) {
    guarded([] { sim().cleanup(); });
}
void RegisterDeviceEventCallback(MobileDeviceEventCallback callback) {
    guarded([&] { sim().registerCallback(callback); });
}
char* GetLastPluginError(void) {
    return guarded([] { return owned(sim().lastError()); }, static_cast<char*>(nullptr));
}
void FreeString(char* s) { std::free(s); }

char* ListDevices(void) {
    return guarded([] { return owned(sim().listDevices()); }, static_cast<char*>(nullptr));
}
void ListDevicesAsync(void) {
    guarded([] { sim().listDevicesAsync(); });
}
char* GetDeviceInfo(void) {
    return guarded([] { return owned(sim().currentDeviceInfo()); }, static_cast<char*>(nullptr));
}
char* GetDeviceInfoByUDID(const char* udid) {
    return guarded([&] { return owned(sim().deviceInfo(text(udid))); }, static_cast<char*>(nullptr));
}
int32_t IsDeviceConnected(void) {
    return guarded([] { return int32_t{sim().isCurrentDeviceConnected()}; }, int32_t{0});
}
int32_t GetConnectedDeviceCount(void) {
    return guarded([] { return sim().connectedDeviceCount(); }, int32_t{0});
}
int32_t ConnectDevice(const char* udid, const char* connectionType) {
    return guarded([&] { return sim().connect(text(udid), text(connectionType)); }, int32_t{-1});
}
void ConnectDeviceAsync(const char* udid, const char* connectionType) {
    guarded([&] { sim().connectAsync(text(udid), text(connectionType)); });
}
void DisconnectDevice(void) {
    guarded([] { sim().disconnectCurrent(); });
}
void DisconnectDeviceByUDID(const char* udid) {
    guarded([&] { sim().disconnect(text(udid)); });
}

char* CheckPairingState(const char* udid) {
    return guarded([&] { return owned(sim().pairingState(text(udid))); }, static_cast<char*>(nullptr));
}
int32_t RequestPairing(const char* udid) {
    return guarded([&] { return sim().requestPairing(text(udid)); }, int32_t{-1});
}
void CancelPairing(void) {
    guarded([] { sim().cancelPairing(); });
}
int32_t DeletePairRecord(const char* udid) {
    return guarded([&] { return sim().deletePairRecord(text(udid)); }, int32_t{-1});
}
int32_t ClearAllPairRecords(void) {
    return guarded([] { return sim().clearAllPairRecords(); }, int32_t{-1});
}

int32_t CheckDeveloperMode(const char* udid) {
    return guarded([&] { return sim().checkDeveloperMode(text(udid)); }, int32_t{-1});
}
int32_t RevealDeveloperMode(const char* udid) {
    return guarded([&] { return sim().revealDeveloperMode(text(udid)); }, int32_t{-1});
}
int32_t EnableDeveloperMode(const char* udid, uint8_t postRestart) {
    return guarded([&] { return sim().enableDeveloperMode(text(udid), postRestart != 0); }, int32_t{-1});
}

int32_t SetLocation(double latitude, double longitude) {
    return guarded([&] { return sim().setLocation(latitude, longitude); }, int32_t{-1});
}
int32_t SetLocationForDevice(const char* udid, double latitude, double longitude) {
    return guarded([&] { return sim().setLocationFor(text(udid), latitude, longitude); }, int32_t{-1});
}
void SetLocationAsync(const char* udid, double latitude, double longitude) {
    guarded([&] { sim().setLocationAsync(text(udid), latitude, longitude); });
}
int32_t ResetLocation(void) {
    return guarded([] { return sim().resetLocation(); }, int32_t{-1});
}
int32_t ResetLocationForDevice(const char* udid) {
    return guarded([&] { return sim().resetLocationFor(text(udid)); }, int32_t{-1});
}
void ResetLocationAsync(const char* udid) {
    guarded([&] { sim().resetLocationAsync(text(udid)); });
}

int32_t StartTunnel(void) {
    return guarded([] { return sim().startTunnel(); }, int32_t{-1});
}
void StartTunnelAsync(void) {
    guarded([] { sim().startTunnelAsync(); });
}
void StopTunnel(void) {
    guarded([] { sim().stopTunnel(); });
}
void StopTunnelAsync(void) {
    guarded([] { sim().stopTunnelAsync(); });
}
int32_t IsTunnelRunning(void) {
    return guarded([] { return int32_t{sim().tunnelRunning()}; }, int32_t{0});
}
char* GetTunnelStatus(void) {
    return guarded([] { return owned(sim().tunnelStatus()); }, static_cast<char*>(nullptr));
}
int32_t IsRemotedPaused(void) {
    return guarded([] { return int32_t{sim().remotedPaused()}; }, int32_t{0});
}
int32_t ResumeRemoted(void) {
    return guarded([] { return sim().resumeRemoted(); }, int32_t{-1});
}

int32_t StartWiFiDiscovery(int32_t timeoutSeconds) {
    return guarded([&] { return int32_t{sim().startWiFiDiscovery(timeoutSeconds)}; }, int32_t{0});
}
void StopWiFiDiscovery(void) {
    guarded([] { sim().stopWiFiDiscovery(); });
}
int32_t IsWiFiDiscoveryRunning(void) {
    return guarded([] { return int32_t{sim().wifiDiscoveryRunning()}; }, int32_t{0});
}
char* GetDiscoveredWiFiDevices(void) {
    return guarded([] { return owned(sim().discoveredWiFiDevices()); }, static_cast<char*>(nullptr));
}

}  // extern "C"
