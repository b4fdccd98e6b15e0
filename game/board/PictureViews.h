#pragma once

#include "game/base/MyBitmap.h"

#include <cstdint>

// Geometry of the views that show the board or its picture at another
// scale: the loupe window, the lens and the picture and zoom windows.

// The loupe's magnification in percent (200 is twice the size) is a
// divisor: whatever is stored, it stays within the choices offered.
inline constexpr int MinLoupeRatio = 150;
inline constexpr int MaxLoupeRatio = 400;
int ClampLoupeRatio(int ratio);

// What a magnifier of width x height shows: Source, a rectangle of the
// board image, stretched into Target, a rectangle of the magnifier.
struct TLoupeView {
    TRect Source;
    TRect Target;
};

// The board area around the point (x, y) at the magnification `ratio`,
// moved (not shrunk) to lie inside a board image of bufferWidth x
// bufferHeight, so that a pointer at an edge still fills the magnifier.
// Only when the area is larger than the image itself is it cut to the
// image; the target then shrinks with it and stays centred, so the
// magnification never changes.
TLoupeView LoupeView(int32_t width, int32_t height, int ratio, int32_t x, int32_t y,
                     int32_t bufferWidth, int32_t bufferHeight);

// Where a picture of pictureWidth x pictureHeight goes, centred in an area
// of areaWidth x areaHeight and keeping its proportions: as large as the
// area allows when stretched, else at its own size unless that is too
// large. Empty when either has no size.
TRect FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight,
                 bool stretch);
