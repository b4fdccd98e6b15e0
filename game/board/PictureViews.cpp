#include "game/board/PictureViews.h"

#include <algorithm>

namespace {

// a / b rounded half up, for a >= 0 and b > 0.
int64_t RoundedQuotient(int64_t a, int64_t b) {
    return (2 * a + b) / (2 * b);
}

struct TSpan {
    int32_t Start, End;
};

// One axis of the loupe: the source span around `centre` kept inside
// [0, limit), and the target span in [0, size).
void LoupeAxis(int32_t size, int ratio, int32_t centre, int32_t limit, TSpan& source,
               TSpan& target) {
    const int32_t half = static_cast<int32_t>(RoundedQuotient(int64_t(size) * 50, ratio));
    source = {centre - half, centre + half};
    target = {0, size};
    if (half <= 0 || limit <= 0) {
        source = target = {0, 0};
        return;
    }
    if (source.Start < 0)
        source = {0, 2 * half};
    if (source.End > limit)
        source = {limit - 2 * half, limit};
    if (source.Start >= 0)
        return;
    // Larger than the image: all of it, at the same scale.
    source = {0, limit};
    const int32_t shown = static_cast<int32_t>(RoundedQuotient(int64_t(limit) * size, 2 * half));
    target.Start = (size - shown) / 2;
    target.End = target.Start + shown;
}

} // namespace

int ClampLoupeRatio(int ratio) {
    return std::clamp(ratio, MinLoupeRatio, MaxLoupeRatio);
}

TLoupeView LoupeView(int32_t width, int32_t height, int ratio, int32_t x, int32_t y,
                     int32_t bufferWidth, int32_t bufferHeight) {
    ratio = ClampLoupeRatio(ratio);
    TSpan sx, sy, tx, ty;
    LoupeAxis(std::max(width, 0), ratio, x, bufferWidth, sx, tx);
    LoupeAxis(std::max(height, 0), ratio, y, bufferHeight, sy, ty);
    return {Rect(sx.Start, sy.Start, sx.End, sy.End), Rect(tx.Start, ty.Start, tx.End, ty.End)};
}

TRect FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight,
                 bool stretch) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    // The smaller of the two scales, as a fraction num / den.
    int64_t num = areaWidth, den = pictureWidth;
    if (int64_t(areaHeight) * pictureWidth < int64_t(areaWidth) * pictureHeight) {
        num = areaHeight;
        den = pictureHeight;
    }
    if (!stretch && num > den)
        num = den = 1;
    const int32_t w = std::clamp<int32_t>(
        static_cast<int32_t>(RoundedQuotient(int64_t(pictureWidth) * num, den)), 1, areaWidth);
    const int32_t h = std::clamp<int32_t>(
        static_cast<int32_t>(RoundedQuotient(int64_t(pictureHeight) * num, den)), 1, areaHeight);
    const int32_t left = (areaWidth - w) / 2, top = (areaHeight - h) / 2;
    return Rect(left, top, left + w, top + h);
}
