#include "game/board/Band.h"

#include <algorithm>

void TBand::Start(TMyBitmap& target, int32_t x, int32_t y, const TRect& bounds) {
    Target = &target;
    X0 = X1 = x;
    Y0 = Y1 = y;
    Bounds = bounds;
}
void TBand::MoveTo(int32_t x, int32_t y) {
    X1 = x;
    Y1 = y;
}
void TBand::Erase() {}
TRect TBand::Normalised() const {
    return Rect(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1));
}
void TBand::InvertOutline(TMyBitmap&, const TRect&) {}
