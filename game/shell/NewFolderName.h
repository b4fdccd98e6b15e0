#pragma once

#include <string>

// The checks of a new name for a folder of the jigsaw tree, typed in the
// new-folder dialog.
namespace NewFolderName {

// The characters no folder name may hold, in the order the message lists them.
inline constexpr const char* InvalidCharacters = "/:\\*?\"<>|";
inline constexpr int MaxLength = 32;

// What is wrong with name (as typed) for the folder at path (the folder to
// rename, or the one a new folder would be), or "" when it will do. A folder
// keeping its own name is not a clash with itself.
std::string Problem(const std::string& path, const std::string& name);

} // namespace NewFolderName
