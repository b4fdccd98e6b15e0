#pragma once

#include "game/base/MyBitmap.h"

#include <cstdint>

// A movable, resizable rectangle on the board: the base of a tray and the
// crop frame of the jigsaw maker.
class TCropBox {
  public:
    static constexpr int MinWidth = 100, MinHeight = 75;
    static constexpr int EdgeSize = 8;    // pixels of the border that resize
    static constexpr int TopEdgeSize = 3; // the top edge away from the corners

    enum TEdge : int { EdgeBottom = 1, EdgeTop = 2, EdgeRight = 4, EdgeLeft = 8 };

    virtual ~TCropBox() = default;

    int32_t Left = 0, Top = 0;
    int16_t Width = 0, Height = 0;
    int EdgeFlags = 0;            // the edges under the pointer
    int32_t GrabX = 0, GrabY = 0; // grab offset of a move in progress

    TRect BoundsRect() const { return Rect(Left, Top, Left + Width, Top + Height); }
    void SetBounds(const TRect& r);
    bool Contains(int32_t x, int32_t y) const;
    // The edges within EdgeSize of the border at (x, y) (the top edge only
    // within its first 3 pixels unless near a corner); 0 when none.
    int EdgesAt(int32_t x, int32_t y) const;
    // Follows the pointer with the grabbed edges (EdgeFlags): the opposite
    // edges stay, the size never drops below MinWidth x MinHeight.
    void ResizeTo(int32_t x, int32_t y);
    // The same, with the grabbed edges kept within limit (empty: no limit).
    void ResizeTo(int32_t x, int32_t y, const TRect& limit);

    // A move grabbed at (x, y): the grab offset from the top-left.
    void StartMove(int32_t x, int32_t y);
    // The top-left follows the pointer at the grab offset.
    void MoveTo(int32_t x, int32_t y);
    // A resize of the edges in `edges` grabbed at (x, y): the grab offset is
    // kept from the grabbed edges, so that they do not jump to the pointer.
    void StartResize(int32_t x, int32_t y, int edges);
    // Never smaller than the minimum, moved back inside limit, then cut to
    // it (a limit smaller than the minimum wins).
    void KeepInside(const TRect& limit);
};
