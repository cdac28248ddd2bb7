#pragma once
// Web-view environment on Linux, chosen before the web view exists (WebKit
// reads these variables once, when it starts its processes).
#include <string>
#include <utility>
#include <vector>

#include "lib/folders.hpp"

namespace terravo {

using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Without a GPU render node WebKit's GPU painting runs on a software GL,
// whose shader compiles make the first frames of a new screen seconds slow;
// painting on the CPU is then the faster path. A value the user set wins.
EnvironmentChanges linuxWebkitEnvironment(const EnvLookup& env, bool gpuRenderNodePresent);

// Whether `dri` (normally /dev/dri) holds a render node (renderD*).
bool hasGpuRenderNode(const std::filesystem::path& dri);

}  // namespace terravo
