/*
 * Turns mouse and keyboard input on the board into piece actions: picking up and dragging pieces,
 * rubber-band selection, turning, joining by snapping, placing on the ghost, and cheat gestures
 * that are handed to the assist hooks. FAction works as a state machine: MouseDown chooses an
 * action, MouseMove advances it and MouseUp finishes it, while tray actions go to the tray layer,
 * which returns the next state. The lifted group lives in MovingList with its box MovingRect;
 * Float takes it out of the board image, as a drag sprite or by Hidden flags, and Unfloat shows it
 * again, so a pick has to end in DropPieces or CancelMove. Holding lets one click pick a group up
 * and a second click put it down.
 */
#include "game/board/Move.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// Shown in the status bar when an input is refused because a setting is off.
constexpr const char* WheelOffText =
    "To use the scroll wheel, enable it in the Advanced Mouse options screen";
constexpr const char* RotationOffText = "Rotation is currently disabled in the Options menu";
constexpr const char* CheatingOffText = "Cheating is currently disabled in the Options menu";

// Owner-map value of pixels that belong to no piece of the banded tray.
constexpr int32_t NoOwner = std::numeric_limits<int32_t>::min();

TRect BoxOf(const TFormPiece& p) {
    return Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height);
}

bool Encloses(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// Within tolerance t of the expected value, the lower side included.
bool Near(int32_t value, int32_t expected, int32_t t) {
    // A half-open window: with expected 100 and t 5, values 95 to 104 count and 105 does not.
    return expected - t <= value && value < expected + t;
}

// Used when the constructor gets a null hook pointer, so FAssist is never null.
TAssistHooks NoAssist;

} // namespace

TMove::TMove(TPieces& pieces, TBoxes& trays, TAssistHooks* assist)
    : FPieces(pieces), FTrays(trays), FAssist(assist ? assist : &NoAssist) {}

// ---------------------------------------------------------------- mouse

void TMove::MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    // A modal animation (or a tray being dragged) owns the mouse.
    if (FAction == TAction::DragTray)
        return;
    // The modifier keys are kept for the hints and for band selection.
    FShift = shift;
    // A middle press acts only if click-to-hold with the wheel is enabled; otherwise the status
    // bar says how to enable it.
    if (button == TMouseButton::Middle && !FTrays.Settings().WheelClickToHold) {
        FTrays.Host().SetStatusText(WheelOffText);
        return;
    }
    // The press point tells a click from a drag (FMoved), and it is the mouse position from which
    // the first drag step measures the grab offset.
    FDownX = x;
    FDownY = y;
    FMoved = false;
    FMouseX = x;
    FMouseY = y;
    // The hit test fixes the tray under the press and two pieces: FNearPiece by bounding box only,
    // FHitPiece only on an opaque pixel.
    HitAt(x, y);
    if (button == TMouseButton::Middle) {
        // A middle press goes straight to a left press, without cheats or turns.
        LeftPress(x, y);
        return;
    }
    // Cheat gestures come before turning and the right-click menu.
    if (CheatGesture(button, shift, x, y))
        return;

    const TJigConfig& config = FTrays.Settings().Config;
    const bool action = ActionKeyDown(shift);
    const bool right = button == TMouseButton::Right;
    // Turning needs rotation on and Shift up; normally the action key turns, but with AltRight a
    // right click turns only while the action key is up.
    bool turn = config.Rotation && !shift.Shift && action;
    if (FTrays.Settings().AltRight && right)
        turn = config.Rotation && !shift.Shift && !action;
    if (turn) {
        TurnClick(button, x, y);
        return;
    }
    if (right) {
        RightClick(x, y);
        return;
    }
    LeftPress(x, y);
}

void TMove::HitAt(int32_t x, int32_t y) {
    HitTray = &FTrays.TrayAt(x, y);
    FNearPiece = HitTest(*HitTray, x, y, false);
    FHitPiece = HitTest(*HitTray, x, y, true);
}

bool TMove::CheatClick(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    // For clicks that arrive outside MouseDown: the hit test is refreshed first, and the middle
    // button never cheats.
    if (button == TMouseButton::Middle)
        return false;
    HitAt(x, y);
    return CheatGesture(button, shift, x, y);
}

bool TMove::CheatGesture(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    const TJigConfig& config = FTrays.Settings().Config;
    const bool action = ActionKeyDown(shift);
    // Shift alone, with a piece near the pointer, is the neighbour cheat; Shift with the action
    // key is the ghost cheat and needs the ghost shown.
    if (shift.Shift && !action && config.CheatingAllowed && FNearPiece) {
        NeighbourCheat(button, x, y);
        return true;
    }
    if (shift.Shift && action && FTrays.GhostShown() && config.CheatingAllowed) {
        GhostCheat(button, x, y);
        return true;
    }
    return false;
}

void TMove::NeighbourCheat(TMouseButton button, int32_t x, int32_t y) {
    TFormPiece& piece = *FNearPiece;
    TFormPiece* neighbour = NeighbourTowards(piece, x, y);
    if (!neighbour)
        return;
    // An undo step is recorded only once a neighbour has been found.
    RecordMoveUndo("cheat");
    if (button == TMouseButton::Left)
        FAssist->FetchNeighbour(piece, *neighbour);
    else
        FAssist->ShowNeighbour(piece, *neighbour);
}

TFormPiece* TMove::NeighbourTowards(TFormPiece& piece, int32_t x, int32_t y) {
    const int32_t dx = x - (piece.Left + piece.Width / 2);
    const int32_t dy = y - (piece.Top + piece.Height / 2);
    // The pointer's direction from the piece's centre picks a side, 0 up, 1 right, 2 down and 3
    // left, and the vertical wins only when |dy| > |dx|: a 40 x 40 piece at (0, 0) clicked at (30,
    // 5) has dx 10 and dy -15, so side 0.
    int side = std::abs(dy) > std::abs(dx) ? (dy < 0 ? 0 : 2) : (dx < 0 ? 3 : 1);
    // Sides are counted in the piece's unturned frame.
    side = (side - piece.Rotation + 4) % 4;
    // With Rotation 1 the side 0 found above becomes (0 - 1 + 4) % 4 = 3.
    TFormPiece* neighbour = FPieces.Neighbour(piece, side);
    if (neighbour && neighbour->Chunk != piece.Chunk)
        return neighbour;
    // Otherwise any side whose neighbour lies in another chunk is taken.
    for (int s = 0; s < 4; ++s) {
        TFormPiece* n = FPieces.Neighbour(piece, s);
        if (n && n->Chunk != piece.Chunk)
            return n;
    }
    return nullptr;
}

void TMove::GhostCheat(TMouseButton button, int32_t x, int32_t y) {
    const TRect ghost = FTrays.Mural().GhostRect();
    // Acts only on a piece under the pointer or on a point of the ghost, where the piece is the
    // one whose home lies there.
    if (!FHitPiece && !PointInRect(ghost, x, y))
        return;
    TFormPiece* piece = FHitPiece ? FHitPiece : FPieces.PieceAt(x - ghost.Left, y - ghost.Top);
    if (!piece)
        return;
    RecordMoveUndo("cheat");
    if (button == TMouseButton::Left)
        FAssist->SolveOntoGhost(piece, x, y);
    else
        FAssist->FlashSolution(piece);
}

void TMove::TurnClick(TMouseButton button, int32_t x, int32_t y) {
    // While a group is shown, the turn acts on the group piece under the pointer, or else on the
    // group's first piece; otherwise on the piece hit, and an empty spot opens a menu instead.
    TFormPiece* piece = GroupShown() ? GroupPieceAt(x, y) : FHitPiece;
    if (!piece) {
        OpenBoardMenu(x, y);
        return;
    }
    // While holding, the turn belongs to the move already recorded for undo.
    if (!Holding)
        RecordMoveUndo("rotate pieces");
    // Left turns anticlockwise, right clockwise.
    TurnPieces(*piece, button == TMouseButton::Left ? 3 : 1, true);
}

void TMove::RightClick(int32_t x, int32_t y) {
    if (Holding || FAction != TAction::Idle || !FHitPiece) {
        OpenBoardMenu(x, y);
        return;
    }
    // The piece floats while its menu is open; the menu's commands act on it.
    TFormPiece* piece = FHitPiece;
    // The piece floats while the menu is up; once PopupMenu returns, a piece that no command took
    // up (idle, and still the only piece in MovingList) is put back by CancelMove.
    MovingList = {piece};
    Float();
    FTrays.Host().PopupMenu(TBoardMenu::Piece, x, y);
    if (FAction == TAction::Idle && MovingList.size() == 1 && MovingList.front() == piece)
        CancelMove();
}

void TMove::OpenBoardMenu(int32_t x, int32_t y) {
    // The tray menu for a tray, the play menu for the board or when no tray was hit.
    const bool tray = HitTray && !HitTray->IsBoard();
    FTrays.Host().PopupMenu(tray ? TBoardMenu::Tray : TBoardMenu::Play, x, y);
}

void TMove::LeftPress(int32_t x, int32_t y) {
    // Presses are ignored while pieces are being solved automatically.
    if (SolvingAuto)
        return;
    if (FAction == TAction::Selected) {
        // With a selection shown, a press on one of its opaque pixels starts dragging it, and a
        // press anywhere else cancels it.
        if (ExactHit(MovingList, x, y)) {
            RecordMoveUndo("move pieces");
            FAction = TAction::DragSelection;
            // The grab offset is measured at the first drag step.
            FGrabSet = false;
            SetCursor(TBoardCursor::Dragging);
        } else {
            CancelMove();
        }
        return;
    }
    if (FAction == TAction::TrayEdge)
        FAction = TAction::Idle;
    // Any other action that is still going on ignores the press.
    if (FAction != TAction::Idle)
        return;
    TBox& tray = *HitTray;
    if (FHitPiece) {
        RecordMoveUndo("move pieces");
        PickPiece(*FHitPiece);
        FAction = TAction::DragPiece;
        return;
    }
    // An empty spot in a tray's inner area starts a rubber band; anywhere else the tray layer
    // chooses the action.
    if (PointInRect(tray.InnerRect(), x, y)) {
        StartBand(tray, x, y);
        FAction = TAction::Band;
        return;
    }
    FAction = FTrays.TrayPress(tray, x, y);
}

void TMove::MouseMove(const TShiftState& shift, int32_t x, int32_t y) {
    FShift = shift;
    if (x != FDownX || y != FDownY)
        FMoved = true;
    switch (FAction) {
    case TAction::Band:
        BandMoveTo(x, y);
        break;
    case TAction::DragPiece:
    case TAction::DragSelection:
        DragStep(x, y);
        break;
    case TAction::Ghost:
        FAssist->GhostMoveTo(x, y);
        break;
    case TAction::Idle:
    case TAction::TrayEdge:
    case TAction::DragTray:
    case TAction::DragTrayMoved:
    case TAction::TrayResize:
    case TAction::TrayTitle:
        // In idle and tray states the tray layer takes the move and returns the next state; once
        // idle, the cursor shows Grab over an opaque piece pixel.
        FAction = FTrays.TrayMouseMove(FAction, x, y);
        if (FAction == TAction::Idle) {
            TBox& tray = FTrays.TrayAt(x, y);
            SetCursor(HitTest(tray, x, y, true) ? TBoardCursor::Grab : TBoardCursor::Normal);
        }
        break;
    default:
        break;
    }
    FMouseX = x;
    FMouseY = y;
}

void TMove::MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) {
    // Right-button releases are ignored: the right button acts on the press.
    if (button == TMouseButton::Right)
        return;
    FShift = shift;
    if (FAction == TAction::DragPiece || FAction == TAction::DragSelection ||
        FAction == TAction::Ghost) {
        // Each release flips Holding, so the first release after a pick can hold the group and the
        // next drops it; a left release after movement, or with click-to-hold off, never holds, so
        // a drag drops on release.
        Holding = !Holding;
        if (button == TMouseButton::Left && (FMoved || !FTrays.Settings().LeftClickToHold))
            Holding = false;
        if (Holding)
            return;
    }
    switch (FAction) {
    case TAction::Band:
        FinishBand();
        break;
    case TAction::DragPiece:
    case TAction::DragSelection: {
        FMouseX = x;
        FMouseY = y;
        // Only a picked chunk snaps; a dragged selection is dropped without joining.
        const bool snap = FAction == TAction::DragPiece;
        DropPieces(nullptr, snap);
        FAction = TAction::Idle;
        SetCursor(TBoardCursor::Normal);
        break;
    }
    case TAction::Ghost:
        FAssist->GhostRelease(x, y);
        FAction = TAction::Idle;
        SetCursor(TBoardCursor::Normal);
        break;
    case TAction::DragTray:
    case TAction::DragTrayMoved:
    case TAction::TrayEdge:
    case TAction::TrayResize:
    case TAction::TrayTitle:
        FAction = FTrays.TrayRelease(FAction, x, y);
        break;
    default:
        break;
    }
}

void TMove::MouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta) {
    FShift = shift;
    // The wheel turns pieces only while idle, with a selection, or while dragging.
    if (FAction != TAction::Idle && FAction != TAction::Selected && FAction != TAction::DragPiece &&
        FAction != TAction::DragSelection)
        return;
    if (!FTrays.Settings().WheelRotate) {
        FTrays.Host().SetStatusText(WheelOffText);
        return;
    }
    if (!FTrays.Settings().Config.Rotation) {
        FTrays.Host().SetStatusText(RotationOffText);
        return;
    }
    // A zero delta does nothing, and the settings are checked before it.
    if (delta == 0)
        return;
    const bool group = GroupShown();
    TFormPiece* piece = group ? GroupPieceAt(x, y) : HitTest(FTrays.TrayAt(x, y), x, y, true);
    if (!piece)
        return;
    // Pieces laid on the ghost stay as they are unless a group is turned.
    if (!group && FTrays.GhostShown() && piece->AtHome)
        return;
    const bool towardsUser = delta < 0;
    // A negative delta is towards the user; when that agrees with WheelClockwise one quarter turn
    // is made, else three: with WheelClockwise on, delta -120 gives 1.
    const int turns = towardsUser == FTrays.Settings().WheelClockwise ? 1 : 3;
    // Wheel turns of one piece in a row share one undo step, since LastTurned keeps its index
    // until another undo step resets it.
    if (!Holding && piece->Index != LastTurned)
        RecordMoveUndo("rotate pieces");
    LastTurned = piece->Index;
    TurnPieces(*piece, turns, true);
}

void TMove::KeyChanged(const TShiftState& shift) {
    FShift = shift;
    // During a band the action key switches whether chunks count, so the hint and the highlight
    // are refreshed.
    if (FAction == TAction::Band) {
        FTrays.Host().SetStatusText(BandHintText());
        RefreshHighlight();
        return;
    }
    ShowKeyHint(shift);
}

// ---------------------------------------------------------------- hit testing

TFormPiece* TMove::HitTest(TBox& tray, int32_t x, int32_t y, bool exact) {
    // Pieces of a tray show only inside its inner area.
    if (!tray.IsBoard() && !PointInRect(tray.InnerRect(), x, y))
        return nullptr;
    // Walking the list from the back finds the topmost piece first; hidden pieces are skipped.
    for (auto it = tray.Pieces.rbegin(); it != tray.Pieces.rend(); ++it) {
        TFormPiece* p = *it;
        if (!p->Hidden && PointInRect(BoxOf(*p), x, y) && (!exact || Opaque(*p, x, y)))
            return p;
    }
    return nullptr;
}

bool TMove::Opaque(const TFormPiece& piece, int32_t x, int32_t y) {
    const TPieceImages* images = FTrays.Drawing().Images;
    // Without piece images, every point in the box counts as opaque.
    if (!images)
        return true;
    const TMyBitmap& atlas = images->Atlas();
    // The point maps into the piece's cell in the atlas; a point outside the atlas is transparent,
    // and otherwise the alpha byte (top 8 bits) decides.
    const int32_t ax = x - piece.Left + piece.CellLeft, ay = y - piece.Top + piece.CellTop;
    return ax >= 0 && ay >= 0 && ax < atlas.Width() && ay < atlas.Height() &&
           (atlas.Pixel(ax, ay) >> 24) != 0;
}

TFormPiece* TMove::ExactHit(const TPieceList& list, int32_t x, int32_t y) {
    // Walking from the back finds the topmost piece of the list first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (PointInRect(BoxOf(**it), x, y) && Opaque(**it, x, y))
            return *it;
    return nullptr;
}

bool TMove::GroupShown() const {
    return !MovingList.empty() &&
           (Holding || FAction == TAction::Selected || FAction == TAction::DragPiece ||
            FAction == TAction::DragSelection);
}

TFormPiece* TMove::GroupPieceAt(int32_t x, int32_t y) {
    if (MovingList.empty())
        return nullptr;
    TFormPiece* hit = ExactHit(MovingList, x, y);
    // Off the group's pixels, the group's first piece stands for the group.
    return hit ? hit : MovingList.front();
}

// ---------------------------------------------------------------- moving

TRect TMove::GroupBox(const TPieceList& list) {
    TRect box;
    for (const TFormPiece* p : list)
        box = UnionRect(box, BoxOf(*p));
    return box;
}

TRect TMove::RedrawBox(const TRect& r) const {
    // Wood outlines draw their thickness below a piece, so the box grows down by Thickness; an
    // empty box stays as it is.
    if (r.IsEmpty() || !FPieces.WoodOutlines)
        return r;
    return Rect(r.Left, r.Top, r.Right, r.Bottom + FPieces.Thickness);
}

TPieceList TMove::ChunkOf(TFormPiece& piece) {
    // A piece that is not joined is a chunk on its own; otherwise every record with its chunk
    // number is taken.
    if (!piece.Joined)
        return {&piece};
    TPieceList list;
    for (TFormPiece& p : FPieces.Records())
        if (p.Chunk == piece.Chunk)
            list.push_back(&p);
    return list;
}

void TMove::PickPiece(TFormPiece& piece) {
    // A new pick first puts back any group still floating.
    if (!MovingList.empty())
        CancelMove();
    MovingList = ChunkOf(piece);
    // A fresh chunk number puts the group on top of its tray.
    FPieces.RenumberChunks(MovingList);
    // After the renumbering the tray is sorted so the group draws on top.
    if (TBox* tray = FTrays.FindTray(piece.Tray))
        FTrays.SortTray(*tray);
    Float();
    FStartLeft = MovingRect.Left;
    FStartTop = MovingRect.Top;
    // The grab offset is measured at the first drag step, from the press point.
    FGrabSet = false;
    FAnchorPiece = nullptr;
    Holding = false;
    SetCursor(TBoardCursor::Dragging);
}

void TMove::Float() {
    MovingRect = GroupBox(MovingList);
    FOriginLeft = MovingRect.Left;
    FOriginTop = MovingRect.Top;
    FFloatBox = RedrawBox(MovingRect);
    // With piece images and a non-empty board image, the group becomes a drag sprite; otherwise
    // its pieces are hidden, and Unfloat redraws them.
    if (FTrays.Drawing().Images && !FTrays.Drawing().BoardImage().BoundsRect().IsEmpty()) {
        FTrays.Drawing().StartDrag(MovingList);
        return;
    }
    for (TFormPiece* p : MovingList)
        p->Hidden = true;
}

// Shows the group again in the board image where it lies now.
void TMove::Unfloat() {
    // A sprite drag ends with EndDrag; otherwise the pieces are shown again and both the old float
    // box and the new box are redrawn.
    if (FTrays.Drawing().Dragging()) {
        FTrays.Drawing().EndDrag();
        return;
    }
    for (TFormPiece* p : MovingList)
        p->Hidden = false;
    FTrays.RedrawRect(UnionRect(FFloatBox, RedrawBox(GroupBox(MovingList))));
}

// The pieces follow the floating image, so that they lie where it shows them.
void TMove::MoveGroupTo(int32_t left, int32_t top) {
    // MovingRect always moves; during a sprite drag the offset from where the group was lifted
    // goes to DragTo, otherwise every piece moves by dx, dy.
    const int32_t dx = left - MovingRect.Left, dy = top - MovingRect.Top;
    MovingRect = OffsetRect(MovingRect, dx, dy);
    if (FTrays.Drawing().Dragging()) {
        FTrays.Drawing().DragTo(left - FOriginLeft, top - FOriginTop);
        return;
    }
    for (TFormPiece* p : MovingList) {
        p->Left += dx;
        p->Top += dy;
    }
}

// The grab offset is taken from where the mouse was before this move (the
// press, for a pick), so the group neither jumps nor lags behind.
void TMove::DragStep(int32_t x, int32_t y) {
    // The grab offset is measured once, from the mouse position before this step.
    if (!FGrabSet) {
        FGrabX = FMouseX - MovingRect.Left;
        FGrabY = FMouseY - MovingRect.Top;
        FGrabSet = true;
    }
    // The wanted box puts the grab point under (x, y), and it is held to the board before the
    // group moves.
    TRect r = OffsetRect(MovingRect, x - FGrabX - MovingRect.Left, y - FGrabY - MovingRect.Top);
    if (FAction == TAction::DragPiece)
        KeepGroupOnBoard(r);
    else
        KeepSelectionOnBoard(r);
    MoveGroupTo(r.Left, r.Top);
}

// Some piece of the group must keep overlapping the board less half a cell
// all round; once none does, the last one that did is held back by the
// overhang rule.
void TMove::KeepGroupOnBoard(TRect& r) {
    const TRect board = FTrays.Board().BoundsRect();
    const int32_t cw = FPieces.Header().CellWidth, ch = FPieces.Header().CellHeight;
    // With 60 x 40 cells on a board at (0, 0)-(600, 400), the shrunk board is (30, 20)-(570, 380).
    const TRect shrunk =
        Rect(board.Left + cw / 2, board.Top + ch / 2, board.Right - cw / 2, board.Bottom - ch / 2);
    const int32_t dx = r.Left - MovingRect.Left, dy = r.Top - MovingRect.Top;
    auto overlaps = [&](TFormPiece* p) {
        return !IntersectRect(OffsetRect(BoxOf(*p), dx, dy), shrunk).IsEmpty();
    };
    const size_t n = MovingList.size();
    // Pieces are tried from both ends of the list inward, one from the front (i) and then one from
    // the back (j); the first that overlaps becomes the anchor, and the move is allowed as it is.
    for (size_t i = 0, j = n; i < j;) {
        if (overlaps(MovingList[i])) {
            FAnchorPiece = MovingList[i];
            return;
        }
        ++i;
        if (i < j && overlaps(MovingList[--j])) {
            FAnchorPiece = MovingList[j];
            return;
        }
    }
    // When none overlaps, the anchor's moved box is kept inside the shrunk board, and if
    // KeepInside returns true the whole group shifts by the same amount.
    if (FAnchorPiece) {
        const TRect box = OffsetRect(BoxOf(*FAnchorPiece), dx, dy);
        TRect kept = box;
        if (FPieces.KeepInside(kept, shrunk))
            r = OffsetRect(r, kept.Left - box.Left, kept.Top - box.Top);
        return;
    }
    // With no anchor yet, the whole group box is kept inside the full board.
    TRect kept = r;
    if (FPieces.KeepInside(kept, board))
        r = kept;
}

// A selection may stick out of the board by half a cell at most.
void TMove::KeepSelectionOnBoard(TRect& r) {
    const TRect board = FTrays.Board().BoundsRect();
    const int32_t cw = FPieces.Header().CellWidth / 2, ch = FPieces.Header().CellHeight / 2;
    // Each axis shifts at most once, and the left and top edges are checked first: a box 40 past
    // the allowed left moves right by 40, even if it then sticks out on the right.
    int32_t dx = 0, dy = 0;
    if (r.Left < board.Left - cw)
        dx = board.Left - cw - r.Left;
    else if (r.Right > board.Right + cw)
        dx = board.Right + cw - r.Right;
    if (r.Top < board.Top - ch)
        dy = board.Top - ch - r.Top;
    else if (r.Bottom > board.Bottom + ch)
        dy = board.Bottom + ch - r.Bottom;
    r = OffsetRect(r, dx, dy);
}

// The pieces already lie where the floating image showed them (they moved
// with it), which is where the drop puts them.
void TMove::DropPieces(TBox* target, bool snap) {
    if (MovingList.empty())
        return;
    FTrays.SetModified(true);
    // The target tray, if given, else the tray under the mouse.
    TBox& tray = target ? *target : FTrays.TrayAt(FMouseX, FMouseY);
    const TPieceList list = MovingList;
    // If every piece already belongs to the tray, only AtHome and Hidden are cleared; otherwise
    // the pieces move into the tray.
    const bool stays = std::all_of(list.begin(), list.end(),
                                   [&](const TFormPiece* p) { return p->Tray == tray.Number; });
    if (stays) {
        // The pick sorted the tray already; spare a second sort of a big board.
        for (TFormPiece* p : list)
            p->AtHome = p->Hidden = false;
    } else {
        FTrays.MovePiecesToTray(list, tray);
    }
    TRect dirty;
    // Moving into the tray sorted it; only a join or a ghost placement
    // renumbers chunks again.
    if (snap && SnapPieces(list, dirty))
        FTrays.SortTray(tray);
    // Pieces dropped into a tray lose Touched.
    if (!tray.IsBoard())
        for (TFormPiece* p : list)
            p->Touched = false;
    // Unfloat comes after snapping, so the group shows where the snap put it.
    Unfloat();
    if (!dirty.IsEmpty())
        FTrays.RedrawRect(RedrawBox(dirty));
    MovingList.clear();
    Holding = false;
    FAnchorPiece = nullptr;
    // Only a drop onto the board works out AtHome again.
    if (tray.IsBoard())
        UpdateAtHomeOfChunks(list);
}

// Only the dropped pieces and those that joined them have moved or changed
// their Joined and Touched, so only their chunks can change AtHome.
void TMove::UpdateAtHomeOfChunks(const TPieceList& list) {
    std::vector<int32_t> chunks;
    for (const TFormPiece* p : list)
        if (std::find(chunks.begin(), chunks.end(), p->Chunk) == chunks.end())
            chunks.push_back(p->Chunk);
    // With one chunk, a plain compare replaces the search for each board piece.
    const bool one = chunks.size() == 1;
    for (TFormPiece* p : FTrays.Board().Pieces)
        if (one ? p->Chunk == chunks.front()
                : std::find(chunks.begin(), chunks.end(), p->Chunk) != chunks.end())
            FTrays.UpdateAtHome(*p);
}

void TMove::CancelMove() {
    // A band in progress is taken off the board image first.
    if (FAction == TAction::Band)
        EndBand();
    if (!MovingList.empty()) {
        // Back to where the pieces lay when they were lifted.
        MoveGroupTo(FOriginLeft, FOriginTop);
        Unfloat();
        MovingList.clear();
    }
    FAction = TAction::Idle;
    Holding = false;
    FAnchorPiece = nullptr;
    SetCursor(TBoardCursor::Normal);
}

void TMove::ResetPointer() {
    // Beyond CancelMove, the hit pieces and tray and the band tick count are forgotten too.
    CancelMove();
    MovingList.clear();
    FHitPiece = FNearPiece = nullptr;
    HitTray = nullptr;
    FBandTicks = 0;
}

void TMove::BandTick() {
    // Each call while banding counts one tick; a band still under 5 x 5 pixels after at least two
    // ticks, begun on the ghost and with a ghost picture, becomes a ghost move.
    if (FAction != TAction::Band) {
        FBandTicks = 0;
        return;
    }
    ++FBandTicks;
    const TRect band = Band.Normalised();
    const TRect ghost = FTrays.Mural().GhostRect();
    // The band's start point must lie in the ghost, the right and bottom edges excluded.
    const bool onGhost = Band.X0 >= ghost.Left && Band.X0 < ghost.Right && Band.Y0 >= ghost.Top &&
                         Band.Y0 < ghost.Bottom;
    if (!FTrays.Mural().GhostPicture || FBandTicks < 2 || band.Width() >= 5 || band.Height() >= 5 ||
        !onGhost)
        return;
    Band.Erase();
    FBandTicks = 0;
    // false: a button is down, so the release puts the ghost down.
    BeginGhostMove(Band.X0, Band.Y0, false);
}

void TMove::BeginGhostMove(int32_t x, int32_t y, bool fromMenu) {
    if (!MovingList.empty())
        CancelMove();
    FAction = TAction::Ghost;
    // From the menu no button is down: the next click puts the ghost down.
    Holding = fromMenu;
    FMouseX = x;
    FMouseY = y;
    SetCursor(TBoardCursor::Dragging);
    // The assist hooks start carrying the ghost from the mouse position just stored.
    FAssist->StartGhostMove(x, y);
}

// Floats a given group without changing FAction.
void TMove::LiftGroup(const TPieceList& group) {
    if (!MovingList.empty())
        CancelMove();
    MovingList = group;
    Float();
}

TFormPiece* TMove::MenuPiece() {
    return MovingList.empty() ? nullptr : MovingList.front();
}

// ---------------------------------------------------------------- turning

void TMove::TurnPieces(TFormPiece& piece, int quarterTurns, bool snap) {
    FTrays.SetModified(true);
    // With a group shown, the whole group turns in the air, and the grab offset is taken again so
    // the pointer keeps its place against the new box; otherwise the piece's chunk turns where it
    // lies and may snap.
    const bool moving = GroupShown();
    if (!moving && !MovingList.empty())
        CancelMove(); // the piece menu's floating piece
    if (moving) {
        const TPieceList group = MovingList;
        TRect shown = MovingRect;
        if (FTrays.Drawing().Dragging()) {
            shown = FTrays.Drawing().MovingRect();
            // The sprites are erased before the turn, and the rectangle shown before it is
            // invalidated after the group floats again.
            FTrays.Drawing().Dirty().EraseSprites();
        }
        FPieces.ApplyPendingTurns(group, quarterTurns, false);
        PlaceAgainstAnchors(group, piece);
        Float();
        FTrays.Drawing().InvalidateRect(shown);
        FGrabX = FMouseX - MovingRect.Left;
        FGrabY = FMouseY - MovingRect.Top;
        FGrabSet = true;
        return;
    }
    const TPieceList group = ChunkOf(piece);
    // The box to redraw covers the chunk both before and after the turn.
    TRect dirty = GroupBox(group);
    for (TFormPiece* p : group)
        p->Hidden = true;
    FPieces.ApplyPendingTurns(group, quarterTurns, false);
    PlaceAgainstAnchors(group, piece);
    for (TFormPiece* p : group)
        p->Hidden = false;
    dirty = UnionRect(dirty, GroupBox(group));
    TBox* tray = FTrays.FindTray(piece.Tray);
    // A turn can snap too; chunks in a tray lose Touched afterwards.
    if (snap) {
        SnapPieces(group, dirty);
        if (piece.Tray != 0)
            for (TFormPiece* p : group)
                p->Touched = false;
    }
    if (tray)
        FTrays.SortTray(*tray);
    // On the board, AtHome is worked out again for the piece's chunk as it now stands.
    if (piece.Tray == 0)
        for (TFormPiece* p : ChunkOf(piece))
            FTrays.UpdateAtHome(*p);
    FTrays.RedrawRect(RedrawBox(dirty));
}

// Each chunk of the group turns about one of its pieces, which keeps its
// top-left: the clicked piece for its own chunk, else the chunk's first
// piece. The others take their places against it, so chunks stay whole.
void TMove::PlaceAgainstAnchors(const TPieceList& group, const TFormPiece& clicked) {
    std::unordered_map<int32_t, const TFormPiece*> anchors;
    // The clicked piece goes in first, and emplace keeps the first piece seen for each other
    // chunk, which makes it that chunk's anchor.
    anchors[clicked.Chunk] = &clicked;
    for (const TFormPiece* p : group)
        anchors.emplace(p->Chunk, p);
    for (TFormPiece* p : group) {
        const TFormPiece* anchor = anchors[p->Chunk];
        if (anchor == p)
            continue;
        // Every other piece moves to where it lies against its chunk's anchor.
        const TPiecePoint at = FPieces.ExpectedPosition(*p, *anchor);
        p->Left = at.X;
        p->Top = at.Y;
    }
}

// ---------------------------------------------------------------- snapping

int TMove::SnapCandidates(TFormPiece& piece, int tolerance, TFormPiece* found[4]) {
    const int32_t chunk = piece.Chunk;
    int count = 0;
    // Surrounded starts true and is cleared by any neighbour in another chunk.
    piece.Surrounded = true;
    for (int side = 0; side < 4; ++side) {
        TFormPiece* n = FPieces.Neighbour(piece, side);
        if (!n)
            continue;
        if (n->Chunk != chunk)
            piece.Surrounded = false;
        // A candidate must lie in another chunk, in the same tray and at the same rotation, and
        // the piece must be within tolerance of where it would lie against it.
        if (n->Chunk == chunk || n->Tray != piece.Tray || n->Rotation != piece.Rotation)
            continue;
        const TPiecePoint at = FPieces.ExpectedPosition(piece, *n);
        if (Near(piece.Left, at.X, tolerance) && Near(piece.Top, at.Y, tolerance))
            found[count++] = n;
    }
    return count;
}

bool TMove::SnapPieces(const TPieceList& list, TRect& dirty) {
    const int divisor = FTrays.Settings().SnapDivisor();
    // Tolerance is the cell height over the snap divisor: 48-pixel cells with divisor 4 give 12,
    // so with Near an offset of -12 to 11 pixels joins.
    const int tolerance = FPieces.Header().CellHeight / divisor;
    bool joined = false;
    for (TFormPiece* p : list) {
        p->Touched = true;
        TFormPiece* found[4];
        const int count = SnapCandidates(*p, tolerance, found);
        if (count == 0)
            continue;
        // While solving automatically, only the first candidate is joined.
        if (SolvingAuto) {
            FPieces.JoinPiece(*p, *found[0], dirty);
            joined = true;
            continue;
        }
        // Smaller chunks first, so the largest one stays where it lies.
        int sizes[4];
        for (int i = 0; i < count; ++i)
            sizes[i] = FPieces.ChunkSize(*found[i]);
        // The candidate indices are sorted by chunk size, and equal sizes keep their side order.
        int order[4] = {0, 1, 2, 3};
        std::stable_sort(order, order + count, [&](int a, int b) { return sizes[a] < sizes[b]; });
        for (int i = 0; i < count; ++i) {
            TFormPiece& fixed = *found[order[i]];
            // Two candidates of one chunk: the first join already fitted it.
            if (fixed.Chunk == p->Chunk)
                continue;
            FPieces.JoinPiece(*p, fixed, dirty);
            joined = true;
        }
        // Surrounded is worked out again once the joins are made.
        p->Surrounded = true;
        for (int side = 0; side < 4; ++side)
            if (TFormPiece* n = FPieces.Neighbour(*p, side); n && n->Chunk != p->Chunk)
                p->Surrounded = false;
    }
    bool placed = false;
    // The ghost is tried only when nothing joined.
    if (!joined && FTrays.GhostShown() && !SolvingAuto)
        placed = PlaceOnGhost(list, dirty);
    if (placed)
        FTrays.Host().PlaySound("Solve piece on ghost");
    else if (joined)
        FTrays.Host().PlaySound("Join two pieces");
    return joined || placed;
}

bool TMove::PlaceOnGhost(const TPieceList& list, TRect& dirty) {
    const TRect ghost = FTrays.Mural().GhostRect();
    // An empty ghost rectangle places nothing.
    if (ghost.IsEmpty())
        return false;
    const int divisor = FTrays.Settings().SnapDivisor();
    const int32_t tx = FPieces.Header().CellWidth / divisor,
                  ty = FPieces.Header().CellHeight / divisor;
    TFormPiece* last = nullptr;
    for (TFormPiece* p : list) {
        // Only unturned pieces on the board can be placed on the ghost.
        if (p->Tray != 0 || p->Rotation != 0)
            continue;
        // A piece's home on the ghost is the ghost's top-left plus HomeLeft, HomeTop, and each
        // axis has its own tolerance from the cell size.
        const int32_t hx = ghost.Left + p->HomeLeft, hy = ghost.Top + p->HomeTop;
        if (!Near(p->Left, hx, tx) || !Near(p->Top, hy, ty))
            continue;
        // The box to redraw takes in the piece both before and after it moves.
        dirty = UnionRect(dirty, BoxOf(*p));
        p->Left = hx;
        p->Top = hy;
        dirty = UnionRect(dirty, BoxOf(*p));
        last = p;
    }
    if (!last)
        return false;
    // Placed pieces lie below the loose ones.
    FPieces.SendChunkToBack(*last);
    FTrays.SortTray(FTrays.Board());
    return true;
}

// ---------------------------------------------------------------- rubber band

void TMove::StartBand(TBox& tray, int32_t x, int32_t y) {
    TMyBitmap& image = FTrays.Drawing().BoardImage();
    FBandTray = &tray;
    // The band invalidates the areas it draws on through the board drawing.
    Band.Invalidate = [this](const TRect& r) { FTrays.Drawing().InvalidateRect(r); };
    // The band is clipped to the part of the tray's inner area that lies in the board image.
    Band.Start(image, x, y, IntersectRect(tray.InnerRect(), image.BoundsRect()));
    // The highlight is prepared before the first outline is drawn.
    PrepareHighlight(tray);
    Band.MoveTo(x, y);
    FTrays.Host().SetStatusText(BandHintText());
    SetCursor(TBoardCursor::Normal);
}

void TMove::BandMoveTo(int32_t x, int32_t y) {
    // The highlight is drawn under the outline: take the outline away first.
    Band.Erase();
    Band.SetPoint(x, y);
    RefreshHighlight();
    // The outline is drawn again at the new end point, over the highlight.
    Band.MoveTo(Band.X1, Band.Y1);
}

void TMove::FinishBand() {
    const TRect band = Band.Normalised();
    TBox* tray = FBandTray;
    EndBand();
    // The action is Selected only if some piece was banded.
    FAction = tray && SelectBanded(*tray, band) ? TAction::Selected : TAction::Idle;
    ShowKeyHint(FShift);
}

// Takes the outline and the highlight away; the board image is as before.
void TMove::EndBand() {
    Band.Erase();
    ClearHighlight();
    FBandTray = nullptr;
}

TPieceList TMove::MarkBanded(TBox& tray, const TRect& band) {
    TRect b = band;
    if (!FTrays.Settings().BandEnclose) {
        // Without BandEnclose the band is widened by a third of a cell on each side: 60 x 45 cells
        // add 20 and 15.
        const int32_t gx = FPieces.Header().CellWidth / 3, gy = FPieces.Header().CellHeight / 3;
        b = Rect(b.Left - gx, b.Top - gy, b.Right + gx, b.Bottom + gy);
    }
    // Chunks count when BandInclude differs from the action key, so holding the key flips the
    // setting.
    const bool chunksCount = FTrays.Settings().BandInclude != ActionKeyDown(FShift);
    TPieceList changed;
    auto set = [&changed](TFormPiece* p, bool banded) {
        if (p->Banded != banded)
            changed.push_back(p);
        p->Banded = banded;
    };
    const TPieceList& list = tray.Pieces;
    // Each run of pieces with one chunk number in the tray's list is judged as one chunk.
    for (size_t first = 0; first < list.size();) {
        size_t last = first + 1;
        while (last < list.size() && list[last]->Chunk == list[first]->Chunk)
            ++last;
        const size_t size = last - first;
        size_t inside = 0;
        for (size_t i = first; i < last; ++i)
            if (Encloses(b, BoxOf(*list[i])))
                ++inside;
        // A lone piece must be enclosed; a chunk only when chunks count and at least half its
        // pieces are enclosed, so 2 of 4 qualify and 1 of 3 do not; pieces at home are never
        // banded.
        const bool banded = size == 1 ? inside == 1 : chunksCount && 2 * inside >= size;
        for (size_t i = first; i < last; ++i)
            set(list[i], banded && !list[i]->AtHome);
        first = last;
    }
    // Only the pieces whose Banded flag changed are returned, for the highlight to repaint.
    return changed;
}

bool TMove::SelectBanded(TBox& tray, const TRect& band) {
    // The banded pieces become the selection, and their flags are cleared.
    MarkBanded(tray, band);
    MovingList.clear();
    for (TFormPiece* p : tray.Pieces)
        if (p->Banded) {
            MovingList.push_back(p);
            p->Banded = false;
        }
    if (MovingList.empty())
        return false;
    // Index order gives SortPieces a fixed order to start from.
    std::sort(MovingList.begin(), MovingList.end(),
              [](const TFormPiece* a, const TFormPiece* b) { return a->Index < b->Index; });
    FPieces.SortPieces(MovingList, TSortOrder::ByChunk);
    FPieces.RenumberChunks(MovingList);
    FTrays.SortTray(tray);
    Float();
    FStartLeft = MovingRect.Left;
    FStartTop = MovingRect.Top;
    FGrabSet = false;
    return true;
}

// The banded tray's pieces stamp their chunk numbers into the board image's
// owner map, so the highlight can tint exactly the visible pixels of a piece
// and put them back from the saved board image.
void TMove::PrepareHighlight(TBox& tray) {
    TMyBitmap& image = FTrays.Drawing().BoardImage();
    TPieceImages* images = FTrays.Drawing().Images;
    if (!FTrays.Settings().BandHighlight || !images || image.BoundsRect().IsEmpty())
        return;
    image.AllocOwnerMap();
    // Every pixel starts out with no owner.
    std::fill_n(image.OwnerMap(), size_t(image.Width()) * size_t(image.Height()), NoOwner);
    const TRect clip = IntersectRect(tray.InnerRect(), image.BoundsRect());
    // OwnerState is 1 only while the banded tray's pieces are drawn into the image.
    image.OwnerState = 1;
    images->DrawPieces(tray.Pieces, image, clip);
    image.OwnerState = 0;
    // Trays lying above the banded one cover its pieces.
    bool above = false;
    // Trays are walked in list order, and each open tray that is not dragged away and comes after
    // the banded one clears its area of the owner map.
    for (int i = 0; i < FTrays.TrayListCount(); ++i) {
        TBox& t = FTrays.TrayAtIndex(i);
        if (above && t.Open && !t.DraggedAway) {
            const TRect r = IntersectRect(t.BoundsRect(), clip);
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                std::fill_n(image.OwnerMap() + size_t(y) * image.Width() + r.Left, r.Width(),
                            NoOwner);
        }
        above = above || &t == &tray;
    }
    FHighlightReady = true;
}

void TMove::RefreshHighlight() {
    if (!FBandTray)
        return;
    const TPieceList changed = MarkBanded(*FBandTray, Band.Normalised());
    // The banded marks are kept up to date even without a highlight.
    if (!FHighlightReady)
        return;
    TMyBitmap& image = FTrays.Drawing().BoardImage();
    const TRect clip = IntersectRect(FBandTray->InnerRect(), image.BoundsRect());
    for (TFormPiece* p : changed) {
        const TRect r = IntersectRect(BoxOf(*p), clip);
        // Each changed piece's owned pixels are tinted or put back from the saved image, according
        // to its Banded flag.
        image.CopyOwned(r, FTrays.Drawing().Dirty().Saved(), p->Banded, p->Chunk);
        FTrays.Drawing().InvalidateRect(r);
    }
}

void TMove::ClearHighlight() {
    if (!FBandTray)
        return;
    TMyBitmap& image = FTrays.Drawing().BoardImage();
    const TRect clip = IntersectRect(FBandTray->InnerRect(), image.BoundsRect());
    for (TFormPiece* p : FBandTray->Pieces) {
        // Banded pieces get their own pixels back from the saved image, and every flag is cleared.
        if (p->Banded && FHighlightReady) {
            const TRect r = IntersectRect(BoxOf(*p), clip);
            image.CopyOwned(r, FTrays.Drawing().Dirty().Saved(), false, p->Chunk);
            FTrays.Drawing().InvalidateRect(r);
        }
        p->Banded = false;
    }
    // The owner map is freed only if a highlight had been prepared.
    if (FHighlightReady)
        image.FreeOwnerMap();
    FHighlightReady = false;
}

void TMove::SelectAllInTray(TBox& tray, TPieceKind kind) {
    CancelMove();
    // Anything floating is cancelled first; with no pieces of the kind, the action stays idle.
    MovingList = FTrays.PiecesOfKind(tray, kind);
    if (MovingList.empty())
        return;
    FPieces.SortPieces(MovingList, TSortOrder::ByChunk);
    FPieces.RenumberChunks(MovingList);
    FTrays.SortTray(tray);
    Float();
    FStartLeft = MovingRect.Left;
    FStartTop = MovingRect.Top;
    FGrabSet = false;
    // The pieces stay floating as a selection until a press drags or cancels them.
    FAction = TAction::Selected;
}

// ---------------------------------------------------------------- hints

std::string TMove::KeyHintText(const TShiftState& shift) const {
    const TJigConfig& config = FTrays.Settings().Config;
    const bool action = ActionKeyDown(shift);
    // The hints follow the same key combinations as MouseDown's gestures.
    if (shift.Shift && !action)
        return config.CheatingAllowed ? "Mouse: Left=Fetch neighbor, Right=Show neighbor"
                                      : CheatingOffText;
    if (action && !shift.Shift) {
        if (config.Rotation)
            return FTrays.Settings().AltRight ? "Mouse: Left=Rotate left, Right=Popup menu"
                                              : "Mouse: Left=Rotate left, Right=Rotate right";
        return FTrays.Settings().AltRight ? "Mouse: Right=Popup menu" : RotationOffText;
    }
    if (action && shift.Shift) {
        if (!config.CheatingAllowed)
            return CheatingOffText;
        return FTrays.GhostShown() ? "Mouse: Left=Solve piece onto ghost, Right=Flash solution"
                                   : "Enable the background ghost to use these shortcuts";
    }
    // With no modifier the hint is empty.
    return {};
}

void TMove::ShowKeyHint(const TShiftState& shift) {
    FTrays.Host().SetStatusText(KeyHintText(shift));
}

std::string TMove::BandHintText() const {
    // The name of the action key, as the settings choose it.
    const std::string key = FTrays.Settings().ActionKeyCtrl ? "Ctrl" : "Alt";
    return FTrays.Settings().BandInclude ? "Press " + key + " to omit chunks"
                                         : "Press " + key + " to include chunks";
}

// ---------------------------------------------------------------- plumbing

// Not cached: the tray layer sets cursors of its own.
void TMove::SetCursor(TBoardCursor cursor) {
    FTrays.Host().SetCursor(cursor);
}

void TMove::RecordMoveUndo(const std::string& kind) {
    // Resetting LastTurned makes the next wheel turn record its own undo step.
    LastTurned = -1;
    FTrays.RecordUndo(kind);
}

bool TMove::ActionKeyDown(const TShiftState& shift) const {
    // The action key is Ctrl or Alt, as the settings choose.
    return FTrays.Settings().ActionKeyCtrl ? shift.Ctrl : shift.Alt;
}
