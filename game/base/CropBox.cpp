/*
 * Holds a box's top-left in 32 bits and a width and height that SetBounds clamps into 0..32767,
 * and turns pointer positions into moves and resizes. A drag begins with StartMove or StartResize,
 * which store the grab offset (a resize also stores its edges in EdgeFlags). Each later pointer
 * position then goes to MoveTo or ResizeTo. EdgesAt tells which edges a press at a point would
 * grab.
 */
#include "game/base/CropBox.h"

#include <algorithm>
#include <limits>

namespace {

// An inverted rectangle's negative size becomes 0, and 40000 becomes 32767.
int16_t ToSize(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, 0, std::numeric_limits<int16_t>::max()));
}

} // namespace

void TCropBox::SetBounds(const TRect& r) {
    Left = r.Left;
    Top = r.Top;
    Width = ToSize(r.Width());
    Height = ToSize(r.Height());
}

bool TCropBox::Contains(int32_t x, int32_t y) const {
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
}

// For a box at 0,0 of 200 x 100: (3, 50) gives EdgeLeft, (100, 1) EdgeTop, (100, 5) nothing, (3,
// 5) EdgeLeft | EdgeTop, and (100, 95) EdgeBottom.
int TCropBox::EdgesAt(int32_t x, int32_t y) const {
    if (!Contains(x, y))
        return 0;
    int edges = 0;
    if (x < Left + EdgeSize)
        edges |= EdgeLeft;
    else if (x >= Left + Width - EdgeSize)
        edges |= EdgeRight;
    if (y >= Top + Height - EdgeSize)
        edges |= EdgeBottom;
    else if (y < Top + TopEdgeSize || (y < Top + EdgeSize && edges != 0))
        // The title bar starts at the top: only its outermost pixels resize,
        // except in the corners.
        edges |= EdgeTop;
    return edges;
}

void TCropBox::ResizeTo(int32_t x, int32_t y) {
    ResizeTo(x, y, TRect{});
}

// Each grabbed edge is first clamped to limit, then kept the minimum size away from the opposite
// edge. For Left 100, Width 200 with the left edge dragged to 250, left becomes min(250, 300 -
// 100) = 200, leaving width 100.
void TCropBox::ResizeTo(int32_t x, int32_t y, const TRect& limit) {
    const bool bounded = !limit.IsEmpty();
    int32_t left = Left, top = Top, right = Left + Width, bottom = Top + Height;
    const int32_t ex = x - GrabX, ey = y - GrabY;
    if (EdgeFlags & EdgeLeft)
        left = std::min(bounded ? std::max(ex, limit.Left) : ex, right - MinWidth);
    else if (EdgeFlags & EdgeRight)
        right = std::max(bounded ? std::min(ex, limit.Right) : ex, left + MinWidth);
    if (EdgeFlags & EdgeTop)
        top = std::min(bounded ? std::max(ey, limit.Top) : ey, bottom - MinHeight);
    else if (EdgeFlags & EdgeBottom)
        bottom = std::max(bounded ? std::min(ey, limit.Bottom) : ey, top + MinHeight);
    SetBounds(Rect(left, top, right, bottom));
}

void TCropBox::StartMove(int32_t x, int32_t y) {
    GrabX = x - Left;
    GrabY = y - Top;
}

void TCropBox::MoveTo(int32_t x, int32_t y) {
    Left = x - GrabX;
    Top = y - GrabY;
}

void TCropBox::StartResize(int32_t x, int32_t y, int edges) {
    EdgeFlags = edges;
    GrabX = edges & EdgeLeft ? x - Left : edges & EdgeRight ? x - (Left + Width) : 0;
    GrabY = edges & EdgeTop ? y - Top : edges & EdgeBottom ? y - (Top + Height) : 0;
}

void TCropBox::KeepInside(const TRect& limit) {
    Width = std::max<int16_t>(Width, MinWidth);
    Height = std::max<int16_t>(Height, MinHeight);
    // With a limit 500 wide, Left 450 and Width 120 give Left = max(min(450, 380), 0) = 380. When
    // the limit is narrower than the box, Left lands on limit.Left and the intersection cuts the
    // width.
    Left = std::max(std::min(Left, limit.Right - Width), limit.Left);
    Top = std::max(std::min(Top, limit.Bottom - Height), limit.Top);
    SetBounds(IntersectRect(BoundsRect(), limit));
}
