#pragma once

#include "game/base/CropBox.h"
#include "game/base/MyBitmap.h"
#include "game/board/Pieces.h"

#include <cstdint>
#include <string>

// One tray; number 0 is the board itself.
class TBox : public TCropBox {
  public:
    static constexpr int TitleHeight = 24;
    static constexpr int Inset = 8; // left, right and bottom of the inner area
    static constexpr int NewWidth = 200, NewHeight = 150;
    static constexpr int MaxName = 128;
    static constexpr int CloseSize = 16;  // the close button's square
    static constexpr int CloseMargin = 9; // from the right edge

    int32_t Number = 0;
    int32_t Order = 0;
    TColor Colour = 0;
    bool Open = true;
    std::string Name;
    TPieceList Pieces;  // sorted by chunk then index
    int CloseState = 0; // 0 normal, 2 hovered, 3 pressed
    bool DraggedAway = false;

    bool IsBoard() const { return Number == 0; }
    // Where pieces lie: the rectangle without title and frame (the whole
    // rectangle for the board).
    TRect InnerRect() const;
    TRect TitleRect() const;
    TRect CloseButtonRect() const;
    // Where the title text goes: from 8 pixels in up to the close button.
    TRect TitleTextRect() const;
    // "Tray %d%s" with ": " and the name when there is one.
    std::string Title() const;
    bool Empty() const { return Pieces.empty(); }
};
