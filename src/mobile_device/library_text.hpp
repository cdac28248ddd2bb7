#pragma once
// The text rules at the Device library boundary, shared by the typed interface,
// the event bridge and set-up.
#include <filesystem>
#include <string>
#include <string_view>

namespace terravo::mobile_device {

// A text argument as the library receives it: a text holding a NUL becomes "".
std::string argumentText(std::string_view text);

// Copies `text` as valid UTF-8: every ill-formed sequence becomes U+FFFD
// (one per maximal ill-formed subpart, as Unicode recommends).
std::string repairUtf8(std::string_view text);

// UTF-16 as UTF-8, an unpaired surrogate as U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// A folder as the library receives it: UTF-8, whatever cannot be represented
// as U+FFFD (ill-formed bytes on Linux, unpaired surrogates on Windows, where
// path::string() would throw instead).
std::string pathText(const std::filesystem::path& path);

// A library text copied for the host: null reads as "{}". The pointer is only read.
std::string copyLibraryText(const char* text);

}  // namespace terravo::mobile_device
