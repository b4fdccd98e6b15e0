#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/Pieces.h"

#include <cstdint>

class TJigsaw;

// The ghost picture picked up and put down elsewhere, carrying the pieces
// placed on it. While it moves, the board is drawn without it and the ghost
// with its pieces floats above as one sprite.
class TGhostMove {
  public:
    explicit TGhostMove(TJigsaw& board);
    TGhostMove(const TGhostMove&) = delete;
    TGhostMove& operator=(const TGhostMove&) = delete;

    // False when there is no ghost picture to move.
    bool Start(int32_t x, int32_t y);
    void MoveTo(int32_t x, int32_t y);
    // Records "move ghost" and puts ghost and pieces down at the new place.
    void Release(int32_t x, int32_t y);
    // Back where it was, nothing recorded.
    void Cancel();
    bool Moving() const { return FMoving; }

  private:
    void ComposeImage(const TRect& ghost);
    void ShowBoardWithout(bool without);
    void DrawAt(int32_t left, int32_t top);

    TJigsaw& FBoard;
    bool FMoving = false;
    TRect FStart; // the ghost's rectangle when picked up
    int32_t FGrabX = 0, FGrabY = 0;
    int32_t FLeft = 0, FTop = 0; // where it floats now
    TPieceList FCarried;         // the pieces placed on it
    TMyBitmap FImage;            // the ghost with its pieces
};
