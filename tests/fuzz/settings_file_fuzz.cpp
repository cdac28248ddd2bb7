// The settings file and an environment address on their way into the page's
// configuration and its content-security policy.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/host_settings.hpp"

using namespace terravo;

namespace {

// Settings may add origins to the policy, never a directive or a stray character.
void checkPolicy(const HostSettings& s) {
    static const std::string reference = contentSecurityPolicy(HostSettings{});
    const std::string policy = contentSecurityPolicy(s);
    auto count = [](const std::string& text, char c) { return std::count(text.begin(), text.end(), c); };
    if (count(policy, ';') != count(reference, ';') || count(policy, '\'') != count(reference, '\'')) std::abort();
    for (unsigned char c : policy)
        if (c < 0x20 || c >= 0x7F || c == ',') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadedSettings loaded;
    readHostSettingsText(text, "settings.json", loaded);
    checkPolicy(loaded.settings);
    (void)pageConfig(loaded.settings, false).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    // The same bytes as an address from the environment, which no parser has seen.
    HostSettings raw;
    raw.updateApiUrl = text;
    checkPolicy(raw);
    return 0;
}
