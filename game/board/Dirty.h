#pragma once

#include "game/base/MyBitmap.h"

#include <array>
#include <functional>

// Sprites floating over the board image. What lay under them is restored
// from a saved copy of the board image, and each frame repaints only the
// merged rectangles of the previous and the current frame.
class TDirty {
  public:
    static constexpr int MaxSprites = 16;
    static constexpr int32_t FreeMark = 32767; // left edge of a merged-away rectangle

    explicit TDirty(TMyBitmap& target);
    TDirty(const TDirty&) = delete;
    TDirty& operator=(const TDirty&) = delete;

    // Asks the view to repaint a rectangle of the board image.
    std::function<void(const TRect&)> Invalidate;
    // Lets the view repaint at once.
    std::function<void()> Update;

    void ResetSprites();
    void EraseSprites();
    // Draws `image` (from its top-left) into the board image at `rect` with a
    // blit mode and records the rectangle.
    void AddSprite(const TRect& rect, const TMyBitmap& image, TBlitMode mode);
    // Records a rectangle drawn by the caller.
    void AddSprite(const TRect& rect);
    void FlushSprites();

    // Copies r of the board image into the saved image (after a redraw).
    void RefreshSaved(const TRect& r);
    const TMyBitmap& Saved() const { return FSaved; }
    TMyBitmap& Saved() { return FSaved; }
    TMyBitmap& Target() { return FTarget; }

    int CurrentCount() const { return FCurrentCount; }
    int PreviousCount() const { return FPreviousCount; }
    const TRect& Previous(int i) const { return FPrevious[i]; }
    // The rectangles the last flush repainted.
    int MergedCount() const { return FMergedCount; }
    const TRect& Merged(int i) const { return FWork[i]; }

  private:
    void Merge(const TRect& r, int& count);

    TMyBitmap& FTarget;
    TMyBitmap FSaved;
    std::array<TRect, MaxSprites> FCurrent{};
    std::array<TRect, MaxSprites> FPrevious{};
    std::array<TRect, 2 * MaxSprites> FWork{};
    int FCurrentCount = 0;
    int FPreviousCount = 0;
    int FMergedCount = 0;
};
