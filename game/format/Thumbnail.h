#pragma once

#include "game/base/MyBitmap.h"

// The picture shown for a jigsaw on the opening screen.
inline constexpr int32_t ThumbnailWidth = 240;
inline constexpr int32_t ThumbnailHeight = 185;
// A saved game in progress shows its board instead, cropped to 1.4 : 1.
inline constexpr int32_t BoardThumbnailWidth = 259;
inline constexpr int32_t BoardThumbnailHeight = 185;

struct TThumbnailSize {
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TThumbnailSize&) const = default;
};

// The size of a width x height picture fitted into 240 x 185, keeping its
// aspect ratio (integer arithmetic, truncating; a zero side counts as 1).
TThumbnailSize FitThumbnailSize(int32_t width, int32_t height);
// The centred 1.4 : 1 part of a board image of this size.
TRect BoardThumbnailCrop(int32_t width, int32_t height);

// The picture fitted into 240 x 185.
void MakeFitThumbnail(const TMyBitmap& picture, TMyBitmap& thumbnail);
// The board image cropped to 1.4 : 1 and resampled to 259 x 185.
void MakeBoardThumbnail(const TMyBitmap& board, TMyBitmap& thumbnail);

// Area-averaging resample of source's rectangle into a new opaque 32-bit
// bitmap of width x height.
void ResampleArea(const TMyBitmap& source, const TRect& area, int32_t width, int32_t height,
                  TMyBitmap& out);
