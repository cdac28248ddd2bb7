/*
 * Decides, from the folder the library was loaded from, which of the two builds is active and
 * which folder to switch to. A last path component of "usb" marks the real-device build.
 */
#include "lib/device_library_choice.hpp"

namespace terravo {
namespace {
constexpr const char* kLibrary = "libmobile_device.so";
}

std::string deviceLibraryInUse(const std::filesystem::path& loadedFolder) {
    return loadedFolder.filename() == "usb" ? "usb" : "simulated";
}

std::optional<std::filesystem::path> deviceLibraryFolderToLoad(
    const std::string& choice, const std::filesystem::path& loadedFolder,
    const std::function<bool(const std::filesystem::path&)>& exists) {
    const bool usbLoaded = loadedFolder.filename() == "usb";
    std::filesystem::path wanted;
    if (choice == "usb" && !usbLoaded)
        wanted = loadedFolder / "usb";
    else if (choice == "simulated" && usbLoaded)
        wanted = loadedFolder.parent_path();
    else
        return std::nullopt;
    // Choosing usb with folder F loaded checks F/usb/libmobile_device.so through the caller's
    // exists test; a missing file means no switch.
    if (!exists(wanted / kLibrary)) return std::nullopt;
    return wanted;
}

}  // namespace terravo
