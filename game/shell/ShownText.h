#pragma once

#include <string>

// File and folder names are kept as the bytes the disk holds; this is how
// the player sees them. UTF-8 stays as it is; any other bytes (names made
// on an old Windows system, say) are read as its code page CP1252, so that
// a name like "Caf\xE9" shows as "Café" and not as replacement marks.
std::string ShownText(const std::string& bytes);

bool IsValidUtf8(const std::string& bytes);
