#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/Days.h"
#include "game/format/FileResult.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/PieceTemplate.h"

#include <cstdint>
#include <string>

// What the maker of a new jigsaw chooses.
struct TMakeSettings {
    int Pieces = 100; // requested; the grid gives the nearest count
    int Style = 1;
    int Oddness = 5;
    int FunPieces = 0;
    int32_t Seed = 0;
    std::string Title, Creator, Notes;
    int Version = 5; // 5, 4, 3 or 1
    // The picture stays hidden until solved (a mystery gift or mail).
    bool Mystery = false;
};

// Empty when the settings can make a jigsaw of a width x height picture;
// else the reason.
[[nodiscard]] std::string CheckMakeSettings(const TMakeSettings& settings, int width, int height);

// The header of a new jigsaw as the creation step sets it: the grid for the
// requested count, the maker's choices and seed, scale 100, version 5 and
// play statistics cleared. `now` is the local time in days since 30
// December 1899.
void SetUpNewJigsaw(TJigsawHeader& header, int width, int height, const TMakeSettings& settings,
                    double now);

// Cuts the picture and writes it as a complete jigsaw file at path (whose
// extension should be ".jsm" for versions other than 5 to apply).
TFileResult MakeJigsawFile(const std::string& path, const TMyBitmap& picture,
                           const TMakeSettings& settings, double now,
                           const TPieceTemplates& templates = {});
