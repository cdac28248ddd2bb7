/*
 * Turns each row of the device table into a router command. registerDeviceCommands moves every row
 * into a shared_ptr captured by its handler. runDeviceCommand decodes the arguments with the row's
 * specs, makes the library call, maps a failed Status through the row's ErrorText, then shapes the
 * outcome by ResultKind. Each row's call must return the alternative its ResultKind reads, because
 * the answer is taken out of the variant with std::get.
 */
#include "lib/device_commands.hpp"

#include <memory>

namespace terravo {
namespace md = mobile_device;

// --- answering -------------------------------------------------------------

CommandResult runDeviceCommand(const DeviceCommand& command, const Json& args) {
    // A decoding failure answers with the argument error before any library call is made.
    auto decoded = decodeArguments(command.name, command.args, args);
    if (!decoded) return fail(decoded.error());
    CallOutcome outcome = command.call(decoded.value());

    // Only a Status outcome is checked here; strings, integers, flags and monostate go straight to
    // shaping.
    if (auto* status = std::get_if<md::Status>(&outcome); status && !status->ok()) {
        switch (command.error.kind) {
            case ErrorText::Fixed: return fail(std::string(command.error.fixed));
            // The library's last error text is read straight after the failing call, before
            // another library call can replace it.
            case ErrorText::Reason: return fail(md::lastPluginError());
            // Ignored falls through, so a failed status still answers by result kind; for None
            // that answer is null.
            case ErrorText::Ignored: break;
        }
    }
    switch (command.result) {
        case ResultKind::None: return Json(nullptr);
        // std::get throws bad_variant_access when a call returned a different alternative, and
        // dispatch turns that into a "failed" error.
        case ResultKind::Text: return Json(std::get<std::string>(outcome));
        case ResultKind::Integer: return Json(std::get<std::int32_t>(outcome));
        case ResultKind::Flag: return Json(std::get<bool>(outcome));
    }
    // Reached only for a ResultKind outside its enumerators.
    return Json(nullptr);
}

void registerDeviceCommands(CommandRouter& router) {
    for (DeviceCommand& row : deviceCommands()) {
        // The shared_ptr lets every copy of the std::function share one row; the row's name view
        // is copied into the router's std::string key.
        auto shared = std::make_shared<const DeviceCommand>(std::move(row));
        router.add(std::string(shared->name), [shared](const Json& args) { return runDeviceCommand(*shared, args); });
    }
}

// --- the table -------------------------------------------------------------

namespace {

// Shared argument specs. A spec's position in a row's list is the index its call reads;
// location_set_async, for example, reads udid at 0, latitude at 1 and longitude at 2.
constexpr ArgSpec kUdid{"udid", ArgType::Text};
constexpr ArgSpec kConnectionType{"connectionType", ArgType::Text};
constexpr ArgSpec kLatitude{"latitude", ArgType::Latitude};
constexpr ArgSpec kLongitude{"longitude", ArgType::Longitude};
constexpr ArgSpec kPostRestart{"postRestart", ArgType::Bool};
constexpr ArgSpec kTimeoutSeconds{"timeoutSeconds", ArgType::Int32};

// Value-initialised: kind Ignored with an empty fixed text.
constexpr ErrorText kIgnored{};
constexpr ErrorText kReason{ErrorText::Reason, {}};
constexpr ErrorText fixed(std::string_view text) { return {ErrorText::Fixed, text}; }

using A = const CommandArgs&;
constexpr auto None = ResultKind::None;
constexpr auto Text = ResultKind::Text;
constexpr auto Integer = ResultKind::Integer;
constexpr auto Flag = ResultKind::Flag;

// For calls whose result the table does not use.
template <class F>
auto nothing(F f) {
    // Discards the call's return value and yields monostate, which suits ResultKind::None because
    // the outcome is never read.
    return [f](A a) -> CallOutcome {
        f(a);
        return std::monostate{};
    };
}

}  // namespace

// Built fresh on every call; registerDeviceCommands moves the rows out of the returned vector.
std::vector<DeviceCommand> deviceCommands() {
    // A row's kReason or fixed text matters only when its call returns a Status; for any other
    // outcome the ErrorText is never consulted. Every row wrapped in nothing() uses kIgnored and
    // answers null. location_set takes no udid, unlike location_set_for_device.
    return {
        {"plugin_initialize", {}, None, kReason, [](A) -> CallOutcome { return md::initialize(); }},
        {"plugin_cleanup", {}, None, kIgnored, nothing([](A) { md::cleanup(); })},
        {"get_last_error", {}, Text, kIgnored, [](A) -> CallOutcome { return md::lastPluginError(); }},

        {"device_list", {}, Text, kIgnored, [](A) -> CallOutcome { return md::listDevices(); }},
        {"device_list_async", {}, None, kIgnored, nothing([](A) { md::listDevicesAsync(); })},
        {"device_info", {}, Text, kIgnored, [](A) -> CallOutcome { return md::deviceInfo(); }},
        {"device_info_by_udid", {kUdid}, Text, kIgnored,
         [](A a) -> CallOutcome { return md::deviceInfoByUdid(a.text(0)); }},
        {"device_is_connected", {}, Flag, kIgnored, [](A) -> CallOutcome { return md::isDeviceConnected(); }},
        {"device_connected_count", {}, Integer, kIgnored,
         [](A) -> CallOutcome { return md::connectedDeviceCount(); }},
        {"device_connect", {kUdid, kConnectionType}, None, kReason,
         [](A a) -> CallOutcome { return md::connectDevice(a.text(0), a.text(1)); }},
        {"device_connect_async", {kUdid, kConnectionType}, None, kIgnored,
         nothing([](A a) { md::connectDeviceAsync(a.text(0), a.text(1)); })},
        {"device_disconnect", {}, None, kIgnored, nothing([](A) { md::disconnectDevice(); })},
        {"device_disconnect_by_udid", {kUdid}, None, kIgnored,
         nothing([](A a) { md::disconnectDeviceByUdid(a.text(0)); })},

        {"pairing_check", {kUdid}, Text, kIgnored, [](A a) -> CallOutcome { return md::checkPairingState(a.text(0)); }},
        {"pairing_request", {kUdid}, Integer, kIgnored,
         [](A a) -> CallOutcome { return md::requestPairing(a.text(0)); }},
        {"pairing_cancel", {}, None, kIgnored, nothing([](A) { md::cancelPairing(); })},
        {"pairing_delete_record", {kUdid}, None, fixed("Failed to delete pair record"),
         [](A a) -> CallOutcome { return md::deletePairRecord(a.text(0)); }},
        {"pairing_clear_all", {}, Integer, kIgnored, [](A) -> CallOutcome { return md::clearAllPairRecords(); }},

        {"devmode_check", {kUdid}, Integer, kIgnored,
         [](A a) -> CallOutcome { return md::checkDeveloperMode(a.text(0)); }},
        {"devmode_reveal", {kUdid}, None, fixed("Failed to reveal developer mode"),
         [](A a) -> CallOutcome { return md::revealDeveloperMode(a.text(0)); }},
        {"devmode_enable", {kUdid, kPostRestart}, None, fixed("Failed to enable developer mode"),
         [](A a) -> CallOutcome { return md::enableDeveloperMode(a.text(0), a.flag(1)); }},

        {"location_set", {kLatitude, kLongitude}, None, kReason,
         [](A a) -> CallOutcome { return md::setLocation(a.number(0), a.number(1)); }},
        {"location_set_async", {kUdid, kLatitude, kLongitude}, None, kIgnored,
         nothing([](A a) { md::setLocationAsync(a.text(0), a.number(1), a.number(2)); })},
        {"location_set_for_device", {kUdid, kLatitude, kLongitude}, None, kReason,
         [](A a) -> CallOutcome { return md::setLocationForDevice(a.text(0), a.number(1), a.number(2)); }},
        {"location_reset", {}, None, fixed("Failed to reset location"),
         [](A) -> CallOutcome { return md::resetLocation(); }},
        {"location_reset_async", {kUdid}, None, kIgnored, nothing([](A a) { md::resetLocationAsync(a.text(0)); })},
        {"location_reset_for_device", {kUdid}, None, fixed("Failed to reset location"),
         [](A a) -> CallOutcome { return md::resetLocationForDevice(a.text(0)); }},

        {"tunnel_start", {}, None, fixed("Failed to start tunnel"), [](A) -> CallOutcome { return md::startTunnel(); }},
        {"tunnel_start_async", {}, None, kIgnored, nothing([](A) { md::startTunnelAsync(); })},
        {"tunnel_stop", {}, None, kIgnored, nothing([](A) { md::stopTunnel(); })},
        {"tunnel_stop_async", {}, None, kIgnored, nothing([](A) { md::stopTunnelAsync(); })},
        {"tunnel_is_running", {}, Flag, kIgnored, [](A) -> CallOutcome { return md::isTunnelRunning(); }},
        {"tunnel_status", {}, Text, kIgnored, [](A) -> CallOutcome { return md::tunnelStatus(); }},
        {"remoted_is_paused", {}, Flag, kIgnored, [](A) -> CallOutcome { return md::isRemotedPaused(); }},
        {"remoted_resume", {}, None, fixed("Failed to resume remoted"),
         [](A) -> CallOutcome { return md::resumeRemoted(); }},

        {"wifi_start_discovery", {kTimeoutSeconds}, Flag, kIgnored,
         [](A a) -> CallOutcome { return md::startWiFiDiscovery(a.int32(0)); }},
        {"wifi_stop_discovery", {}, None, kIgnored, nothing([](A) { md::stopWiFiDiscovery(); })},
        {"wifi_is_running", {}, Flag, kIgnored, [](A) -> CallOutcome { return md::isWiFiDiscoveryRunning(); }},
        {"wifi_get_devices", {}, Text, kIgnored, [](A) -> CallOutcome { return md::discoveredWiFiDevices(); }},
    };
}

}  // namespace terravo
