/*
 * Reads the diagnostic switches from the environment: devtools and page console turn on when their
 * variable is set at all, and command tracing also needs automation and a non-empty value.
 */
#include "webview/host.hpp"

namespace terravo {

HostDiagnostics diagnosticsFromEnvironment(const EnvLookup& env, bool automation) {
    const auto trace = env("TERRAVO_TRACE_COMMANDS");
    return {
        .devtools = env("TERRAVO_DEVTOOLS").has_value(),
        .pageConsole = env("TERRAVO_CONSOLE").has_value(),
        .traceCommands = automation && trace && !trace->empty(),
    };
}

}  // namespace terravo
