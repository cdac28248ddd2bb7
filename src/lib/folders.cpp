/*
 * Works out the host's data, configuration, device-log and download folders from environment
 * values passed in as a lookup, so the rules run without the real environment; nothing here
 * creates a folder.
 */
#include "lib/folders.hpp"

#include <cstdlib>

#include "lib/app_config.hpp"

namespace terravo {
namespace fs = std::filesystem;

EnvLookup processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

namespace {

std::optional<std::string> nonEmpty(const EnvLookup& env, const char* name) {
    auto v = env(name);
    // A variable set to "" counts as unset, so HOME="" yields no folder.
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// XDG base folders must be absolute; a relative value is ignored as the XDG rules say.
// They are POSIX paths, so the test is the same on every platform this compiles for.
std::optional<fs::path> xdgBase(const EnvLookup& env, const char* var, const char* homeRelative) {
    // A relative XDG value such as "cfg" falls through to HOME; with neither, the result is
    // nullopt.
    if (auto v = nonEmpty(env, var); v && v->front() == '/') return fs::path(*v);
    if (auto home = nonEmpty(env, "HOME")) return fs::path(*home) / homeRelative;
    return std::nullopt;
}

bool validUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one is a pair and is skipped as a unit; any other
        // surrogate, e.g. 0xDC00 alone or 0xD800 at the end, makes the text invalid.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> windowsWebviewDataFolder(const std::optional<std::u16string>& localAppData) {
    if (!localAppData || localAppData->empty() || !validUtf16(*localAppData)) return std::nullopt;
    return fs::path(*localAppData) / std::string(app::kProductName);
}

std::optional<fs::path> linuxDataFolder(const EnvLookup& env) {
    auto base = xdgBase(env, "XDG_DATA_HOME", ".local/share");
    if (!base) return std::nullopt;
    return *base / std::string(app::kProductName);
}

std::optional<fs::path> linuxConfigFolder(const EnvLookup& env) {
    auto base = xdgBase(env, "XDG_CONFIG_HOME", ".config");
    if (!base) return std::nullopt;
    return *base / std::string(app::kProductName);
}

std::optional<fs::path> linuxDeviceLogFolder(const EnvLookup& env) {
    auto base = xdgBase(env, "XDG_CONFIG_HOME", ".config");
    if (!base) return std::nullopt;
    // This joins the identifier rather than the product name under the config base.
    return *base / std::string(app::kIdentifier);
}

std::optional<fs::path> downloadFolder(const EnvLookup& env, const std::optional<fs::path>& xdgDownloadDir) {
    // A resolved download directory wins over HOME; nothing checks that it exists.
    if (xdgDownloadDir && !xdgDownloadDir->empty()) return xdgDownloadDir;
    if (auto home = nonEmpty(env, "HOME")) return fs::path(*home);
    return std::nullopt;
}

}  // namespace terravo
