#pragma once

#include <string>

// The desktop's wastebasket (the freedesktop Trash): files and folders put
// there can be brought back by the player.
namespace Trash {

// Moves the file or folder at path into the Trash; false when the Trash
// cannot take it (no Trash on that disk, no rights), path then stays.
bool MoveToTrash(const std::string& path);

} // namespace Trash
