/*
 * mobile_device: the Device library the host imports by name.
 *
 * Conventions shared by every export:
 * - C calling convention; may be called from any one host thread at a time
 *   (the host uses its UI thread only).
 * - Text arguments are NUL-terminated UTF-8 owned by the caller for the call.
 *   A null text argument is treated as "".
 * - Text results (`char*`) are NUL-terminated UTF-8 owned by the library until
 *   the caller passes them to `FreeString`, once. A result may be NULL (for
 *   example an unknown device); NULL is never to be freed.
 * - Status results (`int32_t` named "status" below): 0 success, anything else
 *   failure; the reason is then available from `GetLastPluginError`.
 * - Flag results: exactly 1 means true.
 * - Exports ending in "Async" return at once; their outcome arrives later
 *   through the event callback.
 *
 * Events: the callback registered with `RegisterDeviceEventCallback` is called
 * on the library's own threads, never on the caller's thread and never while
 * the library holds a lock the caller could need. Its text is valid during the
 * call only and must not be freed. Its code is one of MOBILE_DEVICE_EVENTS
 * below; each code has one name, the host's word for it towards the page.
 *
 * Two builds implement it: devicesim/ simulates devices (see its README for the
 * scenario file and the record of calls); deviceusb/ drives real ones over USB.
 */
#ifndef MOBILE_DEVICE_H
#define MOBILE_DEVICE_H

#include <stdint.h>

/* Callers get no dllimport: the import library's stubs resolve their calls,
 * so the same host code links the DLL or a static stand-in. */
#if defined(_WIN32)
#  if defined(MOBILE_DEVICE_BUILD) && !defined(MOBILE_DEVICE_STATIC)
#    define MOBILE_DEVICE_API __declspec(dllexport)
#  else
#    define MOBILE_DEVICE_API
#  endif
#elif defined(__GNUC__)
#  define MOBILE_DEVICE_API __attribute__((visibility("default")))
#else
#  define MOBILE_DEVICE_API
#endif

#ifdef _WIN32
#  define MOBILE_DEVICE_CALL __cdecl
#else
#  define MOBILE_DEVICE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Event codes: X(code, identifier, name). The one table of the vocabulary;
 * every library, the host and their tests expand it rather than copy it. */
#define MOBILE_DEVICE_EVENTS(X)                            \
    X(0, Attached, "device:attached")                      \
    X(1, Detached, "device:detached")                      \
    X(2, Paired, "device:paired")                          \
    X(3, Unpaired, "device:unpaired")                      \
    X(4, PairingStarted, "device:pairing_started")         \
    X(5, PairingFailed, "device:pairing_failed")           \
    X(6, NeedsUnlock, "device:needs_unlock")               \
    X(7, ListUpdated, "device:list_updated")               \
    X(8, WaitingTrust, "device:waiting_trust")             \
    X(9, DevModeFailed, "device:devmode_failed")           \
    X(20, ConnectionStarted, "connection:started")         \
    X(21, ConnectionSuccess, "connection:success")         \
    X(22, ConnectionFailed, "connection:failed")           \
    X(23, ConnectionDisconnected, "connection:disconnected") \
    X(40, LocationSet, "location:set")                     \
    X(41, LocationReset, "location:reset")                 \
    X(42, LocationFailed, "location:failed")               \
    X(60, TunnelStarted, "tunnel:started")                 \
    X(61, TunnelStopped, "tunnel:stopped")                 \
    X(62, TunnelFailed, "tunnel:failed")                   \
    X(80, DiskImageChecking, "diskimage:checking")         \
    X(81, DiskImageDownloading, "diskimage:downloading")   \
    X(82, DiskImageMounting, "diskimage:mounting")         \
    X(83, DiskImageReady, "diskimage:ready")               \
    X(100, PluginError, "plugin:error")

/* Event callback: code and JSON text (borrowed, valid during the call). */
typedef void (MOBILE_DEVICE_CALL *MobileDeviceEventCallback)(int32_t code, const char* json);

/* --- Life cycle -------------------------------------------------------- */

/* status. Folder for the library's own log file; not created until used.
 * Fails for "" or for an existing entry that is not a folder. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL SetLogDir(const char* directory);
/* status. Loads the scenario and starts the library's threads. Calling it
 * again while initialised succeeds without doing anything. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL Initialize(void);
/* Stops and joins the library's threads and forgets all device state.
 * Must not be called from the event callback. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL Cleanup(void);
/* Replaces the callback (NULL silences events). Survives Cleanup. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL RegisterDeviceEventCallback(MobileDeviceEventCallback callback);
/* text: reason of the last failure ("" when none). Never NULL. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL GetLastPluginError(void);
/* Releases a text result. NULL is ignored. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL FreeString(char* text);

/* --- Devices ----------------------------------------------------------- */
/* "Current device": the one connected last that is still connected, else
 * the first attached device. Calls without a udid act on it. */

/* text: JSON array of device records, one per device and connection type. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL ListDevices(void);
/* Raises device:list_updated with the same array. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL ListDevicesAsync(void);
/* text: the current device's record, NULL when there is none. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL GetDeviceInfo(void);
/* text: the device's record, NULL for a device that is not attached. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL GetDeviceInfoByUDID(const char* udid);
/* flag: the current device is connected. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL IsDeviceConnected(void);
/* Number of connected devices. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL GetConnectedDeviceCount(void);
/* status. Connects at once, without events. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL ConnectDevice(const char* udid, const char* connectionType);
/* Raises connection:started, the diskimage:* phases, then connection:success
 * or connection:failed (error in data.error). */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL ConnectDeviceAsync(const char* udid, const char* connectionType);
/* Disconnect the current device / the given one; raise connection:disconnected. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL DisconnectDevice(void);
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL DisconnectDeviceByUDID(const char* udid);

/* --- Pairing ----------------------------------------------------------- */

/* text: {"udid", "isPaired", "attached"}. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL CheckPairingState(const char* udid);
/* 0 pairing started (events follow: pairing_started, needs_unlock or
 * waiting_trust, then paired or pairing_failed), 1 already paired (paired
 * follows), -1 device not attached (pairing_failed follows). */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL RequestPairing(const char* udid);
/* Abandons every pairing in progress. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL CancelPairing(void);
/* status. Fails when there is no pair record for the device. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL DeletePairRecord(const char* udid);
/* Number of pair records deleted. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL ClearAllPairRecords(void);

/* --- Developer Mode ---------------------------------------------------- */

/* 1 on, 0 off, -1 device not attached (for example restarting), -2 not paired. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL CheckDeveloperMode(const char* udid);
/* status. Makes the Developer Mode switch visible in the device's settings. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL RevealDeveloperMode(const char* udid);
/* status. Switches Developer Mode on; the device restarts (detached, then
 * attached again). Fails on a device with a passcode, raising
 * device:devmode_failed. postRestart is 0 or 1. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL EnableDeveloperMode(const char* udid, uint8_t postRestart);

/* --- Location ---------------------------------------------------------- */

/* status. Latitude then longitude in degrees; no range check. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL SetLocation(double latitude, double longitude);
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL SetLocationForDevice(const char* udid, double latitude, double longitude);
/* Raises location:set or location:failed. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL SetLocationAsync(const char* udid, double latitude, double longitude);
/* status. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL ResetLocation(void);
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL ResetLocationForDevice(const char* udid);
/* Raises location:reset or location:failed. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL ResetLocationAsync(const char* udid);

/* --- Tunnel and services ----------------------------------------------- */

/* status. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL StartTunnel(void);
/* Raises tunnel:started. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL StartTunnelAsync(void);
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL StopTunnel(void);
/* Raises tunnel:stopped. */
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL StopTunnelAsync(void);
/* flag. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL IsTunnelRunning(void);
/* text: {"running", and while running "address" and "port"}. */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL GetTunnelStatus(void);
/* flag. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL IsRemotedPaused(void);
/* status. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL ResumeRemoted(void);

/* --- Wi-Fi discovery --------------------------------------------------- */

/* flag: discovery started; it stops by itself after timeoutSeconds (> 0). */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL StartWiFiDiscovery(int32_t timeoutSeconds);
MOBILE_DEVICE_API void MOBILE_DEVICE_CALL StopWiFiDiscovery(void);
/* flag. */
MOBILE_DEVICE_API int32_t MOBILE_DEVICE_CALL IsWiFiDiscoveryRunning(void);
/* text: JSON array of {"udid", "name", "address"} of the Wi-Fi devices found
 * while discovery runs ("[]" otherwise). */
MOBILE_DEVICE_API char* MOBILE_DEVICE_CALL GetDiscoveredWiFiDevices(void);

#ifdef __cplusplus
}
#endif

#endif /* MOBILE_DEVICE_H */
