#pragma once

#include "game/board/AssistHooks.h"
#include "game/board/Band.h"
#include "game/board/BoardInput.h"
#include "game/board/Boxes.h"
#include "game/board/PointerAction.h"

#include <cstdint>
#include <string>

// The pointer in play over the piece set and trays: picking up, dragging,
// dropping, snapping, turning and the rubber band selection.
class TMove {
  public:
    // assist may be null: the cheat clicks and the ghost drag then do
    // nothing.
    TMove(TPieces& pieces, TBoxes& trays, TAssistHooks* assist = nullptr);
    TMove(const TMove&) = delete;
    TMove& operator=(const TMove&) = delete;

    TPieces& Pieces() { return FPieces; }
    const TPieces& Pieces() const { return FPieces; }
    TBoxes& Trays() { return FTrays; }
    const TBoxes& Trays() const { return FTrays; }

    TAction Action() const { return FAction; }
    TPieceList MovingList;
    TRect MovingRect;
    bool Holding = false;
    TBox* HitTray = nullptr;
    int LastTurned = -1;
    bool SolvingAuto = false;
    TBand Band;

    // Play-mode input.
    void MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    void MouseMove(const TShiftState& shift, int32_t x, int32_t y);
    void MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    // delta < 0: a step towards the user.
    void MouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta);
    void KeyChanged(const TShiftState& shift);
    // Only the cheat clicks (shift, shift + action key), for while an
    // animation runs and they queue behind it; false for any other click.
    bool CheatClick(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);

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
    void SelectAllInTray(TBox& tray, TPieceKind kind);
    void CancelMove();
    // The group follows its floating image to a new top-left (animations).
    void MoveGroupTo(int32_t left, int32_t top);
    // Shows the group lifted where it lies (the flash of the cheats);
    // CancelMove puts it back.
    void LiftGroup(const TPieceList& group);
    // The grid neighbour of the piece towards the point, in another chunk;
    // failing that the first neighbour in another chunk; null when none.
    TFormPiece* NeighbourTowards(TFormPiece& piece, int32_t x, int32_t y);
    // The ghost picture follows the mouse from the point until a release
    // (from the menu: until the next click).
    void BeginGhostMove(int32_t x, int32_t y, bool fromMenu);
    // Drops whatever the pointer holds or points at, for a board that is
    // being emptied.
    void ResetPointer();
    // A clock tick: a press on the ghost picture held still for two ticks
    // picks the ghost up instead of drawing a band.
    void BandTick();
    void ShowKeyHint(const TShiftState& shift);

    // The piece menu's piece (the piece shown floating while it is open).
    TFormPiece* MenuPiece();

    // The status-line text for the modifier keys (empty when none applies).
    std::string KeyHintText(const TShiftState& shift) const;
    // "Press %s to include chunks" or "... omit chunks" while a band is drawn.
    std::string BandHintText() const;
    // The pieces' bounding box.
    static TRect GroupBox(const TPieceList& list);

  protected:
    bool ActionKeyDown(const TShiftState& shift) const;
    // Records an undo step of the moving layer; the wheel's turn bookkeeping
    // starts again after any other step.
    void RecordMoveUndo(const std::string& kind);

  private:
    void HitAt(int32_t x, int32_t y);
    bool CheatGesture(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y);
    void NeighbourCheat(TMouseButton button, int32_t x, int32_t y);
    void GhostCheat(TMouseButton button, int32_t x, int32_t y);
    void TurnClick(TMouseButton button, int32_t x, int32_t y);
    void RightClick(int32_t x, int32_t y);
    void LeftPress(int32_t x, int32_t y);
    void OpenBoardMenu(int32_t x, int32_t y);
    bool GroupShown() const;
    // The mask of the piece is opaque at the board point.
    bool Opaque(const TFormPiece& piece, int32_t x, int32_t y);
    // Topmost piece of the list hit exactly, hidden or not.
    TFormPiece* ExactHit(const TPieceList& list, int32_t x, int32_t y);
    // The moving piece under the point, else the first one; null when none.
    TFormPiece* GroupPieceAt(int32_t x, int32_t y);

    void DragStep(int32_t x, int32_t y);
    void KeepGroupOnBoard(TRect& r);
    void KeepSelectionOnBoard(TRect& r);
    // Lifts MovingList from the board into the floating image, and back.
    void Float();
    void Unfloat();
    TRect RedrawBox(const TRect& r) const;
    TPieceList ChunkOf(TFormPiece& piece);
    void PlaceAgainstAnchors(const TPieceList& group, const TFormPiece& clicked);
    int SnapCandidates(TFormPiece& piece, int tolerance, TFormPiece* found[4]);
    bool PlaceOnGhost(const TPieceList& list, TRect& dirty);
    void UpdateAtHomeOfChunks(const TPieceList& list);

    void StartBand(TBox& tray, int32_t x, int32_t y);
    void BandMoveTo(int32_t x, int32_t y);
    void FinishBand();
    void EndBand();
    // The selection rule: sets Banded for the tray's pieces; returns those
    // that changed.
    TPieceList MarkBanded(TBox& tray, const TRect& band);
    void PrepareHighlight(TBox& tray);
    void RefreshHighlight();
    void ClearHighlight();

    void SetCursor(TBoardCursor cursor);

    TPieces& FPieces;
    TBoxes& FTrays;
    TAssistHooks* FAssist;
    int32_t FStartLeft = 0, FStartTop = 0;
    int32_t FGrabX = 0, FGrabY = 0;
    bool FGrabSet = false; // FGrabX/FGrabY fixed since the pick
    int32_t FMouseX = 0, FMouseY = 0;
    TFormPiece* FHitPiece = nullptr;
    TFormPiece* FNearPiece = nullptr;
    TFormPiece* FAnchorPiece = nullptr;
    TAction FAction = TAction::Idle;
    int FBandTicks = 0; // clock ticks the band has been held
    TShiftState FShift; // modifier keys of the last event
    int32_t FDownX = 0, FDownY = 0;
    bool FMoved = false;                     // the mouse moved since the last press
    int32_t FOriginLeft = 0, FOriginTop = 0; // MovingRect when it was lifted
    TRect FFloatBox;                         // where the floating group lay when lifted
    TBox* FBandTray = nullptr;
    bool FHighlightReady = false;
};
