#pragma once

#include "game/base/MyBitmap.h"

#include <cstdint>
#include <vector>

// Run-length coded byte maps of a piece (bevel shade, rim coverage, wooden
// side band) and their painter. Most bytes of a piece map are 0, so drawing
// costs work in proportion to the piece's rim.
class TSprite {
  public:
    enum TMode : int { ModePalette = 0, ModeShade = 1, ModeEdge = 2, ModeAlpha = 3, ModeSave = 4 };

    uint8_t Blending = 1; // the "Smooth" setting
    // Hole mode (edge drawing only): the hole and store maps hold one byte per
    // pixel of the target bitmap, pixel (x, y) at [y * MapStride + x], as many
    // rows as the target has (MapStride >= its width). A rim pixel is blended
    // only where its four neighbours in the hole map are all non-zero
    // (neighbours outside the target count as 0); elsewhere its covered
    // sub-pixel count goes into the store map and the target is left alone.
    uint8_t HoleMode = 0;
    uint8_t* HoleMap = nullptr;
    uint8_t* StoreMap = nullptr;
    int32_t MapStride = 0;
    uint8_t EmptyValue = 0;
    TPalette8 Palette; // the wood texture's colours
    uint8_t JoinedMask = 0;

    // Encodes `height` rows of `width` bytes (rows `stride` apart). Per row: a
    // 4-byte record length (this field included), then runs that cover the row
    // exactly, each a 4-byte header (low 16 bits length n, high 16 bits 1 for
    // n empty bytes or 2 for n literal bytes that follow). Little-endian.
    static std::vector<uint8_t> Encode(const uint8_t* map, int width, int height, int stride);
    // Decodes onto `target` at (left, top), clipped to the target and `clip`
    // (when given). `under` is piece-sized: under-pixel (x - left, y - top)
    // belongs to target pixel (x, y); modes 2 and 4 need it (without it they
    // draw nothing). Nothing happens for an empty stream or a target of at most
    // one row; a corrupt stream is drawn up to the first inconsistency and
    // never read or written outside.
    void Draw(int mode, const std::vector<uint8_t>& stream, TMyBitmap& target, int left, int top,
              int width, int height, const TRect* clip, TMyBitmap* under);

  private:
    void DrawSpan(int mode, const uint8_t* bytes, uint8_t* dst, uint8_t* saved, int x, int y,
                  int count, const TMyBitmap& target);
    bool InsideHole(int x, int y, const TMyBitmap& target) const;
};
