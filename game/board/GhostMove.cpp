/*
 * Moves the ghost picture as one floating sprite. Start takes an image of the ghost with the
 * pieces at home on it, then renders the board without either. MoveTo draws that image under the
 * pointer. Release records an undo step, puts the ghost down and shifts the carried pieces by
 * however far the ghost really moved. Cancel only shows the board again. The other calls do
 * nothing unless Start succeeded.
 */
#include "game/board/GhostMove.h"

#include "game/board/Jigsaw.h"

TGhostMove::TGhostMove(TJigsaw& board) : FBoard(board) {}

bool TGhostMove::Start(int32_t x, int32_t y) {
    const TRect ghost = FBoard.Trays().Mural().GhostRect();
    // Refuses a second start, a ghost that is not shown, or an empty ghost rectangle.
    if (FMoving || !FBoard.Trays().GhostShown() || ghost.IsEmpty())
        return false;
    FStart = ghost;
    FLeft = ghost.Left;
    FTop = ghost.Top;
    // The grab offset keeps the pressed point under the pointer: a ghost at Left 100 pressed at x
    // 130 gives 30, so moving to x 200 puts Left at 170.
    FGrabX = x - ghost.Left;
    FGrabY = y - ghost.Top;
    FCarried.clear();
    for (TFormPiece* p : FBoard.Trays().Board().Pieces)
        if (p->AtHome)
            FCarried.push_back(p);
    // Must come before ShowBoardWithout, which takes the ghost out of the background this image is
    // copied from.
    ComposeImage(ghost);
    FMoving = true;
    ShowBoardWithout(true);
    DrawAt(FLeft, FTop);
    return true;
}

// The ghost as the background shows it, with the carried pieces drawn on.
void TGhostMove::ComposeImage(const TRect& ghost) {
    FImage.SetSize(ghost.Width(), ghost.Height());
    FImage.Blit(FImage.BoundsRect(), FBoard.Trays().Mural().Background(), ghost, TBlitMode::Copy);
    TPieceImages* images = FBoard.Trays().Drawing().Images;
    // Without piece images, the sprite shows the ghost alone.
    if (!images)
        return;
    for (TFormPiece* p : FCarried) {
        // Pieces are shifted into the sprite's coordinates only while they are drawn, then shifted
        // back.
        p->Left -= ghost.Left;
        p->Top -= ghost.Top;
    }
    images->DrawPieces(FCarried, FImage, FImage.BoundsRect());
    for (TFormPiece* p : FCarried) {
        p->Left += ghost.Left;
        p->Top += ghost.Top;
    }
}

// The board under the floating ghost: no ghost, none of its pieces.
void TGhostMove::ShowBoardWithout(bool without) {
    TBoardDrawing& drawing = FBoard.Trays().Drawing();
    // Erasing first restores the board under any earlier sprite before the sprite records start
    // again.
    drawing.Dirty().EraseSprites();
    drawing.Dirty().ResetSprites();
    for (TFormPiece* p : FCarried)
        p->Hidden = without;
    FBoard.Trays().Mural().GhostPicture = !without;
    drawing.RenderBackground();
}

void TGhostMove::DrawAt(int32_t left, int32_t top) {
    TDirty& dirty = FBoard.Trays().Drawing().Dirty();
    dirty.EraseSprites();
    dirty.AddSprite(Rect(left, top, left + FImage.Width(), top + FImage.Height()), FImage,
                    TBlitMode::Copy);
    dirty.FlushSprites();
}

void TGhostMove::MoveTo(int32_t x, int32_t y) {
    if (!FMoving)
        return;
    FLeft = x - FGrabX;
    FTop = y - FGrabY;
    DrawAt(FLeft, FTop);
}

void TGhostMove::Release(int32_t x, int32_t y) {
    if (!FMoving)
        return;
    MoveTo(x, y);
    FMoving = false;
    // The snapshot must see the ghost and its pieces where they were.
    for (TFormPiece* p : FCarried)
        p->Hidden = false;
    FBoard.Trays().Mural().GhostPicture = true;
    FBoard.Trays().RecordUndo("move ghost");
    FBoard.Trays().Mural().SetGhostPosition(FLeft, FTop);
    const TRect ghost = FBoard.Trays().Mural().GhostRect();
    // The offset comes from the rectangle the mural reports after placing the ghost, not from
    // FLeft and FTop, so the pieces follow where the ghost actually landed.
    const int32_t dx = ghost.Left - FStart.Left, dy = ghost.Top - FStart.Top;
    for (TFormPiece* p : FCarried) {
        p->Left += dx;
        p->Top += dy;
    }
    FBoard.Trays().SetModified(true);
    ShowBoardWithout(false);
    FCarried.clear();
    // Frees the sprite image until the next Start.
    FImage.SetSize(0, 0);
}

void TGhostMove::Cancel() {
    if (!FMoving)
        return;
    // Neither the ghost nor its pieces were moved, so only the board is shown again.
    FMoving = false;
    ShowBoardWithout(false);
    FCarried.clear();
    FImage.SetSize(0, 0);
}
