/*
 * Turns the names in a pack list into relative paths or into single file names. RelativePath
 * refuses a name at its first failed check; otherwise it rebuilds the name part by part with "/".
 * FlatName and FolderOf only rewrite text.
 */
#include "game/install/PackPaths.h"

#include "game/install/PackList.h"

#include <vector>

namespace PackPaths {

namespace {

// Each separator ends a part, so "a//b/" gives "a", "", "b" and "". RelativePath drops the empty
// parts.
std::vector<std::string> SplitParts(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool HasControlCharacter(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

bool RelativePath(const std::string& name, std::string& path, std::string& error) {
    path.clear();
    // The length is counted in bytes of the name as listed.
    if (name.size() > TPackList::NameLimit) {
        error = "The name is longer than " + std::to_string(TPackList::NameLimit) + " characters.";
        return false;
    }
    if (HasControlCharacter(name)) {
        error = "The name holds control characters.";
        return false;
    }
    if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
        error = "The name is an absolute path.";
        return false;
    }
    if (name.size() >= 2 && name[1] == ':') {
        error = "The name starts with a drive.";
        return false;
    }
    // For example, "Sub\.\Pic" becomes "Sub/Pic", while "Sub\..\Pic" is refused rather than
    // resolved.
    for (const std::string& part : SplitParts(name)) {
        if (part == "..") {
            error = "The name leads out of its folder.";
            return false;
        }
        if (part.empty() || part == ".")
            continue;
        if (!path.empty())
            path += '/';
        path += part;
    }
    // A name of separators only still names the file ".jsm", as an empty
    // name does; it can only be missing.
    error.clear();
    return true;
}

std::string FlatName(const std::string& name) {
    std::string flat = name;
    for (char& c : flat)
        if (c == '\\' || c == '/')
            c = '_';
    return flat;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // For example, "a/b/c" gives "a/b/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace PackPaths
