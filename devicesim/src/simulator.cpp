/*
 * Simulates the mobile-device library behind `Simulator`. A public call takes `mu_`, often writes
 * itself to `calls_`, checks and updates the `Device` records, and returns at once; anything timed
 * is posted through `later()` to the scheduler thread. A posted step runs under `mu_` and collects
 * `Events`; once the lock is released, `raise()` passes each one to the registered callback as
 * byte-preserving JSON text. Multi-step flows (connect, pairing, Developer Mode, Wi-Fi discovery)
 * capture an epoch counter when they start, and each step goes ahead only while it still matches,
 * so bumping the counter cancels the rest. `initialize()` builds the devices from a scenario and
 * starts the scheduler, and `cleanup()` undoes both.
 */
#include "simulator.hpp"

#include "mobile_device_events.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace devicesim {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

using namespace devicecommon;

// Treats an unset variable and one set to the empty string alike, so `initialize()` falls back to
// its defaults in both cases.
std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// Gives JSON null when there is no device, so the call log still records a field for calls made
// with no current device.
ordered_json udidField(const std::string* udid) { return udid ? ordered_json(*udid) : ordered_json(nullptr); }

// JSON text with every string byte for byte, as a library that passes on what
// a device sent without checking it would write: a scenario's `rawTexts` need
// not be UTF-8 (json::dump would refuse them). Only what JSON itself cannot
// hold unescaped is escaped.
void writeBytes(const json& v, std::string& out) {
    // Recurses over the value; numbers, booleans and null take the `default` branch and use the
    // library's own `dump()`, since they hold no raw bytes.
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            // `json` objects keep their keys sorted, so keys come out in sorted order; each key is
            // passed through the string branch and escaped like any value.
            for (const auto& [key, value] : v.items()) {
                if (!first) out += ',';
                first = false;
                writeBytes(json(key), out);
                out += ':';
                writeBytes(value, out);
            }
            out += '}';
            return;
        }
        case json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                writeBytes(v[i], out);
            }
            out += ']';
            return;
        }
        case json::value_t::string: {
            out += '"';
            for (const char c : v.get_ref<const std::string&>()) {
                const auto u = static_cast<unsigned char>(c);
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out += escaped;
                } else {
                    out += c;
                }
            }
            out += '"';
            return;
        }
        default:
            out += v.dump();
    }
}

std::string bytesJson(const json& v) {
    std::string out;
    writeBytes(v, out);
    return out;
}

}  // namespace

// A function-local static, built on first use; every export shares this one instance.
Simulator& Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

// --- plumbing ------------------------------------------------------------

void Simulator::later(double delayMs, Step step) {
    // The wrapper re-checks `initialized_` when it runs, so a step that comes due after
    // `cleanup()` began does nothing. Steps may call `later()` again, since posting from a step is
    // allowed.
    scheduler_.post(delayMs, [this, step = std::move(step)] {
        Events events;
        {
            std::lock_guard lock(mu_);
            if (!initialized_) return;
            // Steps run with `mu_` held and only collect events; the callback is invoked after the
            // lock is released, so a callback may call back into the library without deadlocking.
            step(events);
        }
        raise(events);
    });
}

void Simulator::raise(const Events& events) {
    // Loaded once per batch, so all events of one step go to the same callback even if
    // `registerCallback` runs meanwhile; a null callback drops the batch.
    MobileDeviceEventCallback cb = callback_.load();
    if (!cb) return;
    // The text from `c_str()` lives only for the duration of the callback call.
    for (const Event& e : events) cb(e.code, bytesJson(e.data).c_str());
}

// The reason stays in `lastError_` until the next failure or the next successful `initialize()`,
// which clears it.
int32_t Simulator::failure(std::string reason) {
    lastError_ = std::move(reason);
    return -1;
}

// Silently does nothing until `setLogDir` succeeds. The folder is created on demand and any error
// is swallowed via `ec`; the file is reopened in append mode for each line, and a line is dropped
// if the open fails.
void Simulator::libraryLog(const std::string& line) {
    if (logDir_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(logDir_, ec);
    std::ofstream out(std::filesystem::path(logDir_) / "mobile_device.log", std::ios::app);
    if (out) out << "[" << monotonicMillis() << " ms] " << line << "\n";
}

Simulator::Device* Simulator::find(const std::string& udid) {
    // Linear scan; if two specs share a udid, the first one wins.
    for (Device& d : devices_)
        if (d.spec.udid == udid) return &d;
    return nullptr;
}

Simulator::Device* Simulator::current() {
    Device* best = nullptr;
    for (Device& d : devices_)
        if (!d.connectedVia.empty() && (!best || d.connectedOrder > best->connectedOrder)) best = &d;
    if (best) return best;
    // Without any connection, falls back to the first attached device in scenario order, so the
    // current device may be attached but not connected.
    for (Device& d : devices_)
        if (d.attached) return &d;
    return nullptr;
}

json Simulator::record(const Device& d, const std::string& connectionType) const {
    return deviceRecord({d.spec.udid, d.spec.name, d.spec.productType, d.spec.productVersion, connectionType, d.paired,
                         d.developerMode, d.mocking, d.spec.platform});
}

json Simulator::records() const {
    json list = json::array();
    for (const Device& d : devices_) {
        if (!d.attached) continue;
        // One entry per connection type of each attached device; a device listing two types
        // appears twice. Detached devices are omitted.
        for (const std::string& type : d.spec.connectionTypes) list.push_back(record(d, type));
    }
    return list;
}

void Simulator::attach(Device& d, Events& events) {
    // Both `attach` and `detach` do nothing when the device is already in the target state, so
    // repeated timeline steps raise no duplicate events.
    if (d.attached) return;
    d.attached = true;
    events.push_back({Attached, {{"udid", d.spec.udid}}});
}

void Simulator::detach(Device& d, Events& events) {
    if (!d.attached) return;
    // A connected device first reports the lost connection, so listeners see
    // ConnectionDisconnected before Detached.
    if (!d.connectedVia.empty()) events.push_back({ConnectionDisconnected, {{"udid", d.spec.udid}}});
    d.attached = false;
    d.connectedVia.clear();
    d.mocking = false;
    // Bumping all three epochs abandons any pairing, connect or Developer Mode steps still queued
    // for this device. `paired` is kept across the detach.
    ++d.pairingEpoch;
    ++d.connectEpoch;
    ++d.developerModeEpoch;
    events.push_back({Detached, {{"udid", d.spec.udid}}});
}

// Switching Developer Mode on restarts the device; it comes back with the mode on
// and without the disk image it had mounted.
void Simulator::restart(const std::string& udid) {
    Device* d = find(udid);
    if (!d) return;
    // Copied because the steps run later; the device is looked up again by udid in each step
    // rather than by pointer, since `cleanup()` clears `devices_`.
    const DeveloperModeSpec spec = d->spec.developerMode;
    // Two stages, both scaled by the time scale. E.g. with restartDetachMs 500 and restartMs 4000,
    // the device detaches at 500 ms and re-attaches at 4500 ms. If it was detached already when
    // the first stage runs, no restart happens.
    later(spec.restartDetachMs, [this, udid, spec](Events& events) {
        Device* d = find(udid);
        if (!d || !d->attached) return;
        detach(*d, events);
        later(spec.restartMs, [this, udid](Events& events) {
            Device* d = find(udid);
            if (!d) return;
            // Set before `attach`, so the Attached listener already sees Developer Mode on; a
            // Mounted image drops to Cached, which makes the next async connect show a mounting
            // phase.
            d->developerMode = true;
            if (d->diskImage == DiskImage::Mounted) d->diskImage = DiskImage::Cached;
            attach(*d, events);
        });
    });
}

// --- life cycle ----------------------------------------------------------

int32_t Simulator::setLogDir(const char* directory) {
    std::lock_guard lock(mu_);
    // A null or empty folder is refused; a path that does not exist yet is accepted and created on
    // the first log line.
    if (!directory || !*directory) return failure("Log folder is empty");
    std::error_code ec;
    // If `exists` itself fails, the error is ignored via `ec` and the path is treated as absent.
    if (std::filesystem::exists(directory, ec) && !std::filesystem::is_directory(directory, ec))
        return failure(std::string("Log folder '") + directory + "' is not a folder");
    logDir_ = directory;
    return 0;
}

int32_t Simulator::initialize() {
    double scale = 1.0;
    {
        std::lock_guard lock(mu_);
        // A second call while initialized succeeds without reloading the scenario or rescheduling
        // the timeline.
        if (initialized_) return 0;

        // Reports a refusal to stderr and the library log as well as `lastError_`, since no
        // callback may be registered yet.
        auto refuse = [this](const std::string& reason) {
            std::fprintf(stderr, "[mobile_device] %s\n", reason.c_str());
            std::fflush(stderr);
            libraryLog("Initialize failed: " + reason);
            return failure(reason);
        };

        if (auto text = environment("TERRAVO_SIM_TIME_SCALE")) {
            char* end = nullptr;
            scale = std::strtod(text->c_str(), &end);
            // The whole text must parse as a finite number above zero. "0.5" is accepted and
            // halves every delay; "2x" is refused because `end` stops at the x; "0" and "inf" are
            // refused too.
            if (end == text->c_str() || *end || !std::isfinite(scale) || scale <= 0)
                return refuse("TERRAVO_SIM_TIME_SCALE must be a positive number, not '" + *text + "'");
        }

        const auto path = environment("TERRAVO_SIM_SCENARIO");
        // With no scenario variable the built-in scenario text is used, labelled "built-in" for
        // error messages.
        ScenarioLoad load = path ? loadScenarioFile(*path) : parseScenario(builtInScenarioText(), "built-in");
        if (!load.scenario) return refuse(load.error);

        if (auto logPath = environment("TERRAVO_SIM_LOG")) {
            // The call log opens only when its variable is set; if it fails to open,
            // initialization is refused before any state changes.
            if (std::string error = calls_.open(*logPath); !error.empty()) return refuse(error);
        }

        devices_.clear();
        for (const DeviceSpec& spec : load.scenario->devices) {
            Device d;
            d.spec = spec;
            // Runtime state starts from the spec's initial values; `attached` stays false until an
            // `attachAtMs` or timeline step runs.
            d.paired = spec.isPaired;
            d.developerMode = spec.developerModeEnabled;
            d.diskImage = spec.connection.diskImage;
            devices_.push_back(std::move(d));
        }
        listDelayMs_ = load.scenario->listDelayMs;
        remotedPaused_ = load.scenario->remotedPaused;
        tunnelRunning_ = false;
        wifiRunning_ = false;
        lastError_.clear();
        initialized_ = true;
        libraryLog("Initialized with " + (path ? "scenario '" + *path + "'" : std::string("the built-in scenario")) +
                   ", " + std::to_string(devices_.size()) + " devices");
    }

    // Started outside `mu_`: `start` may join a thread left by `stop()` from within a step, and
    // that thread could still be waiting for `mu_` in a step.
    scheduler_.start(scale);
    std::lock_guard lock(mu_);
    for (const Device& d : devices_) {
        const std::string udid = d.spec.udid;
        // Devices with no `attachAtMs` stay detached until a timeline step attaches them.
        // Scheduling happens under `mu_`, after the scheduler is running.
        if (d.spec.attachAtMs)
            later(*d.spec.attachAtMs, [this, udid](Events& events) {
                if (Device* d = find(udid)) attach(*d, events);
            });
        // Timeline steps are scheduled after the attach step, so one due at the same time runs
        // after it (ties keep posting order).
        for (const TimelineStep& step : d.spec.timeline)
            later(step.atMs, [this, udid, action = step.action](Events& events) {
                Device* d = find(udid);
                if (!d) return;
                if (action == TimelineAction::Attach)
                    attach(*d, events);
                else
                    detach(*d, events);
            });
    }
    return 0;
}

void Simulator::cleanup() {
    {
        std::lock_guard lock(mu_);
        // `initialized_` is cleared first so any step that still comes due returns early in
        // `later()`'s wrapper.
        if (!initialized_) return;
        initialized_ = false;
        devices_.clear();
        libraryLog("Cleanup");
    }
    // Outside `mu_` for the same reason as `start()`: `stop` joins the scheduler thread, whose
    // current step may be waiting for the lock.
    scheduler_.stop();
    calls_.close();
}

// Atomic store, no lock; the new callback applies from the next raised batch, and null silences
// events.
void Simulator::registerCallback(MobileDeviceEventCallback callback) { callback_.store(callback); }

std::string Simulator::lastError() {
    std::lock_guard lock(mu_);
    return lastError_;
}

// --- devices -------------------------------------------------------------

std::string Simulator::listDevices() {
    // Needs no initialization; before `initialize()` or after `cleanup()` `devices_` is empty and
    // the result is "[]".
    std::lock_guard lock(mu_);
    return bytesJson(records());
}

void Simulator::listDevicesAsync() {
    std::lock_guard lock(mu_);
    if (!initialized_) {
        failure(kNotInitialized);
        return;
    }
    // The list is built when the step runs after `listDelayMs_`, not when the call is made, so it
    // reflects attaches and detaches in between.
    later(listDelayMs_, [this](Events& events) { events.push_back({ListUpdated, records()}); });
}

std::optional<std::string> Simulator::currentDeviceInfo() {
    std::lock_guard lock(mu_);
    Device* d = current();
    if (!d) return std::nullopt;
    // Reports the active connection type, or else the spec's first listed type; this relies on
    // each spec listing at least one type.
    return bytesJson(record(*d, d->connectedVia.empty() ? d->spec.connectionTypes.front() : d->connectedVia));
}

std::optional<std::string> Simulator::deviceInfo(const std::string& udid) {
    std::lock_guard lock(mu_);
    Device* d = find(udid);
    // Unknown and detached devices both give no value.
    if (!d || !d->attached) return std::nullopt;
    return bytesJson(record(*d, d->connectedVia.empty() ? d->spec.connectionTypes.front() : d->connectedVia));
}

bool Simulator::isCurrentDeviceConnected() {
    std::lock_guard lock(mu_);
    Device* d = current();
    return d && !d->connectedVia.empty();
}

int32_t Simulator::connectedDeviceCount() {
    std::lock_guard lock(mu_);
    return static_cast<int32_t>(
        std::count_if(devices_.begin(), devices_.end(), [](const Device& d) { return !d.connectedVia.empty(); }));
}

std::string Simulator::connectRefusal(const Device* d, const std::string& connectionType) const {
    // Checks run in this order, so the first failing rule names the refusal: presence, then
    // connection type, then (non-Android only) pairing, then Developer Mode.
    if (!d || !d->attached) return kDeviceNotFound;
    const auto& types = d->spec.connectionTypes;
    if (std::find(types.begin(), types.end(), connectionType) == types.end())
        return "Device is not reachable over " + (connectionType.empty() ? std::string("\"\"") : connectionType);
    if (d->spec.android()) return {};
    if (!d->paired) return "Device is not paired with this computer";
    if (!d->developerMode) return "Developer Mode is not enabled on the device";
    return {};
}

int32_t Simulator::connect(const std::string& udid, const std::string& connectionType) {
    std::lock_guard lock(mu_);
    // Logged before any check, so refused calls are recorded too.
    calls_.write("ConnectDevice", {{"udid", udid}, {"connectionType", connectionType}});
    if (!initialized_) return failure(kNotInitialized);
    Device* d = find(udid);
    if (std::string refusal = connectRefusal(d, connectionType); !refusal.empty()) return failure(refusal);
    switch (d->spec.connection.outcome) {
        case ConnectOutcome::Fail:
            return failure(d->spec.connection.error);
        case ConnectOutcome::None:
            // A scenario outcome of None never completes, which the synchronous call reports as a
            // timeout.
            return failure("Connection timed out");
        case ConnectOutcome::Success:
            break;
    }
    // Bumping the epoch abandons any async connect still running for this device, so its later
    // phases cannot overwrite this connection.
    ++d->connectEpoch;
    d->connectedVia = connectionType;
    d->connectedOrder = ++connectCounter_;
    // The synchronous connect raises no events; state changes at once, and the fresh
    // `connectedOrder` makes this the current device.
    d->diskImage = DiskImage::Mounted;
    return 0;
}

void Simulator::connectAsync(const std::string& udid, const std::string& connectionType) {
    std::lock_guard lock(mu_);
    calls_.write("ConnectDeviceAsync", {{"udid", udid}, {"connectionType", connectionType}});
    if (!initialized_) {
        failure(kNotInitialized);
        return;
    }
    // All checks run on the scheduler thread, so a refusal arrives as a ConnectionFailed event
    // rather than a return code.
    later(0, [this, udid, connectionType](Events& events) {
        const json ids = {{"udid", udid}, {"connectionType", connectionType}};
        Device* d = find(udid);
        if (std::string refusal = connectRefusal(d, connectionType); !refusal.empty()) {
            json data = ids;
            data["error"] = refusal;
            events.push_back({ConnectionFailed, data});
            return;
        }
        // The epoch is captured for every phase step; a disconnect, detach or new connect bumps it
        // and drops the remaining phases.
        const std::uint64_t epoch = ++d->connectEpoch;
        events.push_back({ConnectionStarted, ids});
        const ConnectionSpec& spec = d->spec.connection;
        // A None outcome stops after ConnectionStarted, leaving the connect pending until
        // something bumps the epoch.
        if (spec.outcome == ConnectOutcome::None) return;

        std::vector<Event> phases;
        if (!d->spec.android()) {
            phases.push_back({DiskImageChecking, {{"udid", udid}}});
            // Progress is i / downloadSteps, e.g. 4 steps give 0.25, 0.5, 0.75 and 1.0; with 0
            // steps no download phase is added and nothing is divided.
            if (d->diskImage == DiskImage::Download)
                for (int i = 1; i <= spec.downloadSteps; ++i)
                    phases.push_back({DiskImageDownloading,
                                      {{"udid", udid}, {"data", {{"progress", double(i) / spec.downloadSteps}}}}});
            // Only a non-Mounted image is mounted; DiskImageReady is added only for success, so a
            // failing connect ends with ConnectionFailed right after the disk phases.
            if (d->diskImage != DiskImage::Mounted) phases.push_back({DiskImageMounting, {{"udid", udid}}});
            if (spec.outcome == ConnectOutcome::Success) phases.push_back({DiskImageReady, {{"udid", udid}}});
        }
        if (spec.outcome == ConnectOutcome::Success) {
            phases.push_back({ConnectionSuccess, ids});
        } else {
            json data = ids;
            data["error"] = spec.error;
            phases.push_back({ConnectionFailed, data});
        }

        for (std::size_t i = 0; i < phases.size(); ++i) {
            // Phase i is due stepMs × (i + 1) after the start step, e.g. with stepMs 200 and three
            // phases at 200, 400 and 600 ms.
            later(spec.stepMs * double(i + 1), [this, udid, connectionType, epoch, phase = phases[i]](Events& events) {
                Device* d = find(udid);
                if (!d || d->connectEpoch != epoch || !d->attached) return;
                if (phase.code == ConnectionSuccess) {
                    // The connection takes effect in the same step that raises ConnectionSuccess,
                    // so listeners already see the device connected.
                    d->connectedVia = connectionType;
                    d->connectedOrder = ++connectCounter_;
                    d->diskImage = DiskImage::Mounted;
                    // An optional forced detach after a successful connect; it is skipped if the
                    // epoch changed, e.g. after a disconnect or a new connect.
                    if (auto after = d->spec.connection.detachAfterConnectMs)
                        later(*after, [this, udid, epoch](Events& events) {
                            Device* d = find(udid);
                            if (d && d->connectEpoch == epoch) detach(*d, events);
                        });
                }
                events.push_back(phase);
            });
        }
    });
}

void Simulator::disconnectCurrent() {
    std::lock_guard lock(mu_);
    Device* d = current();
    // Logs null as the udid when there is no current device; the call then does nothing more.
    calls_.write("DisconnectDevice", {{"udid", udidField(d ? &d->spec.udid : nullptr)}});
    if (d) endConnection(*d);
}

void Simulator::disconnect(const std::string& udid) {
    std::lock_guard lock(mu_);
    calls_.write("DisconnectDeviceByUDID", {{"udid", udid}});
    // An unknown udid is logged and otherwise ignored, with no error recorded.
    if (Device* d = find(udid)) endConnection(*d);
}

void Simulator::endConnection(Device& d) {
    // The epoch is bumped even when not connected, so an async connect still in progress is
    // abandoned and never completes.
    ++d.connectEpoch;  // also abandons a connection still in progress
    if (d.connectedVia.empty()) return;
    d.connectedVia.clear();
    d.mocking = false;
    // The event step does not look the device up again, so it is raised even if the device
    // detaches before it runs.
    later(0, [udid = d.spec.udid](Events& events) { events.push_back({ConnectionDisconnected, {{"udid", udid}}}); });
}

// --- pairing -------------------------------------------------------------

std::string Simulator::pairingState(const std::string& udid) {
    std::lock_guard lock(mu_);
    Device* d = find(udid);
    // Needs no initialization; an unknown udid reports both flags false.
    return json{{"udid", udid}, {"isPaired", d && d->paired}, {"attached", d && d->attached}}.dump();
}

int32_t Simulator::requestPairing(const std::string& udid) {
    std::lock_guard lock(mu_);
    calls_.write("RequestPairing", {{"udid", udid}});
    if (!initialized_) return failure(kNotInitialized);
    Device* d = find(udid);
    // The failure is reported twice: as -1 now and as a PairingFailed event from the scheduler.
    if (!d || !d->attached) {
        later(0, [udid](Events& events) {
            events.push_back({PairingFailed, {{"udid", udid}, {"error", kDeviceNotFound}}});
        });
        return failure(kDeviceNotFound);
    }
    // Already paired: returns 1 and re-announces Paired with a record for the first connection
    // type; nothing else is scheduled.
    if (d->paired) {
        later(0, [this, udid](Events& events) {
            if (Device* d = find(udid)) events.push_back({Paired, record(*d, d->spec.connectionTypes.front())});
        });
        return 1;
    }

    // A new request bumps the epoch, abandoning the remaining steps of any earlier request for the
    // same device.
    const std::uint64_t epoch = ++d->pairingEpoch;
    const PairingSpec spec = d->spec.pairing;
    // Each step of the pairing dialogue goes ahead only while nothing cancelled it.
    auto step = [this, udid, epoch](double at, std::function<void(Device&, Events&)> body) {
        later(at, [this, udid, epoch, body = std::move(body)](Events& events) {
            Device* d = find(udid);
            if (d && d->attached && d->pairingEpoch == epoch) body(*d, events);
        });
    };
    auto plain = [udid](int32_t code) {
        return [udid, code](Device&, Events& events) { events.push_back({code, {{"udid", udid}}}); };
    };

    step(0, plain(PairingStarted));
    // Times are cumulative. E.g. promptMs 500, needsUnlockMs 1000, answerMs 2000: Started at 0,
    // NeedsUnlock at 500, WaitingTrust at 1500, outcome at 3500; without the unlock step,
    // WaitingTrust comes at 500 and the outcome at 2500.
    double at = spec.promptMs;
    if (spec.needsUnlockMs > 0) {
        step(at, plain(NeedsUnlock));
        at += spec.needsUnlockMs;
    }
    step(at, plain(WaitingTrust));
    at += spec.answerMs;
    step(at, [this, udid, spec](Device& d, Events& events) {
        auto failed = [&](const std::string& error) {
            events.push_back({PairingFailed, {{"udid", udid}, {"error", error}}});
        };
        switch (spec.outcome) {
            case PairingOutcome::Trust:
                d.paired = true;
                events.push_back({Paired, record(d, d.spec.connectionTypes.front())});
                break;
            case PairingOutcome::Deny:
                failed(kPairingDeniedError);
                break;
            case PairingOutcome::Timeout:
                failed(kPairingTimeoutError);
                break;
            case PairingOutcome::Fail:
                failed(spec.error);
                break;
            // None leaves the dialogue hanging after WaitingTrust: no outcome event is raised.
            case PairingOutcome::None:
                break;
        }
    });
    return 0;
}

void Simulator::cancelPairing() {
    std::lock_guard lock(mu_);
    calls_.write("CancelPairing", ordered_json::object());
    // Cancels queued pairing steps on every device, raises no event and works even when not
    // initialized.
    for (Device& d : devices_) ++d.pairingEpoch;
}

int32_t Simulator::deletePairRecord(const std::string& udid) {
    std::lock_guard lock(mu_);
    calls_.write("DeletePairRecord", {{"udid", udid}});
    if (!initialized_) return failure(kNotInitialized);
    Device* d = find(udid);
    // The device need not be attached, only known and paired.
    if (!d || !d->paired) return failure("No pair record for " + udid);
    d->paired = false;
    // The epoch bump stops an in-flight pairing for this device from marking it paired again.
    ++d->pairingEpoch;
    later(0, [udid](Events& events) { events.push_back({Unpaired, {{"udid", udid}}}); });
    return 0;
}

int32_t Simulator::clearAllPairRecords() {
    std::lock_guard lock(mu_);
    calls_.write("ClearAllPairRecords", ordered_json::object());
    if (!initialized_) return failure(kNotInitialized);
    int32_t cleared = 0;
    for (Device& d : devices_) {
        if (!d.paired) continue;
        d.paired = false;
        ++d.pairingEpoch;
        ++cleared;
        // One Unpaired event per cleared device, in scenario order; the return value counts them,
        // 0 when none was paired.
        later(0, [udid = d.spec.udid](Events& events) { events.push_back({Unpaired, {{"udid", udid}}}); });
    }
    return cleared;
}

// --- Developer Mode ------------------------------------------------------

int32_t Simulator::checkDeveloperMode(const std::string& udid) {
    std::lock_guard lock(mu_);
    Device* d = find(udid);
    // Return codes: -1 for not initialized, unknown or detached; 1 for Android or enabled; -2 for
    // unpaired; 0 for disabled. `lastError_` is left untouched.
    if (!initialized_ || !d || !d->attached) return -1;
    if (d->spec.android()) return 1;
    if (!d->paired) return -2;
    return d->developerMode ? 1 : 0;
}

int32_t Simulator::revealDeveloperMode(const std::string& udid) {
    std::lock_guard lock(mu_);
    calls_.write("RevealDeveloperMode", {{"udid", udid}});
    if (!initialized_) return failure(kNotInitialized);
    Device* d = find(udid);
    if (!d || !d->attached) return failure(kDeviceNotFound);
    if (!d->paired) return failure("Device is not paired with this computer");
    if (d->spec.developerMode.revealFails) return failure("Failed to reveal the Developer Mode menu");
    // Nothing is scheduled when the mode is already on or the scenario has no manual enable; the
    // call still succeeds.
    if (d->developerMode || !d->spec.developerMode.manualEnableAfterMs) return 0;

    // The simulated user now finds the switch in Settings and turns it on.
    const std::uint64_t epoch = ++d->developerModeEpoch;
    // Adds the restart delays to the wait, e.g. manualEnableAfterMs 3000, restartDetachMs 500,
    // restartMs 4000: detached at 3500 ms, back with the mode on at 7500 ms. Detaching or
    // `enableDeveloperMode` bump the epoch and cancel this step.
    later(*d->spec.developerMode.manualEnableAfterMs, [this, udid, epoch](Events&) {
        Device* d = find(udid);
        if (d && d->attached && d->developerModeEpoch == epoch && !d->developerMode) restart(udid);
    });
    return 0;
}

int32_t Simulator::enableDeveloperMode(const std::string& udid, bool postRestart) {
    std::lock_guard lock(mu_);
    // `postRestart` is written to the call log only; it does not change the behaviour below.
    calls_.write("EnableDeveloperMode", {{"udid", udid}, {"postRestart", postRestart}});
    if (!initialized_) return failure(kNotInitialized);
    Device* d = find(udid);
    if (!d || !d->attached) return failure(kDeviceNotFound);
    if (!d->paired) return failure("Device is not paired with this computer");
    if (d->developerMode) return 0;
    // Bumped before the passcode check, so even a refused enable cancels a pending reveal-driven
    // restart.
    ++d->developerModeEpoch;
    if (d->spec.passcodeSet) {
        // A passcode refusal is reported both as -1 now and as DevModeFailed after failDelayMs.
        later(d->spec.developerMode.failDelayMs, [udid](Events& events) {
            events.push_back({DevModeFailed, {{"udid", udid}, {"error", kPasscodeError}}});
        });
        return failure(kPasscodeError);
    }
    restart(udid);
    return 0;
}

// --- location ------------------------------------------------------------

std::string Simulator::locationRefusal(const Device* d) const {
    // The first failing check wins: presence, then a live connection, then the scenario's forced
    // failure.
    if (!d || !d->attached) return kDeviceNotFound;
    if (d->connectedVia.empty()) return "Device is not connected";
    if (d->spec.location.fail) return d->spec.location.error;
    return {};
}

int32_t Simulator::applyLocation(const char* call, Device* d, const std::string* udid,
                                 std::optional<std::pair<double, double>> position, bool async) {
    // The log record carries the udid (or null), the coordinates for a set, and the refusal when
    // there is one.
    ordered_json fields = {{"udid", udidField(udid)}};
    if (position) {
        fields["lat"] = position->first;
        fields["lng"] = position->second;
    }
    // When not initialized `d` is not examined, and a non-empty refusal covers a null `d`, so `d`
    // is dereferenced only when it is known to exist.
    std::string refusal = initialized_ ? locationRefusal(d) : kNotInitialized;
    if (!refusal.empty()) fields["error"] = refusal;
    calls_.write(call, fields);

    // A set turns mocking on and a reset turns it off; a refused call leaves it unchanged.
    if (refusal.empty()) d->mocking = position.has_value();
    // Only the async calls raise an event, and only when initialized; the synchronous calls report
    // through the return value alone.
    if (async && initialized_) {
        json data = {{"udid", udid ? json(*udid) : json(nullptr)}};
        int32_t code = position ? LocationSet : LocationReset;
        if (!refusal.empty()) {
            code = LocationFailed;
            data["error"] = refusal;
        } else if (position) {
            data["latitude"] = position->first;
            data["longitude"] = position->second;
        }
        later(0, [code, data](Events& events) { events.push_back({code, data}); });
    }
    if (!refusal.empty()) return failure(refusal);
    return 0;
}

int32_t Simulator::setLocation(double latitude, double longitude) {
    std::lock_guard lock(mu_);
    Device* d = current();
    // Uses the current device, which may be attached but not connected and is then refused with
    // "Device is not connected".
    return applyLocation("SetLocation", d, d ? &d->spec.udid : nullptr, std::pair{latitude, longitude}, false);
}

int32_t Simulator::setLocationFor(const std::string& udid, double latitude, double longitude) {
    std::lock_guard lock(mu_);
    return applyLocation("SetLocationForDevice", find(udid), &udid, std::pair{latitude, longitude}, false);
}

void Simulator::setLocationAsync(const std::string& udid, double latitude, double longitude) {
    std::lock_guard lock(mu_);
    applyLocation("SetLocationAsync", find(udid), &udid, std::pair{latitude, longitude}, true);
}

int32_t Simulator::resetLocation() {
    std::lock_guard lock(mu_);
    Device* d = current();
    return applyLocation("ResetLocation", d, d ? &d->spec.udid : nullptr, std::nullopt, false);
}

int32_t Simulator::resetLocationFor(const std::string& udid) {
    std::lock_guard lock(mu_);
    return applyLocation("ResetLocationForDevice", find(udid), &udid, std::nullopt, false);
}

void Simulator::resetLocationAsync(const std::string& udid) {
    std::lock_guard lock(mu_);
    applyLocation("ResetLocationAsync", find(udid), &udid, std::nullopt, true);
}

// --- tunnel and services -------------------------------------------------

namespace {
// The address and port appear only while running; a stopped tunnel reports just running:false.
json tunnelJson(bool running) {
    json status = {{"running", running}};
    if (running) {
        status["address"] = "fd7a:115c:a1e0::1";
        status["port"] = 49152;
    }
    return status;
}
}  // namespace

int32_t Simulator::startTunnel() {
    std::lock_guard lock(mu_);
    if (!initialized_) return failure(kNotInitialized);
    // The synchronous start takes effect at once and raises no event.
    tunnelRunning_ = true;
    return 0;
}

void Simulator::startTunnelAsync() {
    std::lock_guard lock(mu_);
    if (!initialized_) {
        failure(kNotInitialized);
        return;
    }
    // Reuses the list delay as the tunnel start-up time.
    later(listDelayMs_, [this](Events& events) {
        tunnelRunning_ = true;
        events.push_back({TunnelStarted, tunnelJson(true)});
    });
}

void Simulator::stopTunnel() {
    std::lock_guard lock(mu_);
    tunnelRunning_ = false;
}

void Simulator::stopTunnelAsync() {
    std::lock_guard lock(mu_);
    // Posted without an initialization check; when not initialized the scheduler is stopped, so
    // the step is ignored.
    later(0, [this](Events& events) {
        tunnelRunning_ = false;
        events.push_back({TunnelStopped, json::object()});
    });
}

bool Simulator::tunnelRunning() {
    std::lock_guard lock(mu_);
    return tunnelRunning_;
}

std::string Simulator::tunnelStatus() {
    std::lock_guard lock(mu_);
    return tunnelJson(tunnelRunning_).dump();
}

bool Simulator::remotedPaused() {
    std::lock_guard lock(mu_);
    return remotedPaused_;
}

int32_t Simulator::resumeRemoted() {
    std::lock_guard lock(mu_);
    if (!initialized_) return failure(kNotInitialized);
    // `remotedPaused_` comes from the scenario at `initialize()`; only this call clears it.
    remotedPaused_ = false;
    return 0;
}

// --- Wi-Fi discovery -----------------------------------------------------

bool Simulator::startWiFiDiscovery(int32_t timeoutSeconds) {
    std::lock_guard lock(mu_);
    if (!initialized_) {
        failure(kNotInitialized);
        return false;
    }
    if (timeoutSeconds <= 0) {
        failure("Discovery time-out must be at least one second");
        return false;
    }
    wifiRunning_ = true;
    const std::uint64_t epoch = ++wifiEpoch_;
    // The timeout is converted to milliseconds and scaled like other delays, e.g. 5 s gives 5000
    // ms. A newer start or a stop bumps `wifiEpoch_`, so the stale timeout does not end the newer
    // run.
    later(timeoutSeconds * 1000.0, [this, epoch](Events&) {
        if (wifiEpoch_ == epoch) wifiRunning_ = false;
    });
    return true;
}

void Simulator::stopWiFiDiscovery() {
    std::lock_guard lock(mu_);
    ++wifiEpoch_;
    wifiRunning_ = false;
}

bool Simulator::wifiDiscoveryRunning() {
    std::lock_guard lock(mu_);
    return wifiRunning_;
}

std::string Simulator::discoveredWiFiDevices() {
    std::lock_guard lock(mu_);
    json list = json::array();
    if (!wifiRunning_) return list.dump();
    // The host number rises for every device, skipped or not, so an address depends only on
    // scenario position: the first device gets .21, the third .23.
    int host = 20;
    for (const Device& d : devices_) {
        ++host;
        if (!d.attached) continue;
        const auto& types = d.spec.connectionTypes;
        // Devices reachable only over "USB" or "ADB" are left out; a single other type is enough
        // to be listed.
        if (std::none_of(types.begin(), types.end(), [](const std::string& t) { return t != "USB" && t != "ADB"; }))
            continue;
        list.push_back({{"udid", d.spec.udid}, {"name", d.spec.name}, {"address", "192.168.1." + std::to_string(host)}});
    }
    return list.dump();
}

}  // namespace devicesim
