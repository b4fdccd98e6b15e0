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
    if (FMode != ModePlaying || Count() == 0)
        return;
    if (Header().Completed) {
        Messages::Show(TMsgKind::Information, NothingToDisarrange);
        return;
    }
    RecordUndo(tray.IsBoard() ? "disarrange" : "disarrange tray");
    const TRect before = tray.IsBoard() ? Drawing().BoardImage().BoundsRect() : tray.BoundsRect();
    const TPieceList loose = PiecesOfKind(tray, TBoxes::KindLoose);
    RandomTurns(loose, false);
    ScatterPieces(loose, tray.InnerRect());
    // Scattered pieces never land where an open tray would hide them.
    if (tray.IsBoard())
        ClearOpenTrays(loose);
    ApplyPendingTurns(loose, 0, true);
    SortTray(tray);
    Modified = true;
    RedrawRect(before);
}

void TJigsaw::RightWayUp() {
    if (FMode != ModePlaying || Count() == 0 || !Settings().Config.CheatingAllowed)
        return;
    RecordUndo("right way up");
    ++Header().CheatCount;
    TurnAllUpright();
    RedrawRect(Drawing().BoardImage().BoundsRect());
}

void TJigsaw::UnlockPiece(TFormPiece& piece) {
    if (FMode != ModePlaying || ChunkSize(piece) < 2)
        return;
    DetachPiece(piece);
    if (TBox* tray = FindTray(piece.Tray))
        SortTray(*tray);
    Modified = true;
    RedrawRect(Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height));
}

void TJigsaw::TurnPieceUpright(TFormPiece& piece) {
    if (FMode != ModePlaying || piece.Rotation == 0 || !Settings().Config.CheatingAllowed)
        return;
    RecordUndo("cheat");
    ++Header().CheatCount;
    TurnPieces(piece, (4 - piece.Rotation) % 4, true);
}

// ---- Cheats ---------------------------------------------------------------

void TJigsaw::FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour) {
    FAssist.Request(
        {TCheatNode::TKind::FetchNeighbour, MouseX, MouseY, &piece, &neighbour, piece.Tray});
}

void TJigsaw::ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour) {
    FAssist.Request(
        {TCheatNode::TKind::ShowNeighbour, MouseX, MouseY, &piece, &neighbour, piece.Tray});
}

void TJigsaw::SolveOntoGhost(TFormPiece* piece, int32_t x, int32_t y) {
    if (!piece)
        piece = PieceHomeAt(x, y);
    if (piece)
        FAssist.Request({TCheatNode::TKind::SolveOntoGhost, x, y, piece, nullptr, piece->Tray});
}

void TJigsaw::FlashSolution(TFormPiece* piece) {
    if (piece)
        FAssist.Request(
            {TCheatNode::TKind::FlashSolution, MouseX, MouseY, piece, nullptr, piece->Tray});
}

bool TJigsaw::GhostCheatsAllowed(const TFormPiece* piece) const {
    return FMode == ModePlaying && Settings().Config.CheatingAllowed && GhostShown() &&
           !(piece && piece->AtHome);
}

bool TJigsaw::OnGhost(int32_t x, int32_t y) const {
    return GhostShown() && PointInRect(Mural().GhostRect(), x, y);
}

TFormPiece* TJigsaw::PieceHomeAt(int32_t x, int32_t y) {
    if (!OnGhost(x, y))
        return nullptr;
    const TRect ghost = Mural().GhostRect();
    return PieceAt(x - ghost.Left, y - ghost.Top);
}

bool TJigsaw::SolvePiece(TFormPiece& piece) {
    if (!GhostCheatsAllowed(&piece))
        return false;
    RecordMoveUndo("cheat");
    SolveOntoGhost(&piece, piece.Left, piece.Top);
    return true;
}

bool TJigsaw::ShowSolution(TFormPiece& piece) {
    if (!GhostCheatsAllowed(&piece))
        return false;
    RecordMoveUndo("cheat");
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
    TFormPiece* neighbour = NeighbourTowards(piece, x, y);
    if (!neighbour)
        return false;
    RecordMoveUndo("cheat");
    if (fetch)
        FetchNeighbour(piece, *neighbour);
    else
        ShowNeighbour(piece, *neighbour);
    return true;
}

bool TJigsaw::Hint() {
    if (FMode != ModePlaying || Count() == 0 || !Settings().Config.CheatingAllowed)
        return false;
    return FAssist.Hint();
}

// ---- The ghost picture moved ----------------------------------------------

bool TJigsaw::MoveGhost(int32_t x, int32_t y) {
    if (FMode != ModePlaying || !OnGhost(x, y) || FAssist.Busy())
        return false;
    BeginGhostMove(x, y, true);
    return FGhostMove.Moving();
}

void TJigsaw::StartGhostMove(int32_t x, int32_t y) {
    if (!FGhostMove.Start(x, y))
        CancelMove(); // nothing to carry: the pointer is idle again
}

void TJigsaw::GhostMoveTo(int32_t x, int32_t y) {
    FGhostMove.MoveTo(x, y);
}

void TJigsaw::GhostRelease(int32_t x, int32_t y) {
    FGhostMove.Release(x, y);
}
