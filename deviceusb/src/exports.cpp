/*
 * Gives the shared C export definitions one accessor, backend, which returns the process-wide
 * UsbLibrary instance they call into.
 */
#include "usb_library.hpp"

namespace {
deviceusb::UsbLibrary& backend() { return deviceusb::UsbLibrary::instance(); }
}  // namespace

#include "c_exports.inc"
