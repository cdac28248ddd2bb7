/*
 * Prepares the device library and the event bridge at start-up: the log folder first, then
 * initialisation, then the bridge.
 */
#include "lib/setup.hpp"

#include "event_bridge/event_bridge.hpp"
#include "mobile_device/library_text.hpp"
#include "mobile_device/mobile_device.hpp"

namespace terravo {

void runSetup(const std::optional<std::filesystem::path>& logDir, EventSink& sink, std::ostream& out,
                    std::ostream& err) {
    namespace md = mobile_device;
    if (logDir) {
        if (!md::setLogDir(md::pathText(*logDir)).ok())
            err << "[Setup] Failed to set log dir: Failed to set log dir" << std::endl;
    }
    // Failures are only written to err; the bridge is registered either way.
    if (!md::initialize().ok()) err << "[Setup] Failed to initialize mobile_device: " << md::lastPluginError() << std::endl;
    event_bridge::registerEventBridge(sink, out);
}

}  // namespace terravo
