// The USB Device library against the fake device on the wire
// (tests/fake_device/fake_device.py): what crossed usbmuxd and lockdownd, and
// the events the wizard sees.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "mobile_device.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the USB device library's C exports against a fake device process reached over a Unix
// socket, then checks both the events the library raises and what the fake wrote to its record
// file. Library callbacks land in one mutex-guarded vector that waitEvent scans from a given
// index, so each step counts events before acting and waits only for newer ones. FakeDevice forks
// the fake script, sets USBMUXD_SOCKET_ADDRESS to its socket, sends it commands through a pipe and
// rereads its JSON-lines record. The UsbLibrary fixture creates the fake before Initialize, and
// its TearDown calls Cleanup before the fake is killed.
std::string take(char* text) {
    std::string out = text ? text : "";
    FreeString(text);
    return out;
}

// Events from the library's threads.
struct Recorded {
    // Code as the library's callback passes it; the tests compare it with bare numbers whose
    // meaning shows only in their failure messages.
    int32_t code;
    // Parsed in no-throw mode, so callback text that is not JSON is stored as a discarded value
    // instead of throwing on the library's thread.
    json data;
};
// Guards events; the callback writes from library threads while the test thread reads.
std::mutex eventsMu;
// Notified after every push so a blocked waitEvent rescans.
std::condition_variable eventsCv;
// start clears it, so indexes only mean something within one start.
std::vector<Recorded> events;

// A null text is recorded as an empty object.
void onEvent(int32_t code, const char* text) {
    std::lock_guard lock(eventsMu);
    events.push_back({code, json::parse(text ? text : "{}", nullptr, false)});
    eventsCv.notify_all();
}

// Waits for the first event with `code` after index `from`; its index, or -1.
int waitEvent(int32_t code, std::size_t from = 0, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(eventsMu);
    int found = -1;
    // wait_for with a predicate checks once before sleeping, so an event already present is found
    // at once and a zero timeout turns the call into a single scan.
    eventsCv.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].code == code) return found = static_cast<int>(i), true;
        return false;
    });
    // Stays -1 when the timeout passes with no match.
    return found;
}

// A snapshot of every code so far; its size is the index callers pass as from, so later waits skip
// earlier events.
std::vector<int32_t> codes() {
    std::lock_guard lock(eventsMu);
    std::vector<int32_t> out;
    for (const auto& e : events) out.push_back(e.code);
    return out;
}

// at() throws on an index out of range, so a -1 reaching here fails the test instead of reading
// past the end.
json eventAt(int index) {
    std::lock_guard lock(eventsMu);
    return events.at(index).data;
}

// Owns one fake device process with its private directory, socket, record file and two pipes, all
// released in the destructor.
class FakeDevice {
public:
    explicit FakeDevice(std::vector<std::string> options) {
        // The pid plus a per-process counter keeps successive fakes apart, e.g. fake-device-4242-1
        // then fake-device-4242-2 when a test restarts.
        dir_ = fs::temp_directory_path() / ("fake-device-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        fs::create_directories(dir_);
        socket_ = (dir_ / "usbmuxd.sock").string();
        record_ = (dir_ / "record.jsonl").string();
        // The fake listens on socket_ and appends one JSON line to record_ per thing it receives;
        // test options follow.
        std::vector<std::string> args = {"python3", FAKE_DEVICE_SCRIPT, "--socket", socket_, "--record", record_};
        args.insert(args.end(), options.begin(), options.end());
        // in carries commands to the child's stdin; out carries its stdout back.
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        pid_ = ::fork();
        // In the child: wire the pipe ends to stdin and stdout, close the parent's ends, then exec
        // python3 on the script.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            // Reached only if exec failed; _Exit skips atexit handlers, so the forked copy does
            // not run the test framework's shutdown.
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // Lines written here reach the fake as commands such as attach and detach.
        control_ = in[1];
        output_ = out[0];  // kept open: the fake's later prints must not fail
        std::string line;
        char c;
        while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
        // Blocks until the fake's first line, so its socket exists before the library is pointed
        // at it; any other line, or end of file, fails the test.
        if (line != "ready") ADD_FAILURE() << "the fake device did not start";
        ::setenv("USBMUXD_SOCKET_ADDRESS", ("UNIX:" + socket_).c_str(), 1);
    }
    // Closing control_ ends the fake's input; SIGTERM and waitpid then reap it before its
    // directory, socket included, is removed.
    ~FakeDevice() {
        ::close(control_);
        ::close(output_);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // error_code overload, so a failed removal cannot throw out of a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void command(const std::string& line) {
        const std::string text = line + "\n";
        // One newline-ended line per command; a short write fails the test.
        ASSERT_EQ(::write(control_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Rereads the whole record on every call and skips lines that do not parse; an empty kind
    // returns every entry.
    std::vector<json> received(const std::string& kind = "") const {
        std::vector<json> out;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) {
            json entry = json::parse(line, nullptr, false);
            if (!entry.is_discarded() && (kind.empty() || entry["kind"] == kind)) out.push_back(entry);
        }
        return out;
    }

    // Waits until `pred` holds over what the fake received.
    bool waitReceived(const std::function<bool(const std::vector<json>&)>& pred, std::chrono::milliseconds timeout) const {
        // Polls every 50 ms, since nothing here signals when the record file changes.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred(received())) return true;
            std::this_thread::sleep_for(50ms);
        }
        // One last check after the deadline, so a condition that became true during the final
        // sleep still counts.
        return pred(received());
    }

    const fs::path& dir() const { return dir_; }

private:
    static inline int count_ = 0;
    fs::path dir_;
    std::string socket_, record_;
    pid_t pid_ = -1;
    int control_ = -1;
    int output_ = -1;
};

// UDID the fake reports; every test addresses the device by it.
constexpr const char* kUdid = "00008030-FAKE0000000000AA";

class UsbLibrary : public ::testing::Test {
protected:
    // Builds a fresh fake and clears recorded events each time, so a test may call TearDown and
    // start again with other options.
    void start(std::vector<std::string> options, const std::string& diskImages = "") {
        fake_ = std::make_unique<FakeDevice>(std::move(options));
        // An empty diskImages removes TERRAVO_DDI_DIR so a folder from an earlier start does not
        // carry over.
        if (diskImages.empty())
            ::unsetenv("TERRAVO_DDI_DIR");
        else
            ::setenv("TERRAVO_DDI_DIR", diskImages.c_str(), 1);
        {
            std::lock_guard lock(eventsMu);
            events.clear();
        }
        // Registered before Initialize; start then waits for code 0, the device:attached its
        // message names.
        RegisterDeviceEventCallback(onEvent);
        ASSERT_EQ(Initialize(), 0);
        ASSERT_GE(waitEvent(0), 0) << "no device:attached";
    }
    void TearDown() override {
        Cleanup();
        fake_.reset();
    }
    void connect() {
        // Events before this index belong to earlier steps.
        const std::size_t from = codes().size();
        ConnectDeviceAsync(kUdid, "USB");
        // Waits for code 21; if it never comes, the failure message shows the code 22 event from
        // the same window, found with zero-timeout scans.
        const int ok = waitEvent(21, from);
        ASSERT_GE(ok, 0) << "no connection:success; failed: " << (waitEvent(22, from, 0ms) >= 0 ? eventAt(waitEvent(22, from, 0ms)).dump() : "");
    }
    std::unique_ptr<FakeDevice> fake_;
};

// Listing must report name, type and version without pairing: the record may show no pair attempt
// and no StartSession request.
TEST_F(UsbLibrary, ListsWithoutAskingForTrustAndFollowsAttachAndDetach) {
    start({"--ios", "16.4"});
    const json list = json::parse(take(ListDevices()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["udid"], kUdid);
    EXPECT_EQ(list[0]["name"], "Test iPhone");
    EXPECT_EQ(list[0]["productType"], "iPhone14,2");
    EXPECT_EQ(list[0]["productVersion"], "16.4");
    EXPECT_EQ(list[0]["connectionType"], "USB");
    EXPECT_EQ(list[0]["isPaired"], false);
    EXPECT_EQ(list[0]["developerModeEnabled"], false);
    EXPECT_EQ(list[0]["isMocking"], false);
    // Listing an unpaired device must not raise its trust dialog nor open a session.
    EXPECT_TRUE(fake_->received("pair_attempt").empty());
    for (const json& r : fake_->received("lockdown")) EXPECT_NE(r["request"], "StartSession") << r;

    // Counting first makes the detach and re-attach found here new ones, not the attach from
    // start.
    const std::size_t from = codes().size();
    fake_->command("detach");
    const int detached = waitEvent(1, from);
    ASSERT_GE(detached, 0);
    EXPECT_EQ(eventAt(detached)["udid"], kUdid);
    EXPECT_EQ(take(ListDevices()), "[]");
    EXPECT_EQ(GetDeviceInfoByUDID(kUdid), nullptr);

    fake_->command("attach");
    EXPECT_GE(waitEvent(0, from), 0);
    // The async list answers with code 7, whose data is the device array.
    ListDevicesAsync();
    const int listed = waitEvent(7, from);
    ASSERT_GE(listed, 0);
    EXPECT_EQ(eventAt(listed).size(), 1u);
}

// A device may call itself anything: a name that is not UTF-8 is listed
// with U+FFFD in place of the bad bytes, and never costs the whole list.
TEST_F(UsbLibrary, NameThatIsNotUtf8IsListedReadable) {
    start({"--name-hex", "4f6464ff50686f6e65"});  // "Odd", a byte no UTF-8 text has, "Phone"
    const std::string text = take(ListDevices());
    const json list = json::parse(text, nullptr, false);
    ASSERT_TRUE(list.is_array()) << text;
    ASSERT_EQ(list.size(), 1u);
    // The same replacement holds on all three paths: ListDevices, GetDeviceInfoByUDID and the
    // async list event.
    EXPECT_EQ(list[0]["name"], "Odd\uFFFDPhone");
    EXPECT_EQ(json::parse(take(GetDeviceInfoByUDID(kUdid)))["name"], "Odd\uFFFDPhone");
    const std::size_t from = codes().size();
    ListDevicesAsync();
    const int listed = waitEvent(7, from);
    ASSERT_GE(listed, 0);
    EXPECT_EQ(eventAt(listed)[0]["name"], "Odd\uFFFDPhone");
}

TEST_F(UsbLibrary, PairsThroughPasscodeAndTrustDialog) {
    // With these options the fake turns down three attempts and accepts the fourth, as the
    // pair_attempt count below checks.
    start({"--passcode-attempts", "1", "--pending-attempts", "2"});
    EXPECT_EQ(json::parse(take(CheckPairingState(kUdid)))["isPaired"], false);
    ASSERT_EQ(RequestPairing(kUdid), 0);
    // Four attempts make eight RSA keys: seconds each on a loaded machine.
    const int paired = waitEvent(2, 0, 90s);
    ASSERT_GE(paired, 0) << "no device:paired";
    EXPECT_EQ(eventAt(paired)["udid"], kUdid);
    EXPECT_EQ(eventAt(paired)["isPaired"], true);

    // Codes 2 to 8 without 7, the list event, form the pairing sequence; repeated prompts must not
    // raise repeated events.
    std::vector<int32_t> seen;
    for (int32_t c : codes())
        if (c >= 2 && c <= 8 && c != 7) seen.push_back(c);
    EXPECT_EQ(seen, (std::vector<int32_t>{4, 6, 8, 2})) << "started, unlock, trust, paired; each once";
    EXPECT_EQ(fake_->received("pair_attempt").size(), 4u);
    // Only the accepted attempt saves a pair record.
    EXPECT_EQ(fake_->received("pair_record_saved").size(), 1u);
    EXPECT_EQ(json::parse(take(CheckPairingState(kUdid)))["isPaired"], true);
    EXPECT_EQ(RequestPairing(kUdid), 1) << "already paired";
}

TEST_F(UsbLibrary, PairingRefusedOrCancelled) {
    start({"--pair-answer", "deny"});
    ASSERT_EQ(RequestPairing(kUdid), 0);
    // A denial ends pairing with code 5, whose error carries the refusal text.
    const int failed = waitEvent(5, 0, 20s);
    ASSERT_GE(failed, 0);
    EXPECT_NE(eventAt(failed)["error"].get<std::string>().find("不信任"), std::string::npos);
    // Stops the library and the first fake before the second scenario starts.
    TearDown();

    start({"--pair-answer", "never"});
    ASSERT_EQ(RequestPairing(kUdid), 0);
    // With --pair-answer never the trust prompt, code 8, stays up until cancelled.
    ASSERT_GE(waitEvent(8, 0, 20s), 0);
    CancelPairing();
    std::this_thread::sleep_for(1500ms);  // an attempt under way may still end
    // Counted after the grace period and again 2.5 s later; any further attempt would raise the
    // count.
    const std::size_t attempts = fake_->received("pair_attempt").size();
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(fake_->received("pair_attempt").size(), attempts) << "no more attempts after cancelling";
    // Zero-timeout scans: cancelling must raise neither paired nor failed.
    EXPECT_LT(waitEvent(2, 0, 0ms), 0);
    EXPECT_LT(waitEvent(5, 0, 0ms), 0);
}

TEST_F(UsbLibrary, DeletesPairRecordsThroughUsbmuxd) {
    start({"--paired"});
    // Removes the record the fake holds for --paired; the second delete fails and leaves its
    // reason in GetLastPluginError.
    EXPECT_EQ(DeletePairRecord(kUdid), 0);
    EXPECT_NE(DeletePairRecord(kUdid), 0) << "no record left";
    EXPECT_NE(take(GetLastPluginError()).find("No pair record"), std::string::npos);
    EXPECT_EQ(ClearAllPairRecords(), 0);
}

TEST_F(UsbLibrary, DeveloperModeReadRevealedAndEnabledAcrossTheRestart) {
    start({"--paired", "--devmode-off"});
    // As asserted here, CheckDeveloperMode answers 0 when off, -1 for an unknown UDID, 1 when on
    // and -2 when unpaired.
    EXPECT_EQ(CheckDeveloperMode(kUdid), 0);
    EXPECT_EQ(CheckDeveloperMode("unknown"), -1);
    EXPECT_EQ(RevealDeveloperMode(kUdid), 0);
    const std::size_t from = codes().size();
    // Enabling restarts the device: a detach, then an attach, after which the library confirms.
    EXPECT_EQ(EnableDeveloperMode(kUdid, 1), 0);
    ASSERT_GE(waitEvent(1, from), 0) << "the device restarts";
    ASSERT_GE(waitEvent(0, from), 0);
    ASSERT_TRUE(fake_->waitReceived(
        [](const std::vector<json>& r) {
            std::vector<int> actions;
            for (const json& e : r)
                if (e["kind"] == "amfi") actions.push_back(e["action"]);
            // The fake logs each amfi action; reveal, enable and the confirm after the restart
            // must each appear once, in that order.
            return actions == std::vector<int>{0, 1, 2};
        },
        5s))
        << "reveal, enable, then confirm once back";
    EXPECT_EQ(CheckDeveloperMode(kUdid), 1);
    TearDown();

    start({"--paired", "--devmode-off", "--has-passcode"});
    // With a passcode set enabling fails, and code 9 is raised.
    EXPECT_NE(EnableDeveloperMode(kUdid, 1), 0);
    EXPECT_GE(waitEvent(9), 0) << "device:devmode_failed";
    TearDown();

    start({"--devmode-off"});
    EXPECT_EQ(CheckDeveloperMode(kUdid), -2) << "not paired";
}

TEST_F(UsbLibrary, UploadsAndMountsTheDiskImageForTheDeviceVersion) {
    const fs::path images = fs::temp_directory_path() / ("ddi-" + std::to_string(::getpid()));
    // Images are filed by version; the device reports 16.4.1 and the library must pick the 16.4
    // folder.
    fs::create_directories(images / "16.4");
    std::string image(300 * 1024, '\0');
    // Fixed seed, so the 300 KiB image holds the same bytes on every run.
    std::mt19937 rng(7);
    for (char& c : image) c = static_cast<char>(rng());
    const std::string signature = "\x01\x02signature\xff";
    std::ofstream(images / "16.4" / "DeveloperDiskImage.dmg", std::ios::binary) << image;
    std::ofstream(images / "16.4" / "DeveloperDiskImage.dmg.signature", std::ios::binary) << signature;

    start({"--paired", "--ios", "16.4.1", "--image-missing"}, images.string());
    connect();
    const std::vector<int32_t> all = codes();
    std::vector<int32_t> phases;
    // Keeps codes 20, 21 and 80 upward, collapsing runs of one code, so many progress events count
    // as one phase.
    for (int32_t c : all)
        if (c >= 80 || c == 20 || c == 21)
            if (phases.empty() || phases.back() != c) phases.push_back(c);
    EXPECT_EQ(phases, (std::vector<int32_t>{20, 80, 81, 82, 83, 21}));
    json lastProgress;
    // The last progress event must report 1.0, the whole image sent.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == 81) lastProgress = eventAt(static_cast<int>(i))["data"]["progress"];
    EXPECT_EQ(lastProgress, 1.0);

    const auto received = fake_->received("image_received");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["size"], image.size());
    // The fake hashes what it got; compare against the same file hashed by the system tool.
    FILE* p = ::popen(("sha256sum " + (images / "16.4" / "DeveloperDiskImage.dmg").string()).c_str(), "r");
    // 64 hex digits of SHA-256, plus room for a terminator.
    char hash[65] = {};
    ASSERT_EQ(std::fread(hash, 1, 64, p), 64u);
    ::pclose(p);
    EXPECT_EQ(received[0]["sha256"], std::string(hash));
    // The fake records the signature file's bytes as lowercase hex.
    EXPECT_EQ(received[0]["signature"], "01027369676e6174757265ff");
    const auto mounts = fake_->received("image_mount");
    ASSERT_EQ(mounts.size(), 1u);
    // The mount must carry the same signature as the upload.
    EXPECT_EQ(mounts[0]["signature"], received[0]["signature"]);
    EXPECT_EQ(mounts[0]["imageType"], "Developer");
    EXPECT_EQ(IsDeviceConnected(), 1);
    EXPECT_EQ(GetConnectedDeviceCount(), 1);
    fs::remove_all(images);
}

TEST_F(UsbLibrary, MissingDiskImageNamesTheVersionAndTheFolder) {
    const fs::path images = fs::temp_directory_path() / ("ddi-empty-" + std::to_string(::getpid()));
    fs::create_directories(images);
    // An empty folder: the connection fails before any upload, naming both the version and the
    // folder searched.
    start({"--paired", "--ios", "15.7", "--image-missing"}, images.string());
    ConnectDeviceAsync(kUdid, "USB");
    const int failed = waitEvent(22);
    ASSERT_GE(failed, 0);
    const std::string error = eventAt(failed)["error"];
    EXPECT_NE(error.find("15.7"), std::string::npos) << error;
    EXPECT_NE(error.find(images.string()), std::string::npos) << error;
    EXPECT_TRUE(fake_->received("image_received").empty());
    fs::remove_all(images);
}

TEST_F(UsbLibrary, LocationBytesForSetAndReset) {
    start({"--paired"});
    connect();
    struct Case {
        double lat, lng;
        const char* latText;
        const char* lngText;
    };
    // Most values print with eight decimals; when eight would not read back as the same double
    // more digits appear, e.g. 1e-9 as 0.000000001, while 0.1 stays 0.10000000.
    const Case cases[] = {
        {48.8566, 2.3522, "48.85660000", "2.35220000"},
        {-33.86785, -151.20732, "-33.86785000", "-151.20732000"},
        {0, 180, "0.00000000", "180.00000000"},
        {-90, -180, "-90.00000000", "-180.00000000"},
        {37.123456789012345, -122.98765432109876, "37.123456789012344", "-122.98765432109876"},
        {1e-9, 0.1, "0.000000001", "0.10000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(SetLocationForDevice(kUdid, c.lat, c.lng), 0);
    EXPECT_EQ(ResetLocationForDevice(kUdid), 0);
    // Waits for the reset record, sent after every set.
    ASSERT_TRUE(fake_->waitReceived(
        [](const std::vector<json>& r) {
            for (const json& e : r)
                if (e["kind"] == "location_reset") return true;
            return false;
        },
        5s));
    const auto sets = fake_->received("location_set");
    ASSERT_EQ(sets.size(), std::size(cases));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i]["lat"], cases[i].latText);
        EXPECT_EQ(sets[i]["lng"], cases[i].lngText);
        // The recorded text must parse back to the exact double sent.
        EXPECT_EQ(std::strtod(sets[i]["lat"].get<std::string>().c_str(), nullptr), cases[i].lat);
    }

    // Letting go of a mocked device puts it back on its real position.
    SetLocationAsync(kUdid, 1.5, 2.5);
    // Code 40 follows the async set, leaving the device mocked at the disconnect.
    ASSERT_GE(waitEvent(40), 0);
    DisconnectDeviceByUDID(kUdid);
    EXPECT_GE(waitEvent(23), 0);
    // The reset must be the last thing recorded, after the disconnect.
    EXPECT_TRUE(fake_->waitReceived(
        [](const std::vector<json>& r) { return !r.empty() && r.back()["kind"] == "location_reset"; }, 5s));
    EXPECT_NE(SetLocationForDevice(kUdid, 1, 2), 0) << "disconnected";
}

TEST_F(UsbLibrary, SlowDeviceGetsTheNewestPositionWithoutBlockingTheCaller) {
    start({"--paired", "--slow-ms", "500"});
    connect();
    auto slowest = std::chrono::nanoseconds::zero();
    // 100 positions 5 ms apart, about half a second in total, against a device taking 500 ms per
    // request.
    for (int i = 1; i <= 100; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        SetLocationAsync(kUdid, 10 + i / 1000.0, 20);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - t0);
        std::this_thread::sleep_for(5ms);
    }
    // Every SetLocationAsync returns in under 20 ms despite the slow device.
    EXPECT_LT(slowest, 20ms);
    ASSERT_TRUE(fake_->waitReceived(
        [](const std::vector<json>& r) {
            // The last position, i = 100, has lat 10 + 100/1000 = 10.1, recorded as 10.10000000.
            for (const json& e : r)
                if (e["kind"] == "location_set" && e["lat"] == "10.10000000") return true;
            return false;
        },
        20s))
        << "the newest position arrives";
    // Longer than one slow request, so a send still queued would show up.
    std::this_thread::sleep_for(700ms);
    const auto sets = fake_->received("location_set");
    // Fewer than 30 of the 100 reach the device: positions waiting behind a slow request are
    // replaced by newer ones.
    EXPECT_LT(sets.size(), 30u);
    EXPECT_EQ(sets.back()["lat"], "10.10000000");
}

TEST_F(UsbLibrary, Ios17IsListedButCannotConnect) {
    // iOS 17 is listed, but connecting fails with an error naming iOS 17 and a tunnel.
    start({"--paired", "--ios", "17.2"});
    EXPECT_EQ(json::parse(take(ListDevices())).size(), 1u);
    ConnectDeviceAsync(kUdid, "USB");
    const int failed = waitEvent(22);
    ASSERT_GE(failed, 0);
    EXPECT_NE(eventAt(failed)["error"].get<std::string>().find("iOS 17"), std::string::npos);
    EXPECT_NE(eventAt(failed)["error"].get<std::string>().find("tunnel"), std::string::npos);
}

// Real devices always ask for TLS on the session: pair for real (the device
// certificate comes from this pairing), then every session and the location
// service speak TLS with it.
TEST_F(UsbLibrary, SpeaksTlsWithThePairRecordsCertificates) {
    // No --paired: the pairing below yields the certificates every later session uses.
    start({"--tls"});
    ASSERT_EQ(RequestPairing(kUdid), 0);
    // Four attempts make eight RSA keys: seconds each on a loaded machine.
    const int paired = waitEvent(2, 0, 90s);
    ASSERT_GE(paired, 0);
    EXPECT_EQ(eventAt(paired)["developerModeEnabled"], true) << "read inside a TLS session";
    connect();
    EXPECT_EQ(SetLocationForDevice(kUdid, 51.5, -0.125), 0);
    ASSERT_TRUE(fake_->waitReceived(
        [](const std::vector<json>& r) { return !r.empty() && r.back()["kind"] == "location_set"; }, 5s));
    EXPECT_EQ(fake_->received("location_set").back()["lng"], "-0.12500000");
    // At least three TLS records, from the sessions and the location service.
    EXPECT_GE(fake_->received("tls").size(), 3u) << "sessions and the location service";
}

TEST(UsbLibraryWithoutUsbmuxd, AnswersAnEmptyListAndSaysWhy) {
    ::setenv("USBMUXD_SOCKET_ADDRESS", "UNIX:/nonexistent/usbmuxd.sock", 1);
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(take(ListDevices()), "[]");
    EXPECT_NE(take(GetLastPluginError()).find("usbmuxd"), std::string::npos);
    // Returns 0 yet leaves a reason saying discovery did not start.
    EXPECT_EQ(StartWiFiDiscovery(5), 0);
    EXPECT_NE(take(GetLastPluginError()).find("Wi-Fi discovery is not started"), std::string::npos);
    Cleanup();
}

}  // namespace
