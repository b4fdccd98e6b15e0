#pragma once

// Inputs shared by the benchmark programs.
#include "game/base/MyBitmap.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/Cutter.h"

#include <cmath>
#include <cstdint>

namespace BenchSamples {

// Smooth colour waves with some fine texture, so that a JPEG stream of it has
// the weight of a photograph.
inline void FillPicture(TMyBitmap& picture, int width, int height) {
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = uint8_t(127 + 120 * std::sin(x / 57.0 + y / 91.0));
            p[1] = uint8_t(127 + 120 * std::cos(y / 43.0));
            p[2] = uint8_t((x * 7 + y * 13) % 256);
            p[3] = 255;
        }
    }
}

// About 1000 pieces on a 2000 x 1500 picture.
inline TJigsawHeader ThousandPieces(int style) {
    TJigsawHeader header;
    TCutter::ChooseGrid(header, 1000, 2000, 1500);
    header.Style = style;
    header.Oddness = 5;
    header.Seed = 20240607;
    return header;
}

} // namespace BenchSamples
