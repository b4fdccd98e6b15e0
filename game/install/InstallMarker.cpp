/*
 * Builds the marker's path from the data folder. Errors go into an error_code, so Present and Take
 * report a failure as false.
 */
#include "game/install/InstallMarker.h"

#include "game/platform/Folders.h"

#include <cstdio>
#include <filesystem>

namespace InstallMarker {

std::string Path() {
    return Folders::DataFolder() + Name;
}

bool Present() {
    std::error_code error;
    return std::filesystem::exists(Path(), error);
}

bool Take() {
    std::error_code error;
    return std::filesystem::remove(Path(), error);
}

} // namespace InstallMarker
