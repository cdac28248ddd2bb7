#include "mobile_device/library_text.hpp"

#include "lib/utf8.hpp"

namespace terravo::mobile_device {

std::string argumentText(std::string_view text) {
    return text.find('\0') == std::string_view::npos ? std::string(text) : std::string();
}

std::string repairUtf8(std::string_view text) { return utf8::repair(text); }

std::string copyLibraryText(const char* text) { return text ? repairUtf8(text) : std::string("{}"); }

}  // namespace terravo::mobile_device
