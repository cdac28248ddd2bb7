#pragma once
// Thin owners of libimobiledevice handles, and the few lockdownd conversations
// the library needs. Every function here blocks on the device; none raises
// events or touches library state.
//
// Pairing: in libimobiledevice 1.3 a handshake client pairs by itself on an
// unpaired device, which would raise the trust dialog while merely listing.
// So nothing here uses lockdownd_client_new_with_handshake: values are read
// without a session, and sessions are started with the stored pair record's
// HostID, which fails instead of pairing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <plist/plist.h>

#include "device_answers.hpp"

namespace deviceusb {

struct DeviceDeleter {
    void operator()(idevice_private* d) const { idevice_free(d); }
};
struct LockdownDeleter {
    void operator()(lockdownd_client_private* c) const { lockdownd_client_free(c); }
};
using DeviceHandle = std::unique_ptr<idevice_private, DeviceDeleter>;
using LockdownHandle = std::unique_ptr<lockdownd_client_private, LockdownDeleter>;

// A failure with libimobiledevice's code (0 when the failure is not theirs).
struct Failure {
    int code = 0;
    std::string message;
};

template <class T>
struct Outcome {
    std::optional<T> value;
    Failure failure;
    explicit operator bool() const { return value.has_value(); }
};

// Network devices are reached over TCP by libimobiledevice itself.
DeviceHandle openDevice(const std::string& udid, bool network, Failure& failure);

// A lockdownd client without a session: enough for name, model and version.
LockdownHandle openLockdown(idevice_t device, Failure& failure);

// A lockdownd client with a session on the stored pair record. Fails with
// LOCKDOWN_E_INVALID_HOST_ID when the device has forgotten this computer and
// with LOCKDOWN_E_MISSING_PAIR_RECORD when there is no record; never pairs.
LockdownHandle openSession(idevice_t device, const std::string& udid, Failure& failure);

std::optional<std::string> stringValue(lockdownd_client_t client, const char* domain, const char* key);
std::optional<bool> boolValue(lockdownd_client_t client, const char* domain, const char* key);

// The pair record usbmuxd keeps for the device, parsed; empty when there is none.
PlistHandle readPairRecord(const std::string& udid);

// "Name" (code) as a short English reason, for messages and the log.
std::string lockdownReason(int code);

}  // namespace deviceusb
