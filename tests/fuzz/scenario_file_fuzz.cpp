// Scenario files as a tester might write them, broken in every way: each is
// either read or refused with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const devicesim::ScenarioLoad load = devicesim::parseScenario(text, "fuzz");
    if (!load.scenario && load.error.empty()) std::abort();
    return 0;
}
