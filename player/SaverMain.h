#pragma once

#include <optional>

// The gift player's screen-saver mode (see game/shell/SaverLaunch.h for
// when it runs): the exit code when it ran as a screen saver, or had wrong
// options; nothing when the program is to play the gift as usual. It makes
// its own application object.
std::optional<int> RunAsSaver(int& argc, char** argv);
