#pragma once
// Turns the Device library's event callbacks into host events for the page:
// one "mobile_device:event" per callback, carrying {eventType, eventName, data}.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/event_sink.hpp"

namespace terravo::event_bridge {

inline constexpr std::string_view kDeviceEvent = "mobile_device:event";

// The table name for `code`, else "unknown:" and the code in decimal.
std::string eventName(std::int32_t code);

// The device event for one callback. `text` is borrowed: copied with ill-formed
// UTF-8 repaired (null reads as "{}"); `data` is null when the copy is not JSON.
nlohmann::json deviceEvent(std::int32_t code, const char* text);

// Set-up only, on the UI thread: stores `sink` as the application handle unless
// one is already stored (the first stays for the life of the process, so it
// must outlive the library's threads), registers the callback with the library,
// then writes "[EventBridge] Device event callback registered" to `out`.
void registerEventBridge(EventSink& sink, std::ostream& out);

// The callback the library calls, on any of its threads, possibly several at
// once. Takes no lock and never throws; events before registration are dropped.
void onDeviceEvent(std::int32_t code, const char* text) noexcept;

}  // namespace terravo::event_bridge
