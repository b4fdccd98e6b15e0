/*
 * Keeps an item's pixel place and its fractions of the area in step, so that a place can be set
 * directly or rebuilt from fractions read back from a state file.
 */
#include "game/shell/JigItem.h"

#include <cmath>

void TJigItem::SetPosition(int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight) {
    Left = left;
    Top = top;
    // With a zero-sized area the fractions keep their old values instead of being divided by zero.
    if (areaWidth > 0 && areaHeight > 0) {
        XFraction = static_cast<double>(left) / areaWidth;
        YFraction = static_cast<double>(top) / areaHeight;
    }
}

void TJigItem::PlaceFromFractions(double x, double y, int32_t areaWidth, int32_t areaHeight) {
    // A hand-edited fraction must not overflow the position.
    const auto place = [](double f, int32_t size) {
        const double v = std::nearbyint(f * size);
        return static_cast<int32_t>(std::isfinite(v) ? std::fmax(-1e6, std::fmin(1e6, v)) : 0);
    };
    SetPosition(place(x, areaWidth), place(y, areaHeight), areaWidth, areaHeight);
}
