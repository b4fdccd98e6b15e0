/*
 * Sets the jigsaw maker's crop frame from a rectangle and tests points against it; a point on the
 * right or bottom edge is outside.
 */
#include "game/board/CropBox.h"

void TCropBox::SetBounds(const TRect& r) {
    Left = r.Left;
    Top = r.Top;
    Width = static_cast<int16_t>(r.Width());
    Height = static_cast<int16_t>(r.Height());
}

bool TCropBox::Contains(int32_t x, int32_t y) const {
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
}

int TCropBox::EdgesAt(int32_t, int32_t) const {
    return 0;
}

void TCropBox::ResizeTo(int32_t, int32_t) {}
