// Help the board gives beyond plain play.

#include "game/board/Jigsaw.h"
#include "game/platform/Messages.h"

namespace {

constexpr const char* NothingToDisarrange =
    "There are no unsolved pieces left to disarrange!\n\nPerhaps you are trying to start the "
    "jigsaw over. To do that, go back to the opening screen and right-click a jigsaw's "
    "thumbnail to start it over. (Use ctrl-click if you only have one mouse button.)";

} // namespace

void TJigsaw::Disarrange(TBox& tray) {
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    if (FPieces.Header().Completed) {
        Messages::Show(TMsgKind::Information, NothingToDisarrange);
        return;
    }
    FTrays.RecordUndo(tray.IsBoard() ? "disarrange" : "disarrange tray");
    const TRect before =
        tray.IsBoard() ? FTrays.Drawing().BoardImage().BoundsRect() : tray.BoundsRect();
    const TPieceList loose = FTrays.PiecesOfKind(tray, TBoxes::KindLoose);
    FPieces.RandomTurns(loose, false);
    FPieces.ScatterPieces(loose, tray.InnerRect());
    // Scattered pieces never land where an open tray would hide them.
    if (tray.IsBoard())
        FTrays.ClearOpenTrays(loose);
    FPieces.ApplyPendingTurns(loose, 0, true);
    FTrays.SortTray(tray);
    FTrays.Modified = true;
    FTrays.RedrawRect(before);
}

void TJigsaw::RightWayUp() {
    if (FMode != ModePlaying || FPieces.Count() == 0 || !Settings().Config.CheatingAllowed)
        return;
    FTrays.RecordUndo("right way up");
    ++FPieces.Header().CheatCount;
    TurnAllUpright();
    FTrays.RedrawRect(FTrays.Drawing().BoardImage().BoundsRect());
}

void TJigsaw::UnlockPiece(TFormPiece& piece) {
    if (FMode != ModePlaying || FPieces.ChunkSize(piece) < 2)
        return;
    FPieces.DetachPiece(piece);
    if (TBox* tray = FTrays.FindTray(piece.Tray))
        FTrays.SortTray(*tray);
    FTrays.Modified = true;
    FTrays.RedrawRect(
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height));
}

void TJigsaw::TurnPieceUpright(TFormPiece& piece) {
    if (FMode != ModePlaying || piece.Rotation == 0 || !Settings().Config.CheatingAllowed)
        return;
    FTrays.RecordUndo("cheat");
    ++FPieces.Header().CheatCount;
    FPointer.TurnPieces(piece, (4 - piece.Rotation) % 4, true);
}
