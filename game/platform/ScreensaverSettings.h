#pragma once

#include <optional>
#include <string>
#include <vector>

// The desktop's own screen-saver settings, found among the programs in PATH.
namespace ScreensaverSettings {

struct TProgram {
    std::string Path; // full path of the program found
    std::vector<std::string> Arguments;
};

// The settings program of the running desktop (XDG_CURRENT_DESKTOP) when it
// is installed, else the first installed one in a fixed order; none when no
// desktop's settings are installed.
std::optional<TProgram> Find();

// Starts it detached, so that it outlives the game; false with the reason
// when it could not be started.
bool Start(const TProgram& program, std::string& error);

} // namespace ScreensaverSettings
