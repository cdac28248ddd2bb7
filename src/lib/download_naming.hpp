#pragma once
// Where a download lands. The web view would overwrite an existing file of the
// same name without asking; we never do.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace terravo {

// File systems allow 255 bytes per name; the rest is room for " (n)".
inline constexpr std::size_t kMaxDownloadNameBytes = 240;
inline constexpr std::size_t kMaxExtensionBytes = 16;

// A safe file name from the page's suggestion: no folders, no control or
// invisible format characters (bidirectional controls could make "gpx.exe"
// read as "exe.gpx"), valid UTF-8, at most kMaxDownloadNameBytes bytes with
// the extension kept, never empty or "." / "..".
std::string sanitizeDownloadName(std::string_view suggested);

// "route.gpx" → {"route", ".gpx"}; a leading dot belongs to the stem.
std::pair<std::string, std::string> splitExtension(const std::string& name);

// folder/name, or folder/"stem (1).ext", "stem (2).ext", ... whichever does not exist yet.
std::filesystem::path uniqueDownloadPath(const std::filesystem::path& folder, std::string_view suggested,
                                         const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace terravo
