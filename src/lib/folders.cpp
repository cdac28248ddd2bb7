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
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// XDG base folders must be absolute; a relative value is ignored as the XDG rules say.
// They are POSIX paths, so the test is the same on every platform this compiles for.
std::optional<fs::path> xdgBase(const EnvLookup& env, const char* var, const char* homeRelative) {
    if (auto v = nonEmpty(env, var); v && v->front() == '/') return fs::path(*v);
    if (auto home = nonEmpty(env, "HOME")) return fs::path(*home) / homeRelative;
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> windowsWebviewDataFolder(const EnvLookup& env) {
    auto v = nonEmpty(env, "LOCALAPPDATA");
    if (!v) return std::nullopt;
    return fs::path(*v) / std::string(app::kProductName);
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
    return *base / std::string(app::kIdentifier);
}

std::optional<fs::path> downloadFolder(const EnvLookup& env, const std::optional<fs::path>& xdgDownloadDir) {
    if (xdgDownloadDir && !xdgDownloadDir->empty()) return xdgDownloadDir;
    if (auto home = nonEmpty(env, "HOME")) return fs::path(*home);
    return std::nullopt;
}

}  // namespace terravo
