#pragma once
// The folder the file chooser opens in: the one the user last picked a file
// from, kept in a one-line text file beside the web-view data.
#include <filesystem>
#include <optional>

namespace terravo {

// The remembered folder, when the record exists and the folder still does.
std::optional<std::filesystem::path> readLastFolder(const std::filesystem::path& record);

// Remembers the folder of `chosenFile`. False when the record cannot be written
// (the chooser then simply opens where it would anyway).
bool rememberFolderOf(const std::filesystem::path& record, const std::filesystem::path& chosenFile);

}  // namespace terravo
