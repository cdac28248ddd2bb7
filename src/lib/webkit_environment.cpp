/*
 * Picks the WebKit environment on Linux. When the probed folder has no render node, CPU painting
 * is switched on unless the variable is already set.
 */
#include "lib/webkit_environment.hpp"

#include <filesystem>

namespace terravo {

EnvironmentChanges linuxWebkitEnvironment(const EnvLookup& env, bool gpuRenderNodePresent) {
    EnvironmentChanges changes;
    constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
    if (!gpuRenderNodePresent && !env(kCpuPainting)) changes.emplace_back(kCpuPainting, "1");
    return changes;
}

bool hasGpuRenderNode(const std::filesystem::path& dri) {
    std::error_code ec;
    // A missing or unreadable folder, or any error while iterating, ends the scan with false.
    for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace terravo
