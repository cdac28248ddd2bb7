#pragma once
// Where the developer disk image for an iOS version lives in the user's folder:
//   <folder>/<major.minor>/DeveloperDiskImage.dmg and DeveloperDiskImage.dmg.signature
// Apple's images cannot be shipped with the app; the user downloads them.
#include <filesystem>
#include <optional>
#include <string>

namespace deviceusb {

struct DiskImageFiles {
    std::filesystem::path image;
    std::filesystem::path signature;
};

// "16.4.1" → "16.4"; "16" → "16.0".
std::string majorMinor(const std::string& productVersion);

// The files for `productVersion`, or the reason (naming the version and the
// folder) when they are not there.
struct DiskImageLookup {
    std::optional<DiskImageFiles> files;
    std::string missing;
};
DiskImageLookup findDiskImage(const std::filesystem::path& folder, const std::string& productVersion);

}  // namespace deviceusb
