#include "event_bridge/event_bridge.hpp"

#include <atomic>
#include <string_view>

#include "mobile_device/library_text.hpp"
#include "mobile_device/mobile_device.hpp"

namespace terravo::event_bridge {
namespace {

// The application handle: written once, before the callback is registered.
std::atomic<EventSink*> application{nullptr};

std::string_view knownName(std::int32_t code) {
    switch (code) {
        case 0: return "device:attached";
        case 1: return "device:detached";
        case 2: return "device:paired";
        case 3: return "device:unpaired";
        case 4: return "device:pairing_started";
        case 5: return "device:pairing_failed";
        case 6: return "device:needs_unlock";
        case 7: return "device:list_updated";
        case 8: return "device:waiting_trust";
        case 9: return "device:devmode_failed";
        case 20: return "connection:started";
        case 21: return "connection:success";
        case 22: return "connection:failed";
        case 23: return "connection:disconnected";
        case 40: return "location:set";
        case 41: return "location:reset";
        case 42: return "location:failed";
        case 60: return "tunnel:started";
        case 61: return "tunnel:stopped";
        case 62: return "tunnel:failed";
        case 80: return "diskimage:checking";
        case 81: return "diskimage:downloading";
        case 82: return "diskimage:mounting";
        case 83: return "diskimage:ready";
        case 100: return "plugin:error";
        default: return {};
    }
}

void MOBILE_DEVICE_CALL libraryCallback(std::int32_t code, const char* text) { onDeviceEvent(code, text); }

}  // namespace

std::string eventName(std::int32_t code) {
    std::string_view name = knownName(code);
    return name.empty() ? "unknown:" + std::to_string(code) : std::string(name);
}

nlohmann::json deviceEvent(std::int32_t code, const char* text) {
    const std::string copy = mobile_device::copyLibraryText(text);
    nlohmann::json data = nlohmann::json::parse(copy, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) data = nullptr;
    return {{"eventType", code}, {"eventName", eventName(code)}, {"data", std::move(data)}};
}

void registerEventBridge(EventSink& sink, std::ostream& out) {
    EventSink* none = nullptr;
    application.compare_exchange_strong(none, &sink);
    mobile_device::registerDeviceEventCallback(&libraryCallback);
    out << "[EventBridge] Device event callback registered" << std::endl;
}

void onDeviceEvent(std::int32_t code, const char* text) noexcept {
    try {
        nlohmann::json payload = deviceEvent(code, text);
        EventSink* sink = application.load();
        if (!sink) return;
        const std::string name = payload["eventName"].get<std::string>();
        // Sending failures are the host's business; the second event goes out regardless.
        try {
            sink->emit(name, payload);
        } catch (...) {
        }
        try {
            sink->emit("mobile_device:event", payload);
        } catch (...) {
        }
    } catch (...) {
        // Nothing may unwind into the library's thread.
    }
}

}  // namespace terravo::event_bridge
