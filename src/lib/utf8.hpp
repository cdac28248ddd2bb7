#pragma once
// UTF-8 as it arrives from outside the host (the device library, the page):
// possibly ill-formed. Hand-written: the standard library has no UTF-8 decoder,
// and the JSON library repairs text only while serialising it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace terravo::utf8 {

inline constexpr char32_t kIllFormed = 0xFFFFFFFF;
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Calls visit(codePoint, bytes) for each well-formed sequence of `text`, in
// order, and visit(kIllFormed, bytes) for each maximal ill-formed subpart
// (Unicode table 3-7), so a caller that replaces each of those with U+FFFD
// follows Unicode's recommended practice.
template <class Visit>
void decode(std::string_view text, Visit&& visit) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            visit(char32_t(b), text.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        if (length == 0) {
            visit(kIllFormed, text.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t good = 1;
        char32_t cp = b & (0x7F >> length);
        while (good < length && i + good < n) {
            const std::uint8_t c = s[i + good];
            const bool ok = good == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!ok) break;
            cp = (cp << 6) | (c & 0x3F);
            ++good;
        }
        visit(good == length ? cp : kIllFormed, text.substr(i, good));
        i += good;
    }
}

// `text` with each maximal ill-formed subpart replaced by U+FFFD.
std::string repair(std::string_view text);

}  // namespace terravo::utf8
