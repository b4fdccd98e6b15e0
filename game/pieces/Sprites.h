#pragma once

#include "game/pieces/MyBitmap.h"

#include <cstdint>
#include <vector>

// Run-length coded byte maps of a piece (bevel shade, rim coverage, wooden
// side band) and their painter. Most bytes of a piece map are 0, so drawing
// costs work in proportion to the piece's rim.
class TSprite {
  public:
    enum TMode : int { ModePalette = 0, ModeShade = 1, ModeEdge = 2, ModeAlpha = 3, ModeSave = 4 };

    uint8_t Blending = 1; // the "Smooth" setting
    uint8_t HoleMode = 0;
    uint8_t* HoleMap = nullptr;
    uint8_t* StoreMap = nullptr;
    int32_t MapStride = 0;
    uint8_t EmptyValue = 0;
    TPalette8 Palette; // the wood texture's colours
    uint8_t JoinedMask = 0;

    // Encodes `height` rows of `width` bytes (rows `stride` apart).
    static std::vector<uint8_t> Encode(const uint8_t* map, int width, int height, int stride);
    // Decodes onto `target` at (left, top), clipped to the target and `clip`
    // (when given). `under` is piece-sized: under-pixel (x - left, y - top)
    // belongs to target pixel (x, y); modes 2 and 4 need it.
    void Draw(int mode, const std::vector<uint8_t>& stream, TMyBitmap& target, int left, int top,
              int width, int height, const TRect* clip, TMyBitmap* under);
};
