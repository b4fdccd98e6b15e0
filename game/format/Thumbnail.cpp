/*
 * Makes thumbnails by area-averaged resampling. FitThumbnailSize picks an output size that keeps a
 * picture's aspect, and BoardThumbnailCrop picks a centred source area of 1.4:1. MakeTaps turns
 * each axis into weighted source spans, and ResampleArea applies them horizontally, then
 * vertically, into a new opaque 32-bit bitmap that replaces out.
 */
#include "game/format/Thumbnail.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

TThumbnailSize FitThumbnailSize(int32_t width, int32_t height) {
    const int64_t w = std::max(width, 1);
    const int64_t h = std::max(height, 1);
    // g is the height the full ThumbnailWidth would give. If it exceeds ThumbnailHeight, the
    // height is fixed instead. A 1000×500 picture gives g = ThumbnailWidth/2 and keeps the full
    // width when that fits.
    const int64_t g = ThumbnailWidth * h / w;
    TThumbnailSize size;
    if (ThumbnailHeight < g)
        size = {static_cast<int32_t>(ThumbnailHeight * w / h), ThumbnailHeight};
    else
        size = {ThumbnailWidth, static_cast<int32_t>(g)};
    size.Width = std::max(size.Width, 1);
    size.Height = std::max(size.Height, 1);
    return size;
}

TRect BoardThumbnailCrop(int32_t width, int32_t height) {
    const int32_t w = std::max(width, 1);
    const int32_t h = std::max(height, 1);
    // A 1000×500 board gives a 700×500 crop at left 150. A 500×500 board gives 700 ≥ 500, so the
    // crop is 500×357 with top 71.
    int32_t cropWidth = static_cast<int32_t>(std::lround(h * 1.4));
    int32_t cropHeight = h;
    if (cropWidth >= w) {
        cropWidth = w;
        cropHeight = std::max(1, static_cast<int32_t>(std::lround(w / 1.4)));
    }
    const int32_t left = (w - cropWidth) / 2;
    const int32_t top = (h - cropHeight) / 2;
    return Rect(left, top, left + cropWidth, top + cropHeight);
}

namespace {

// The source pixels, with weights summing to 1, that one output pixel covers.
struct TTaps {
    int32_t First = 0;
    std::vector<float> Weights;
};

std::vector<TTaps> MakeTaps(int32_t start, int32_t length, int32_t outLength) {
    std::vector<TTaps> taps(static_cast<size_t>(outLength));
    // Length 10 into 4 gives scale 2.5. Output 1 covers 2.5 to 5.0: pixel 2 by half, pixels 3 and
    // 4 fully, with weights 0.2, 0.4 and 0.4. When enlarging, each output gets one tap of weight
    // 1.
    const double scale = double(length) / outLength;
    for (int32_t i = 0; i < outLength; ++i) {
        const double from = i * scale;
        const double to = from + scale;
        const int32_t first = static_cast<int32_t>(std::floor(from));
        const int32_t last = std::min(length - 1, static_cast<int32_t>(std::ceil(to)) - 1);
        TTaps& t = taps[static_cast<size_t>(i)];
        t.First = start + first;
        // At least one tap per output; negative cover from rounding at span ends is clamped to 0.
        for (int32_t j = first; j <= std::max(first, last); ++j) {
            const double cover = std::min<double>(j + 1, to) - std::max<double>(j, from);
            t.Weights.push_back(static_cast<float>(std::max(cover, 0.0) / scale));
        }
    }
    return taps;
}

} // namespace

void ResampleArea(const TMyBitmap& source, const TRect& area, int32_t width, int32_t height,
                  TMyBitmap& out) {
    assert(width > 0 && height > 0);
    assert(!area.IsEmpty() && IntersectRect(area, source.BoundsRect()) == area);
    const std::vector<TTaps> across = MakeTaps(area.Left, area.Width(), width);
    const std::vector<TTaps> down = MakeTaps(area.Top, area.Height(), height);
    // Rows of the area shrunk horizontally, three channels each.
    std::vector<float> rows(size_t(area.Height()) * size_t(width) * 3);
    for (int32_t y = 0; y < area.Height(); ++y) {
        const uint8_t* src = source.ScanLine(area.Top + y);
        float* dst = &rows[size_t(y) * size_t(width) * 3];
        for (const TTaps& t : across) {
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < t.Weights.size(); ++k) {
                const uint8_t* p = src + 4 * (size_t(t.First) + k);
                for (int c = 0; c < 3; ++c)
                    sum[c] += t.Weights[k] * p[c];
            }
            for (int c = 0; c < 3; ++c)
                *dst++ = sum[c];
        }
    }
    TMyBitmap result;
    result.SetPixelFormat(TPixelFormat::pf32bit);
    result.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const TTaps& t = down[size_t(y)];
        uint8_t* dst = result.ScanLine(y);
        for (int32_t x = 0; x < width; ++x, dst += 4) {
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < t.Weights.size(); ++k) {
                const size_t row = size_t(t.First - area.Top) + k;
                const float* p = &rows[(row * size_t(width) + size_t(x)) * 3];
                for (int c = 0; c < 3; ++c)
                    sum[c] += t.Weights[k] * p[c];
            }
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c]), 0l, 255l));
            dst[3] = 255;
        }
    }
    // The result is built apart, so out is only touched once every source row has been read.
    out.Assign(result, false);
}

void MakeFitThumbnail(const TMyBitmap& picture, TMyBitmap& thumbnail) {
    assert(picture.Width() > 0 && picture.Height() > 0);
    const TThumbnailSize size = FitThumbnailSize(picture.Width(), picture.Height());
    ResampleArea(picture, picture.BoundsRect(), size.Width, size.Height, thumbnail);
}

void MakeBoardThumbnail(const TMyBitmap& board, TMyBitmap& thumbnail) {
    assert(board.Width() > 0 && board.Height() > 0);
    const TRect crop = BoardThumbnailCrop(board.Width(), board.Height());
    ResampleArea(board, crop, BoardThumbnailWidth, BoardThumbnailHeight, thumbnail);
}
