// The page's suggested download name: whatever it is, the file lands inside
// the download folder under a usable name and never replaces a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/download_naming.hpp"

using namespace terravo;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string suggested(reinterpret_cast<const char*>(data), size);
    const std::string name = sanitizeDownloadName(suggested);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) std::abort();

    // The first two candidates are taken, so the numbered form is exercised too.
    int asked = 0;
    const fs::path folder = "/downloads";
    const fs::path path = uniqueDownloadPath(folder, suggested, [&](const fs::path&) { return ++asked <= 2; });
    if (path.parent_path() != folder || path.filename().string().find('/') != std::string::npos) std::abort();
    return 0;
}
