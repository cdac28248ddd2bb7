#pragma once
// The device part of the one-time set-up, run on the UI thread before the page
// can send any command: the library's log folder, its initialisation and the
// event bridge. No step stops the program; a failure leaves one line on `err`.
#include <filesystem>
#include <optional>
#include <ostream>

#include "lib/event_sink.hpp"

namespace terravo {

// 1. With a folder: SetLogDir, or "[Setup] Failed to set log dir: Failed to set log dir".
//    Without one, nothing and no line. The folder is handed over as text,
//    unrepresentable characters as U+FFFD; it is not created here.
// 2. Initialize, or "[Setup] Failed to initialize mobile_device: " and the library's reason.
// 3. The event bridge with `sink` as the application handle; its line goes to `out`.
void runSetup(const std::optional<std::filesystem::path>& logDir, EventSink& sink, std::ostream& out,
                    std::ostream& err);

}  // namespace terravo
