/*
 * Carries each library callback to the host. libraryCallback forwards to onDeviceEvent, which
 * builds {eventType, eventName, data} through deviceEvent and eventName and emits it on the sink
 * stored by registerEventBridge. The sink sits in an atomic pointer so library threads read it
 * without a lock. Registration stores it before registering the callback, so any callback that
 * arrives afterwards can find it.
 */
#include "event_bridge/event_bridge.hpp"

#include <atomic>
#include <string_view>

#include "mobile_device/library_text.hpp"
#include "mobile_device_events.hpp"
#include "mobile_device/mobile_device.hpp"

namespace terravo::event_bridge {
namespace {

// The application handle: written once, before the callback is registered.
std::atomic<EventSink*> application{nullptr};

// Trampoline with the library's calling convention; onDeviceEvent is noexcept, so no exception
// passes back into the library.
void MOBILE_DEVICE_CALL libraryCallback(std::int32_t code, const char* text) { onDeviceEvent(code, text); }

}  // namespace

std::string eventName(std::int32_t code) {
    std::string_view name = mobile_device_events::nameOf(code);
    // A code the table has no name for, say -3, gives "unknown:-3".
    return name.empty() ? "unknown:" + std::to_string(code) : std::string(name);
}

nlohmann::json deviceEvent(std::int32_t code, const char* text) {
    const std::string copy = mobile_device::copyLibraryText(text);
    // Parsing without exceptions turns bad text into a discarded value, and the next line replaces
    // it with null for the page.
    nlohmann::json data = nlohmann::json::parse(copy, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) data = nullptr;
    return {{"eventType", code}, {"eventName", eventName(code)}, {"data", std::move(data)}};
}

void registerEventBridge(EventSink& sink, std::ostream& out) {
    EventSink* none = nullptr;
    // Keeps the first sink: on a later call the exchange fails, `none` receives the stored pointer
    // and nothing changes.
    application.compare_exchange_strong(none, &sink);
    mobile_device::registerDeviceEventCallback(&libraryCallback);
    out << "[EventBridge] Device event callback registered" << std::endl;
}

void onDeviceEvent(std::int32_t code, const char* text) noexcept {
    try {
        nlohmann::json payload = deviceEvent(code, text);
        // Before registration this is null and the event is dropped.
        EventSink* sink = application.load();
        if (!sink) return;
        // Sending failures are the host's business, never the library's.
        try {
            sink->emit(kDeviceEvent, payload);
        } catch (...) {
        }
    } catch (...) {
        // Nothing may unwind into the library's thread.
    }
}

}  // namespace terravo::event_bridge
