#pragma once

#include <functional>
#include <string>
#include <vector>

// The desktop wallpaper: reading its file from the desktop's own setting
// (GNOME's gsettings), and setting it through the desktop portal, or
// gsettings where no portal answers.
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

enum class TSetOutcome { Set, Cancelled, Failed };

struct TSetResult {
    TSetOutcome Outcome = TSetOutcome::Failed;
    // Failed: what the player is told (the D-Bus error's own text where the
    // portal refused).
    std::string Error;
};

// Makes the local file path the desktop wallpaper. The portal may ask the
// player first; a refusal there is Cancelled, not an error.
TSetResult SetWallpaper(const std::string& path);

// Tests look for the portal on a private bus; empty restores the session bus.
void SetBusAddress(const std::string& address);

} // namespace Wallpaper
