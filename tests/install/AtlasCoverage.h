#pragma once

// How a two-plane file atlas covers its picture: the second plane of every
// piece should reach every pixel, and two pieces only meet on a cut line
// (a pixel some piece's first plane holds).

#include "game/pieces/PieceMasks.h"

#include <cstdint>
#include <vector>

namespace AtlasCoverage {

struct TCount {
    int Uncovered = 0;     // pixels no piece holds
    int SharedOffLine = 0; // pixels two pieces hold that lie on no cut line
    int PiecesOutside = 0; // home rectangles reaching past the picture
};

inline TCount Count(const std::vector<TPieceHome>& homes, const std::vector<uint8_t>& mask,
                    int cellWidth, int cellHeight, int maskWidth, int maskHeight, int columns,
                    int width, int height) {
    TCount count;
    const int rowBytes = maskWidth / 8;
    std::vector<int> held[2] = {std::vector<int>(size_t(width * height), 0),
                                std::vector<int>(size_t(width * height), 0)};
    for (size_t i = 0; i < homes.size(); ++i) {
        const TPieceHome& home = homes[i];
        count.PiecesOutside +=
            home.HomeLeft + home.Width > width || home.HomeTop + home.Height > height;
        for (int plane = 0; plane < 2; ++plane) {
            const int cellX = int(i % size_t(columns)) * cellWidth;
            const int cellY = int(i / size_t(columns)) * cellHeight + plane * maskHeight;
            for (int y = 0; y < cellHeight && home.HomeTop + y < height; ++y)
                for (int x = 0; x < cellWidth && home.HomeLeft + x < width; ++x) {
                    const uint8_t byte = mask.at(size_t((cellY + y) * rowBytes + (cellX + x) / 8));
                    if (!(byte & (0x80 >> ((cellX + x) & 7))))
                        ++held[plane][size_t((home.HomeTop + y) * width + home.HomeLeft + x)];
                }
        }
    }
    for (size_t p = 0; p < held[1].size(); ++p) {
        count.Uncovered += held[1][p] == 0;
        count.SharedOffLine += held[1][p] > 1 && held[0][p] == 0;
    }
    return count;
}

inline TCount Count(const TFileAtlas& atlas, int columns, int width, int height) {
    return Count(atlas.Homes, atlas.Mask, atlas.CellWidth, atlas.CellHeight, atlas.MaskWidth,
                 atlas.MaskHeight, columns, width, height);
}

} // namespace AtlasCoverage
