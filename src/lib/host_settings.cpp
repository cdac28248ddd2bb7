/*
 * Reads the host settings from a JSON file and then from environment variables, keeps only
 * addresses that can stand as origins in the page's security policy, and builds the page's
 * configuration and policy text from the result. loadHostSettings starts from the HostSettings
 * defaults, lets the file override them member by member through readHostSettingsText, then lets
 * the environment override those, and checks the device choice last. Each rejected value becomes a
 * warning and leaves the earlier value in place.
 */
#include "lib/host_settings.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "lib/app_config.hpp"

namespace terravo {
namespace {

// An absolute http(s) address whose host (and port) can stand as an origin in
// the page's security policy, with nothing in it that could end or extend a
// policy directive. Hand-written: a full URL parser would accept far more.
bool isServiceAddress(std::string_view url) {
    // Without "://" there is no absolute address, so "localhost:8080" is refused.
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme(url.substr(0, schemeEnd));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t i = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", i), url.size());
    std::string_view host = url.substr(i, authorityEnd - i);
    if (host.empty()) return false;
    if (host.front() == '[') {  // an IPv6 literal
        const auto close = host.find(']');
        // An opening "[" with no ']' and the empty "[]" are both refused.
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        host.remove_prefix(close + 1);
        if (!host.empty() && host.front() != ':') return false;
    } else {
        const auto colon = host.find(':');
        const std::string_view name = host.substr(0, colon);
        // The host name runs up to the first ':', allows only letters, digits, '.' and '-', and
        // may not start with '.' or '-'.
        if (name.empty() || name.front() == '.' || name.front() == '-') return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        host.remove_prefix(name.size());
    }
    if (!host.empty()) {  // ":port"
        // host now holds only what followed the name, and that starts with ':', which is dropped
        // here.
        const std::string_view port = host.substr(1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // At most five digits keeps stoi in range; "99999" still parses and is refused here, while
        // "0" passes.
        if (std::stoi(std::string(port)) > 65535) return false;
    }
    // Path, query and fragment: printable URL characters only, never a policy separator.
    for (char c : url.substr(authorityEnd)) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces, controls and non-ASCII bytes are refused along with ';', ',', quotes and '\\',
        // any of which could end or split a policy directive.
        if (u <= 0x20 || u >= 0x7F || c == ';' || c == ',' || c == '\'' || c == '"' || c == '\\') return false;
    }
    return true;
}

// "" turns the street map off.
bool isServiceAddressOrOff(std::string_view url) { return url.empty() || isServiceAddress(url); }

using Check = bool (*)(std::string_view);

void readMember(const nlohmann::json& obj, const char* key, std::string& into, std::vector<std::string>& warnings,
                Check check = nullptr) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // A member of the wrong type, or one failing its check, is reported by key and skipped,
    // leaving the value read before it.
    if (!it->is_string()) {
        warnings.push_back(std::string("setting \"") + key + "\" must be a text; ignored");
    } else if (check && !check(it->get_ref<const std::string&>())) {
        warnings.push_back(std::string("setting \"") + key + "\" is not an http(s) address with a host; ignored");
    } else {
        into = it->get<std::string>();
    }
}

// The value is never echoed: it may hold anything, a terminal escape included.
void readEnv(const EnvLookup& env, const char* name, std::string& into, std::vector<std::string>& warnings,
             Check check = nullptr) {
    auto v = env(name);
    // An unset or empty variable keeps the file's value.
    if (!v || v->empty()) return;
    if (check && !check(*v)) {
        warnings.push_back(std::string(name) + " is not an http(s) address with a host; ignored");
        return;
    }
    into = *v;
}

// "https://Host:port/path" → "https://host:port"; only for addresses that passed isServiceAddress.
std::string originOf(const std::string& url) {
    const auto start = url.find("://") + 3;
    std::string origin = url.substr(0, url.find_first_of("/?#", start));
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

}  // namespace

void readHostSettingsText(std::string_view text, std::string_view source, LoadedSettings& into) {
    // Parsing without exceptions yields a discarded value on bad JSON, which is not an object and
    // so takes the warning path.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        into.warnings.push_back(std::string(source) + " is not a JSON object; using defaults");
        return;
    }
    HostSettings& s = into.settings;
    readMember(parsed, "mapboxToken", s.mapboxToken, into.warnings);
    readMember(parsed, "mapboxApiUrl", s.mapboxApiUrl, into.warnings, isServiceAddress);
    readMember(parsed, "updateApiUrl", s.updateApiUrl, into.warnings, isServiceAddress);
    readMember(parsed, "productPageUrl", s.productPageUrl, into.warnings);
    readMember(parsed, "devices", s.devices, into.warnings);
    readMember(parsed, "developerDiskImageFolder", s.developerDiskImageFolder, into.warnings);
    readMember(parsed, "openMapStyleUrl", s.openMapStyleUrl, into.warnings, isServiceAddressOrOff);
}

LoadedSettings loadHostSettings(const std::optional<std::filesystem::path>& file, const EnvLookup& env) {
    LoadedSettings out;
    HostSettings& s = out.settings;
    if (file) {
        // A file that cannot be opened adds no warning and leaves the defaults.
        std::ifstream in(*file, std::ios::binary);
        if (in) {
            std::stringstream buf;
            buf << in.rdbuf();
            readHostSettingsText(buf.str(), file->string(), out);
        }
    }
    // The environment is read after the file so that it overrides it.
    readEnv(env, "TERRAVO_MAPBOX_TOKEN", s.mapboxToken, out.warnings);
    readEnv(env, "TERRAVO_MAPBOX_API_URL", s.mapboxApiUrl, out.warnings, isServiceAddress);
    readEnv(env, "TERRAVO_UPDATE_API_URL", s.updateApiUrl, out.warnings, isServiceAddress);
    readEnv(env, "TERRAVO_PRODUCT_PAGE_URL", s.productPageUrl, out.warnings);
    readEnv(env, "TERRAVO_DEVICES", s.devices, out.warnings);
    readEnv(env, "TERRAVO_DDI_DIR", s.developerDiskImageFolder, out.warnings);
    // Set but empty turns the street map off, as "" in the file does.
    if (auto v = env("TERRAVO_OPEN_MAP_STYLE_URL"); v && v->empty()) s.openMapStyleUrl.clear();
    readEnv(env, "TERRAVO_OPEN_MAP_STYLE_URL", s.openMapStyleUrl, out.warnings, isServiceAddress);
    // This is checked after both sources, so a bad value from either falls back to "usb" with one
    // warning.
    if (s.devices != "usb" && s.devices != "simulated") {
        out.warnings.push_back("setting \"devices\" must be \"usb\" or \"simulated\", not \"" + s.devices +
                               "\"; using \"usb\"");
        s.devices = "usb";
    }
    return out;
}

nlohmann::json pageConfig(const HostSettings& s, bool automation, const std::string& settingsFile, bool gpuRendering) {
    return {
        {"version", std::string(app::kVersion)},
        {"mapboxToken", s.mapboxToken},
        {"mapboxApiUrl", s.mapboxApiUrl},
        {"updateApiUrl", s.updateApiUrl},
        {"productPageUrl", s.productPageUrl},
        {"openMapStyleUrl", s.openMapStyleUrl},
        {"automation", automation},
        {"settingsFile", settingsFile},
        {"devices", s.devices},
        {"gpuRendering", gpuRendering},
    };
}

std::string redactToken(const std::string& token) {
    if (token.empty()) return "(none)";
    // At most five characters and never more than a quarter of the token are shown: the
    // 13-character "pk.abcdefghij" gives "pk.…", and a 3-character token gives only "…".
    return token.substr(0, std::min<size_t>(5, token.size() / 4)) + "…";
}

std::string contentSecurityPolicy(const HostSettings& s) {
    // A std::set keeps each origin once and sorts them, so the same host configured twice appears
    // only once.
    std::set<std::string> connect = {"'self'", "https://api.mapbox.com", "https://events.mapbox.com",
                                     "https://*.tiles.mapbox.com"};
    // Settings are checked when read; a value set in code is checked here again.
    for (const auto& url : {s.mapboxApiUrl, s.updateApiUrl, s.openMapStyleUrl}) {
        // The empty street-map address fails isServiceAddress and adds nothing.
        if (isServiceAddress(url)) connect.insert(originOf(url));
    }
    std::string connectSrc;
    // Each entry gets a leading space, which the directives below rely on to separate it from the
    // directive name.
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
