#include "lib/download_naming.hpp"

#include <string>

namespace terravo {
namespace fs = std::filesystem;

std::string sanitizeDownloadName(std::string_view suggested) {
    // Keep only the last path component, whatever separator the page used.
    auto slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
    std::string name;
    for (char c : suggested) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        name.push_back(c);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty() || name == "." || name == "..") name = "download";
    return name;
}

fs::path uniqueDownloadPath(const fs::path& folder, std::string_view suggested,
                            const std::function<bool(const fs::path&)>& exists) {
    const std::string name = sanitizeDownloadName(suggested);
    fs::path candidate = folder / name;
    if (!exists(candidate)) return candidate;
    // "route.gpx" → "route (1).gpx"; a leading dot is part of the stem (".hidden (1)").
    std::string stem = name, ext;
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    for (unsigned n = 1;; ++n) {
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
        if (!exists(candidate)) return candidate;
    }
}

}  // namespace terravo
