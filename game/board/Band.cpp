/*
 * Draws the rubber band by inverting pixels, so that inverting the same outline again restores the
 * image. Start sets the target and anchor without drawing. MoveTo inverts the old outline away,
 * moves the current point, inverts the new outline and invalidates the union of both. Erase
 * inverts the shown outline once more.
 */
#include "game/board/Band.h"

#include <algorithm>

namespace {

void InvertPixel(TMyBitmap& target, int32_t x, int32_t y) {
    // Points outside the target are skipped, so the outline is clipped to the image.
    if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height())
        return;
    // Each pixel takes four bytes: the first three channels are inverted and the fourth is kept.
    uint8_t* p = target.ScanLine(y) + 4 * x;
    p[0] = uint8_t(~p[0]);
    p[1] = uint8_t(~p[1]);
    p[2] = uint8_t(~p[2]);
}

} // namespace

void TBand::Start(TMyBitmap& target, int32_t x, int32_t y, const TRect& bounds) {
    Target = &target;
    Shown = false;
    Bounds = bounds;
    Clamp(x, y);
    X0 = X1 = x;
    Y0 = Y1 = y;
}

void TBand::Clamp(int32_t& x, int32_t& y) const {
    if (Bounds.IsEmpty())
        return;
    // Right - 1 and Bottom - 1 are the last pixels inside Bounds, so the point always lands on a
    // pixel inside it.
    x = std::clamp(x, Bounds.Left, Bounds.Right - 1);
    y = std::clamp(y, Bounds.Top, Bounds.Bottom - 1);
}

void TBand::MoveTo(int32_t x, int32_t y) {
    if (!Target)
        return;
    // The rectangle starts empty, so when nothing was shown the union is just the new outline.
    TRect covered;
    if (Shown) {
        covered = OutlineRect();
        InvertOutline(*Target, Normalised());
    }
    SetPoint(x, y);
    InvertOutline(*Target, Normalised());
    Shown = true;
    covered = UnionRect(covered, OutlineRect());
    if (Invalidate)
        Invalidate(covered);
}

void TBand::SetPoint(int32_t x, int32_t y) {
    Clamp(x, y);
    X1 = x;
    Y1 = y;
}

void TBand::Erase() {
    if (!Target || !Shown)
        return;
    InvertOutline(*Target, Normalised());
    Shown = false;
    if (Invalidate)
        Invalidate(OutlineRect());
}

TRect TBand::Normalised() const {
    return Rect(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1));
}

TRect TBand::OutlineRect() const {
    const TRect r = Normalised();
    // Normalised's Right and Bottom are outline pixels, so one is added for a half-open rectangle:
    // corners (2,3) and (5,3) cover x 2..5 and y 3..3, which is Rect(2, 3, 6, 4).
    return Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
}

// The corners are pixels of the outline, and every outline pixel is inverted
// exactly once (a one-pixel-wide band too), so a second call restores it.
void TBand::InvertOutline(TMyBitmap& target, const TRect& r) {
    for (int32_t x = r.Left; x <= r.Right; ++x) {
        InvertPixel(target, x, r.Top);
        // A band one pixel tall has the same top and bottom row, and inverting that row twice
        // would cancel it.
        if (r.Bottom != r.Top)
            InvertPixel(target, x, r.Bottom);
    }
    // The sides skip the top and bottom rows, whose corner pixels the first loop has already
    // inverted.
    for (int32_t y = r.Top + 1; y < r.Bottom; ++y) {
        InvertPixel(target, r.Left, y);
        if (r.Right != r.Left)
            InvertPixel(target, r.Right, y);
    }
}
