/*
 * Owns one service connection and a worker thread that drains a single pending slot. post
 * overwrites the slot, run takes it and calls deliver under ioMu_, and send writes directly under
 * the same lock, so writes never interleave. mu_ guards the slot and the finishing, stopping and
 * busy flags. fdMu_ guards the raw descriptor, so stop can shut it down while a write holds ioMu_.
 * finish lets the worker drain and exit; stop makes the worker and any deliver return at once.
 */
#include "location_channel.hpp"

#include <sys/socket.h>

#include "location_command.hpp"

namespace deviceusb {

// worker_ is declared last, so every other member is constructed before the thread starts running
// run.
LocationChannel::LocationChannel(Opener open, Report report)
    : opener_(std::move(open)), report_(std::move(report)), worker_([this] { run(); }) {}

LocationChannel::~LocationChannel() {
    // stop comes before join, because the worker exits only once stopping_ or finishing_ is set;
    // joining first could wait forever.
    stop();
    if (worker_.joinable()) worker_.join();
    std::lock_guard io(ioMu_);
    close();
}

bool LocationChannel::open(std::string& error) {
    std::lock_guard io(ioMu_);
    // Reuses an open connection, otherwise opens one now, so connectSteps can report an opening
    // error before the channel is published.
    return connection_ || connect(error);
}

void LocationChannel::post(const Position& position) {
    {
        std::lock_guard lock(mu_);
        // After stop or finish, new positions are dropped without a report.
        if (stopping_ || finishing_) return;
        // Overwrites any position the worker has not taken yet, so only the newest one waits.
        pending_ = position;
    }
    wake_.notify_one();
}

std::string LocationChannel::send(const Position& position) {
    {
        std::lock_guard lock(mu_);
        // Only stop refuses a blocking write here; deliver checks stopping_ again before each
        // attempt.
        if (stopping_) return "Device is disconnected";
    }
    std::lock_guard io(ioMu_);
    return deliver(position);
}

void LocationChannel::finish(const std::optional<Position>& last) {
    {
        std::lock_guard lock(mu_);
        // A given `last` replaces any pending position, and a nullopt `last` keeps it. A `last`
        // holding an empty Position queues a reset.
        if (last) pending_ = *last;
        finishing_ = true;
    }
    wake_.notify_one();
}

void LocationChannel::stop() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        // With the slot cleared, run sees no work and exits without writing.
        pending_.reset();
    }
    wake_.notify_one();
    // Unblocks a write that waits on a device that stopped reading.
    std::lock_guard fd(fdMu_);
    // The socket is shut down, not closed: the descriptor still belongs to the connection, which
    // close() frees later under ioMu_.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool LocationChannel::idle() {
    std::lock_guard lock(mu_);
    // True once the worker has ended or is about to: no write in flight, nothing queued, and
    // finish or stop has been called.
    return !busy_ && !pending_ && (finishing_ || stopping_);
}

void LocationChannel::run() {
    for (;;) {
        Position position;
        {
            std::unique_lock lock(mu_);
            // Wakes on work or on either end flag. A finishing channel that still has a pending
            // position writes it before leaving.
            wake_.wait(lock, [this] { return stopping_ || finishing_ || pending_; });
            // busy_ is cleared on the way out so that idle reports the channel as done.
            if (stopping_ || !pending_) {
                busy_ = false;
                return;
            }
            position = *pending_;
            pending_.reset();
            // busy_ spans from taking the slot to the end of the report, so idle stays false while
            // a write is in flight.
            busy_ = true;
        }
        std::string error;
        {
            std::lock_guard io(ioMu_);
            error = deliver(position);
        }
        bool stopped;
        {
            std::lock_guard lock(mu_);
            // After stop, the outcome of the write is not reported.
            stopped = stopping_;
        }
        if (!stopped) report_(position, error);
        std::lock_guard lock(mu_);
        busy_ = false;
    }
}

// Encodes once, then tries at most twice: a failed or short write closes the connection, and the
// second attempt reopens it through connect. Returns "" when every byte went out, otherwise the
// last error, such as the opener's message when reopening failed.
std::string LocationChannel::deliver(const Position& position) {
    const std::string bytes = locationCommand(position);
    std::string error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::lock_guard lock(mu_);
            if (stopping_) return "Device is disconnected";
        }
        // A failed reopen leaves the opener's message in error and moves to the next attempt
        // without writing.
        if (!connection_ && !connect(error)) continue;
        std::size_t done = 0;
        while (done < bytes.size()) {
            uint32_t sent = 0;
            // A send may write only part of the bytes, and the loop resumes from done. A zero
            // count is treated as failure, so a stalled send cannot spin.
            if (idevice_connection_send(connection_, bytes.data() + done, static_cast<uint32_t>(bytes.size() - done),
                                        &sent) != IDEVICE_E_SUCCESS ||
                sent == 0)
                break;
            done += sent;
        }
        if (done == bytes.size()) return {};
        // Replaces any earlier opening error, since this attempt did connect.
        error = "The location service connection failed";
        close();
    }
    return error.empty() ? "The location service connection failed" : error;
}

bool LocationChannel::connect(std::string& error) {
    Opened opened = opener_(error);
    if (!opened.connection) return false;
    // The device handle is kept because the connection depends on it and must not outlive it.
    device_ = std::move(opened.device);
    connection_ = opened.connection;
    int fd = -1;
    // fd_ is set only when the descriptor is known; otherwise it stays -1 and stop has nothing to
    // shut down.
    if (idevice_connection_get_fd(connection_, &fd) == IDEVICE_E_SUCCESS && fd >= 0) {
        // A small send buffer makes a device that stops reading hold only a
        // few stale positions before writes wait (and newer ones replace them).
        int size = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        std::lock_guard lock(fdMu_);
        fd_ = fd;
    }
    return true;
}

void LocationChannel::close() {
    {
        std::lock_guard lock(fdMu_);  // no shutdown of a descriptor number already reused
        fd_ = -1;
    }
    // Disconnects before releasing the device that the connection depends on.
    if (connection_) idevice_disconnect(connection_);
    connection_ = nullptr;
    device_.reset();
}

}  // namespace deviceusb
