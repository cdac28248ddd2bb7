// The settings file and an environment address on their way into the page's
// configuration and its content-security policy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/host_settings.hpp"

using namespace terravo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadedSettings loaded;
    readHostSettingsText(text, "settings.json", loaded);
    (void)contentSecurityPolicy(loaded.settings);
    (void)pageConfig(loaded.settings, false).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    // The same bytes as an address from the environment, which no parser has seen.
    HostSettings raw;
    raw.updateApiUrl = text;
    (void)contentSecurityPolicy(raw);
    return 0;
}
