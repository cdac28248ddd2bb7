// What the Device library's callback hands the host: any code, any bytes. The
// payload for the page must always serialise as valid JSON text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "event_bridge/event_bridge.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t code = 0;
    if (size >= sizeof code) {
        std::memcpy(&code, data, sizeof code);
        data += sizeof code;
        size -= sizeof code;
    }
    // The library's text is NUL-terminated: what follows a NUL is never seen.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json payload = terravo::event_bridge::deviceEvent(code, size == 0 ? nullptr : text.c_str());
    (void)payload.dump();  // strict: throws (and fails the run) on ill-formed UTF-8
    return 0;
}
