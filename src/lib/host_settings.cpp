#include "lib/host_settings.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "lib/app_config.hpp"

namespace terravo {
namespace {

void readMember(const nlohmann::json& obj, const char* key, std::string& into, std::vector<std::string>& warnings) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_string()) {
        into = it->get<std::string>();
    } else {
        warnings.push_back(std::string("setting \"") + key + "\" must be a text; ignored");
    }
}

void readEnv(const EnvLookup& env, const char* name, std::string& into) {
    if (auto v = env(name); v && !v->empty()) into = *v;
}

// "https://host:port/path" → "https://host:port"; anything unparseable gives "".
std::string originOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    auto end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

}  // namespace

LoadedSettings loadHostSettings(const std::optional<std::filesystem::path>& file, const EnvLookup& env) {
    LoadedSettings out;
    HostSettings& s = out.settings;
    if (file) {
        std::ifstream in(*file, std::ios::binary);
        if (in) {
            std::stringstream buf;
            buf << in.rdbuf();
            auto parsed = nlohmann::json::parse(buf.str(), nullptr, false);
            if (parsed.is_object()) {
                readMember(parsed, "mapboxToken", s.mapboxToken, out.warnings);
                readMember(parsed, "mapboxApiUrl", s.mapboxApiUrl, out.warnings);
                readMember(parsed, "updateApiUrl", s.updateApiUrl, out.warnings);
                readMember(parsed, "productPageUrl", s.productPageUrl, out.warnings);
                readMember(parsed, "devices", s.devices, out.warnings);
                readMember(parsed, "developerDiskImageFolder", s.developerDiskImageFolder, out.warnings);
            } else {
                out.warnings.push_back(file->string() + " is not a JSON object; using defaults");
            }
        }
    }
    readEnv(env, "TERRAVO_MAPBOX_TOKEN", s.mapboxToken);
    readEnv(env, "TERRAVO_MAPBOX_API_URL", s.mapboxApiUrl);
    readEnv(env, "TERRAVO_UPDATE_API_URL", s.updateApiUrl);
    readEnv(env, "TERRAVO_PRODUCT_PAGE_URL", s.productPageUrl);
    readEnv(env, "TERRAVO_DEVICES", s.devices);
    readEnv(env, "TERRAVO_DDI_DIR", s.developerDiskImageFolder);
    if (s.devices != "usb" && s.devices != "simulated") {
        out.warnings.push_back("setting \"devices\" must be \"usb\" or \"simulated\", not \"" + s.devices +
                               "\"; using \"usb\"");
        s.devices = "usb";
    }
    return out;
}

nlohmann::json pageConfig(const HostSettings& s, bool automation, const std::string& settingsFile) {
    return {
        {"version", std::string(app::kVersion)},
        {"mapboxToken", s.mapboxToken},
        {"mapboxApiUrl", s.mapboxApiUrl},
        {"updateApiUrl", s.updateApiUrl},
        {"productPageUrl", s.productPageUrl},
        {"automation", automation},
        {"settingsFile", settingsFile},
        {"devices", s.devices},
    };
}

std::string redactToken(const std::string& token) {
    if (token.empty()) return "(none)";
    return token.substr(0, std::min<size_t>(5, token.size() / 4)) + "…";
}

std::string contentSecurityPolicy(const HostSettings& s) {
    std::set<std::string> connect = {"'self'", "https://api.mapbox.com", "https://events.mapbox.com",
                                     "https://*.tiles.mapbox.com"};
    for (const auto& url : {s.mapboxApiUrl, s.updateApiUrl}) {
        if (auto o = originOf(url); !o.empty()) connect.insert(o);
    }
    std::string connectSrc;
    for (const auto& c : connect) connectSrc += " " + c;
    // Map renderers build their workers from blob: addresses and draw into
    // canvases; styles are injected by React at run time.
    return "default-src 'self'; script-src 'self'; worker-src 'self' blob:; child-src 'self' blob:;"
           " connect-src" + connectSrc + " data: blob:;"
           " img-src 'self' data: blob:" + connectSrc + ";"
           " style-src 'self' 'unsafe-inline'; font-src 'self' data:;"
           " frame-src 'none'; object-src 'none'; base-uri 'self'; form-action 'none'";
}

}  // namespace terravo
