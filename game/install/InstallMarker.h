#pragma once

#include <string>

// The empty file "InstJig.txt" in the data folder: jiginstall leaves it so
// that a running game rescans its jigsaw folders.
namespace InstallMarker {

inline constexpr const char* Name = "InstJig.txt";

std::string Path();
bool Present();
// Deletes the marker; true when there was one.
bool Take();

} // namespace InstallMarker
