/*
 * Maps a product version to the expected image and signature paths under the user's folder, and
 * returns either those paths or a message that names the version and the folder.
 */
#include "disk_image.hpp"

namespace deviceusb {

// Keeps the text up to the second dot, so "16.4.1" gives "16.4". With one dot, npos as the length
// keeps the whole string. With no dot, ".0" is appended.
std::string majorMinor(const std::string& productVersion) {
    const auto first = productVersion.find('.');
    if (first == std::string::npos) return productVersion + ".0";
    const auto second = productVersion.find('.', first + 1);
    return productVersion.substr(0, second);
}

DiskImageLookup findDiskImage(const std::filesystem::path& folder, const std::string& productVersion) {
    const std::string version = majorMinor(productVersion);
    const auto dir = folder / version;
    DiskImageFiles files{dir / "DeveloperDiskImage.dmg", dir / "DeveloperDiskImage.dmg.signature"};
    std::error_code ec;
    // The empty folder is checked only after the paths are built, so the message can still name
    // the version.
    if (folder.empty())
        return {std::nullopt, "No developer disk image for iOS " + version +
                                  ": no folder for the images is set (developerDiskImageFolder in settings.json)"};
    // Both files must be regular files. A filesystem error reads as false through ec instead of
    // throwing.
    if (std::filesystem::is_regular_file(files.image, ec) && std::filesystem::is_regular_file(files.signature, ec))
        return {files, {}};
    return {std::nullopt, "No developer disk image for iOS " + version + " in " + folder.string() +
                              ": put DeveloperDiskImage.dmg and DeveloperDiskImage.dmg.signature into " +
                              dir.string()};
}

}  // namespace deviceusb
