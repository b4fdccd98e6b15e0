#pragma once

#include <functional>
#include <string>
#include <vector>

// The desktop wallpaper's file, read from the desktop's own setting (GNOME's
// gsettings); desktops without a readable setting have none.
namespace Wallpaper {

// Runs a program with its arguments; true with its standard output when it
// ran and ended well.
using TCommandRunner = std::function<bool(
    const std::string& program, const std::vector<std::string>& arguments, std::string& output)>;

// Replaces how commands are run (tests answer for gsettings); an empty runner
// restores the real one.
void SetCommandRunner(TCommandRunner runner);

// The wallpaper's local file, or empty when there is none or it does not exist.
std::string WallpaperFile();

} // namespace Wallpaper
