/*
 * Reads the gift player's command line and the XSCREENSAVER_WINDOW value into a TSaverLaunch
 * saying where to draw, or an error. ParseWindowId checks each window number, and RunsAsSaver then
 * lets the gift trailer's board colour decide when no option chose a target.
 */
#include "game/shell/SaverLaunch.h"

#include <charconv>

bool ParseWindowId(const std::string& text, uint64_t& id) {
    // "0x" alone is too short to be hex and is then parsed as decimal, which fails on the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    if (first == last || *first == '+' || *first == '-')
        return false;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be consumed: "0x1F" gives 31, while "12ab", 0 or 0x100000000 are
    // refused.
    if (error != std::errc() || end != last || value == 0 || value > 0xFFFFFFFFu)
        return false;
    id = value;
    return true;
}

namespace {

std::string NotAWindow(const std::string& what, const std::string& text) {
    return what + " wants an X window number (decimal or 0x hexadecimal), not \"" + text + "\".";
}

} // namespace

TSaverLaunch ParseSaverLaunch(const std::vector<std::string>& args,
                              const char* xscreensaverWindow) {
    TSaverLaunch launch;
    bool root = false, own = false, given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-window-id") {
            if (given) {
                launch.Error = "-window-id is given twice.";
                return launch;
            }
            if (i + 1 >= args.size() || !ParseWindowId(args[i + 1], launch.WindowId)) {
                // A missing number is reported with empty quotes.
                launch.Error = NotAWindow("-window-id", i + 1 < args.size() ? args[i + 1] : "");
                return launch;
            }
            given = true;
            ++i;
        } else if (arg == "-root") {
            root = true;
        } else if (arg == "-window") {
            own = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            launch.Error =
                "Unknown option " + arg + "; the options are -window, -root and -window-id ID.";
            return launch;
        } else if (!launch.Gift.empty()) {
            launch.Error = "Only one gift can be played at a time.";
            return launch;
        } else {
            launch.Gift = arg;
        }
    }
    // A valid -window-id wins over -root, -window and the environment.
    if (given) {
        launch.Target = TSaverLaunch::TTarget::ForeignWindow;
        return launch;
    }
    // An empty XSCREENSAVER_WINDOW counts as unset.
    const bool told = xscreensaverWindow && *xscreensaverWindow;
    // The environment's window is used with -root, or when -window was not given; "-root -window"
    // still draws into it.
    if (told && (root || !own)) {
        if (!ParseWindowId(xscreensaverWindow, launch.WindowId)) {
            launch.Error = NotAWindow("XSCREENSAVER_WINDOW", xscreensaverWindow);
            return launch;
        }
        launch.Target = TSaverLaunch::TTarget::ForeignWindow;
    } else if (root) {
        launch.Target = TSaverLaunch::TTarget::RootWindow;
    } else if (own) {
        launch.Target = TSaverLaunch::TTarget::OwnWindow;
    }
    return launch;
}

bool RunsAsSaver(const TSaverLaunch& launch, uint32_t trailerBoardColour) {
    // With no target from the options, only the trailer colour can make this a saver.
    return launch.Target != TSaverLaunch::TTarget::None || trailerBoardColour == SaverBoardColour;
}
