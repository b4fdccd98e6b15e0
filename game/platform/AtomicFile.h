#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes data to a new file beside path and renames it over path only once
// every byte is on disk (the folder is synced too), so path keeps either its
// old contents or the whole new ones. An existing file keeps its permissions;
// a symbolic link keeps pointing where it did and the file it names is
// replaced. A character device or a named pipe is written straight into, as a
// shell redirection would (a pipe nobody reads within two seconds fails); a
// folder, socket or block device is refused.
// Temporary files left by writers that were killed are removed when their
// folder is next written. On failure the temporary file is removed and error
// holds the system's text.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                                       std::string& error);
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view data,
                                       std::string& error);

// Copies the file from onto to in the same way, without holding it in memory.
[[nodiscard]] bool CopyFileAtomically(const std::string& from, const std::string& to,
                                      std::string& error);

// The prefix of our temporary names; they never show on the opening screen.
inline constexpr std::string_view TemporaryFilePrefix = ".tesserama-tmp-";
