#pragma once

#include <string>

// Names in a pack list are outside input: they become paths under the pack
// folder (the sources) and under the jigsaws folder (the targets), and must
// not lead out of either.
namespace PackPaths {

// A list name with "\" (or "/") between folders as a relative path with "/".
// Empty and "." parts are dropped. False with a reason for absolute names,
// drive letters, ".." parts, control characters and over-long names.
bool RelativePath(const std::string& name, std::string& path, std::string& error);

// The name as one file name: every "\" and "/" becomes "_" (a list's
// "SubFolder" setting puts all its jigsaws into that one folder).
std::string FlatName(const std::string& name);

// The folder part of a path ending in a file name, with its separator;
// empty when there is none.
std::string FolderOf(const std::string& path);

} // namespace PackPaths
