#pragma once
// Choosing the Device library at start. Both libraries have the same name and
// soname; the executable links it by name, so whatever the dynamic loader
// finds first is used (a stand-in on LD_LIBRARY_PATH included). Ours sit as
//   <folder>/libmobile_device.so       simulated
//   <folder>/usb/libmobile_device.so   real devices
// and when the loaded one is ours but not the chosen one, the app starts
// itself again with the chosen folder first on LD_LIBRARY_PATH.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace terravo {

// "usb" or "simulated": which of ours was loaded from `loadedFolder`.
std::string deviceLibraryInUse(const std::filesystem::path& loadedFolder);

// The folder to load instead, or nothing: the chosen one is loaded already, or
// the loaded one is not ours, or the chosen one is not installed.
std::optional<std::filesystem::path> deviceLibraryFolderToLoad(
    const std::string& choice, const std::filesystem::path& loadedFolder,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace terravo
