#pragma once
// The user-editable settings of the host: the Mapbox access token and the
// addresses of outside services. One place to edit them:
//   $XDG_CONFIG_HOME/Terravo/settings.json   (e.g. {"mapboxToken": "pk.…"})
// and, for tests, environment variables that win over the file:
//   TERRAVO_MAPBOX_TOKEN, TERRAVO_MAPBOX_API_URL, TERRAVO_UPDATE_API_URL, TERRAVO_PRODUCT_PAGE_URL,
//   TERRAVO_DEVICES, TERRAVO_DDI_DIR,
//   TERRAVO_OPEN_MAP_STYLE_URL (set but empty turns the street map off, like "" in the file).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_config.hpp"
#include "lib/folders.hpp"

namespace terravo {

struct HostSettings {
    std::string mapboxToken;
    std::string mapboxApiUrl{app::kDefaultMapboxApiUrl};
    std::string updateApiUrl{app::kDefaultUpdateApiUrl};
    std::string productPageUrl{app::kDefaultProductPageUrl};
    // Which Device library the app starts with: "usb" (real devices) or "simulated".
    std::string devices = "usb";
    // Where the user keeps Apple's developer disk images, <folder>/<major.minor>/….
    std::string developerDiskImageFolder;
    // The keyless street map shown without a Mapbox token; "" leaves the bundled world map.
    std::string openMapStyleUrl{app::kDefaultOpenMapStyleUrl};
};

struct LoadedSettings {
    HostSettings settings;
    // Problems worth one diagnostic line (unreadable file, wrong types); never secrets.
    std::vector<std::string> warnings;
};

// `file` may be missing (defaults apply); a file that is not a JSON object is
// reported and ignored, member by member where it can be read. The map and
// update addresses become origins of the page's security policy, so only an
// http(s) address with a host (and port) is taken; any other value is
// reported and ignored.
LoadedSettings loadHostSettings(const std::optional<std::filesystem::path>& file, const EnvLookup& env);

// The file's part of loading: `text` read over `into.settings`; `source` names
// the file in warnings.
void readHostSettingsText(std::string_view text, std::string_view source, LoadedSettings& into);

// What the page receives at load. `settingsFile` is where the settings are read
// from, shown to users who want to add a token ("" when there is none).
// `gpuRendering` is false where the web view draws through a software GL: the
// page then leaves out effects that cost it every frame.
nlohmann::json pageConfig(const HostSettings& s, bool automation, const std::string& settingsFile = "",
                          bool gpuRendering = true);

// "pk.ab…" — enough to tell tokens apart, never the whole secret.
std::string redactToken(const std::string& token);

// The content-security policy of the app's pages: own origin for code, the
// configured services for requests, no foreign frames.
std::string contentSecurityPolicy(const HostSettings& s);

}  // namespace terravo
