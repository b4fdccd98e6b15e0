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
    if (FMode != ModePlaying || Pieces().Count() == 0)
        return;
    if (Pieces().Header().Completed) {
        Messages::Show(TMsgKind::Information, NothingToDisarrange);
        return;
    }
    Trays().RecordUndo(tray.IsBoard() ? "disarrange" : "disarrange tray");
    const TRect before =
        tray.IsBoard() ? Trays().Drawing().BoardImage().BoundsRect() : tray.BoundsRect();
    const TPieceList loose = Trays().PiecesOfKind(tray, TBoxes::KindLoose);
    Pieces().RandomTurns(loose, false);
    Pieces().ScatterPieces(loose, tray.InnerRect());
    // Scattered pieces never land where an open tray would hide them.
    if (tray.IsBoard())
        Trays().ClearOpenTrays(loose);
    Pieces().ApplyPendingTurns(loose, 0, true);
    Trays().SortTray(tray);
    Trays().Modified = true;
    Trays().RedrawRect(before);
}

void TJigsaw::RightWayUp() {
    if (FMode != ModePlaying || Pieces().Count() == 0 || !Settings().Config.CheatingAllowed)
        return;
    Trays().RecordUndo("right way up");
    ++Pieces().Header().CheatCount;
    TurnAllUpright();
    Trays().RedrawRect(Trays().Drawing().BoardImage().BoundsRect());
}

void TJigsaw::UnlockPiece(TFormPiece& piece) {
    if (FMode != ModePlaying || Pieces().ChunkSize(piece) < 2)
        return;
    Pieces().DetachPiece(piece);
    if (TBox* tray = Trays().FindTray(piece.Tray))
        Trays().SortTray(*tray);
    Trays().Modified = true;
    Trays().RedrawRect(
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height));
}

void TJigsaw::TurnPieceUpright(TFormPiece& piece) {
    if (FMode != ModePlaying || piece.Rotation == 0 || !Settings().Config.CheatingAllowed)
        return;
    Trays().RecordUndo("cheat");
    ++Pieces().Header().CheatCount;
    Pointer().TurnPieces(piece, (4 - piece.Rotation) % 4, true);
}
