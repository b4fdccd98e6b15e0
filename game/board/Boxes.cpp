/*
 * Keeps the trays, with the board at index 0 and the others sorted by Order, and does everything
 * done with them: restoring and storing them, moving pieces between them, the tray commands,
 * arranging loose pieces in a grid or in rings along the edges, dragging and resizing trays with
 * the mouse, scrolling the tray bar, the jigsaw maker's crop frame, and drawing trays into the
 * board image. Drawing runs through the list from the bottom tray up, and hit tests run backwards
 * from the top. Most commands record undo first, then change positions, store scale-free
 * positions, redraw the touched rectangles, mark the game modified and tell the host when the tray
 * bar must be rebuilt.
 */
#include "game/board/Boxes.h"
#include "game/board/Band.h"
#include "game/pieces/PieceImages.h"
#include "game/widgets/Gui.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t KeepOnBoard = 50; // pixels of a tray that stay on the board
constexpr int32_t CascadeStep = 20, CascadeMargin = 46;
constexpr int32_t CloseSymbol = 5; // the cross in the symbol strip
constexpr const char* TrayOperation = "tray operation";
constexpr const char* ShowHideSound = "Show/Hide a tray";
constexpr const char* DeleteSound = "Delete a tray";

// Swaps the lowest and third bytes of the colour and sets the top byte to 0xFF, making the pixel
// fully opaque.
uint32_t OpaquePixel(TColor c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Each of the three channels is scaled by num/den and capped at 255: 0x808080 at 3/4 gives
// 0x606060, and at 5/4 gives 0xA0A0A0.
TColor Shade(TColor c, int num, int den) {
    const auto channel = [&](int shift) {
        return static_cast<TColor>(std::min<int>(((c >> shift) & 0xFF) * num / den, 255)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void FillClipped(TMyBitmap& image, const TRect& r, const TRect& clip, uint32_t pixel) {
    // Clipping to both the clip rectangle and the image means a rectangle lying outside either
    // draws nothing.
    const TRect area = IntersectRect(IntersectRect(r, clip), image.BoundsRect());
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            image.SetPixel(x, y, pixel);
}

// A one-pixel outline of r, clipped.
void OutlineClipped(TMyBitmap& image, const TRect& r, const TRect& clip, uint32_t pixel) {
    // The four sides are one-pixel strips; the corners are filled twice, which an opaque pixel
    // does not show.
    FillClipped(image, Rect(r.Left, r.Top, r.Right, r.Top + 1), clip, pixel);
    FillClipped(image, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), clip, pixel);
    FillClipped(image, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), clip, pixel);
    FillClipped(image, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), clip, pixel);
}

// Negative values become 0 and values above 65535 become 65535.
uint16_t ToU16(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<uint16_t>::max()));
}

// A size below the minimum rises to it, and one above the int16_t range is cut to its maximum.
int16_t ToSize(int64_t v, int minimum) {
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, minimum, std::numeric_limits<int16_t>::max()));
}

// At most MaxName bytes, never cutting a UTF-8 sequence in two.
std::string CutName(const std::string& text) {
    if (text.size() <= TBox::MaxName)
        return text;
    size_t n = TBox::MaxName;
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, so the cut moves back to that
    // sequence's lead byte and the whole character is dropped; a two-byte character at bytes 127
    // and 128 leaves 127 bytes.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

int32_t FloorEven(int32_t v) {
    // Rounds toward negative infinity onto an even number: 5 gives 4, -1 gives -2, -3 and -4 both
    // give -4.
    const int32_t half = v >= 0 ? v / 2 : -((-v + 1) / 2);
    return half * 2;
}

std::string TrayQuestion(int32_t number) {
    return "Tray " + std::to_string(number) +
           " contains pieces which will be\nplaced on the background.\n\nOk to delete this tray?";
}

} // namespace

TBoxes::TBoxes(TPieces& pieces, TBoardInfo& info, const TPlaySettings& settings, TBoardHost& host,
               TUndoSink* undo)
    : FPieces(pieces), FInfo(info), FSettings(settings), FHost(host), FUndo(undo),
      FDrawing(FMural) {
    // Index 0 is the board, with number 0; the board drawing asks DrawTrays for everything drawn
    // over the background.
    FTrays.push_back(std::make_unique<TBox>());
    FDrawing.DrawContents = [this](TMyBitmap& image, const TRect& r) { DrawTrays(image, r); };
    FDrawing.InvalidateView = [this](const TRect& r) { FHost.InvalidateBoard(r); };
    FDrawing.UpdateView = [this] { FHost.UpdateBoard(); };
}

TBoxes::~TBoxes() = default;

TBox* TBoxes::FindTray(int32_t number) {
    for (auto& t : FTrays)
        if (t->Number == number)
            return t.get();
    return nullptr;
}

void TBoxes::ResetTrays(const TRect& board) {
    // Only the board is kept; the look cache is keyed by tray address, so it is cleared, and so
    // are the active and hovered trays.
    FTrays.resize(1);
    FLooks.clear();
    Board().SetBounds(board);
    Board().Pieces.clear();
    FCascadeX = FCascadeY = 0;
    FActiveTray = FHotClose = nullptr;
}

void TBoxes::CollectTrayPieces() {
    for (auto& t : FTrays)
        t->Pieces.clear();
    // A piece naming a tray that does not exist goes to the board, and its Tray becomes 0.
    for (TFormPiece& p : FPieces.Records()) {
        TBox* tray = FindTray(p.Tray);
        if (!tray) {
            p.Tray = 0;
            tray = &Board();
        }
        tray->Pieces.push_back(&p);
    }
    for (auto& t : FTrays)
        SortTray(*t);
}

void TBoxes::SortTray(TBox& tray) {
    FPieces.SortPieces(tray.Pieces, TSortOrder::ByChunk);
}

// ---------------------------------------------------------------------------
// Trays of a game: restoring, storing, the initial ones, the board's size.

TBox& TBoxes::AddTray(int32_t number) {
    FTrays.push_back(std::make_unique<TBox>());
    TBox& tray = *FTrays.back();
    tray.Number = number;
    return tray;
}

void TBoxes::RestoreTrays(const std::vector<TTrayRecord>& records) {
    // The board keeps its current bounds; only the trays and piece lists are rebuilt.
    ResetTrays(Board().BoundsRect());
    for (const TTrayRecord& r : records) {
        // A damaged file may repeat a number or name the board; the first
        // record of a number wins, and its pieces stay where they lie.
        if (r.Number == 0 || FindTray(r.Number))
            continue;
        TBox& tray = AddTray(r.Number);
        tray.Left = r.Left;
        tray.Top = r.Top;
        // Stored sizes below the tray minimum rise to it.
        tray.Width = ToSize(r.Width, TBox::MinWidth);
        tray.Height = ToSize(r.Height, TBox::MinHeight);
        tray.Order = r.Order;
        // Only the low 24 bits of a colour are kept, here and wherever a tray colour is set.
        tray.Colour = r.Colour & 0xFFFFFF;
        tray.Open = r.Open != 0;
        tray.Name = CutName(r.Name);
    }
    SortTrayList();
    CollectTrayPieces();
    FHost.TraysChanged();
}

std::vector<TTrayRecord> TBoxes::StoreTrays() {
    // Board pieces are stored relative to the whole board before the trays are written.
    for (TFormPiece* p : Board().Pieces)
        FPieces.StoreScaleFree(*p, Board().InnerRect());
    std::vector<TTrayRecord> records;
    for (int i = 1; i < TrayListCount(); ++i) {
        TBox& tray = TrayAtIndex(i);
        TTrayRecord r;
        r.Number = ToU16(tray.Number);
        // The file holds no negative position; a tray pushed partly off the
        // left is stored at the edge, its pieces with it.
        r.Left = ToU16(tray.Left);
        r.Top = ToU16(tray.Top);
        r.Width = ToU16(tray.Width);
        r.Height = ToU16(tray.Height);
        r.Order = tray.Order;
        r.Colour = tray.Colour & 0xFFFFFF;
        r.Open = tray.Open ? 1 : 0;
        r.Name = CutName(tray.Name);
        // The inner rectangle is rebuilt from the clamped values, so it matches where the tray
        // will lie when the record is read back.
        const TRect inner = Rect(r.Left + TBox::Inset, r.Top + TBox::TitleHeight,
                                 r.Left + r.Width - TBox::Inset, r.Top + r.Height - TBox::Inset);
        // Example: a tray at Left -30 is stored at 0, so dx is 30; each piece moves 30 to the
        // right while its scale-free position is taken, then back, and nothing changes on screen.
        const int32_t dx = r.Left - tray.Left, dy = r.Top - tray.Top;
        for (TFormPiece* p : tray.Pieces) {
            // Where the piece lies relative to the tray as stored.
            p->Left += dx;
            p->Top += dy;
            FPieces.StoreScaleFree(*p, inner);
            p->Left -= dx;
            p->Top -= dy;
        }
        records.push_back(std::move(r));
    }
    // The count includes the board at index 0.
    FInfo.TrayCount = ToU16(TrayListCount());
    return records;
}

void TBoxes::CreateInitialTrays() {
    // BoxCreate is used within 0..99; numbers already in use are skipped, so trays a game already
    // has stay as they are.
    const int count = std::clamp(FSettings.BoxCreate, 0, 99);
    for (int32_t number = 1; number <= count; ++number) {
        if (FindTray(number))
            continue;
        TBox& tray = AddTray(number);
        PlaceNewTray(tray);
        tray.Open = !FSettings.BoxHidden;
    }
    SortTrayList();
    CollectTrayPieces();
    if (count > 0)
        FHost.TraysChanged();
}

void TBoxes::ResizeBoardArea(int32_t width, int32_t height) {
    const TRect old = Board().BoundsRect();
    // A negative size gives an empty board.
    const TRect now = Rect(0, 0, std::max(width, 0), std::max(height, 0));
    Board().SetBounds(now);
    if (old != now) {
        for (TFormPiece* p : Board().Pieces) {
            // Without ScaleBoard, or coming from an empty board, pieces keep their pixels and only
            // their scale-free positions are taken again.
            if (!FSettings.ScaleBoard || old.IsEmpty()) {
                FPieces.StoreScaleFree(*p, now);
                continue;
            }
            // A piece moved without its scale-free position being kept takes
            // the position it has now; others keep theirs, so that sizing
            // back and forth does not let rounding creep in.
            const int32_t left = p->Left, top = p->Top;
            // Placing the piece from its stored values on the old board shows whether it still
            // lies where those values put it; the pixel position is restored straight after.
            FPieces.PlaceFromScaleFree(*p, old);
            const bool kept = p->Left == left && p->Top == top;
            p->Left = left;
            p->Top = top;
            if (!kept)
                FPieces.StoreScaleFree(*p, old);
            // Only now is the piece placed on the new board, from values that either were kept or
            // were just taken from its present place.
            FPieces.PlaceFromScaleFree(*p, now);
        }
    }
    // Every tray is then pulled back so that part of it stays on the resized board.
    for (int i = 1; i < TrayListCount(); ++i)
        KeepTrayOnBoard(TrayAtIndex(i));
}

// ---------------------------------------------------------------------------
// Pieces in trays.

void TBoxes::MovePiecesToTray(const TPieceList& list, TBox& target) {
    for (TFormPiece* p : list) {
        TBox* from = FindTray(p->Tray);
        // A piece already in the target is not added twice, but its Tray, AtHome and Hidden are
        // still set.
        if (from != &target) {
            if (from) {
                auto& v = from->Pieces;
                v.erase(std::remove(v.begin(), v.end(), p), v.end());
            }
            target.Pieces.push_back(p);
        }
        p->Tray = target.Number;
        // AtHome is cleared on every move; UpdateAtHome sets it again for board pieces that lie at
        // home.
        p->AtHome = false;
        p->Hidden = false;
    }
    SortTray(target);
    if (!list.empty())
        FHost.TraysChanged();
}

TPiecePoint TBoxes::GhostOrigin() const {
    const TRect ghost = FMural.GhostRect();
    if (!ghost.IsEmpty())
        return {ghost.Left, ghost.Top};
    // No ghost picture loaded: where it would lie, at the board scale.
    const TRect& board = FTrays[0]->BoundsRect();
    // Without a mural size the board's own size stands in for it.
    const int32_t w = FMural.Width() > 0 ? FMural.Width() : board.Width();
    const int32_t h = FMural.Height() > 0 ? FMural.Height() : board.Height();
    // The ghost centre is a fraction of the board: centre 0.5 on a width of 1000 with a BoardWidth
    // of 600 puts the ghost's left at 500 - 300 = 200.
    return {static_cast<int32_t>(
                std::lround(double(FMural.GhostCentreX()) * w - FPieces.Header().BoardWidth / 2.0)),
            static_cast<int32_t>(std::lround(double(FMural.GhostCentreY()) * h -
                                             FPieces.Header().BoardHeight / 2.0))};
}

void TBoxes::UpdateAtHome() {
    for (TFormPiece* p : Board().Pieces)
        UpdateAtHome(*p);
}

void TBoxes::UpdateAtHome(TFormPiece& piece) {
    const TPiecePoint ghost = GhostOrigin();
    // A piece counts as at home only on the board, unrotated, joined or touched, and within 2
    // pixels of its home on the ghost in both directions.
    piece.AtHome = piece.Tray == 0 && piece.Rotation == 0 && (piece.Joined || piece.Touched) &&
                   std::abs(piece.Left - (ghost.X + piece.HomeLeft)) <= 2 &&
                   std::abs(piece.Top - (ghost.Y + piece.HomeTop)) <= 2;
}

TPieceList TBoxes::PiecesOfKind(TBox& tray, TPieceKind kind) {
    TPieceList out;
    for (TFormPiece* p : tray.Pieces) {
        // For every kind but All, joined and at-home pieces are left out.
        if (kind != TPieceKind::All && (p->Joined || p->AtHome))
            continue;
        // Edge keeps EdgeClass below 5, Middle keeps 5 and above, and Fun keeps exactly 5.
        if ((kind == TPieceKind::Edge && p->EdgeClass >= 5) ||
            (kind == TPieceKind::Middle && p->EdgeClass < 5) ||
            (kind == TPieceKind::Fun && p->EdgeClass != 5))
            continue;
        out.push_back(p);
    }
    return out;
}

TRect TBoxes::PiecesBox(const TPieceList& list) const {
    TRect box;
    // With wood outlines a piece reaches Thickness pixels further down, so the box includes that
    // band.
    const int32_t below = FPieces.WoodOutlines ? FPieces.Thickness : 0;
    for (const TFormPiece* p : list)
        box = UnionRect(box, Rect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height + below));
    return box;
}

void TBoxes::StoreTrayPositions(TBox& tray) {
    for (TFormPiece* p : tray.Pieces)
        FPieces.StoreScaleFree(*p, tray.InnerRect());
}

// The pieces keep their board positions and lie above the board's own.
void TBoxes::DropToBoard(const TPieceList& list) {
    if (list.empty())
        return;
    // A sorted copy is worked on, so the caller's list stays as it is, even when it is the tray's
    // own list.
    TPieceList sorted = list;
    FPieces.SortPieces(sorted, TSortOrder::ByChunk);
    FPieces.RenumberChunks(sorted);
    MovePiecesToTray(sorted, Board());
    for (TFormPiece* p : sorted)
        FPieces.StoreScaleFree(*p, Board().InnerRect());
    UpdateAtHome();
}

// ---------------------------------------------------------------------------
// Tray commands.

void TBoxes::Changed() {
    SetModified(true);
}

void TBoxes::RedrawTray(const TBox& tray) {
    if (tray.Open)
        RedrawRect(tray.BoundsRect());
}

int32_t TBoxes::SmallestFreeNumber() const {
    std::vector<int32_t> numbers;
    for (const auto& t : FTrays)
        numbers.push_back(t->Number);
    std::sort(numbers.begin(), numbers.end());
    // Sorted numbers raise the candidate while they match it: 0, 1, 2, 4 gives 3, and a repeated
    // number raises it only once.
    int32_t free = 1;
    for (int32_t n : numbers)
        if (n == free)
            ++free;
    return free;
}

// Above every tray there is, whatever the counter of a damaged file says.
int32_t TBoxes::NextOrder() {
    // The order only ever grows, so after the pass it is above every tray's Order in whatever
    // order the list is; the maximum int is never passed.
    int32_t order = std::max(FInfo.TrayOrderCounter, 1);
    for (int i = 1; i < TrayListCount(); ++i)
        if (FTrays[i]->Order >= order && FTrays[i]->Order < std::numeric_limits<int32_t>::max())
            order = FTrays[i]->Order + 1;
    // The counter goes one past the order handed out, and stays at the maximum when it is reached.
    FInfo.TrayOrderCounter = order < std::numeric_limits<int32_t>::max() ? order + 1 : order;
    return order;
}

void TBoxes::PlaceNewTray(TBox& tray) {
    const TBox& board = Board();
    tray.Width = TBox::NewWidth;
    tray.Height = TBox::NewHeight;
    tray.Left = board.Left + FCascadeX;
    tray.Top = board.Top + FCascadeY;
    const int32_t spanX = board.Width - CascadeMargin, spanY = board.Height - CascadeMargin;
    // New trays cascade by 20 pixels and wrap within the board less 46: on a board 400 wide the
    // offsets run 0, 20, ..., 340, then 360 % 354 = 6.
    FCascadeX = spanX > 0 ? (FCascadeX + CascadeStep) % spanX : 0;
    FCascadeY = spanY > 0 ? (FCascadeY + CascadeStep) % spanY : 0;
    tray.Colour = (FSettings.BoxMatchBG ? FMural.BoardColour() : FSettings.TrayColor) & 0xFFFFFF;
    tray.Order = NextOrder();
    tray.Open = true;
}

TBox* TBoxes::NewTray(bool fromMenu) {
    if (fromMenu)
        RecordUndo(TrayOperation);
    TBox& tray = AddTray(SmallestFreeNumber());
    PlaceNewTray(tray);
    SortTrayList();
    Changed();
    FHost.PlaySound(ShowHideSound);
    FHost.TraysChanged();
    if (FSettings.BoxExplode) {
        // The explosion grows from the tray's button; when the button is not shown, from a point
        // at the tray's centre.
        TRect from = FHost.TrayButtonRect(tray.Number);
        if (from.IsEmpty()) {
            const TRect r = tray.BoundsRect();
            from = Rect((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, (r.Left + r.Right) / 2,
                        (r.Top + r.Bottom) / 2);
        }
        ExplodeAnimation(from, tray.BoundsRect());
    }
    RedrawTray(tray);
    return &tray;
}

void TBoxes::ToggleTray(TBox& tray) {
    if (tray.IsBoard())
        return;
    tray.Open = !tray.Open;
    tray.CloseState = 0;
    if (FHotClose == &tray)
        FHotClose = nullptr;
    FHost.PlaySound(ShowHideSound);
    if (tray.Open) {
        // The board may have shrunk while the tray was hidden.
        KeepTrayOnBoard(tray);
        if (FSettings.BoxExplode) {
            const TRect from = FHost.TrayButtonRect(tray.Number);
            if (!from.IsEmpty())
                ExplodeAnimation(from, tray.BoundsRect());
        }
    }
    // Pieces may reach past the tray's frame, so their box is redrawn with the tray.
    RedrawRect(UnionRect(tray.BoundsRect(), PiecesBox(tray.Pieces)));
    Changed();
    FHost.TraysChanged();
}

bool TBoxes::ConfirmDelete(TBox& tray, bool severalTrays, bool* cancelled) {
    // An empty tray needs no question, and within a deletion of several trays an earlier "Yes to
    // all" answers every later one.
    if (tray.Empty() || (severalTrays && FYesToAll))
        return true;
    switch (FHost.Ask(TrayQuestion(tray.Number),
                      severalTrays ? TAskButtons::YesNoCancelAll : TAskButtons::YesNo)) {
    case TAnswer::Yes:
        return true;
    case TAnswer::YesToAll:
        FYesToAll = true;
        return true;
    case TAnswer::Cancel:
        // Cancel is reported so that a caller working through several trays stops asking.
        if (cancelled)
            *cancelled = true;
        return false;
    case TAnswer::No:
        return false;
    }
    return false;
}

void TBoxes::RemoveTray(TBox& tray) {
    assert(!tray.IsBoard());
    // The rectangles are taken before the pieces leave and before the tray is destroyed; after the
    // erase only these copies are used.
    const TRect area = UnionRect(tray.BoundsRect(), PiecesBox(tray.Pieces));
    const bool wasOpen = tray.Open;
    const TRect bounds = tray.BoundsRect();
    // DropToBoard removes each piece from this tray's list, so it is given a copy.
    DropToBoard(TPieceList(tray.Pieces));
    if (FActiveTray == &tray)
        FActiveTray = nullptr;
    if (FHotClose == &tray)
        FHotClose = nullptr;
    FLooks.erase(&tray);
    // The unique_ptr frees the tray here; the reference is dead from this line on.
    std::erase_if(FTrays, [&](const auto& t) { return t.get() == &tray; });
    RedrawRect(area);
    FHost.TraysChanged();
    FHost.PlaySound(DeleteSound);
    if (FSettings.BoxExplode && wasOpen) {
        const int32_t cx = (bounds.Left + bounds.Right) / 2, cy = (bounds.Top + bounds.Bottom) / 2;
        ExplodeAnimation(bounds, Rect(cx, cy, cx, cy));
    }
    Changed();
}

bool TBoxes::DeleteTray(TBox& tray, bool severalTrays, bool* cancelled) {
    if (tray.IsBoard() || !ConfirmDelete(tray, severalTrays, cancelled))
        return false;
    RemoveTray(tray);
    return true;
}

bool TBoxes::DeleteTrayCommand(TBox& tray) {
    if (tray.IsBoard() || !ConfirmDelete(tray, false, nullptr))
        return false;
    RecordUndo(TrayOperation);
    RemoveTray(tray);
    return true;
}

void TBoxes::SendToBack(TBox& tray) {
    if (tray.IsBoard())
        return;
    // Every other tray moves up by one, the tray takes Order 1, and the counter follows, so later
    // new trays stay on top.
    for (int i = 1; i < TrayListCount(); ++i)
        if (FTrays[i].get() != &tray)
            ++FTrays[i]->Order;
    tray.Order = 1;
    ++FInfo.TrayOrderCounter;
    SortTrayList();
    RedrawTray(tray);
    Changed();
    FHost.TraysChanged();
}

// which: 0 every tray, 1 trays with pieces, 2 empty trays.
bool TBoxes::TrayQualifies(const TBox& tray, int which) const {
    return which == 0 || (which == 1 && !tray.Empty()) || (which == 2 && tray.Empty());
}

void TBoxes::TrayGroup(int kind) {
    if (kind < 0 || kind > 8)
        return;
    // Kinds 0..2 show hidden trays, 3..5 hide open ones, and 6..8 delete; kind % 3 chooses every
    // tray, trays with pieces, or empty trays.
    const int which = kind % 3;
    std::vector<int32_t> targets;
    for (int i = 1; i < TrayListCount(); ++i) {
        const TBox& t = *FTrays[i];
        const bool wanted = kind < 3 ? !t.Open : kind < 6 ? t.Open : true;
        if (wanted && TrayQualifies(t, which))
            targets.push_back(t.Number);
    }
    if (targets.empty())
        return;
    if (kind >= 3 && kind < 6) // hiding goes from the top down
        std::reverse(targets.begin(), targets.end());
    // Showing and hiding share one undo step.
    if (kind < 6) {
        RecordUndo(TrayOperation);
        for (int32_t number : targets)
            if (TBox* t = FindTray(number))
                ToggleTray(*t);
        return;
    }
    // "Yes to all" is reset before and after, so it spans only this command.
    FYesToAll = false;
    const bool several = targets.size() > 1;
    bool recorded = false;
    for (int32_t number : targets) {
        TBox* t = FindTray(number);
        if (!t)
            continue;
        bool cancelled = false;
        if (!ConfirmDelete(*t, several, &cancelled)) {
            if (cancelled)
                break;
            continue;
        }
        // Undo is recorded once, and only when the first tray is actually removed; a deletion
        // where every answer is No records nothing.
        if (!recorded)
            RecordUndo(TrayOperation);
        recorded = true;
        RemoveTray(*t);
    }
    FYesToAll = false;
}

void TBoxes::DropAllPieces(TBox& tray) {
    if (tray.IsBoard())
        return;
    // Undo is recorded only when there are pieces to move.
    if (!tray.Empty())
        RecordUndo(TrayOperation);
    const TRect area = PiecesBox(tray.Pieces);
    DropToBoard(TPieceList(tray.Pieces));
    // The emptied tray is hidden as well.
    if (tray.Open)
        ToggleTray(tray);
    RedrawRect(area);
    Changed();
}

void TBoxes::GetPieces(TBox& tray, TPieceKind kind) {
    // Only the kinds from Loose to Fun take pieces.
    if (tray.IsBoard() || kind < TPieceKind::Loose || kind > TPieceKind::Fun)
        return;
    const TPieceList list = PiecesOfKind(Board(), kind);
    if (list.empty())
        return;
    RecordUndo(TrayOperation);
    const TRect before = PiecesBox(list);
    MovePiecesToTray(list, tray);
    // Touched is cleared so that the pieces count as loose for the grid that follows.
    for (TFormPiece* p : list)
        p->Touched = false;
    // The command's undo step already covers the arranging, so it records none of its own.
    ArrangeGridOf(tray, false);
    RedrawRect(before);
    Changed();
}

void TBoxes::RenameTray(TBox& tray, const std::string& text) {
    if (tray.IsBoard())
        return;
    tray.Name = CutName(text);
    if (tray.Open)
        RedrawRect(tray.TitleRect());
    Changed();
    FHost.TraysChanged();
}

void TBoxes::SetTrayColour(TBox& tray, TTrayColour choice) {
    if (tray.IsBoard())
        return;
    TColor colour = 0;
    switch (choice) {
    case TTrayColour::Custom:
        colour = FSettings.TrayColor;
        if (!FHost.ChooseColour(colour))
            return;
        break;
    case TTrayColour::Matching:
    case TTrayColour::Contrasting: {
        // The open game's picture is averaged, or the mural's ghost picture when no game is open;
        // without a picture nothing changes.
        const TMyBitmap* picture = FDrawing.Images ? &FDrawing.Images->Picture() : FMural.Ghost;
        if (!picture || picture->Width() <= 0 || picture->Height() <= 0)
            return;
        const TColor average = TMural::AverageColour(*picture);
        // The contrasting colour takes each channel's complement: 0x204060 gives 0xDFBF9F.
        colour = choice == TTrayColour::Matching ? average : 0xFFFFFF - average;
        break;
    }
    case TTrayColour::Default:
        colour = FInfo.BoardColour;
        break;
    default:
        return;
    }
    tray.Colour = colour & 0xFFFFFF;
    RedrawTray(tray);
    Changed();
}

// ---------------------------------------------------------------------------
// Arranging.

TPieceList TBoxes::LoosePieces(const TBox& tray) const {
    // Loose means neither joined nor touched; other pieces stay where they are.
    TPieceList out;
    for (TFormPiece* p : tray.Pieces)
        if (!p->Joined && !p->Touched)
            out.push_back(p);
    return out;
}

TSortOrder TBoxes::ArrangeOrder() const {
    if (FSettings.SortByShape)
        return FSettings.SortByColor ? TSortOrder::ByEdgeColour : TSortOrder::ByEdge;
    return FSettings.SortByColor ? TSortOrder::ByColour : TSortOrder::ByShuffle;
}

// The pitch starts at CellWidth + 5 and shrinks by one until the grid, with 10 pixels across and
// 15 down kept free, holds n cells: w 210, h 115, cell width 45 and n 8 give 50, with 4 columns of
// 2 rows.
int32_t TBoxes::GridPitch(int n, int32_t w, int32_t h, int32_t cellWidth, int32_t& columns) {
    int32_t pitch = std::max(cellWidth + 5, 1);
    for (;; --pitch) {
        // No room (negative spans) is no room, not a negative count.
        columns = std::max((w - 10) / pitch, 0);
        // The product is taken in 64 bits, and the loop ends at pitch 1 even when the cells never
        // suffice.
        if (pitch <= 1 || int64_t(std::max((h - 15) / pitch, 0)) * columns >= n)
            break;
    }
    // At least one column is returned, since callers divide by it.
    columns = std::max(columns, 1);
    return pitch;
}

void TBoxes::ArrangeGrid(TBox& tray) {
    ArrangeGridOf(tray, true);
}

namespace {

bool Covered(const TRect& r, const std::vector<TRect>& covered) {
    for (const TRect& c : covered)
        if (!IntersectRect(r, c).IsEmpty())
            return true;
    return false;
}

// The size of the largest piece of the list, which every place must hold.
TPiecePoint LargestPiece(const TPieceList& list) {
    TPiecePoint size{1, 1};
    for (const TFormPiece* p : list) {
        size.X = std::max(size.X, p->Width);
        size.Y = std::max(size.Y, p->Height);
    }
    return size;
}

} // namespace

// Only on the board do open trays lie over the area being arranged; inside a tray nothing covers
// it.
std::vector<TRect> TBoxes::CoveredAreas(const TBox& tray) const {
    std::vector<TRect> covered;
    if (!tray.IsBoard())
        return covered;
    for (const auto& t : FTrays)
        if (!t->IsBoard() && t->Open)
            covered.push_back(t->BoundsRect());
    return covered;
}

std::vector<TPiecePoint> TBoxes::GridPlaces(size_t n, const TRect& area, int32_t pieceW,
                                            int32_t pieceH,
                                            const std::vector<TRect>& covered) const {
    std::vector<TPiecePoint> places;
    int32_t columns = 1;
    // Without covered areas this plain grid is the one used.
    int32_t pitch = GridPitch(static_cast<int>(n), area.Width(), area.Height(),
                              FPieces.Header().CellWidth, columns);
    if (!covered.empty()) {
        // The finest pitch whose free cells hold every piece.
        for (pitch = std::max(FPieces.Header().CellWidth + 5, 1);; --pitch) {
            places.clear();
            columns = std::max((area.Width() - 10) / pitch, 0);
            const int32_t rows = std::max((area.Height() - 15) / pitch, 0);
            for (int32_t r = 0; r < rows && places.size() < n; ++r)
                for (int32_t c = 0; c < columns && places.size() < n; ++c) {
                    const int32_t x = area.Left + 5 + c * pitch, y = area.Top + 5 + r * pitch;
                    if (!Covered(Rect(x, y, x + pieceW, y + pieceH), covered))
                        places.push_back({x, y});
                }
            if (places.size() >= n || pitch <= 1)
                break;
        }
        if (places.size() >= n)
            return places;
        // Too little room: the plain grid, and the rest gives way afterwards.
        places.clear();
        pitch = GridPitch(static_cast<int>(n), area.Width(), area.Height(),
                          FPieces.Header().CellWidth, columns);
    }
    // The k-th piece goes to column k % columns and row k / columns: with 4 columns and pitch 50,
    // k = 5 lies at (Left + 55, Top + 55).
    for (size_t k = 0; k < n; ++k)
        places.push_back({area.Left + 5 + static_cast<int32_t>(k % columns) * pitch,
                          area.Top + 5 + static_cast<int32_t>(k / columns) * pitch});
    return places;
}

void TBoxes::ArrangeGridOf(TBox& tray, bool record) {
    TPieceList list = LoosePieces(tray);
    if (list.empty())
        return;
    if (record)
        RecordUndo(tray.IsBoard() ? "arrange" : "arrange tray");
    FPieces.SortPieces(list, ArrangeOrder());
    const TRect area = tray.InnerRect();
    // The old box is taken before the pieces move, so their old places are redrawn too.
    const TRect before = PiecesBox(list);
    // Every place is sized for the largest piece, so no piece overlaps a tray even where the
    // places avoid them.
    const TPiecePoint size = LargestPiece(list);
    const std::vector<TPiecePoint> places =
        GridPlaces(list.size(), area, size.X, size.Y, CoveredAreas(tray));
    PlaceArranged(tray, list, places, before);
}

void TBoxes::PlaceArranged(TBox& tray, const TPieceList& list,
                           const std::vector<TPiecePoint>& places, const TRect& before) {
    const TRect area = tray.InnerRect();
    for (size_t k = 0; k < list.size(); ++k) {
        TFormPiece& p = *list[k];
        // Both arrangers pass at least one place for each piece, in the list's sorted order.
        p.Left = places[k].X;
        p.Top = places[k].Y;
        FPieces.StoreScaleFree(p, area);
    }
    if (tray.IsBoard())
        ClearOpenTrays(list);
    SortTray(tray);
    if (tray.Open)
        RedrawRect(UnionRect(UnionRect(before, PiecesBox(list)), tray.BoundsRect()));
    Changed();
}

void TBoxes::ClearOpenTrays(const TPieceList& list) {
    const std::vector<TRect> covered = CoveredAreas(Board());
    if (covered.empty())
        return;
    const TRect board = Board().BoundsRect();
    // A place fits when the whole piece lies on the board and touches no open tray.
    const auto fits = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        return x >= board.Left && y >= board.Top && x + w <= board.Right && y + h <= board.Bottom &&
               !Covered(Rect(x, y, x + w, y + h), covered);
    };
    // The search steps by a quarter of the cell width, and at least one pixel.
    const int32_t step = std::max(1, FPieces.Header().CellWidth / 4);
    for (TFormPiece* p : list) {
        // Only loose board pieces that lie under an open tray are moved.
        if (p->Tray != 0 || p->Joined ||
            !Covered(Rect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height), covered))
            continue;
        const int32_t w = p->Width, h = p->Height;
        int64_t best = -1;
        int32_t bx = p->Left, by = p->Top;
        const auto consider = [&](int32_t x, int32_t y) {
            // Distance is counted along both axes together; the nearest place that fits wins.
            const int64_t d = std::abs(int64_t(x) - p->Left) + std::abs(int64_t(y) - p->Top);
            if ((best < 0 || d < best) && fits(x, y, w, h)) {
                best = d;
                bx = x;
                by = y;
            }
        };
        // Just past a side of a tray it lies under...
        for (const TRect& t : covered) {
            consider(t.Right, p->Top);
            consider(t.Left - w, p->Top);
            consider(p->Left, t.Bottom);
            consider(p->Left, t.Top - h);
        }
        // ...or, where trays crowd, the nearest free place.
        if (best < 0)
            for (int32_t y = board.Top; y + h <= board.Bottom; y += step)
                for (int32_t x = board.Left; x + w <= board.Right; x += step)
                    consider(x, y);
        // With no free place at all, the piece stays where it is.
        if (best < 0)
            continue;
        p->Left = bx;
        p->Top = by;
        FPieces.StoreScaleFree(*p, Board().InnerRect());
    }
}

TBoxes::TEdgeLayout TBoxes::EdgeLayout(int n, int32_t w, int32_t h, int32_t cellWidth,
                                       int32_t boardWidth, int32_t boardHeight) {
    TEdgeLayout out;
    // The cell pitch j starts at 5/4 of the cell width and shrinks by one until the bands hold n
    // pieces: by rows across the top and bottom and bx columns down the sides, (rows - by) * bx +
    // cols * by cells in all.
    const int32_t J = std::max(cellWidth * 5 / 4, 1), K = cellWidth * 3 / 4;
    int32_t cols = 0, rows = 0, bx = 2, by = 2;
    for (int32_t j = J;; --j) {
        cols = w / j;
        rows = h / j;
        if (j < K) { // the picture taken at j/J of its size
            bx = (w - boardWidth * j / J) / j;
            by = (h - boardHeight * j / J) / j;
        } else {
            bx = (w - j - boardWidth) / j;
            by = (h - j - boardHeight) / j;
        }
        // The band depths are even and at least 2, since each ring takes one row or column from
        // each of two opposite sides.
        bx = std::max(FloorEven(bx), 2);
        by = std::max(FloorEven(by), 2);
        if (j <= 1 || int64_t(rows - by) * bx + int64_t(cols) * by >= n)
            break;
    }
    out.Cols = cols;
    out.Rows = rows;
    out.Bx = bx;
    out.By = by;
    // The cells are spread over the area less K and a margin; a single column or row divides by 1
    // instead of 0.
    out.Sx = (w - K - 5) / std::max(cols - 1, 1);
    out.Sy = (h - K - 10) / std::max(rows - 1, 1);

    // Directions 0 up, 1 right, 2 down, 3 left; the walk turns clockwise.
    static constexpr int Dx[4] = {0, 1, 0, -1}, Dy[4] = {-1, 0, 1, 0};
    // Shorter trims a side by the cells the walk has already filled at its corners, as long as the
    // band past the next turn still has depth.
    static constexpr int Shorter[4] = {-2, 0, -1, -1};
    std::array<int32_t, 4> len{rows, cols, rows, cols};
    std::array<int32_t, 4> dep{bx, by, bx, by};
    const auto next = [](int d) { return (d + 1) % 4; };
    const auto side = [&](int d) { return dep[next(d)] > 0 ? len[d] + Shorter[d] : len[d]; };
    // Turning from up to right closes a ring: each side shrinks by two where the band beyond it
    // still has depth, and every depth drops by two.
    const auto turn = [&](int& d) {
        if (d == 0) { // up to right: a ring is complete
            for (int e = 0; e < 4; ++e) {
                if (dep[next(e)] > 0)
                    len[e] -= 2;
                dep[next(e)] -= 2;
            }
        }
        d = next(d);
    };
    // The walk starts at the top left cell going right along the top.
    int d = 1;
    int32_t cx = 0, cy = 0, togo = side(d);
    for (int k = 0; k < n; ++k) {
        // Past the capacity of the smallest cells pieces pile up at the border.
        out.Cells.push_back(
            {std::clamp(cx, 0, std::max(cols - 1, 0)), std::clamp(cy, 0, std::max(rows - 1, 0))});
        if (--togo > 0) {
            cx += Dx[d];
            cy += Dy[d];
            continue;
        }
        turn(d);
        togo = side(d);
        if (dep[d] > 0) {
            cx += Dx[d];
            cy += Dy[d];
        } else { // this band is full: go along it to the next one
            cx += Dx[d] * togo;
            cy += Dy[d] * togo;
            turn(d);
            togo = side(d);
        }
    }
    return out;
}

void TBoxes::ArrangeEdge(TBox& tray) {
    TPieceList list = LoosePieces(tray);
    if (list.empty())
        return;
    RecordUndo(tray.IsBoard() ? "arrange" : "arrange tray");
    FPieces.SortPieces(list, ArrangeOrder());
    const TRect area = tray.InnerRect();
    const TRect before = PiecesBox(list);
    const std::vector<TRect> covered = CoveredAreas(tray);
    const TPiecePoint size = LargestPiece(list);
    const size_t n = list.size();
    // Cells under an open tray are passed over: the rings are laid for more
    // pieces until the free cells hold them all.
    std::vector<TPiecePoint> places;
    // Each round asks the layout for as many more cells as the last one lost under trays, for at
    // most 32 rounds.
    for (size_t asked = n, round = 0; round < 32; ++round) {
        const TEdgeLayout layout = EdgeLayout(
            static_cast<int>(asked), area.Right - area.Left + 1, area.Bottom - area.Top + 1,
            FPieces.Header().CellWidth, FPieces.Header().BoardWidth, FPieces.Header().BoardHeight);
        places.clear();
        std::vector<TPiecePoint> spare;
        for (const TPiecePoint& cell : layout.Cells) {
            const int32_t x = area.Left + 5 + layout.Sx * cell.X;
            const int32_t y = area.Top + 5 + layout.Sy * cell.Y;
            (Covered(Rect(x, y, x + size.X, y + size.Y), covered) ? spare : places)
                .push_back({x, y});
        }
        if (places.size() >= n || round == 31) {
            // Short of room the covered cells are used too; they give way below.
            places.insert(places.end(), spare.begin(), spare.end());
            break;
        }
        // Example: 40 pieces with 6 cells under a tray ask for 46 cells next round.
        asked += n - places.size();
    }
    PlaceArranged(tray, list, places, before);
}

// ---------------------------------------------------------------------------
// Moving trays and keeping them on the board.

void TBoxes::MoveTray(TBox& tray, int32_t dx, int32_t dy) {
    if (tray.IsBoard() || (dx == 0 && dy == 0))
        return;
    // The old tray and its pieces are taken before the move, so the redraw covers both places.
    const TRect before = UnionRect(tray.BoundsRect(), PiecesBox(tray.Pieces));
    tray.Left += dx;
    tray.Top += dy;
    for (TFormPiece* p : tray.Pieces) {
        p->Left += dx;
        p->Top += dy;
    }
    // The pieces keep their place in the tray; their scale-free positions are taken against the
    // tray's new inner area.
    StoreTrayPositions(tray);
    if (tray.Open)
        RedrawRect(UnionRect(before, OffsetRect(before, dx, dy)));
    Changed();
}

void TBoxes::KeepTrayOnBoard(TBox& tray) {
    if (tray.IsBoard())
        return;
    const TRect board = Board().BoundsRect();
    int32_t dx = 0;
    // At least 50 pixels of the tray stay across the board: on a board 0..800, a tray at Left 780
    // moves by 750 - 780 = -30.
    if (tray.Left + tray.Width < board.Left + KeepOnBoard)
        dx = board.Left + KeepOnBoard - (tray.Left + tray.Width);
    else if (tray.Left > board.Right - KeepOnBoard)
        dx = board.Right - KeepOnBoard - tray.Left;
    // The top rule wins on a board too low for both.
    const int32_t top = std::max(std::min(tray.Top, board.Bottom - KeepOnBoard), board.Top);
    MoveTray(tray, dx, top - tray.Top);
}

// ---------------------------------------------------------------------------
// Hit tests and the mouse on trays.

TBox& TBoxes::TrayAt(int32_t x, int32_t y) {
    // The list runs bottom to top, so walking it backwards finds the topmost open tray under the
    // point; a dragged-away tray is passed over.
    for (auto it = FTrays.rbegin(); it != FTrays.rend(); ++it) {
        TBox& t = **it;
        if (!t.IsBoard() && t.Open && !t.DraggedAway && t.Contains(x, y))
            return t;
    }
    return Board();
}

bool TBoxes::OnCloseButton(const TBox& tray, int32_t x, int32_t y) const {
    return !tray.IsBoard() && tray.Open && PointInRect(tray.CloseButtonRect(), x, y);
}

void TBoxes::SetCursor(TBoardCursor cursor) {
    FCursor = cursor;
    FHost.SetCursor(cursor);
}

TBoardCursor TBoxes::EdgeCursor(int edges) {
    const bool left = edges & TBox::EdgeLeft, right = edges & TBox::EdgeRight;
    const bool top = edges & TBox::EdgeTop, bottom = edges & TBox::EdgeBottom;
    // Diagonal corner pairs take the diagonal sizing cursors; a single side takes a straight one.
    if ((left && top) || (right && bottom))
        return TBoardCursor::SizeNWSE;
    if ((right && top) || (left && bottom))
        return TBoardCursor::SizeNESW;
    if (left || right)
        return TBoardCursor::SizeWE;
    if (top || bottom)
        return TBoardCursor::SizeNS;
    return TBoardCursor::Normal;
}

void TBoxes::HoverClose(TBox* tray, bool hot) {
    TBox* wanted = hot ? tray : nullptr;
    // An unchanged hot button is not redrawn.
    if (FHotClose == wanted)
        return;
    if (FHotClose) {
        FHotClose->CloseState = 0;
        RedrawRect(FHotClose->CloseButtonRect());
    }
    FHotClose = wanted;
    if (wanted) {
        wanted->CloseState = 2;
        RedrawRect(wanted->CloseButtonRect());
    }
}

TAction TBoxes::TrayPress(TBox& tray, int32_t x, int32_t y) {
    if (tray.IsBoard() || !tray.Open)
        return TAction::Idle;
    const int edges = tray.EdgesAt(x, y);
    // Edges are tested first, so a press on the frame resizes even where it meets the title bar.
    if (edges) {
        RecordUndo(TrayOperation);
        FActiveTray = &tray;
        tray.StartResize(x, y, edges);
        StoreTrayPositions(tray);
        SetCursor(EdgeCursor(edges));
        return TAction::TrayResize;
    }
    if (OnCloseButton(tray, x, y)) {
        FActiveTray = &tray;
        // State 3 is the pressed look; a pressed button is no longer the hovered one.
        FHotClose = nullptr;
        tray.CloseState = 3;
        RedrawRect(tray.CloseButtonRect());
        return TAction::TrayTitle;
    }
    if (PointInRect(tray.TitleRect(), x, y)) {
        FActiveTray = &tray;
        tray.StartMove(x, y);
        SetCursor(TBoardCursor::Move);
        return TAction::DragTray;
    }
    return TAction::Idle;
}

TAction TBoxes::TrayMouseMove(TAction action, int32_t x, int32_t y) {
    TBox* active = FActiveTray;
    switch (action) {
    case TAction::DragTray:
    case TAction::DragTrayMoved: {
        if (!active)
            return TAction::Idle;
        // The offset sets Left to x - GrabX and Top to y - GrabY, and the tray is then pulled back
        // onto the board.
        MoveTray(*active, x - active->GrabX - active->Left, y - active->GrabY - active->Top);
        KeepTrayOnBoard(*active);
        return TAction::DragTrayMoved;
    }
    case TAction::TrayResize: {
        if (!active)
            return TAction::Idle;
        const TRect before = UnionRect(active->BoundsRect(), PiecesBox(active->Pieces));
        active->ResizeTo(x, y, Board().BoundsRect());
        // With ScaleTray the pieces are placed from the scale-free positions that TrayPress stored
        // when the resize began, so they stretch with the tray.
        if (FSettings.ScaleTray)
            for (TFormPiece* p : active->Pieces)
                FPieces.PlaceFromScaleFree(*p, active->InnerRect());
        const TRect after = UnionRect(active->BoundsRect(), PiecesBox(active->Pieces));
        if (after != before)
            RedrawRect(UnionRect(before, after));
        return TAction::TrayResize;
    }
    case TAction::TrayTitle: {
        if (!active)
            return TAction::Idle;
        // The button looks pressed only while the pointer is over it.
        const int state = OnCloseButton(*active, x, y) ? 3 : 0;
        if (state != active->CloseState) {
            active->CloseState = state;
            RedrawRect(active->CloseButtonRect());
        }
        return TAction::TrayTitle;
    }
    case TAction::Idle:
    case TAction::TrayEdge: {
        TBox& tray = TrayAt(x, y);
        HoverClose(&tray, OnCloseButton(tray, x, y));
        const int edges = tray.IsBoard() ? 0 : tray.EdgesAt(x, y);
        tray.EdgeFlags = edges;
        // The cursor returns to normal only when the pointer leaves an edge, not on every move
        // over the board.
        if (edges)
            SetCursor(EdgeCursor(edges));
        else if (action == TAction::TrayEdge)
            SetCursor(TBoardCursor::Normal);
        return edges ? TAction::TrayEdge : TAction::Idle;
    }
    default:
        return action;
    }
}

void TBoxes::EndTrayResize() {
    TBox* tray = FActiveTray;
    if (!tray)
        return;
    tray->EdgeFlags = 0;
    StoreTrayPositions(*tray);
    Changed();
}

TAction TBoxes::TrayRelease(TAction action, int32_t x, int32_t y) {
    TBox* tray = FActiveTray;
    switch (action) {
    case TAction::DragTray:
    case TAction::DragTrayMoved:
        if (tray)
            KeepTrayOnBoard(*tray);
        SetCursor(TBoardCursor::Normal);
        break;
    case TAction::TrayResize:
        EndTrayResize();
        SetCursor(TBoardCursor::Normal);
        break;
    case TAction::TrayTitle:
        if (tray) {
            const bool onButton = OnCloseButton(*tray, x, y);
            tray->CloseState = 0;
            RedrawRect(tray->CloseButtonRect());
            // The tray is hidden only if the button is released over it.
            if (onButton)
                ToggleTray(*tray);
        }
        break;
    default:
        break;
    }
    // Every release ends the tray action, whichever it was.
    FActiveTray = nullptr;
    return TAction::Idle;
}

// ---------------------------------------------------------------------------
// Tray bar.

void TBoxes::LayoutTrayBar(int barLength, int buttonLength, int scrollButtonsLength) {
    const int trays = TrayListCount() - 1;
    // Each button takes its length plus 6 pixels: a bar of 500 with 40 for the scroll buttons and
    // buttons of 70 fits 460 / 76 = 6.
    FFitButtons = buttonLength + 6 > 0
                      ? std::max(0, (barLength - scrollButtonsLength) / (buttonLength + 6))
                      : 0;
    int first = FInfo.FirstTrayShown;
    if (trays <= FFitButtons)
        first = 1;
    else
        first = std::clamp(first, 1, trays + 1 - FFitButtons);
    FInfo.FirstTrayShown = static_cast<uint16_t>(first);
    FVisibleButtons = std::clamp(trays - first + 1, 0, FFitButtons);
}

bool TBoxes::CanScrollTrayBar(int direction) const {
    const int trays = TrayListCount() - 1;
    if (trays <= FFitButtons)
        return false;
    const int first = FInfo.FirstTrayShown;
    // Scrolling back needs a first button above 1, scrolling on one below the last full page.
    return direction < 0 ? first > 1 : first < trays + 1 - FFitButtons;
}

void TBoxes::ScrollTrayBar(int direction) {
    if (direction == 0 || !CanScrollTrayBar(direction))
        return;
    const int trays = TrayListCount() - 1;
    FInfo.FirstTrayShown = static_cast<uint16_t>(FInfo.FirstTrayShown + (direction < 0 ? -1 : 1));
    FVisibleButtons = std::clamp(trays - FInfo.FirstTrayShown + 1, 0, FFitButtons);
}

// ---------------------------------------------------------------------------
// Explode animation.

void TBoxes::ExplodeAnimation(const TRect& from, const TRect& to) {
    TExplodeAnimation::Run(FDrawing.BoardImage(), from, to, TrayClock, FHost,
                           [this](const TRect& r) { FDrawing.InvalidateRect(r); });
}

// ---------------------------------------------------------------------------
// Crop frame of the jigsaw maker.

void TBoxes::SetCropping(bool on, const TRect& pictureRect) {
    // The old frame is taken first so that turning the crop off redraws where it was.
    const TRect old = CropState ? CropFrame.BoundsRect() : TRect{};
    if (on) {
        const TRect board = Board().BoundsRect();
        const TRect visible = board.IsEmpty() ? pictureRect : IntersectRect(pictureRect, board);
        // The new frame is inset by an eighth on each side of the picture's visible part: 800 by
        // 600 gives 100 and 75.
        const int32_t dx = visible.Width() / 8, dy = visible.Height() / 8;
        CropFrame.SetBounds(
            Rect(visible.Left + dx, visible.Top + dy, visible.Right - dx, visible.Bottom - dy));
        CropFrame.EdgeFlags = 0;
        CropState = 1;
    } else {
        CropState = 0;
    }
    RedrawRect(UnionRect(old, CropState ? CropFrame.BoundsRect() : TRect{}));
}

void TBoxes::CropMouseDown(int32_t x, int32_t y) {
    // CropState 1 is idle over the frame, 2 moving, 3 over an edge, 4 resizing; a press starts a
    // move inside the frame, or a resize on a marked edge.
    if (CropState == 1 && CropFrame.Contains(x, y)) {
        CropFrame.StartMove(x, y);
        SetCursor(TBoardCursor::Move);
        CropState = 2;
    } else if (CropState == 3) {
        CropFrame.StartResize(x, y, CropFrame.EdgeFlags);
        CropState = 4;
    }
}

void TBoxes::CropMouseMove(int32_t x, int32_t y, const TRect& pictureRect) {
    switch (CropState) {
    case 1:
    case 3: {
        const int edges = CropFrame.EdgesAt(x, y);
        CropFrame.EdgeFlags = edges;
        if (edges || CropState == 3)
            SetCursor(EdgeCursor(edges));
        // Leaving an edge sets the cursor once more, to the one for no edges.
        CropState = edges ? 3 : 1;
        return;
    }
    case 2:
    case 4: {
        const TRect before = CropFrame.BoundsRect();
        if (CropState == 2)
            CropFrame.MoveTo(x, y);
        else
            CropFrame.ResizeTo(x, y, pictureRect);
        KeepCropInside(pictureRect);
        // The frame is redrawn only when the move or resize changed it.
        if (CropFrame.BoundsRect() != before)
            RedrawRect(UnionRect(before, CropFrame.BoundsRect()));
        return;
    }
    default:
        return;
    }
}

bool TBoxes::CropMouseUp() {
    if (CropState != 2 && CropState != 4)
        return false;
    CropState = 1;
    SetCursor(TBoardCursor::Normal);
    return true;
}

void TBoxes::KeepCropInside(const TRect& pictureRect) {
    if (!pictureRect.IsEmpty())
        CropFrame.KeepInside(pictureRect);
}

// ---------------------------------------------------------------------------
// Drawing.

void TBoxes::DrawTrays(TMyBitmap& image, const TRect& r) {
    // On the opening screen only the opening screen is drawn.
    if (FMural.Mode == TBoardMode::Opening) {
        if (DrawOpeningScreen)
            DrawOpeningScreen(image, r);
        return;
    }
    for (auto& t : FTrays)
        DrawTray(*t, image, r);
    if (CropState > 0)
        DrawCropFrame(image, r);
}

void TBoxes::DrawCropFrame(TMyBitmap& image, const TRect& r) {
    const TRect f = CropFrame.BoundsRect();
    // A black outline with a white one just inside shows on any picture.
    OutlineClipped(image, f, r, 0xFF000000u);
    OutlineClipped(image, Rect(f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1), r, 0xFFFFFFFFu);
}

void TBoxes::RecordUndo(const std::string& kind) {
    if (FUndo)
        FUndo->RecordUndo(kind);
}

void TBoxes::SortTrayList() {
    // The sort starts at index 1, so the board stays first; trays of equal Order keep their
    // relative order.
    std::stable_sort(FTrays.begin() + 1, FTrays.end(),
                     [](const auto& a, const auto& b) { return a->Order < b->Order; });
}

void TBoxes::DrawTray(TBox& tray, TMyBitmap& image, const TRect& r) {
    TPieceImages* images = FDrawing.Images;
    if (tray.IsBoard()) {
        if (images)
            images->DrawPieces(tray.Pieces, image, r);
        return;
    }
    if (!tray.Open || tray.DraggedAway)
        return;
    // Everything of a tray is drawn within the part of its bounds inside the redrawn rectangle.
    const TRect clip = IntersectRect(r, tray.BoundsRect());
    if (clip.IsEmpty())
        return;
    DrawTrayBody(tray, image, clip);
    // The pieces are clipped to the inner area, so none is drawn over the title or frame.
    const TRect inner = IntersectRect(clip, tray.InnerRect());
    if (images && !inner.IsEmpty())
        images->DrawPieces(tray.Pieces, image, inner);
}

void TBoxes::DrawTrayBody(TBox& tray, TMyBitmap& image, const TRect& clip) {
    if (!Gui) {
        DrawPlainTray(tray, image, clip);
        return;
    }
    const TMyBitmap& look = TrayLook(tray);
    // The cached look is copied with the source shifted by the tray's position.
    image.Blit(clip, look, OffsetRect(clip, -tray.Left, -tray.Top), TBlitMode::Blend);
}

void TBoxes::DrawPlainTray(const TBox& tray, TMyBitmap& image, const TRect& clip) {
    FillClipped(image, tray.BoundsRect(), clip, OpaquePixel(tray.Colour));
    FillClipped(image, tray.TitleRect(), clip, OpaquePixel(Shade(tray.Colour, 3, 4)));
    OutlineClipped(image, tray.BoundsRect(), clip, OpaquePixel(Shade(tray.Colour, 1, 2)));
    const TRect button = tray.CloseButtonRect();
    const TColor face = tray.CloseState == 3   ? Shade(tray.Colour, 1, 2)
                        : tray.CloseState == 2 ? 0xFFFFFF
                                               : Shade(tray.Colour, 5, 4);
    FillClipped(image, button, clip, OpaquePixel(face));
    OutlineClipped(image, button, clip, 0xFF000000u);
}

// The frame with its fill, the close button in its state and the title,
// composed again only when one of them changed.
const TMyBitmap& TBoxes::TrayLook(const TBox& tray) {
    const bool gradient = FSettings.BoxGradient;
    // The key holds everything the look depends on; any change in size, colour, button state,
    // skin, gradient or title builds it again.
    const std::string key = std::to_string(tray.Width) + "x" + std::to_string(tray.Height) + "/" +
                            std::to_string(tray.Colour) + "/" + std::to_string(tray.CloseState) +
                            "/" + std::to_string(Gui->SkinColour()) + (gradient ? "/g/" : "/f/") +
                            tray.Title();
    // Looks are keyed by tray address, which is why RemoveTray and ResetTrays erase entries.
    TTrayLook& look = FLooks[&tray];
    if (look.Key == key)
        return look.Image;
    TMyBitmap& bmp = look.Image;
    const int32_t w = tray.Width, h = tray.Height;
    bmp.SetSize(w, h);
    if (w <= 0 || h <= 0)
        return bmp;
    // The image starts fully transparent, so the frame's rounded parts blend over the board.
    std::memset(bmp.Bits(), 0, static_cast<size_t>(bmp.Stride()) * h);
    if (gradient)
        TGui::DrawFrame(bmp, Gui->Image(TGui::giTray), 0, 0, w, h, TGui::TrayBevel,
                        TGui::TrayBorder, TGui::TrayTitle, tray.Colour, true, TBlitMode::Copy);
    else
        Gui->DrawTray(bmp, 0, 0, w, h, tray.Colour, false, TBlitMode::Copy);

    const TRect button = OffsetRect(tray.CloseButtonRect(), -tray.Left, -tray.Top);
    TGui::DrawScaled(bmp, Gui->Image(TGui::giCircle), TBlitMode::Blend, tray.CloseState, button);
    const TMyBitmap& symbols = Gui->Image(TGui::giSymbols);
    const int32_t cell = symbols.Height();
    // The close glyph is cut from cell CloseSymbol of the symbol strip and resampled to the button
    // size; it is rebuilt only when the button width changes, and left out when the strip is too
    // narrow.
    if (FCloseGlyph.Width() != button.Width() && cell > 0 &&
        symbols.Width() >= (CloseSymbol + 1) * cell) {
        FCloseGlyph.SetSize(cell, cell);
        FCloseGlyph.Blit(FCloseGlyph.BoundsRect(), symbols,
                         Rect(CloseSymbol * cell, 0, (CloseSymbol + 1) * cell, cell),
                         TBlitMode::Copy);
        FCloseGlyph.Resample(button.Width(), button.Height());
    }
    if (FCloseGlyph.Width() == button.Width())
        bmp.Blit(button, FCloseGlyph, FCloseGlyph.BoundsRect(), TBlitMode::Blend);
    TGui::DrawCaption(bmp, OffsetRect(tray.TitleTextRect(), -tray.Left, -tray.Top), tray.Title(),
                      TBlitMode::Blend);
    look.Key = key;
    return bmp;
}
