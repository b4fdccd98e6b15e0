#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes data to a new file beside path and renames it over path only once
// every byte is on disk, so path keeps either its old contents or the whole
// new ones. An existing file keeps its permissions. On failure the
// temporary file is removed and error holds the system's text.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                         std::string& error);
