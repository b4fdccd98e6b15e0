/*
 * Checks a typed folder name in three steps: all blanks, a forbidden character, then an existing
 * entry of that name beside the folder. The first problem found gives the message, and an empty
 * string means the name may be used.
 */
#include "game/shell/NewFolderName.h"

#include <filesystem>

namespace NewFolderName {

namespace fs = std::filesystem;

std::string Problem(const std::string& path, const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos)
        return "Please enter a new folder name or press Cancel.";
    if (name.find_first_of(InvalidCharacters) != std::string::npos)
        return std::string("That name contains invalid characters.\nPlease choose a name without "
                           "the following characters: ") +
               InvalidCharacters;
    fs::path folder(path);
    // For "a/b/" the file name part is empty, so the folder becomes "a/b" and the candidate
    // sibling is looked up in "a".
    if (!folder.has_filename())
        folder = folder.parent_path(); // written with a separator at the end
    const fs::path candidate = folder.parent_path() / name;
    std::error_code error;
    if (candidate != folder && fs::exists(fs::symlink_status(candidate, error)))
        return "A folder with that name already exists, please choose another name.";
    return {};
}

} // namespace NewFolderName
