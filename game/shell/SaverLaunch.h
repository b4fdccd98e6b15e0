#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the gift player was asked to run. xscreensaver starts its savers with
// "-root" (and the window to draw into in XSCREENSAVER_WINDOW) or with
// "-window-id ID" for its preview; "-window" runs a saver in a window of its
// own. Without any of these the program is a gift, unless its trailer says
// it is a screen saver (RunsAsSaver).
struct TSaverLaunch {
    enum class TTarget {
        None,          // no saver option: the trailer decides
        OwnWindow,     // "-window", or a screen-saver file started plainly
        ForeignWindow, // "-window-id ID", or XSCREENSAVER_WINDOW
        RootWindow     // "-root" without XSCREENSAVER_WINDOW
    };
    TTarget Target = TTarget::None;
    uint64_t WindowId = 0; // of ForeignWindow
    std::string Gift;      // a gift named on the command line; empty: this program
    std::string Error;     // set when the arguments cannot be followed
};

// args without the program name; xscreensaverWindow is the environment's
// XSCREENSAVER_WINDOW (null when unset). Precedence: "-window-id", then
// "-root" (into XSCREENSAVER_WINDOW when set), then "-window", then
// XSCREENSAVER_WINDOW alone.
TSaverLaunch ParseSaverLaunch(const std::vector<std::string>& args, const char* xscreensaverWindow);

// An X window number, decimal or "0x" hexadecimal, 1..0xFFFFFFFF.
bool ParseWindowId(const std::string& text, uint64_t& id);

// The board colour that marks a screen saver in a gift trailer.
inline constexpr uint32_t SaverBoardColour = 0;

// Whether the player runs as a screen saver: asked to by its options, or
// its trailer's board colour is the screen saver's.
bool RunsAsSaver(const TSaverLaunch& launch, uint32_t trailerBoardColour);
