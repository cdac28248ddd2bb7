/*
 * Keeps the process-wide table of attached devices and drives every device conversation behind the
 * C exports. usbmuxd events and list calls fill devices_ under mu_. Blocking work (reading facts,
 * connecting, pairing, raising events) runs on threads from spawn, tracked in jobs_ under jobsMu_
 * and joined by cleanup. Connecting checks the iOS version and Developer Mode, mounts the
 * developer disk image, then opens a LocationChannel that location calls write to. Per-device
 * epochs let a newer connect, disconnect or pairing request make older work drop its result.
 */
#include "usb_library.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <libimobiledevice/mobile_image_mounter.h>
#include <libimobiledevice/property_list_service.h>
#include <usbmuxd.h>

#include "disk_image.hpp"
#include "lockdown.hpp"

namespace deviceusb {
namespace {

using namespace devicecommon;
using nlohmann::json;

constexpr const char* kUsb = "USB";
constexpr const char* kNetwork = "Network";
constexpr const char* kAmfiDomain = "com.apple.security.mac.amfi";
constexpr const char* kNoUsbmuxd =
    "usbmuxd is not running: install the usbmuxd package (it starts when an iPhone or iPad is plugged in), "
    "or start it with: sudo systemctl start usbmuxd";
constexpr const char* kIos17 =
    "iOS 17 and later need a tunnel to the device for location simulation, which this version does not have on "
    "Linux; devices up to iOS 16 work";
constexpr const char* kNoWiFi =
    "Wi-Fi discovery is not started: usbmuxd on Linux does not find devices on the network; connect the device "
    "with a USB cable";
constexpr const char* kNoTunnel = "This version has no tunnel to iOS 17 and later on Linux";
constexpr const char* kNotConnected = "Device is not connected";
// Pairing retries every second and gives up after two minutes. kServiceAnswerMs bounds the wait
// for the Developer Mode service's reply to 10 s.
constexpr int kPairingRetryMs = 1000;
constexpr int kPairingGiveUpMs = 120000;
constexpr unsigned kServiceAnswerMs = 10000;

// atoi reads the leading number, so "16.4.1" gives 16. An empty or non-numeric version gives 0,
// which counts as older than 16.
int majorVersion(const std::string& version) { return std::atoi(version.c_str()); }

std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both read as absent.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

void onUsbmuxEvent(const idevice_event_t* event, void* user) {
    // Runs on libimobiledevice's event thread; `user` is the UsbLibrary that initialize passed to
    // idevice_event_subscribe.
    if (!event || !event->udid) return;
    static_cast<UsbLibrary*>(user)->onDeviceEvent(event->event, event->udid, event->conn_type == CONNECTION_NETWORK);
}

bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reads the whole file into memory; the image is uploaded from this copy.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A service started through the session, with its descriptor freed.
struct ServicePort {
    uint16_t port = 0;
    bool ssl = false;
};
std::optional<ServicePort> startService(lockdownd_client_t client, const char* name, std::string& error) {
    lockdownd_service_descriptor_t service = nullptr;
    const lockdownd_error_t e = lockdownd_start_service(client, name, &service);
    // A success code without a descriptor is also treated as failure.
    if (e != LOCKDOWN_E_SUCCESS || !service) {
        error = std::string("The device did not start ") + name + ": " + lockdownReason(e);
        return std::nullopt;
    }
    // Copies the port and SSL flag out, so the descriptor is freed here and the caller holds no
    // library object.
    ServicePort out{service->port, service->ssl_enabled != 0};
    lockdownd_service_descriptor_free(service);
    return out;
}

}  // namespace

UsbLibrary& UsbLibrary::instance() {
    // A function-local static is created once, on first use, even when threads race to it.
    static UsbLibrary library;
    return library;
}

// --- plumbing ------------------------------------------------------------

void UsbLibrary::raise(const Events& events) {
    // The callback is loaded once, so every event in this batch goes to the same callback even if
    // another is registered meanwhile.
    MobileDeviceEventCallback cb = callback_.load();
    for (const Event& e : events) sendEvent(cb, e.code, e.data);
}

int32_t UsbLibrary::failure(std::string reason) {
    // Logs before taking mu_, because libraryLog locks mu_ itself.
    libraryLog(reason);
    std::lock_guard lock(mu_);
    lastError_ = std::move(reason);
    return -1;
}

void UsbLibrary::libraryLog(const std::string& line) {
    std::string dir;
    {
        std::lock_guard lock(mu_);
        // Copies the folder under mu_ and writes the file outside it, so file I/O never holds the
        // lock.
        dir = logDir_;
    }
    // With no log folder set, log lines are dropped.
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(std::filesystem::path(dir) / "mobile_device.log", std::ios::app);
    if (out) out << line << "\n";
}

void UsbLibrary::spawn(std::function<void()> job) {
    std::lock_guard lock(jobsMu_);
    // Once cleanup has set stopping_, jobs are dropped, so nothing starts that cleanup would not
    // join.
    if (stopping_) return;
    // Finished threads are joined on each spawn, so jobs_ holds only running threads or threads
    // not yet reaped.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    jobs_.push_back({std::thread([job = std::move(job), done] {
                         // Exceptions from a job are swallowed, so the thread always marks itself
                         // done.
                         try {
                             job();
                         } catch (...) {
                         }
                         done->store(true);
                     }),
                     done});
}

bool UsbLibrary::pause(int ms) {
    std::unique_lock lock(jobsMu_);
    // Sleeps up to ms and wakes early when cleanup sets stopping_; it returns false in that case
    // so that loops end.
    return !jobsWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

UsbLibrary::Device* UsbLibrary::find(const std::string& udid) {
    auto it = devices_.find(udid);
    return it == devices_.end() ? nullptr : &it->second;
}

// The device connected most recently wins. With none connected, the first device iteration meets
// whose facts were read wins; otherwise the result is null.
UsbLibrary::Device* UsbLibrary::current() {
    Device* best = nullptr;
    for (auto& [udid, d] : devices_)
        if (!d.connectedVia.empty() && (!best || d.connectedOrder > best->connectedOrder)) best = &d;
    if (best) return best;
    for (auto& [udid, d] : devices_)
        if (d.infoRead) return &d;
    return nullptr;
}

bool UsbLibrary::network(const Device& d, const std::string& connectionType) {
    if (connectionType == kNetwork) return true;
    if (connectionType == kUsb) return false;
    // An explicit type decides. Otherwise a device seen over USB counts as USB, and one with no
    // USB link counts as network.
    return !d.connectionTypes.count(kUsb);
}

json UsbLibrary::record(const Device& d, const std::string& connectionType) const {
    return deviceRecord({d.udid, d.name, d.productType, d.productVersion, connectionType, d.paired, d.developerMode,
                         d.mocking});
}

json UsbLibrary::records() {
    json list = json::array();
    for (const auto& [udid, d] : devices_) {
        // Devices whose facts were never read are left out. A device seen over both links gives
        // two records, USB first.
        if (!d.infoRead) continue;
        for (const char* type : {kUsb, kNetwork})
            if (d.connectionTypes.count(type)) list.push_back(record(d, type));
    }
    return list;
}

// --- life cycle ----------------------------------------------------------

int32_t UsbLibrary::setLogDir(const char* directory) {
    if (!directory || !*directory) return failure("Log folder is empty");
    std::error_code ec;
    // A path that exists as a file is refused. A missing path is accepted and created at the first
    // log line.
    if (std::filesystem::exists(directory, ec) && !std::filesystem::is_directory(directory, ec))
        return failure(std::string("Log folder '") + directory + "' is not a folder");
    std::lock_guard lock(mu_);
    logDir_ = directory;
    return 0;
}

int32_t UsbLibrary::initialize() {
    {
        std::lock_guard lock(mu_);
        // A second initialize does nothing until cleanup clears initialized_.
        if (initialized_) return 0;
        initialized_ = true;
        // The disk image folder is read once, from an environment variable. If it is unset,
        // findDiskImage reports that no folder is set.
        diskImageFolder_ = environment("TERRAVO_DDI_DIR").value_or("");
        lastError_.clear();
    }
    {
        std::lock_guard lock(jobsMu_);
        // Cleared so that spawn accepts jobs again after an earlier cleanup.
        stopping_ = false;
    }
    // TLS writes to a device that has just gone (unplugged, restarting) raise
    // SIGPIPE, which by default ends the whole app. Leave a handler the
    // program set on purpose alone.
    struct sigaction current{};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    // libusbmuxd keeps trying to reach usbmuxd, so a daemon started later is found.
    const bool subscribed = idevice_event_subscribe(onUsbmuxEvent, this) == IDEVICE_E_SUCCESS;
    std::lock_guard lock(mu_);
    // A failed subscription is not reported: listing still works through usbmuxList, but attach
    // and detach events do not arrive, and cleanup does not unsubscribe.
    subscribed_ = subscribed;
    return 0;
}

void UsbLibrary::cleanup() {
    bool subscribed;
    {
        std::lock_guard lock(mu_);
        // Clearing initialized_ first stops addDevice and the other calls that check it from
        // updating the table.
        if (!initialized_) return;
        initialized_ = false;
        subscribed = subscribed_;
        subscribed_ = false;
    }
    // Outside the lock: the event thread may be waiting for it.
    if (subscribed) idevice_event_unsubscribe();
    std::list<Job> jobs;
    {
        std::lock_guard lock(jobsMu_);
        // stopping_ is set and the job list taken under one lock, so no job can be added that this
        // cleanup would miss.
        stopping_ = true;
        jobs.swap(jobs_);
    }
    // Wakes pairing loops that are sleeping in pause.
    jobsWake_.notify_all();
    std::vector<std::shared_ptr<LocationChannel>> channels;
    {
        std::lock_guard lock(mu_);
        for (auto& [udid, d] : devices_)
            if (d.location) channels.push_back(std::move(d.location));
        for (auto& c : closing_) channels.push_back(std::move(c));
        closing_.clear();
    }
    for (auto& c : channels) c->stop();
    // Jobs are joined before the tables are cleared, so no job touches a device record while it is
    // erased.
    for (Job& job : jobs) job.thread.join();
    // Dropping the last references here joins each channel's worker.
    channels.clear();
    std::lock_guard lock(mu_);
    devices_.clear();
    seen_.clear();
    confirmOnReturn_.clear();
}

void UsbLibrary::registerCallback(MobileDeviceEventCallback callback) { callback_.store(callback); }

std::string UsbLibrary::lastError() {
    std::lock_guard lock(mu_);
    return lastError_;
}

// --- devices -------------------------------------------------------------

void UsbLibrary::onDeviceEvent(int event, const std::string& udid, bool network) {
    // Adding a device reads facts from it, which blocks, so that runs on a job. Removal only edits
    // the table, so it runs on the event thread.
    if (event == IDEVICE_DEVICE_ADD)
        spawn([this, udid, network] { addDevice(udid, network); });
    else if (event == IDEVICE_DEVICE_REMOVE)
        removeDevice(udid, network);
}

// Reads name, type and version without a session, then pairing and Developer Mode with one. Each
// failed step returns what was read so far, so an empty productVersion marks a device that did not
// answer.
UsbLibrary::Facts UsbLibrary::readFacts(const std::string& udid, bool network) {
    Facts facts;
    Failure f;
    DeviceHandle device = openDevice(udid, network, f);
    if (!device) return facts;
    {
        LockdownHandle client = openLockdown(device.get(), f);
        if (!client) return facts;
        facts.name = stringValue(client.get(), nullptr, "DeviceName").value_or("");
        facts.productType = stringValue(client.get(), nullptr, "ProductType").value_or("");
        facts.productVersion = stringValue(client.get(), nullptr, "ProductVersion").value_or("");
    }
    // No stored record means unpaired: paired stays false and no session is tried.
    if (!readPairRecord(udid)) return facts;
    LockdownHandle session = openSession(device.get(), udid, f);
    if (!session) {
        // A record the device has forgotten is no pairing; any other failure keeps the record's word.
        facts.paired = f.code != LOCKDOWN_E_INVALID_HOST_ID;
        return facts;
    }
    facts.paired = true;
    // Before 16 there is no Developer Mode switch, so such devices count as on; "15.7" gives major
    // 15.
    const bool before16 = majorVersion(facts.productVersion) < 16;
    facts.developerMode = before16 || boolValue(session.get(), kAmfiDomain, "DeveloperModeStatus").value_or(false);
    return facts;
}

void UsbLibrary::applyFacts(Device& d, const Facts& facts) {
    // A device that did not answer yet (just plugged in) is read again at the next list.
    if (facts.productVersion.empty()) return;
    d.name = facts.name;
    d.productType = facts.productType;
    d.productVersion = facts.productVersion;
    d.paired = facts.paired;
    d.developerMode = facts.developerMode;
    d.infoRead = true;
}

void UsbLibrary::addDevice(const std::string& udid, bool network) {
    const Facts facts = readFacts(udid, network);
    Events events;
    bool confirm = false;
    {
        std::lock_guard lock(mu_);
        // cleanup may have run while the facts were read, and then the result is dropped.
        if (!initialized_) return;
        Device& d = devices_[udid];
        // Attached is raised only for the first link; a second link to the same device adds no
        // event.
        const bool isNew = d.connectionTypes.empty();
        d.udid = udid;
        d.connectionTypes.insert(network ? kNetwork : kUsb);
        applyFacts(d, facts);
        seen_.insert(udid);
        // erase returns how many were removed, so the confirmation runs once per enable request.
        confirm = confirmOnReturn_.erase(udid) > 0;
        if (isNew) events.push_back({Attached, {{"udid", udid}}});
    }
    raise(events);
    // Developer Mode switched on with postRestart asks to be confirmed once the device is back.
    if (confirm) {
        // Runs on this job's thread after the events are raised and outside mu_, as amfiAction
        // blocks on the device.
        const std::string error = amfiAction(udid, network, 2);
        if (!error.empty()) libraryLog("Confirming Developer Mode failed: " + error);
    }
}

void UsbLibrary::removeDevice(const std::string& udid, bool network) {
    Events events;
    std::shared_ptr<LocationChannel> channel;
    {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        if (!d) return;
        d->connectionTypes.erase(network ? kNetwork : kUsb);
        // While another link remains, only a connection made over the lost link is ended, and the
        // record stays.
        if (!d->connectionTypes.empty()) {
            if (d->connectedVia == (network ? kNetwork : kUsb)) endConnection(*d, events);
        } else {
            // When the last link goes, the record is erased. ConnectionDisconnected comes first if
            // the device was connected, then Detached.
            if (!d->connectedVia.empty()) events.push_back({ConnectionDisconnected, {{"udid", udid}}});
            channel = std::move(d->location);
            devices_.erase(udid);
            events.push_back({Detached, {{"udid", udid}}});
        }
    }
    if (channel) {
        // Stopped now so a write in progress fails fast. The last reference is dropped on a job,
        // so the event thread does not wait for the worker to be joined.
        channel->stop();
        spawn([channel = std::move(channel)]() mutable { channel.reset(); });
    }
    raise(events);
}

std::optional<std::vector<UsbLibrary::ListedDevice>> UsbLibrary::usbmuxList(std::string& reason) {
    idevice_info_t* list = nullptr;
    int count = 0;
    if (idevice_get_device_list_extended(&list, &count) != IDEVICE_E_SUCCESS) {
        // Any failure of the list call is reported as usbmuxd not running.
        reason = kNoUsbmuxd;
        return std::nullopt;
    }
    std::vector<ListedDevice> out;
    for (int i = 0; i < count; ++i)
        if (list[i] && list[i]->udid) out.push_back({list[i]->udid, list[i]->conn_type == CONNECTION_NETWORK});
    idevice_device_list_extended_free(list);
    return out;
}

json UsbLibrary::refreshAndRecord(std::string& reason) {
    auto listed = usbmuxList(reason);
    if (!listed) return json::array();
    for (const ListedDevice& l : *listed) {
        bool known;
        {
            std::lock_guard lock(mu_);
            Device* d = find(l.udid);
            // A device whose facts were already read over this link is not asked again. Others are
            // read outside mu_, since reading blocks.
            known = d && d->infoRead && d->connectionTypes.count(l.network ? kNetwork : kUsb);
        }
        if (known) continue;
        const Facts facts = readFacts(l.udid, l.network);
        std::lock_guard lock(mu_);
        Device& d = devices_[l.udid];
        d.udid = l.udid;
        d.connectionTypes.insert(l.network ? kNetwork : kUsb);
        // Another thread may have read the facts meanwhile; those are kept.
        if (!d.infoRead) applyFacts(d, facts);
        seen_.insert(l.udid);
    }
    std::lock_guard lock(mu_);
    json list = json::array();
    // Only devices in this listing are returned, one record per listed link.
    for (const ListedDevice& l : *listed) {
        Device* d = find(l.udid);
        if (d && d->infoRead) list.push_back(record(*d, l.network ? kNetwork : kUsb));
    }
    std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
        // Sorted by udid; within one udid the USB record comes before the network one.
        return a["udid"] != b["udid"] ? a["udid"] < b["udid"] : a["connectionType"] == kUsb && b["connectionType"] != kUsb;
    });
    return list;
}

std::string UsbLibrary::listDevices() {
    std::string reason;
    json list = refreshAndRecord(reason);
    // A usbmuxd failure still returns an empty list as text, with the reason kept for lastError.
    if (!reason.empty()) failure(reason);
    return jsonText(list);
}

void UsbLibrary::listDevicesAsync() {
    {
        std::lock_guard lock(mu_);
        if (!initialized_) {
            lastError_ = kNotInitialized;
            return;
        }
    }
    spawn([this] {
        std::string reason;
        json list = refreshAndRecord(reason);
        // ListUpdated is raised even when listing failed, then carrying an empty list, followed by
        // PluginError with the reason.
        Events events{{ListUpdated, list}};
        if (!reason.empty()) {
            failure(reason);
            events.push_back({PluginError, {{"error", reason}}});
        }
        raise(events);
    });
}

std::optional<std::string> UsbLibrary::currentDeviceInfo() {
    std::lock_guard lock(mu_);
    Device* d = current();
    if (!d || d->connectionTypes.empty()) return std::nullopt;
    // A connected device reports the type it is connected by; otherwise the last type in
    // connectionTypes' order is used.
    return jsonText(record(*d, d->connectedVia.empty() ? *d->connectionTypes.rbegin() : d->connectedVia));
}

std::optional<std::string> UsbLibrary::deviceInfo(const std::string& udid) {
    std::lock_guard lock(mu_);
    Device* d = find(udid);
    if (!d || !d->infoRead || d->connectionTypes.empty()) return std::nullopt;
    return jsonText(record(*d, d->connectedVia.empty() ? *d->connectionTypes.rbegin() : d->connectedVia));
}

bool UsbLibrary::isCurrentDeviceConnected() {
    std::lock_guard lock(mu_);
    Device* d = current();
    return d && !d->connectedVia.empty();
}

int32_t UsbLibrary::connectedDeviceCount() {
    std::lock_guard lock(mu_);
    // Counts devices with an open connection, not devices that are merely attached.
    return static_cast<int32_t>(
        std::count_if(devices_.begin(), devices_.end(), [](const auto& e) { return !e.second.connectedVia.empty(); }));
}

// --- connecting ----------------------------------------------------------

std::string UsbLibrary::mountDiskImage(const std::string& udid, bool network, const std::string& version,
                                       const std::function<void(int32_t, json)>& phase) {
    Failure f;
    DeviceHandle device = openDevice(udid, network, f);
    if (!device) return f.message;
    LockdownHandle session = openSession(device.get(), udid, f);
    if (!session) return f.message;
    lockdownd_service_descriptor_t service = nullptr;
    // The mounter service is started through a session, which is released as soon as the mounter
    // client exists.
    const lockdownd_error_t e = lockdownd_start_service(session.get(), "com.apple.mobile.mobile_image_mounter", &service);
    if (e != LOCKDOWN_E_SUCCESS || !service) return "The device did not start its image mounter: " + lockdownReason(e);
    mobile_image_mounter_client_t mounter = nullptr;
    const auto created = mobile_image_mounter_new(device.get(), service, &mounter);
    lockdownd_service_descriptor_free(service);
    session.reset();
    if (created != MOBILE_IMAGE_MOUNTER_E_SUCCESS) return "Cannot talk to the device's image mounter";
    // From here on, every return path hangs up and then frees the mounter client.
    std::unique_ptr<mobile_image_mounter_client_private, void (*)(mobile_image_mounter_client_t)> owner(
        mounter, [](mobile_image_mounter_client_t m) {
            mobile_image_mounter_hangup(m);
            mobile_image_mounter_free(m);
        });

    plist_t lookup = nullptr;
    if (mobile_image_mounter_lookup_image(mounter, "Developer", &lookup) != MOBILE_IMAGE_MOUNTER_E_SUCCESS)
        return "The device did not say whether a developer disk image is mounted";
    PlistHandle lookupOwner(lookup);
    // If an image is already mounted, nothing is uploaded and the caller gets DiskImageReady at
    // once.
    if (imageMounted(lookup)) {
        phase(DiskImageReady, {{"udid", udid}});
        return {};
    }

    std::string folder;
    {
        std::lock_guard lock(mu_);
        folder = diskImageFolder_;
    }
    const DiskImageLookup files = findDiskImage(folder, version);
    if (!files.files) return files.missing;
    std::string signature, image;
    // Signature and image are read into memory in full before anything is sent.
    if (!readFile(files.files->signature, signature) || !readFile(files.files->image, image))
        return "Cannot read the developer disk image in " + files.files->image.parent_path().string();

    // State that the upload callback reaches through its void pointer; it points at locals that
    // outlive the upload call.
    struct Upload {
        const std::string* image;
        std::size_t offset = 0;
        int reported = -1;
        const std::function<void(int32_t, json)>* phase;
        const std::string* udid;
    } upload{&image, 0, -1, &phase, &udid};
    auto feed = [](void* buffer, size_t length, void* user) -> ssize_t {
        auto* u = static_cast<Upload*>(user);
        // Never copies past the end of the image; once offset reaches the size, n is 0.
        const std::size_t n = std::min(length, u->image->size() - u->offset);
        std::memcpy(buffer, u->image->data() + u->offset, n);
        u->offset += n;
        // -1 / 5 is 0 in C++, so 0 to 4 % report nothing, and the 0 % phase is sent before the
        // upload. For a 1000-byte image fed 64 bytes at a time, 64 bytes gives 6 % (step 1) and
        // 128 gives 12 % (step 2); both are reported.
        const int percent = u->image->empty() ? 100 : static_cast<int>(u->offset * 100 / u->image->size());
        if (percent / 5 != u->reported / 5) {  // every 5 %
            u->reported = percent;
            (*u->phase)(DiskImageDownloading, {{"udid", *u->udid}, {"data", {{"progress", percent / 100.0}}}});
        }
        return static_cast<ssize_t>(n);
    };
    phase(DiskImageDownloading, {{"udid", udid}, {"data", {{"progress", 0.0}}}});
    // The image size is declared up front, and feed then supplies the bytes in pieces.
    if (mobile_image_mounter_upload_image(mounter, "Developer", image.size(), signature.data(),
                                          static_cast<uint16_t>(signature.size()), feed,
                                          &upload) != MOBILE_IMAGE_MOUNTER_E_SUCCESS)
        return "Uploading the developer disk image to the device failed";

    phase(DiskImageMounting, {{"udid", udid}});
    plist_t result = nullptr;
    const auto mountedNow = mobile_image_mounter_mount_image(
        mounter, "/private/var/mobile/Media/PublicStaging/staging.dimage", signature.data(),
        static_cast<uint16_t>(signature.size()), "Developer", &result);
    PlistHandle resultOwner(result);
    // The result's Status is checked first, so the device's own error text is used even when the
    // call also failed.
    const std::string refused = mountRefusal(result);
    if (!refused.empty()) return refused;
    if (mountedNow != MOBILE_IMAGE_MOUNTER_E_SUCCESS) return "The device refused the developer disk image";
    phase(DiskImageReady, {{"udid", udid}});
    return {};
}

std::string UsbLibrary::connectSteps(const std::string& udid, const std::string& connectionType, std::uint64_t epoch,
                                     const std::function<void(int32_t, json)>& phase) {
    std::string version, type = connectionType;
    bool net;
    {
        std::lock_guard lock(mu_);
        if (!initialized_) return kNotInitialized;
        Device* d = find(udid);
        if (!d || !d->infoRead) return kDeviceNotFound;
        // With no type given, USB is used when the device has it, else network.
        if (type.empty()) type = d->connectionTypes.count(kUsb) ? kUsb : kNetwork;
        if (!d->connectionTypes.count(type)) return "Device is not reachable over " + type;
        version = d->productVersion;
        net = type == kNetwork;
    }
    const int major = majorVersion(version);
    // iOS 17 and later stop here with a message, before any contact with the device.
    if (major >= 17) return kIos17;

    Failure f;
    {
        // The device and session live only in this block, so both are closed before mountDiskImage
        // opens its own.
        DeviceHandle device = openDevice(udid, net, f);
        if (!device) return f.message;
        LockdownHandle session = openSession(device.get(), udid, f);
        if (!session) return f.message;
        // From 16 on, Developer Mode must be on; a missing or non-boolean answer counts as off.
        if (major >= 16 && !boolValue(session.get(), kAmfiDomain, "DeveloperModeStatus").value_or(false))
            return kDeveloperModeOff;
    }

    phase(DiskImageChecking, {{"udid", udid}});
    if (std::string error = mountDiskImage(udid, net, version, phase); !error.empty()) return error;

    // Called by the channel for its first connection and for each reconnect. It starts the
    // location service anew each time, and the device it returns must stay alive as long as the
    // connection.
    auto opener = [udid, net](std::string& error) -> LocationChannel::Opened {
        Failure f;
        DeviceHandle device = openDevice(udid, net, f);
        if (!device) {
            error = f.message;
            return {};
        }
        std::optional<ServicePort> port;
        {
            LockdownHandle session = openSession(device.get(), udid, f);
            if (!session) {
                error = f.message;
                return {};
            }
            // The session ends with this block; only the port and SSL flag are needed after it.
            port = startService(session.get(), "com.apple.dt.simulatelocation", error);
        }
        if (!port) return {};
        idevice_connection_t connection = nullptr;
        if (idevice_connect(device.get(), port->port, &connection) != IDEVICE_E_SUCCESS) {
            error = "Cannot connect to the device's location service";
            return {};
        }
        if (port->ssl && idevice_connection_enable_ssl(connection) != IDEVICE_E_SUCCESS) {
            // On SSL failure the connection is closed here, because the channel never receives it.
            idevice_disconnect(connection);
            error = "The location service's encrypted connection failed";
            return {};
        }
        return {std::move(device), connection};
    };
    auto channel = std::make_shared<LocationChannel>(
        opener, [this, udid](const Position& p, const std::string& error) { onLocationWritten(udid, p, error); });
    std::string error;
    // Opened before the device record is touched, so a failure leaves the device as it was.
    if (!channel->open(error)) return error;

    std::shared_ptr<LocationChannel> previous;
    {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        if (!d || !d->connectionTypes.count(type)) return kDeviceNotFound;
        // A newer connect or a disconnect raised connectEpoch meanwhile, so this channel is
        // dropped and the newer request wins.
        if (d->connectEpoch != epoch) return "Connection abandoned";
        previous = std::move(d->location);
        d->location = channel;
        d->connectedVia = type;
        d->connectedOrder = ++connectCounter_;
        // Connecting required a session and Developer Mode, so both flags are known to be true
        // here.
        d->paired = true;
        d->developerMode = true;
    }
    // A channel left from an earlier connection is stopped outside mu_.
    if (previous) previous->stop();
    return {};
}

int32_t UsbLibrary::connect(const std::string& udid, const std::string& connectionType) {
    std::uint64_t epoch = 0;
    {
        std::lock_guard lock(mu_);
        // An unknown udid keeps epoch 0, and connectSteps then fails with kDeviceNotFound before
        // the epoch is used.
        if (Device* d = find(udid)) epoch = ++d->connectEpoch;
    }
    const std::string error = connectSteps(udid, connectionType, epoch, [](int32_t, json) {});
    return error.empty() ? 0 : failure(error);
}

void UsbLibrary::connectAsync(const std::string& udid, const std::string& connectionType) {
    std::uint64_t epoch = 0;
    {
        std::lock_guard lock(mu_);
        if (!initialized_) {
            lastError_ = kNotInitialized;
            return;
        }
        if (Device* d = find(udid)) epoch = ++d->connectEpoch;
    }
    spawn([this, udid, connectionType, epoch] {
        const json ids = {{"udid", udid}, {"connectionType", connectionType}};
        raise(ConnectionStarted, ids);
        // Phase events are raised only while this attempt is still the latest one for the device.
        auto stillCurrent = [this, &udid, epoch] {
            std::lock_guard lock(mu_);
            Device* d = find(udid);
            return d && d->connectEpoch == epoch;
        };
        const std::string error = connectSteps(udid, connectionType, epoch, [&](int32_t code, json data) {
            if (stillCurrent()) raise(code, std::move(data));
        });
        if (!error.empty()) {
            libraryLog("Connecting " + udid + " failed: " + error);
            // An attempt superseded by a newer one ends quietly; every other error raises
            // ConnectionFailed.
            if (!stillCurrent() && error == "Connection abandoned") return;
            json data = ids;
            data["error"] = error;
            raise(ConnectionFailed, data);
            return;
        }
        raise(ConnectionSuccess, ids);
    });
}

void UsbLibrary::endConnection(Device& d, Events& events) {
    ++d.connectEpoch;  // also abandons a connection still in progress
    if (d.connectedVia.empty()) return;
    if (d.location) {
        // The device goes back to its real position when we let go of it.
        d.location->finish(d.mocking ? std::optional<Position>(Position{}) : std::nullopt);
        // The channel is parked in closing_ until it is idle, so its final writes, such as the
        // reset when mocking, still go out.
        closing_.push_back(std::move(d.location));
    }
    d.connectedVia.clear();
    d.mocking = false;
    events.push_back({ConnectionDisconnected, {{"udid", d.udid}}});
}

void UsbLibrary::disconnectCurrent() {
    if (std::string udid = currentUdid(); !udid.empty()) disconnect(udid);
}

void UsbLibrary::disconnect(const std::string& udid) {
    Events events;
    std::vector<std::shared_ptr<LocationChannel>> finished;
    {
        std::lock_guard lock(mu_);
        if (Device* d = find(udid)) endConnection(*d, events);
        // Channels whose worker has drained are taken out here and released on a job, so their
        // threads are joined away from the caller.
        for (auto it = closing_.begin(); it != closing_.end();) {
            if ((*it)->idle()) {
                finished.push_back(std::move(*it));
                it = closing_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Events come from the library's threads, never the caller's.
    spawn([this, events, finished = std::move(finished)]() mutable {
        // Releasing the drained channels here joins their workers on this job thread.
        finished.clear();
        raise(events);
    });
}

// --- pairing -------------------------------------------------------------

std::string UsbLibrary::pairingState(const std::string& udid) {
    bool attached;
    {
        std::lock_guard lock(mu_);
        attached = find(udid) != nullptr;
    }
    // isPaired reflects only whether usbmuxd holds a record, not whether the device still accepts
    // it.
    const bool paired = readPairRecord(udid) != nullptr;
    return jsonText(json{{"udid", udid}, {"isPaired", paired}, {"attached", attached}});
}

int32_t UsbLibrary::requestPairing(const std::string& udid) {
    std::uint64_t epoch;
    bool net;
    {
        std::lock_guard lock(mu_);
        if (!initialized_) {
            lastError_ = kNotInitialized;
            return -1;
        }
        Device* d = find(udid);
        if (!d) {
            lastError_ = kDeviceNotFound;
            // The failure is also raised as an event, from a job thread.
            spawn([this, udid] { raise(PairingFailed, {{"udid", udid}, {"error", kDeviceNotFound}}); });
            return -1;
        }
        // A new epoch ends any pairing loop still running for this device.
        epoch = ++d->pairingEpoch;
        net = network(*d, "");
    }
    // Already trusted: a session opens on the stored record.
    bool trusted = false;
    // The trust check runs on the caller's thread and blocks on the device.
    if (readPairRecord(udid)) {
        Failure f;
        if (DeviceHandle device = openDevice(udid, net, f)) trusted = openSession(device.get(), udid, f) != nullptr;
    }
    if (trusted) {
        spawn([this, udid, net] { announcePaired(udid, net); });
        // Returns 1 when the device already trusts this computer, 0 when a pairing loop started,
        // and -1 on error.
        return 1;
    }
    spawn([this, udid, net, epoch] { pairingLoop(udid, net, epoch); });
    return 0;
}

// device:paired carries the fresh record, Developer Mode read in the new session.
void UsbLibrary::announcePaired(const std::string& udid, bool net) {
    const Facts facts = readFacts(udid, net);
    json rec;
    {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        if (!d) return;
        d->paired = true;
        d->developerMode = facts.developerMode;
        rec = record(*d, *d->connectionTypes.rbegin());
    }
    raise(Paired, rec);
}

void UsbLibrary::pairingLoop(const std::string& udid, bool net, std::uint64_t epoch) {
    auto current = [this, &udid, epoch] {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        // The loop stops without an event when cleanup ran, the device left, or a newer request or
        // cancelPairing raised pairingEpoch.
        return initialized_ && d && d->pairingEpoch == epoch;
    };
    auto failed = [this, &udid](const std::string& error) {
        libraryLog("Pairing " + udid + " failed: " + error);
        raise(PairingFailed, {{"udid", udid}, {"error", error}});
    };
    raise(PairingStarted, {{"udid", udid}});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPairingGiveUpMs);
    int shown = 0;
    while (current()) {
        Failure f;
        DeviceHandle device = openDevice(udid, net, f);
        if (!device) return failed(kDeviceNotFound);
        LockdownHandle client = openLockdown(device.get(), f);
        if (!client) return failed(f.message);
        // Each attempt makes two RSA keys: this is why it runs here, spaced out.
        const lockdownd_error_t e = lockdownd_pair(client.get(), nullptr);
        client.reset();
        // Checked again after the blocking pair call, so a cancelled request raises nothing.
        if (!current()) return;
        if (e == LOCKDOWN_E_SUCCESS) return announcePaired(udid, net);
        if (e == LOCKDOWN_E_USER_DENIED_PAIRING) return failed(kPairingDeniedError);
        // Only a locked device or a pending trust dialog is retried; every other error ends the
        // loop.
        if (e != LOCKDOWN_E_PASSWORD_PROTECTED && e != LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING)
            return failed("Pairing failed: " + lockdownReason(e));
        // NeedsUnlock or WaitingTrust is raised only when the reason changes, not on every retry;
        // shown starts at 0, which neither code equals.
        if (e != shown) {
            shown = e;
            raise(e == LOCKDOWN_E_PASSWORD_PROTECTED ? NeedsUnlock : WaitingTrust, {{"udid", udid}});
        }
        // The deadline is checked only after an attempt, two minutes after the loop began.
        if (std::chrono::steady_clock::now() > giveUp) return failed(kPairingTimeoutError);
        // pause returns false when cleanup stops the library, which ends the loop.
        if (!pause(kPairingRetryMs)) return;
    }
}

void UsbLibrary::cancelPairing() {
    std::lock_guard lock(mu_);
    // Raises every device's epoch, so each running loop finds itself outdated at its next check.
    for (auto& [udid, d] : devices_) ++d.pairingEpoch;
}

int32_t UsbLibrary::deletePairRecord(const std::string& udid) {
    {
        std::lock_guard lock(mu_);
        if (!initialized_) {
            lastError_ = kNotInitialized;
            return -1;
        }
    }
    // usbmuxd cannot say which records it has, only read one.
    if (!readPairRecord(udid)) return failure("No pair record for " + udid);
    if (usbmuxd_delete_pair_record(udid.c_str()) < 0) return failure("usbmuxd did not delete the pair record of " + udid);
    {
        std::lock_guard lock(mu_);
        if (Device* d = find(udid)) {
            d->paired = false;
            // Raising pairingEpoch ends any pairing loop for this device.
            ++d->pairingEpoch;
        }
    }
    spawn([this, udid] { raise(Unpaired, {{"udid", udid}}); });
    return 0;
}

int32_t UsbLibrary::clearAllPairRecords() {
    std::set<std::string> udids;
    {
        std::lock_guard lock(mu_);
        if (!initialized_) {
            lastError_ = kNotInitialized;
            return -1;
        }
        // seen_ keeps the udids of devices that have since left, so their records are cleared too.
        udids = seen_;
        for (const auto& [udid, d] : devices_) udids.insert(udid);
    }
    int32_t cleared = 0;
    for (const std::string& udid : udids)
        if (readPairRecord(udid) && deletePairRecord(udid) == 0) ++cleared;
    return cleared;
}

// --- Developer Mode ------------------------------------------------------

std::string UsbLibrary::amfiAction(const std::string& udid, bool net, int action) {
    // Sends one request dictionary whose action member is the caller's number, and waits up to
    // kServiceAnswerMs for the reply, whose success flag amfiRefusal reads.
    Failure f;
    DeviceHandle device = openDevice(udid, net, f);
    if (!device) return f.message;
    lockdownd_service_descriptor_t service = nullptr;
    {
        LockdownHandle session = openSession(device.get(), udid, f);
        if (!session) return f.message;
        const lockdownd_error_t e = lockdownd_start_service(session.get(), "com.apple.amfi.lockdown", &service);
        // The session closes at the end of this block. The descriptor is kept and freed once the
        // client has been made.
        if (e != LOCKDOWN_E_SUCCESS || !service) return "The device did not start its Developer Mode service: " + lockdownReason(e);
    }
    // libimobiledevice 1.3 has no call for this service: the request is one plist.
    property_list_service_client_t client = nullptr;
    const auto created = property_list_service_client_new(device.get(), service, &client);
    lockdownd_service_descriptor_free(service);
    if (created != PROPERTY_LIST_SERVICE_E_SUCCESS) return "Cannot talk to the device's Developer Mode service";
    std::unique_ptr<property_list_service_private, void (*)(property_list_service_client_t)> owner(
        client, [](property_list_service_client_t c) { property_list_service_client_free(c); });
    PlistHandle request(plist_new_dict());
    plist_dict_set_item(request.get(), "action", plist_new_uint(static_cast<uint64_t>(action)));
    if (property_list_service_send_xml_plist(client, request.get()) != PROPERTY_LIST_SERVICE_E_SUCCESS)
        return "Sending to the device's Developer Mode service failed";
    plist_t reply = nullptr;
    // A timeout and a missing reply both end as "did not answer".
    if (property_list_service_receive_plist_with_timeout(client, &reply, kServiceAnswerMs) !=
            PROPERTY_LIST_SERVICE_E_SUCCESS ||
        !reply)
        return "The device's Developer Mode service did not answer";
    PlistHandle replyOwner(reply);
    return amfiRefusal(reply);
}

int32_t UsbLibrary::checkDeveloperMode(const std::string& udid) {
    bool net;
    std::string version;
    {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        if (!initialized_ || !d || !d->infoRead) return -1;
        net = network(*d, "");
        version = d->productVersion;
    }
    Failure f;
    DeviceHandle device = openDevice(udid, net, f);
    if (!device) return -1;
    LockdownHandle session = openSession(device.get(), udid, f);
    // -2 means no usable pairing (no record, or one the device has forgotten); -1 is any other
    // failure.
    if (!session)
        return f.code == LOCKDOWN_E_MISSING_PAIR_RECORD || f.code == LOCKDOWN_E_INVALID_HOST_ID ? -2 : -1;
    const bool on = majorVersion(version) < 16 ||
                    boolValue(session.get(), kAmfiDomain, "DeveloperModeStatus").value_or(false);
    std::lock_guard lock(mu_);
    // Stored so that later records carry the fresh value.
    if (Device* d = find(udid)) d->developerMode = on;
    return on ? 1 : 0;
}

std::optional<bool> UsbLibrary::hasDeveloperMode(const std::string& udid, bool& net) {
    std::lock_guard lock(mu_);
    Device* d = find(udid);
    if (!initialized_ || !d) {
        lastError_ = kDeviceNotFound;
        return std::nullopt;
    }
    net = network(*d, "");
    // True only from iOS 16 on. The callers treat false as nothing to do and return 0.
    return majorVersion(d->productVersion) >= 16;
}

int32_t UsbLibrary::revealDeveloperMode(const std::string& udid) {
    bool net = false;
    const auto has = hasDeveloperMode(udid, net);
    if (!has) return -1;
    if (!*has) return 0;
    const std::string error = amfiAction(udid, net, 0);
    return error.empty() ? 0 : failure(error);
}

int32_t UsbLibrary::enableDeveloperMode(const std::string& udid, bool postRestart) {
    bool net = false;
    const auto has = hasDeveloperMode(udid, net);
    if (!has) return -1;
    if (!*has) return 0;
    if (postRestart) {
        std::lock_guard lock(mu_);
        // Marked before the request, so that addDevice confirms once the device returns after its
        // restart.
        confirmOnReturn_.insert(udid);
    }
    const std::string error = amfiAction(udid, net, 1);
    if (error.empty()) return 0;
    {
        std::lock_guard lock(mu_);
        // On failure the mark is removed, so a later return of the device does not confirm.
        confirmOnReturn_.erase(udid);
    }
    // The device refuses while a passcode is set; the wizard then offers the manual way.
    const std::string reason = std::string(kPasscodeError) + ": " + error;
    spawn([this, udid, reason] { raise(DevModeFailed, {{"udid", udid}, {"error", reason}}); });
    return failure(reason);
}

// --- location ------------------------------------------------------------

void UsbLibrary::onLocationWritten(const std::string& udid, const Position& position, const std::string& error) {
    {
        std::lock_guard lock(mu_);
        Device* d = find(udid);
        // mocking follows only successful writes on a device that still holds a channel. A
        // finishing channel that was parked by a disconnect leaves it alone, since the disconnect
        // has already cleared mocking.
        if (d && error.empty() && d->location) d->mocking = position.has_value();
    }
    if (!error.empty()) {
        libraryLog("Location for " + udid + " failed: " + error);
        raise(LocationFailed, {{"udid", udid}, {"error", error}});
    } else if (position) {
        raise(LocationSet, {{"udid", udid}, {"latitude", position->first}, {"longitude", position->second}});
    } else {
        raise(LocationReset, {{"udid", udid}});
    }
}

std::string UsbLibrary::locationCall(const std::string& udid, const Position& position) {
    std::shared_ptr<LocationChannel> channel;
    {
        std::lock_guard lock(mu_);
        if (!initialized_) return kNotInitialized;
        Device* d = find(udid);
        if (!d) return kDeviceNotFound;
        channel = d->location;
    }
    if (!channel) return kNotConnected;
    // Blocks outside mu_ until the write ends; mocking changes only on success.
    const std::string error = channel->send(position);
    if (error.empty()) {
        std::lock_guard lock(mu_);
        if (Device* d = find(udid)) d->mocking = position.has_value();
    }
    return error;
}

void UsbLibrary::locationAsync(const std::string& udid, const Position& position) {
    std::shared_ptr<LocationChannel> channel;
    std::string error;
    {
        std::lock_guard lock(mu_);
        Device* d = initialized_ ? find(udid) : nullptr;
        // Before initialize, async location calls do nothing, not even a failure event.
        if (!initialized_) return;
        if (!d) error = kDeviceNotFound;
        else if (!d->location) error = kNotConnected;
        else channel = d->location;
    }
    // With a channel, the outcome arrives later through onLocationWritten on the channel's worker.
    if (channel) return channel->post(position);
    // Errors are raised as LocationFailed from a job thread, never the caller's.
    spawn([this, udid, error] { raise(LocationFailed, {{"udid", udid}, {"error", error}}); });
}

std::string UsbLibrary::currentUdid() {
    std::lock_guard lock(mu_);
    Device* d = current();
    return d ? d->udid : std::string();
}

int32_t UsbLibrary::setLocation(double latitude, double longitude) {
    // Uses the current device. With none, the udid is empty and locationCall reports it as not
    // found.
    return setLocationFor(currentUdid(), latitude, longitude);
}

int32_t UsbLibrary::setLocationFor(const std::string& udid, double latitude, double longitude) {
    const std::string error = locationCall(udid, std::pair{latitude, longitude});
    return error.empty() ? 0 : failure(error);
}

void UsbLibrary::setLocationAsync(const std::string& udid, double latitude, double longitude) {
    locationAsync(udid, std::pair{latitude, longitude});
}

int32_t UsbLibrary::resetLocation() { return resetLocationFor(currentUdid()); }

int32_t UsbLibrary::resetLocationFor(const std::string& udid) {
    const std::string error = locationCall(udid, std::nullopt);
    return error.empty() ? 0 : failure(error);
}

void UsbLibrary::resetLocationAsync(const std::string& udid) { locationAsync(udid, std::nullopt); }

// --- tunnel and Wi-Fi: not on Linux yet, and saying so ---------------------

int32_t UsbLibrary::startTunnel() { return failure(kNoTunnel); }

// Fails at once, and also raises TunnelFailed from a job thread.
void UsbLibrary::startTunnelAsync() {
    failure(kNoTunnel);
    spawn([this] { raise(TunnelFailed, {{"error", kNoTunnel}}); });
}

void UsbLibrary::stopTunnel() {}

void UsbLibrary::stopTunnelAsync() {
    // Stopping always reports TunnelStopped, as no tunnel ever runs.
    spawn([this] { raise(TunnelStopped, json::object()); });
}

bool UsbLibrary::tunnelRunning() { return false; }
std::string UsbLibrary::tunnelStatus() { return json{{"running", false}}.dump(); }
bool UsbLibrary::remotedPaused() { return false; }
int32_t UsbLibrary::resumeRemoted() { return 0; }

// The argument is ignored and discovery never starts; the reason is left for lastError.
bool UsbLibrary::startWiFiDiscovery(int32_t) {
    failure(kNoWiFi);
    return false;
}
void UsbLibrary::stopWiFiDiscovery() {}
bool UsbLibrary::wifiDiscoveryRunning() { return false; }
std::string UsbLibrary::discoveredWiFiDevices() { return "[]"; }

}  // namespace deviceusb
