#pragma once
// Where a download lands. The web view would overwrite an existing file of the
// same name without asking; we never do.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace terravo {

// A safe file name from the page's suggestion: no folders, no control
// characters, never empty or "." / "..".
std::string sanitizeDownloadName(std::string_view suggested);

// folder/name, or folder/"stem (1).ext", "stem (2).ext", ... whichever does not exist yet.
std::filesystem::path uniqueDownloadPath(const std::filesystem::path& folder, std::string_view suggested,
                                         const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace terravo
