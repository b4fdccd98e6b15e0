#pragma once

#include "game/board/Band.h"
#include "game/board/BoardInput.h"
#include "game/board/Boxes.h"

#include <cstdint>

// The play-time mouse: picking up, dragging, dropping into the board or a
// tray, snapping to true neighbours or onto the ghost, turning, and the
// rubber band selection.
class TMove : public TBoxes {
  public:
    using TBoxes::TBoxes;

    // Action states.
    enum : int {
        ActIdle = 0,
        ActSelected = 2,
        ActBand = 3,
        ActDragPiece = 4,
        ActDragSelection = 5,
        ActDragTray = 6,
        ActGhost = 8,
        ActDragTray2 = 9,
        ActPreview = 10,
        ActTrayEdge = 11,
        ActTrayResize = 12,
        ActTrayTitle = 13
    };

    int Action = ActIdle;
    TPieceList MovingList;
    TRect MovingRect;
    int32_t StartLeft = 0, StartTop = 0;
    int32_t GrabX = 0, GrabY = 0;
    bool GrabSet = false; // GrabX/GrabY fixed since the pick
    int32_t MouseX = 0, MouseY = 0;
    bool Holding = false;
    TFormPiece* HitPiece = nullptr;
    TFormPiece* NearPiece = nullptr;
    TBox* HitTray = nullptr;
    int LastTurned = -1;
    bool SolvingAuto = false;
    TFormPiece* AnchorPiece = nullptr;
    TBand Band;

    // Play-mode input.
    void MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    void MouseMove(const TShiftState& shift, int32_t x, int32_t y);
    void MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    // delta < 0: a step towards the user.
    void MouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta);
    void KeyChanged(const TShiftState& shift);

    // Topmost piece of the tray at the point, skipping hidden ones; exact
    // also needs an opaque mask pixel there.
    TFormPiece* HitTest(TBox& tray, int32_t x, int32_t y, bool exact);

    void PickPiece(TFormPiece& piece);
    // target null: the tray under the last mouse point.
    void DropPieces(TBox* target, bool snap);
    void TurnPieces(TFormPiece& piece, int quarterTurns, bool snap);
    // True when anything was joined or placed on the ghost.
    bool SnapPieces(const TPieceList& list, TRect& dirty);
    bool SelectBanded(TBox& tray, const TRect& band);
    void SelectAllInTray(TBox& tray, int kind);
    void CancelMove();
    void ShowKeyHint(const TShiftState& shift);

    // The piece menu's piece (the piece shown floating while it is open).
    TFormPiece* MenuPiece();

  protected:
    // Assistance, built with the helps: nothing by default.
    virtual void FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour);
    virtual void ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour);
    virtual void SolveOntoGhost(TFormPiece* piece, int32_t x, int32_t y);
    virtual void FlashSolution(TFormPiece* piece);
    virtual void StartGhostMove(int32_t x, int32_t y);

    bool ActionKeyDown(const TShiftState& shift) const;
};
