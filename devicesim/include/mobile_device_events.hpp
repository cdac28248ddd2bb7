#pragma once
// The event table of mobile_device.h for C++: named codes and the name of a code.
#include <cstdint>
#include <string_view>

#include "mobile_device.h"

namespace mobile_device_events {

enum Code : std::int32_t {
#define MOBILE_DEVICE_EVENT_CODE(code, id, name) id = code,
    MOBILE_DEVICE_EVENTS(MOBILE_DEVICE_EVENT_CODE)
#undef MOBILE_DEVICE_EVENT_CODE
};

// "" for a code outside the table.
constexpr std::string_view nameOf(std::int32_t code) {
    switch (code) {
#define MOBILE_DEVICE_EVENT_NAME(code, id, name) \
    case code:                                   \
        return name;
        MOBILE_DEVICE_EVENTS(MOBILE_DEVICE_EVENT_NAME)
#undef MOBILE_DEVICE_EVENT_NAME
    }
    return {};
}

}  // namespace mobile_device_events
