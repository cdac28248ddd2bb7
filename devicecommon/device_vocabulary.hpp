#pragma once
// What every Device library says the same way: the event codes of
// mobile_device.h, the failure texts the UI recognises, and the device record.
// Both the simulated and the USB library build their events from here, so a
// code or a field cannot drift between them.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "mobile_device_events.hpp"

namespace devicecommon {

// The codes are the header's one table (Attached, PairingFailed, …).
using namespace mobile_device_events;

// The UI tells these apart by the words 超时 (time-out) and 不信任 (refused trust).
inline constexpr const char* kPairingTimeoutError = "配对超时：设备未在规定时间内响应";
inline constexpr const char* kPairingDeniedError = "配对被拒绝：用户选择了不信任此电脑";
inline constexpr const char* kPasscodeError = "设备已设置密码，无法静默开启开发者模式 (device is passcode protected)";

inline constexpr const char* kNotInitialized = "mobile_device is not initialized";
inline constexpr const char* kDeviceNotFound = "Device not found";
inline constexpr const char* kNotPaired = "Device is not paired with this computer";
inline constexpr const char* kDeveloperModeOff = "Developer Mode is not enabled on the device";

struct DeviceFacts {
    std::string udid;
    std::string name;
    std::string productType;
    std::string productVersion;
    std::string connectionType;
    bool paired = false;
    bool developerMode = false;
    bool mocking = false;
    std::string platform = "ios";
};

// One entry of ListDevices and of device:list_updated.
inline nlohmann::json deviceRecord(const DeviceFacts& d) {
    nlohmann::json r = {
        {"udid", d.udid},
        {"name", d.name},
        {"productType", d.productType},
        {"productVersion", d.productVersion},
        {"connectionType", d.connectionType},
        {"isPaired", d.paired},
        {"developerModeEnabled", d.developerMode},
        {"isMocking", d.mocking},
        {"platform", d.platform},
    };
    if (d.platform == "android") r["deviceType"] = "Android Device";
    return r;
}

// JSON text for a result or an event. What devices report (a name) need not
// be UTF-8: such bytes become U+FFFD rather than failing the whole answer.
inline std::string jsonText(const nlohmann::json& data) {
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One event to the host's callback (none registered: dropped).
inline void sendEvent(MobileDeviceEventCallback callback, int32_t code, const nlohmann::json& data) {
    if (!callback) return;
    callback(code, jsonText(data).c_str());
}

}  // namespace devicecommon
