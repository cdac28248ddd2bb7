/*
 * Copies text through decode, keeping well-formed sequences byte for byte and writing U+FFFD for
 * each ill-formed subpart.
 */
#include "lib/utf8.hpp"

namespace terravo::utf8 {

std::string repair(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    decode(text, [&out](char32_t cp, std::string_view bytes) {
        if (cp == kIllFormed)
            out += kReplacement;
        else
            out += bytes;
    });
    return out;
}

}  // namespace terravo::utf8
