// The page's suggested download name: whatever it is, the file lands inside
// the download folder under a usable name and never replaces a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/download_naming.hpp"
#include "lib/utf8.hpp"

using namespace terravo;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string suggested(reinterpret_cast<const char*>(data), size);
    const std::string name = sanitizeDownloadName(suggested);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
    if (name.size() > kMaxDownloadNameBytes || utf8::repair(name) != name) std::abort();
    utf8::decode(name, [](char32_t c, std::string_view) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool bidi = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F;
        if (control || bidi || c == 0x200B || c == 0xFEFF) std::abort();
    });

    // The first two candidates are taken, so the numbered form is exercised too.
    int asked = 0;
    const fs::path folder = "/downloads";
    const fs::path path = uniqueDownloadPath(folder, suggested, [&](const fs::path&) { return ++asked <= 2; });
    if (path.parent_path() != folder || path.filename().string().find('/') != std::string::npos) std::abort();
    return 0;
}
