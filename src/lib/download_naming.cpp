#include "lib/download_naming.hpp"

#include <string>

#include "lib/utf8.hpp"

namespace terravo {
namespace fs = std::filesystem;
namespace {

// Characters that draw nothing yet change how a name reads: controls (C0, C1),
// format characters (Unicode category Cf, the bidirectional controls among
// them) and the line and paragraph separators. A table rather than a Unicode
// library: the list is short and changes rarely.
bool invisible(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    struct Range {
        char32_t from, to;
    };
    static constexpr Range kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const Range& r : kFormat)
        if (c >= r.from && c <= r.to) return true;
    return false;
}

void trimEnd(std::string& name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// The longest prefix of `text` of at most `bytes` bytes that ends on a character boundary.
std::string_view prefixOfAtMost(std::string_view text, std::size_t bytes) {
    std::size_t end = 0;
    utf8::decode(text, [&](char32_t, std::string_view seq) {
        const std::size_t at = static_cast<std::size_t>(seq.data() - text.data()) + seq.size();
        if (at <= bytes) end = at;
    });
    return text.substr(0, end);
}

}  // namespace

std::pair<std::string, std::string> splitExtension(const std::string& name) {
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        return {name.substr(0, dot), name.substr(dot)};
    return {name, ""};
}

std::string sanitizeDownloadName(std::string_view suggested) {
    // Keep only the last path component, whatever separator the page used.
    auto slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
    std::string name;
    utf8::decode(suggested, [&name](char32_t c, std::string_view bytes) {
        if (c == utf8::kIllFormed)
            name += utf8::kReplacement;
        else if (!invisible(c))
            name += bytes;
    });
    trimEnd(name);
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.size() > kMaxDownloadNameBytes) {
        auto [stem, ext] = splitExtension(name);
        // A "extension" that long is part of the name.
        if (ext.size() > kMaxExtensionBytes) {
            stem = name;
            ext.clear();
        }
        name = std::string(prefixOfAtMost(stem, kMaxDownloadNameBytes - ext.size()));
        trimEnd(name);
        name += ext;
    }
    if (name.empty() || name == "." || name == "..") name = "download";
    return name;
}

fs::path uniqueDownloadPath(const fs::path& folder, std::string_view suggested,
                            const std::function<bool(const fs::path&)>& exists) {
    const std::string name = sanitizeDownloadName(suggested);
    fs::path candidate = folder / name;
    if (!exists(candidate)) return candidate;
    // "route.gpx" → "route (1).gpx"; a leading dot is part of the stem (".hidden (1)").
    const auto [stem, ext] = splitExtension(name);
    for (unsigned n = 1;; ++n) {
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
        if (!exists(candidate)) return candidate;
    }
}

}  // namespace terravo
