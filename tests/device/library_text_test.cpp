// The boundary's text rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mobile_device/library_text.hpp"

namespace {

using terravo::mobile_device::argumentText;
using terravo::mobile_device::copyLibraryText;
using terravo::mobile_device::repairUtf8;
using terravo::mobile_device::utf16ToUtf8;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(LibraryText, RepairsEachMaximalIllFormedSubpart) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x93\x8D", "caf\xC3\xA9 \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x93\x8D"},
        {"\x80", R},                           // lone continuation byte
        {"\xC0\xAF", R + R},                   // overlong two-byte form
        {"\xE0\x80\x80", R + R + R},           // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},           // UTF-16 surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},   // above U+10FFFF
        {"\xF5\xFF", R + R},                   // bytes that never occur
        {"\xF0\x9F\x98", R},                   // truncated at the end: one replacement
        {"\xE2\x82" "A", R + "A"},             // truncated before ASCII keeps the ASCII
        {"\xC3\xA9\xC3", "\xC3\xA9" + R},
    };
    for (const Case& c : cases) EXPECT_EQ(repairUtf8(c.in), c.out) << "input bytes: " << c.in.size();
}

TEST(LibraryText, Utf16ReplacesOnlyUnpairedSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {u"C:\\Users\\a", "C:\\Users\\a"},
        {u"caf\u00E9 \u5317 \U0001F4CD", "caf\xC3\xA9 \xE5\x8C\x97 \xF0\x9F\x93\x8D"},
        {std::u16string{u'a', 0xD800, u'b'}, "a" + R + "b"},  // high surrogate alone
        {std::u16string{0xDC00, 0xD83D}, R + R},               // low before high, high at the end
        {std::u16string{0xD83D, 0xDCCD, 0xDCCD}, "\xF0\x9F\x93\x8D" + R},
        {std::u16string{0xFFFF}, "\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16ToUtf8(c.in), c.out) << "input units: " << c.in.size();
}

TEST(LibraryText, NullReadsAsEmptyObjectAndNulMakesAnArgumentEmpty) {
    EXPECT_EQ(copyLibraryText(nullptr), "{}");
    EXPECT_EQ(copyLibraryText(""), "");
    EXPECT_EQ(argumentText(std::string("ab\0cd", 5)), "");
    EXPECT_EQ(argumentText(std::string("\0", 1)), "");
    EXPECT_EQ(argumentText("00008110-001A"), "00008110-001A");
}

}  // namespace
