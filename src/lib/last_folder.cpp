/*
 * Saves and restores the folder of the user's last chosen file as one line of text;
 * rememberFolderOf writes the line and readLastFolder reads it back.
 */
#include "lib/last_folder.hpp"

#include <fstream>
#include <string>
#include <system_error>

namespace terravo {

std::optional<std::filesystem::path> readLastFolder(const std::filesystem::path& record) {
    std::ifstream in(record, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    std::filesystem::path folder(line);
    std::error_code ec;
    // Only the first line counts; a relative path, or one that is no longer a directory, gives
    // nullopt, and the error_code keeps a failed check from throwing.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

bool rememberFolderOf(const std::filesystem::path& record, const std::filesystem::path& chosenFile) {
    const auto folder = chosenFile.parent_path();
    // A name with a line break would not read back as one line.
    const std::string text = folder.string();
    if (!folder.is_absolute() || text.find('\n') != std::string::npos) return false;
    std::error_code ec;
    // A failure to create the folder is ignored here; the open below then fails and the result is
    // false.
    std::filesystem::create_directories(record.parent_path(), ec);
    std::ofstream out(record, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace terravo
