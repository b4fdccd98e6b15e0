#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/FileResult.h"

#include <string>

// The picture a file manager shows for a jigsaw or saved game: the stored
// preview and, for a game in progress, a bar along the bottom with the share
// of pieces joined (gold once solved). Only the header and the preview are
// read, never the full picture, so it costs the same for any picture size.
struct TFileThumbnail {
    bool Started = false; // read from a saved game
    bool Solved = false;
    int Percent = 0; // pieces joined
};

// Into size x size at most, keeping the aspect ratio; a preview smaller than
// that keeps its size. A jigsaw with a saved game beside it shows the saved
// game. A mystery jigsaw not yet started has no picture to show: that is a
// failure, and the file manager keeps its icon.
TFileResult MakeFileThumbnail(const std::string& path, int size, TMyBitmap& thumbnail,
                              TFileThumbnail& shown);
