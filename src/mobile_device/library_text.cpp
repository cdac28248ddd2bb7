/*
 * Converts text crossing the Device library boundary. Outgoing arguments lose any text that holds
 * a NUL. Incoming texts and narrow paths are repaired as UTF-8, and UTF-16 paths are re-encoded by
 * hand.
 */
#include "mobile_device/library_text.hpp"

#include <cstdint>
#include <type_traits>
#include "lib/utf8.hpp"

namespace terravo::mobile_device {

std::string argumentText(std::string_view text) {
    // c_str() would end at the first NUL, so such a text passes as empty rather than cut short.
    return text.find('\0') == std::string_view::npos ? std::string(text) : std::string();
}

std::string repairUtf8(std::string_view text) { return utf8::repair(text); }

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // A high surrogate followed by a low one combines, and ++i consumes the low unit. For
        // example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The encoding length follows the range: 1 byte below 0x80, 2 below 0x800, 3 below
        // 0x10000, and 4 otherwise. For example, U+00E9 gives C3 A9.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {
template <class Char>
std::string nativeText(const std::basic_string<Char>& native) {
    if constexpr (std::is_same_v<Char, char>) {
        return repairUtf8(native);
    } else {
        // The wide branch needs 16-bit native characters; a build with a 32-bit path character
        // stops at compile time.
        static_assert(sizeof(Char) == sizeof(char16_t), "wide paths are UTF-16");
        return utf16ToUtf8({reinterpret_cast<const char16_t*>(native.data()), native.size()});
    }
}
}  // namespace

std::string pathText(const std::filesystem::path& path) { return nativeText(path.native()); }

std::string copyLibraryText(const char* text) { return text ? repairUtf8(text) : std::string("{}"); }

}  // namespace terravo::mobile_device
