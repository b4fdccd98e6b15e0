#pragma once

#include "game/base/MyBitmap.h"

#include <cstdint>
#include <functional>

// The rubber band: a rectangle outline drawn on the board image with its
// pixels inverted, so that drawing it again erases it. The anchor and the
// current point are pixels of the outline.
class TBand {
  public:
    int32_t X0 = 0, Y0 = 0; // anchor
    int32_t X1 = 0, Y1 = 0; // current point
    TRect Bounds;           // the current point is clamped into it; empty = no clamp
    TMyBitmap* Target = nullptr;
    bool Shown = false;
    // Asks for a repaint of a rectangle of the target.
    std::function<void(const TRect&)> Invalidate;

    // Anchors the band at the point (clamped); nothing is drawn yet.
    void Start(TMyBitmap& target, int32_t x, int32_t y, const TRect& bounds);
    // Erases the old outline, draws the new one, asks for the repaint.
    void MoveTo(int32_t x, int32_t y);
    // Sets the current point (clamped) without drawing; for a hidden band.
    void SetPoint(int32_t x, int32_t y);
    void Erase();
    // The band with its corners in order (Right and Bottom are outline pixels).
    TRect Normalised() const;
    // The pixels the outline covers.
    TRect OutlineRect() const;
    // Inverts the outline through the corners (r.Left, r.Top) and (r.Right,
    // r.Bottom), clipped to the target.
    static void InvertOutline(TMyBitmap& target, const TRect& r);

  private:
    void Clamp(int32_t& x, int32_t& y) const;
};
