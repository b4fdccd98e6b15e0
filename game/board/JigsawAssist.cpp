// Help the board gives beyond plain play.

#include "game/board/Jigsaw.h"
#include "game/platform/Messages.h"

namespace {

// Gives the board's help commands during play: disarranging a tray's loose pieces, turning pieces
// upright, unlocking a piece from its chunk, the cheats that fetch, show, solve or flash pieces,
// and moving the ghost picture. Each entry point first checks that the board is in play mode, and
// the cheats also check that cheating is allowed in the settings. The animated cheats are not
// carried out here: they are queued on FAssist as requests that hold the kind, a position, the
// piece, any neighbour and the piece's tray. A ghost move is begun through FPointer and then
// carried by FGhostMove through Start, MoveTo and Release, in that order.
constexpr const char* NothingToDisarrange =
    "There are no unsolved pieces left to disarrange!\n\nPerhaps you are trying to start the "
    "jigsaw over. To do that, go back to the opening screen and right-click a jigsaw's "
    "thumbnail to start it over. (Use ctrl-click if you only have one mouse button.)";

} // namespace

void TJigsaw::Disarrange(TBox& tray) {
    // Nothing to do outside play or on a board with no pieces.
    if (FMode != ModePlaying || FPieces.Count() == 0)
        return;
    // A completed jigsaw has no unsolved pieces, so the user is told how to start over and nothing
    // changes.
    if (FPieces.Header().Completed) {
        Messages::Show(TMsgKind::Information, NothingToDisarrange);
        return;
    }
    // The undo label tells the board apart from a tray.
    FTrays.RecordUndo(tray.IsBoard() ? "disarrange" : "disarrange tray");
    // Taken before anything moves: the whole board image is redrawn for the board, only the tray's
    // bounds for a tray.
    const TRect before =
        tray.IsBoard() ? FTrays.Drawing().BoardImage().BoundsRect() : tray.BoundsRect();
    // Only loose pieces are disarranged, and the list is taken once so the turns, the scatter and
    // the tray clearing all act on the same pieces.
    const TPieceList loose = FTrays.PiecesOfKind(tray, TPieceKind::Loose);
    FPieces.RandomTurns(loose, false);
    FPieces.ScatterPieces(loose, tray.InnerRect());
    // Scattered pieces never land where an open tray would hide them.
    if (tray.IsBoard())
        FTrays.ClearOpenTrays(loose);
    // The turns chosen above are applied only after the pieces have their new places, with no
    // extra quarter turns.
    FPieces.ApplyPendingTurns(loose, 0, true);
    // The tray is sorted again because its pieces have moved.
    FTrays.SortTray(tray);
    FTrays.SetModified(true);
    FTrays.RedrawRect(before);
}

void TJigsaw::RightWayUp() {
    if (FMode != ModePlaying || FPieces.Count() == 0 || !Settings().Config.CheatingAllowed)
        return;
    FTrays.RecordUndo("right way up");
    // The header counts this help as a cheat.
    ++FPieces.Header().CheatCount;
    TurnAllUpright();
    FTrays.RedrawRect(FTrays.Drawing().BoardImage().BoundsRect());
}

void TJigsaw::UnlockPiece(TFormPiece& piece) {
    // A piece that lies alone (chunk size below 2) has nothing to unlock from.
    if (FMode != ModePlaying || FPieces.ChunkSize(piece) < 2)
        return;
    FPieces.DetachPiece(piece);
    // The tray is sorted again only if one is found for the piece's tray number.
    if (TBox* tray = FTrays.FindTray(piece.Tray))
        FTrays.SortTray(*tray);
    FTrays.SetModified(true);
    // Only the piece's own box is redrawn.
    FTrays.RedrawRect(
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height));
}

void TJigsaw::TurnPieceUpright(TFormPiece& piece) {
    // An upright piece (Rotation 0) needs nothing, and no undo step is recorded.
    if (FMode != ModePlaying || piece.Rotation == 0 || !Settings().Config.CheatingAllowed)
        return;
    FTrays.RecordUndo("cheat");
    ++FPieces.Header().CheatCount;
    // (4 - Rotation) % 4 quarter turns bring Rotation back to 0: Rotation 3 gives one more turn,
    // Rotation 1 gives three.
    FPointer.TurnPieces(piece, (4 - piece.Rotation) % 4, true);
}

// ---- Cheats ---------------------------------------------------------------

void TJigsaw::FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour) {
    // The request starts from the piece's own position and tray.
    FAssist.Request(
        {TCheatNode::TKind::FetchNeighbour, piece.Left, piece.Top, &piece, &neighbour, piece.Tray});
}

void TJigsaw::ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour) {
    FAssist.Request(
        {TCheatNode::TKind::ShowNeighbour, piece.Left, piece.Top, &piece, &neighbour, piece.Tray});
}

void TJigsaw::SolveOntoGhost(TFormPiece* piece, int32_t x, int32_t y) {
    // With no piece given, the piece whose home lies under (x, y) on the ghost is used; if there
    // is none, nothing is requested.
    if (!piece)
        piece = PieceHomeAt(x, y);
    if (piece)
        FAssist.Request({TCheatNode::TKind::SolveOntoGhost, x, y, piece, nullptr, piece->Tray});
}

void TJigsaw::FlashSolution(TFormPiece* piece) {
    if (piece)
        FAssist.Request({TCheatNode::TKind::FlashSolution, piece->Left, piece->Top, piece, nullptr,
                         piece->Tray});
}

// A cheat step; the wheel's turn bookkeeping starts again after it.
void TJigsaw::RecordCheat() {
    // With LastTurned reset, the next wheel turn of any piece records its own undo step instead of
    // joining an earlier one.
    FPointer.LastTurned = -1;
    FTrays.RecordUndo("cheat");
}

bool TJigsaw::GhostCheatsAllowed(const TFormPiece* piece) const {
    // A null piece passes the last test; a piece already at home is refused.
    return FMode == ModePlaying && Settings().Config.CheatingAllowed && FTrays.GhostShown() &&
           !(piece && piece->AtHome);
}

bool TJigsaw::OnGhost(int32_t x, int32_t y) const {
    // True only while the ghost is shown and the point lies inside its rectangle.
    return FTrays.GhostShown() && PointInRect(FTrays.Mural().GhostRect(), x, y);
}

TFormPiece* TJigsaw::PieceHomeAt(int32_t x, int32_t y) {
    if (!OnGhost(x, y))
        return nullptr;
    const TRect ghost = FTrays.Mural().GhostRect();
    // The point is made relative to the ghost's top-left, the frame in which pieces' homes are
    // measured.
    return FPieces.PieceAt(x - ghost.Left, y - ghost.Top);
}

bool TJigsaw::SolvePiece(TFormPiece& piece) {
    if (!GhostCheatsAllowed(&piece))
        return false;
    RecordCheat();
    // The solve starts from the piece's own place on the board.
    SolveOntoGhost(&piece, piece.Left, piece.Top);
    return true;
}

bool TJigsaw::ShowSolution(TFormPiece& piece) {
    if (!GhostCheatsAllowed(&piece))
        return false;
    RecordCheat();
    FlashSolution(&piece);
    return true;
}

bool TJigsaw::FetchPieceAt(int32_t x, int32_t y) {
    TFormPiece* piece = PieceHomeAt(x, y);
    if (!piece || !GhostCheatsAllowed(piece))
        return false;
    return SolvePiece(*piece);
}

bool TJigsaw::FindPieceAt(int32_t x, int32_t y) {
    TFormPiece* piece = PieceHomeAt(x, y);
    if (!piece || !GhostCheatsAllowed(piece))
        return false;
    return ShowSolution(*piece);
}

bool TJigsaw::NeighbourCheat(TFormPiece& piece, int32_t x, int32_t y, bool fetch) {
    if (FMode != ModePlaying || !Settings().Config.CheatingAllowed)
        return false;
    // The neighbour is chosen by the direction of (x, y) from the piece; with no neighbour in
    // another chunk, no undo step is recorded and false is returned.
    TFormPiece* neighbour = FPointer.NeighbourTowards(piece, x, y);
    if (!neighbour)
        return false;
    RecordCheat();
    if (fetch)
        FetchNeighbour(piece, *neighbour);
    else
        ShowNeighbour(piece, *neighbour);
    return true;
}

bool TJigsaw::Hint() {
    if (FMode != ModePlaying || FPieces.Count() == 0 || !Settings().Config.CheatingAllowed)
        return false;
    return FAssist.Hint();
}

// ---- The ghost picture moved ----------------------------------------------

bool TJigsaw::MoveGhost(int32_t x, int32_t y) {
    // A ghost move is refused while an assist request is busy.
    if (FMode != ModePlaying || !OnGhost(x, y) || FAssist.Busy())
        return false;
    // true marks the move as coming from the menu, so the pointer holds the ghost until the next
    // click puts it down.
    FPointer.BeginGhostMove(x, y, true);
    // The result is whether FGhostMove really started carrying the ghost.
    return FGhostMove.Moving();
}

void TJigsaw::StartGhostMove(int32_t x, int32_t y) {
    if (!FGhostMove.Start(x, y))
        FPointer.CancelMove(); // nothing to carry: the pointer is idle again
}

void TJigsaw::GhostMoveTo(int32_t x, int32_t y) {
    FGhostMove.MoveTo(x, y);
}

void TJigsaw::GhostRelease(int32_t x, int32_t y) {
    FGhostMove.Release(x, y);
}
