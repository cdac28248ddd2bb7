/*
 * Implements the library's C exports on top of one process-wide ledger. Each export records its
 * name and arguments, then answers from what the test set: an integer that defaults to 0, or a
 * malloc'd copy of a text that defaults to {"from":"<function>"}. Every text handed out stays in
 * the books until FreeString returns it, so tests can count frees, leftovers and frees of pointers
 * that were never handed out. RegisterDeviceEventCallback keeps the pointer for
 * registeredCallback(), which lets a test fire events exactly as the library would. Every read or
 * write of the ledger happens under its mutex, so exports may be called from any thread.
 */
#include "recording_library.hpp"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace recording {
namespace {

using nlohmann::json;

// All state the exports share. There is one static instance, and every access holds mu.
struct Books {
    std::mutex mu;
    // When false, calls are still answered from answers and texts but are not added to calls.
    bool recording = true;
    std::vector<Call> calls;
    // Keyed by export name; a name with no entry answers 0.
    std::map<std::string, std::int32_t> answers;
    // A key holding nullopt hands out a null pointer. A missing key hands out the default text.
    std::map<std::string, std::optional<std::string>> texts;
    // Pointers handed out by text() and not yet returned; FreeString erases them and reset frees
    // the rest.
    std::set<char*> outstanding;
    std::size_t freed = 0;
    // Counts FreeString calls on pointers not in outstanding. That covers double frees, nullptr
    // and foreign pointers, none of which reach free().
    std::size_t badFrees = 0;
    // reset does not clear this, so a registration survives between tests.
    MobileDeviceEventCallback callback = nullptr;
};

Books& books() {
    static Books b;
    return b;
}

// A null argument is recorded as JSON null, so it stays distinct from an empty string.
json textArg(const char* s) { return s ? json(std::string(s)) : json(nullptr); }

// record takes the lock itself. number and text therefore call it before taking their own lock,
// because locking a std::mutex twice on one thread deadlocks.
void record(const char* function, json args = json::array()) {
    Books& b = books();
    std::lock_guard lock(b.mu);
    if (b.recording) b.calls.push_back({function, std::move(args)});
}

std::int32_t number(const char* function, json args = json::array()) {
    record(function, std::move(args));
    Books& b = books();
    std::lock_guard lock(b.mu);
    auto it = b.answers.find(function);
    return it == b.answers.end() ? 0 : it->second;
}

// Works in two steps: it records the call, then chooses the bytes under the lock.
char* text(const char* function, json args = json::array()) {
    record(function, std::move(args));
    Books& b = books();
    std::lock_guard lock(b.mu);
    auto it = b.texts.find(function);
    std::optional<std::string> bytes =
        it == b.texts.end() ? std::optional<std::string>(json{{"from", function}}.dump()) : it->second;
    if (!bytes) return nullptr;
    // Copies size + 1 bytes, so the terminating NUL is included; 20 bytes of text take 21.
    char* out = static_cast<char*>(std::malloc(bytes->size() + 1));
    std::memcpy(out, bytes->c_str(), bytes->size() + 1);
    // Every handed-out pointer is tracked until FreeString or reset releases it.
    b.outstanding.insert(out);
    return out;
}

}  // namespace

// Frees any texts still outstanding so nothing carries over to the next test; the callback is left
// in place.
void reset() {
    Books& b = books();
    std::lock_guard lock(b.mu);
    b.recording = true;
    b.calls.clear();
    b.answers.clear();
    b.texts.clear();
    for (char* p : b.outstanding) std::free(p);
    b.outstanding.clear();
    b.freed = 0;
    b.badFrees = 0;
}

void setRecording(bool on) {
    std::lock_guard lock(books().mu);
    books().recording = on;
}

std::vector<Call> calls() {
    std::lock_guard lock(books().mu);
    return books().calls;
}

void answer(const std::string& function, std::int32_t value) {
    std::lock_guard lock(books().mu);
    books().answers[function] = value;
}

void answerText(const std::string& function, std::optional<std::string> bytes) {
    std::lock_guard lock(books().mu);
    books().texts[function] = std::move(bytes);
}

std::size_t outstandingTexts() {
    std::lock_guard lock(books().mu);
    return books().outstanding.size();
}

std::size_t textsFreed() {
    std::lock_guard lock(books().mu);
    return books().freed;
}

std::size_t badFrees() {
    std::lock_guard lock(books().mu);
    return books().badFrees;
}

MobileDeviceEventCallback registeredCallback() {
    std::lock_guard lock(books().mu);
    return books().callback;
}

}  // namespace recording

using recording::number;
using recording::record;
using recording::text;
using recording::textArg;
using nlohmann::json;

// Builds the argument array in export order, e.g. args(textArg(u), 1.0, 2.0) gives ["u",1.0,2.0].
template <class... T>
json args(const T&... values) {
    return json::array({json(values)...});
}

extern "C" {

// Only pointers that text() handed out and that are still outstanding are freed and counted in
// freed; anything else only raises badFrees.
void FreeString(char* s) {
    auto& b = recording::books();
    std::lock_guard lock(b.mu);
    if (b.outstanding.erase(s)) {
        std::free(s);
        ++b.freed;
    } else {
        ++b.badFrees;
    }
}

void RegisterDeviceEventCallback(MobileDeviceEventCallback callback) {
    // A function pointer cannot be stored as JSON, so only whether it was non-null is recorded.
    record("RegisterDeviceEventCallback", args(callback != nullptr));
    std::lock_guard lock(recording::books().mu);
    recording::books().callback = callback;
}

int32_t SetLogDir(const char* d) { return number("SetLogDir", args(textArg(d))); }
int32_t Initialize(void) { return number("Initialize"); }
// Exports returning void only record the call; answers play no part for them.
void Cleanup(void) { record("Cleanup"); }
char* GetLastPluginError(void) { return text("GetLastPluginError"); }

char* ListDevices(void) { return text("ListDevices"); }
void ListDevicesAsync(void) { record("ListDevicesAsync"); }
char* GetDeviceInfo(void) { return text("GetDeviceInfo"); }
char* GetDeviceInfoByUDID(const char* u) { return text("GetDeviceInfoByUDID", args(textArg(u))); }
int32_t IsDeviceConnected(void) { return number("IsDeviceConnected"); }
int32_t GetConnectedDeviceCount(void) { return number("GetConnectedDeviceCount"); }
int32_t ConnectDevice(const char* u, const char* t) { return number("ConnectDevice", args(textArg(u), textArg(t))); }
void ConnectDeviceAsync(const char* u, const char* t) { record("ConnectDeviceAsync", args(textArg(u), textArg(t))); }
void DisconnectDevice(void) { record("DisconnectDevice"); }
void DisconnectDeviceByUDID(const char* u) { record("DisconnectDeviceByUDID", args(textArg(u))); }

char* CheckPairingState(const char* u) { return text("CheckPairingState", args(textArg(u))); }
int32_t RequestPairing(const char* u) { return number("RequestPairing", args(textArg(u))); }
void CancelPairing(void) { record("CancelPairing"); }
int32_t DeletePairRecord(const char* u) { return number("DeletePairRecord", args(textArg(u))); }
int32_t ClearAllPairRecords(void) { return number("ClearAllPairRecords"); }

int32_t CheckDeveloperMode(const char* u) { return number("CheckDeveloperMode", args(textArg(u))); }
int32_t RevealDeveloperMode(const char* u) { return number("RevealDeveloperMode", args(textArg(u))); }
int32_t EnableDeveloperMode(const char* u, uint8_t post) {
    // The flag is recorded as a plain integer, so tests compare it with numbers like 1.
    return number("EnableDeveloperMode", args(textArg(u), int(post)));
}

int32_t SetLocation(double lat, double lng) { return number("SetLocation", args(lat, lng)); }
int32_t SetLocationForDevice(const char* u, double lat, double lng) {
    return number("SetLocationForDevice", args(textArg(u), lat, lng));
}
void SetLocationAsync(const char* u, double lat, double lng) { record("SetLocationAsync", args(textArg(u), lat, lng)); }
int32_t ResetLocation(void) { return number("ResetLocation"); }
int32_t ResetLocationForDevice(const char* u) { return number("ResetLocationForDevice", args(textArg(u))); }
void ResetLocationAsync(const char* u) { record("ResetLocationAsync", args(textArg(u))); }

int32_t StartTunnel(void) { return number("StartTunnel"); }
void StartTunnelAsync(void) { record("StartTunnelAsync"); }
void StopTunnel(void) { record("StopTunnel"); }
void StopTunnelAsync(void) { record("StopTunnelAsync"); }
int32_t IsTunnelRunning(void) { return number("IsTunnelRunning"); }
char* GetTunnelStatus(void) { return text("GetTunnelStatus"); }
int32_t IsRemotedPaused(void) { return number("IsRemotedPaused"); }
int32_t ResumeRemoted(void) { return number("ResumeRemoted"); }

int32_t StartWiFiDiscovery(int32_t seconds) { return number("StartWiFiDiscovery", args(seconds)); }
void StopWiFiDiscovery(void) { record("StopWiFiDiscovery"); }
int32_t IsWiFiDiscoveryRunning(void) { return number("IsWiFiDiscoveryRunning"); }
char* GetDiscoveredWiFiDevices(void) { return text("GetDiscoveredWiFiDevices"); }

}  // extern "C"
