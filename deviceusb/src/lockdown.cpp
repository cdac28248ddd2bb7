/*
 * Opens the device, a lockdownd client and, using the stored pair record, a lockdownd session,
 * turning each libimobiledevice error into a Failure with code and message. Single-value reads
 * free the returned node before returning a copy. lockdownReason supplies the wording for those
 * messages.
 */
#include "lockdown.hpp"

#include <cstdlib>

#include <usbmuxd.h>

namespace deviceusb {
namespace {
constexpr const char* kLabel = "terravo";
}

DeviceHandle openDevice(const std::string& udid, bool network, Failure& failure) {
    idevice_t device = nullptr;
    // The connection kind decides where libimobiledevice looks the udid up; the other kind is not
    // tried.
    const auto options = network ? IDEVICE_LOOKUP_NETWORK : IDEVICE_LOOKUP_USBMUX;
    const idevice_error_t e = idevice_new_with_options(&device, udid.c_str(), options);
    if (e != IDEVICE_E_SUCCESS) {
        failure = {e, "Device not found"};
        return nullptr;
    }
    return DeviceHandle(device);
}

LockdownHandle openLockdown(idevice_t device, Failure& failure) {
    lockdownd_client_t client = nullptr;
    // kLabel is sent to lockdownd as this client's label.
    const lockdownd_error_t e = lockdownd_client_new(device, &client, kLabel);
    if (e != LOCKDOWN_E_SUCCESS) {
        failure = {e, "Cannot reach lockdownd on the device: " + lockdownReason(e)};
        return nullptr;
    }
    return LockdownHandle(client);
}

PlistHandle readPairRecord(const std::string& udid) {
    char* data = nullptr;
    uint32_t size = 0;
    // A negative return or no data means no record. A record that does not parse also yields null,
    // and the buffer is freed once parsed.
    if (usbmuxd_read_pair_record(udid.c_str(), &data, &size) < 0 || !data) return nullptr;
    PlistHandle record = parsePlist({data, size});
    std::free(data);
    return record;
}

LockdownHandle openSession(idevice_t device, const std::string& udid, Failure& failure) {
    // The record is checked first, so an unpaired device fails before a client is opened, and no
    // pairing is ever attempted.
    PlistHandle record = readPairRecord(udid);
    const std::optional<std::string> hostId = pairRecordHostId(record.get());
    if (!hostId) {
        failure = {LOCKDOWN_E_MISSING_PAIR_RECORD, "Device is not paired with this computer"};
        return nullptr;
    }
    LockdownHandle client = openLockdown(device, failure);
    if (!client) return nullptr;
    char* sessionId = nullptr;
    // The session id is not used; free on a null pointer does nothing.
    const lockdownd_error_t e = lockdownd_start_session(client.get(), hostId->c_str(), &sessionId, nullptr);
    std::free(sessionId);
    if (e != LOCKDOWN_E_SUCCESS) {
        // INVALID_HOST_ID gets its own message because the cure is to pair again; other codes are
        // worded by lockdownReason.
        failure = {e, e == LOCKDOWN_E_INVALID_HOST_ID
                          ? "The device no longer trusts this computer: pair it again"
                          : "Cannot start a session with the device: " + lockdownReason(e)};
        return nullptr;
    }
    return client;
}

std::optional<std::string> stringValue(lockdownd_client_t client, const char* domain, const char* key) {
    plist_t node = nullptr;
    if (lockdownd_get_value(client, domain, key, &node) != LOCKDOWN_E_SUCCESS || !node) return std::nullopt;
    // Owns the node so it is freed on return, after stringNode has copied its text.
    PlistHandle owner(node);
    return stringNode(node);
}

std::optional<bool> boolValue(lockdownd_client_t client, const char* domain, const char* key) {
    plist_t node = nullptr;
    if (lockdownd_get_value(client, domain, key, &node) != LOCKDOWN_E_SUCCESS || !node) return std::nullopt;
    PlistHandle owner(node);
    return boolNode(node);
}

std::string lockdownReason(int code) {
    switch (code) {
        case LOCKDOWN_E_PASSWORD_PROTECTED: return "the device is locked with a passcode";
        case LOCKDOWN_E_USER_DENIED_PAIRING: return "the user refused to trust this computer";
        case LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING: return "the trust dialog is waiting for an answer";
        case LOCKDOWN_E_INVALID_HOST_ID: return "the device does not know this computer";
        case LOCKDOWN_E_MUX_ERROR: return "the connection through usbmuxd failed";
        case LOCKDOWN_E_SSL_ERROR: return "the encrypted session failed";
        case LOCKDOWN_E_INVALID_SERVICE: return "the device does not offer this service";
        case LOCKDOWN_E_RECEIVE_TIMEOUT: return "the device did not answer in time";
        // Unlisted codes keep their number, so the log still shows which error it was.
        default: return "lockdownd error " + std::to_string(code);
    }
}

}  // namespace deviceusb
