#pragma once
// One open simulatelocation connection per connected device, and the worker
// that writes to it. The service never answers, so a slow device shows only as
// writes that stop draining: while the worker waits on one, `post` replaces
// the position not yet sent, so positions never pile up and the caller never
// blocks. A failed write reopens the connection once before giving up.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <libimobiledevice/libimobiledevice.h>

#include "lockdown.hpp"

namespace deviceusb {

using Position = std::optional<std::pair<double, double>>;  // empty: reset

class LocationChannel {
public:
    // A fresh connection to the service and the device it belongs to (which
    // must outlive it), or a null connection and the reason.
    struct Opened {
        DeviceHandle device;
        idevice_connection_t connection = nullptr;
    };
    using Opener = std::function<Opened(std::string& error)>;
    // Outcome of each write from `post`, on the worker thread.
    using Report = std::function<void(const Position& position, const std::string& error)>;

    LocationChannel(Opener open, Report report);
    ~LocationChannel();  // stops, closes, joins
    LocationChannel(const LocationChannel&) = delete;
    LocationChannel& operator=(const LocationChannel&) = delete;

    bool open(std::string& error);
    // Never blocks: the newest position waits for the worker.
    void post(const Position& position);
    // Blocks until written (or failed); "" on success.
    std::string send(const Position& position);
    // Writes what is pending (then `last`, when given) and lets the worker end.
    void finish(const std::optional<Position>& last);
    // Ends at once: a write in progress fails, nothing more is sent.
    void stop();
    // The worker has nothing left to do.
    bool idle();

private:
    std::string deliver(const Position& position);  // under ioMu_
    bool connect(std::string& error);               // under ioMu_
    void close();                                   // under ioMu_
    void run();

    Opener opener_;
    Report report_;
    std::mutex ioMu_;
    DeviceHandle device_;
    idevice_connection_t connection_ = nullptr;
    std::mutex fdMu_;
    int fd_ = -1;

    std::mutex mu_;
    std::condition_variable wake_;
    std::optional<Position> pending_;
    bool finishing_ = false;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread worker_;
};

}  // namespace deviceusb
