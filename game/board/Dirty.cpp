#include "game/board/Dirty.h"

#include <algorithm>

namespace {

bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

TDirty::TDirty(TMyBitmap& target) : FTarget(target) {}

void TDirty::ResetSprites() {
    FCurrentCount = 0;
    FPreviousCount = 0;
    FSaved.SetSize(FTarget.Width(), FTarget.Height());
    FSaved.Blit(FSaved.BoundsRect(), FTarget, FTarget.BoundsRect(), TBlitMode::Copy);
}

void TDirty::EraseSprites() {
    for (int i = 0; i < FCurrentCount; ++i) {
        FTarget.Blit(FCurrent[i], FSaved, FCurrent[i], TBlitMode::Copy);
        FPrevious[i] = FCurrent[i];
    }
    // The merged count of the last flush is replaced by what was just erased,
    // which the next flush must repaint together with the new frame.
    FPreviousCount = FCurrentCount;
    FCurrentCount = 0;
}

void TDirty::AddSprite(const TRect& rect, const TMyBitmap& image, TBlitMode mode) {
    if (FCurrentCount >= MaxSprites)
        return;
    FTarget.Blit(rect, image, Rect(0, 0, rect.Width(), rect.Height()), mode);
    AddSprite(rect);
}

void TDirty::AddSprite(const TRect& rect) {
    if (FCurrentCount >= MaxSprites)
        return;
    FCurrent[FCurrentCount++] = rect;
}

// A rectangle joins every overlapping one of the work list: all are united
// into the first of them and the rest are marked free.
void TDirty::Merge(const TRect& r, int& count) {
    int first = -1;
    for (int i = 0; i < count; ++i) {
        if (FWork[i].Left == FreeMark || !Overlap(FWork[i], r))
            continue;
        if (first < 0) {
            first = i;
            FWork[i] = UnionRect(FWork[i], r);
        } else {
            FWork[first] = UnionRect(FWork[first], FWork[i]);
            FWork[i].Left = FreeMark;
        }
    }
    if (first < 0)
        FWork[count++] = r;
}

void TDirty::FlushSprites() {
    int count = 0;
    for (int i = 0; i < FPreviousCount; ++i)
        Merge(FPrevious[i], count);
    for (int i = 0; i < FCurrentCount; ++i)
        Merge(FCurrent[i], count);
    int merged = 0;
    for (int i = 0; i < count; ++i) {
        if (FWork[i].Left == FreeMark || FWork[i].IsEmpty())
            continue;
        if (Invalidate)
            Invalidate(FWork[i]);
        FWork[merged++] = FWork[i];
    }
    // The raw rectangles stay as the previous frame: the next EraseSprites
    // replaces them, and a work list of up to 32 would not fit their room.
    FMergedCount = merged;
    if (Update)
        Update();
}

void TDirty::RefreshSaved(const TRect& r) {
    if (FSaved.Width() != FTarget.Width() || FSaved.Height() != FTarget.Height()) {
        ResetSprites();
        return;
    }
    FSaved.Blit(r, FTarget, r, TBlitMode::Copy);
}
