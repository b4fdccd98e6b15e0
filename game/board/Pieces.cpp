/*
 * Keeps the piece records of one jigsaw, indexed row by row on a grid of FHeader.Columns, together
 * with the header's chunk and joined counters. Pieces that lie together share a Chunk number;
 * fresh numbers come from FHeader.NextChunk, and JoinPiece, DetachPiece and the loaders keep
 * JoinedCount and the JoinedSides bits in step. Positions are held twice: as pixels (Left/Top) and
 * as scale-free PosX/PosY relative to a tray, converted by StoreScaleFree and PlaceFromScaleFree.
 * Turning goes through the hooks when there are any, and otherwise only the records are turned.
 * Saving and loading validate every record before any piece changes.
 */
#include "game/board/Pieces.h"
#include "game/board/PieceHooks.h"

#include "game/base/Random.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/pieces/EdgeShapes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

// The current box, whose Width and Height TurnRecord has already swapped for odd turns.
TRect BoxOf(const TFormPiece& p) {
    return Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height);
}

void AddRect(TRect& dirty, const TRect& r) {
    // Empty rectangles are ignored, and an empty dirty area is replaced rather than merged, so the
    // origin never enters the union.
    if (r.IsEmpty())
        return;
    if (dirty.IsEmpty()) {
        dirty = r;
        return;
    }
    dirty = Rect(std::min(dirty.Left, r.Left), std::min(dirty.Top, r.Top),
                 std::max(dirty.Right, r.Right), std::max(dirty.Bottom, r.Bottom));
}

// How far a piece of this cell extent may stick out of its tray: half a cell
// for small pieces, 40 pixels for the rest.
int32_t OverhangOf(int32_t cell) {
    // Cell 60 gives 30 and cell 100 gives 40.
    return cell < 82 ? cell / 2 : 40;
}

// Shift that brings at least `keep` pixels of [lo, hi) inside [areaLo, areaHi).
int32_t InnerShift(int32_t lo, int32_t hi, int32_t areaLo, int32_t areaHi, int32_t keep) {
    // Tray 0..500 with keep 30: a piece at -100..-20 has hi below 30, so it shifts by 50 to
    // -50..30.
    if (hi < areaLo + keep)
        return areaLo + keep - hi;
    if (lo > areaHi - keep)
        return areaHi - keep - lo;
    return 0;
}

// Shift that limits the overhang of [lo, hi) past [areaLo, areaHi) to `keep`.
int32_t OuterShift(int32_t lo, int32_t hi, int32_t areaLo, int32_t areaHi, int32_t keep) {
    // Tray 0..500 with keep 30: a piece starting at -100 shifts by 70, so it sticks out by 30
    // only.
    if (lo < areaLo - keep)
        return areaLo - keep - lo;
    if (hi > areaHi + keep)
        return areaHi + keep - hi;
    return 0;
}

// Board positions far beyond any tray are garbage from a damaged file; keep
// them where later arithmetic on them cannot overflow.
int32_t ToPixel(double value) {
    // Limit is 2^24. The negated test also catches NaN, because every comparison with NaN is
    // false.
    constexpr double Limit = 1 << 24;
    if (!(value > -Limit)) // NaN included
        return -static_cast<int32_t>(Limit);
    if (value > Limit)
        return static_cast<int32_t>(Limit);
    return static_cast<int32_t>(std::nearbyint(value));
}

// Sort orders 1 and 3 group fun pieces by template and the others by shape.
int32_t ShapeGroupOf(const TFormPiece& p) {
    // EdgeClass 5 is an interior piece with a non-zero TemplateKey (see EdgeClassOf).
    return p.EdgeClass == 5 ? p.TemplateKey : p.ShapeKey;
}

} // namespace

// The header is held by reference and must outlive the piece set. hooks may be null.
TPieces::TPieces(TJigsawHeader& header, TPieceHooks* hooks) : FHeader(header), FHooks(hooks) {}

TPieces::~TPieces() = default;

TFormPiece& TPieces::Piece(int index) {
    assert(index >= 0 && index < Count());
    return FPieces[size_t(index)];
}

const TFormPiece& TPieces::Piece(int index) const {
    assert(index >= 0 && index < Count());
    return FPieces[size_t(index)];
}

// The pointers point into FPieces, so CreatePieces and FreePieces invalidate them.
TPieceList TPieces::AllPieces() {
    TPieceList list;
    list.reserve(FPieces.size());
    for (TFormPiece& p : FPieces)
        list.push_back(&p);
    return list;
}

void TPieces::CreatePieces() {
    // Records are default-constructed and then numbered by their grid place; with pieces present,
    // Neighbour and EdgeClassOf divide by Columns.
    assert(FHeader.PieceCount == 0 || FHeader.Columns > 0);
    FPieces.clear();
    FPieces.resize(FHeader.PieceCount);
    for (int i = 0; i < Count(); ++i)
        FPieces[size_t(i)].Index = i;
}

void TPieces::FreePieces() {
    FPieces.clear();
    // clear keeps the capacity, so shrink_to_fit asks for the memory back as well.
    FPieces.shrink_to_fit();
}

TFormPiece* TPieces::Neighbour(const TFormPiece& piece, int side) {
    const int columns = FHeader.Columns;
    const int i = piece.Index;
    assert(columns > 0 && i >= 0 && i < Count());
    // Sides are 0 above, 1 right, 2 below and 3 left. With 5 columns and 20 pieces, piece 4 has no
    // right neighbour, and piece 14 has 19 below it while 15 has none. The i + 1 check covers a
    // short last row.
    switch (side) {
    case 0:
        return i >= columns ? &FPieces[size_t(i - columns)] : nullptr;
    case 1:
        return i % columns != columns - 1 && i + 1 < Count() ? &FPieces[size_t(i + 1)] : nullptr;
    case 2:
        return i <= Count() - columns - 1 ? &FPieces[size_t(i + columns)] : nullptr;
    case 3:
        return i % columns != 0 ? &FPieces[size_t(i - 1)] : nullptr;
    default:
        assert(false && "side is 0..3");
        return nullptr;
    }
}

TPiecePoint TPieces::ExpectedPosition(const TFormPiece& piece, const TFormPiece& neighbour) const {
    const int32_t dx = piece.HomeLeft - neighbour.HomeLeft;
    const int32_t dy = piece.HomeTop - neighbour.HomeTop;
    const int32_t L = neighbour.Left, T = neighbour.Top;
    const int32_t W = neighbour.Width, H = neighbour.Height;
    const int32_t w = piece.Width, h = piece.Height;
    // The neighbour's rotation turns the home offset. After one turn, a piece 60 to the right of a
    // 60-wide neighbour at (100, 50) is expected below it: (100 + 60 - 0 - 60, 50 + 60) = (100,
    // 110).
    switch (neighbour.Rotation & 3) {
    case 0:
        return {L + dx, T + dy};
    case 1:
        return {L + W - dy - w, T + dx};
    case 2:
        return {L + W - dx - w, T + H - dy - h};
    default:
        return {L + dy, T + H - dx - h};
    }
}

void TPieces::MovePiece(TFormPiece& piece, int32_t dx, int32_t dy, TRect& dirty) const {
    // Both the old box and the new box are added, so the redraw clears the old place.
    AddRect(dirty, BoxOf(piece));
    piece.Left += dx;
    piece.Top += dy;
    AddRect(dirty, BoxOf(piece));
}

void TPieces::JoinPiece(TFormPiece& moved, TFormPiece& fixed, TRect& dirty) {
    assert(&moved != &fixed);
    const TPiecePoint expected = ExpectedPosition(moved, fixed);
    const int32_t dx = expected.X - moved.Left;
    const int32_t dy = expected.Y - moved.Top;
    // The fixed piece loses its outline on the joined side, so it is redrawn too.
    AddRect(dirty, BoxOf(fixed));
    // The fixed side anchors the join: the whole chunk of the moved piece is shifted onto it and
    // takes its chunk and AtHome. Because several pieces may become joined, the count is rebuilt.
    if (fixed.Joined || fixed.AtHome) {
        fixed.Joined = true;
        const int32_t chunk = moved.Chunk;
        for (TFormPiece& p : FPieces) {
            if (p.Chunk != chunk || &p == &fixed)
                continue;
            p.Joined = true;
            p.Chunk = fixed.Chunk;
            p.AtHome = fixed.AtHome;
            MovePiece(p, dx, dy, dirty);
        }
        RecountJoined();
        UpdateJoinedSides(moved);
    } else {
        // Otherwise the loose fixed piece comes to the moved one and takes its chunk. One new
        // joined piece is counted, or two when the moved piece was alone.
        FHeader.JoinedCount += moved.Joined ? 1 : 2;
        fixed.Chunk = moved.Chunk;
        fixed.Joined = moved.Joined = true;
        MovePiece(fixed, -dx, -dy, dirty);
        UpdateJoinedSides(fixed);
    }
    if (WoodOutlines && !dirty.IsEmpty())
        dirty.Bottom += Thickness;
    if (FHeader.JoinedCount >= Count())
        AllJoinedPending = true;
}

void TPieces::DetachPiece(TFormPiece& piece) {
    if (piece.Joined && FHeader.JoinedCount > 0)
        --FHeader.JoinedCount;
    const int32_t oldChunk = piece.Chunk;
    piece.Joined = piece.Surrounded = piece.Touched = false;
    // A fresh chunk differs from all others, so UpdateJoinedSides clears the piece's joined bits
    // and its neighbours' bits facing it.
    piece.Chunk = TakeNextChunk();
    UpdateJoinedSides(piece);
    for (int side = 0; side < 4; ++side)
        if (TFormPiece* n = Neighbour(piece, side))
            n->Surrounded = false;
    TFormPiece* last = nullptr;
    int left = 0;
    for (TFormPiece& p : FPieces)
        if (p.Chunk == oldChunk) {
            last = &p;
            ++left;
        }
    // Only a chunk left with exactly one piece needs its last piece unjoined; larger remainders
    // stay joined.
    if (left != 1)
        return;
    // The one piece left behind is alone now, wherever it lies.
    if (last->Joined && FHeader.JoinedCount > 0)
        --FHeader.JoinedCount;
    last->Joined = last->Touched = false;
}

void TPieces::SendChunkToBack(const TFormPiece& piece) {
    const int32_t chunk = piece.Chunk;
    for (TFormPiece& p : FPieces)
        p.Chunk = p.Chunk == chunk ? 0 : p.Chunk + 1;
    ++FHeader.NextChunk;
}

int TPieces::ChunkSize(const TFormPiece& piece) const {
    const int32_t chunk = piece.Chunk;
    return static_cast<int>(std::count_if(FPieces.begin(), FPieces.end(),
                                          [&](const TFormPiece& p) { return p.Chunk == chunk; }));
}

void TPieces::RenumberChunks(const TPieceList& list) {
    // Each run of equal Chunk values in list order gets one fresh number, so list must be grouped
    // by chunk (SortPieces ByChunk) or a chunk would be split.
    int32_t previous = 0, fresh = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        TFormPiece* p = list[i];
        if (i == 0 || p->Chunk != previous)
            fresh = TakeNextChunk();
        previous = p->Chunk;
        p->Chunk = fresh;
    }
}

void TPieces::UpdateJoinedSides(TFormPiece& piece) {
    for (int side = 0; side < 4; ++side) {
        TFormPiece* n = Neighbour(piece, side);
        if (!n)
            continue;
        const uint8_t mine = uint8_t(1u << side);
        // The opposite side is (side + 2) % 4: side 1 sets bit 2 here and bit 8 on the neighbour.
        const uint8_t theirs = uint8_t(1u << ((side + 2) % 4));
        if (n->Chunk == piece.Chunk) {
            piece.JoinedSides |= mine;
            n->JoinedSides |= theirs;
        } else {
            piece.JoinedSides &= uint8_t(~mine);
            n->JoinedSides &= uint8_t(~theirs);
        }
    }
}

void TPieces::UpdateJoinedSides() {
    // Both bits of each shared side are written from either piece, so one pass settles every side.
    for (TFormPiece& p : FPieces)
        UpdateJoinedSides(p);
}

bool TPieces::IsCorner(int index) const {
    const int columns = FHeader.Columns;
    const int count = Count();
    // With 5 columns and 20 pieces the corners are 0, 4, 15 and 19.
    return index == 0 || index == columns - 1 || index == count - 1 || index == count - columns;
}

uint8_t TPieces::EdgeClassOf(const TFormPiece& piece) const {
    const int columns = FHeader.Columns;
    const int i = piece.Index;
    // Corners are tested first, so they get class 0 rather than an edge class. Then come top 1,
    // right 2, bottom 3 and left 4, and interior pieces 5 with a template or 6 without.
    if (IsCorner(i))
        return 0;
    if (i < columns)
        return 1;
    if (i % columns == columns - 1)
        return 2;
    if (i > Count() - columns - 1)
        return 3;
    if (i % columns == 0)
        return 4;
    return piece.TemplateKey != 0 ? 5 : 6;
}

void TPieces::ComputeEdgeClasses() {
    for (TFormPiece& p : FPieces)
        p.EdgeClass = EdgeClassOf(p);
}

void TPieces::ComputeThickness() {
    const int columns = std::max<int>(1, FHeader.Columns);
    // Board 1200 wide with 10 columns gives 4800 / 600 = 8. Columns of 0 count as 1 to avoid
    // dividing by zero.
    Thickness = std::clamp(4 * FHeader.BoardWidth / (columns * 60), 1, 20);
}

void TPieces::SortPieces(TPieceList& list, TSortOrder order) const {
    const int64_t viewWidth = BoardViewWidth;
    // Reading order by rows: with BoardViewWidth 1000, (900, 1) gives 1900 and comes before (30,
    // 2) with 2030.
    auto readingPlace = [viewWidth](const TFormPiece* p) {
        return int64_t(p->Left) + viewWidth * p->Top;
    };
    auto byChunk = [](const TFormPiece* a, const TFormPiece* b) {
        return std::tie(a->Chunk, a->Index) < std::tie(b->Chunk, b->Index);
    };
    auto byEdge = [&](const TFormPiece* a, const TFormPiece* b) {
        return std::make_tuple(a->EdgeClass, ShapeGroupOf(*a), readingPlace(a)) <
               std::make_tuple(b->EdgeClass, ShapeGroupOf(*b), readingPlace(b));
    };
    auto byColour = [](const TFormPiece* a, const TFormPiece* b) {
        return a->ColourKey < b->ColourKey;
    };
    auto byEdgeColour = [](const TFormPiece* a, const TFormPiece* b) {
        return std::make_tuple(a->EdgeClass, ShapeGroupOf(*a), a->ColourKey) <
               std::make_tuple(b->EdgeClass, ShapeGroupOf(*b), b->ColourKey);
    };
    auto byShuffle = [](const TFormPiece* a, const TFormPiece* b) {
        return a->ShuffleKey < b->ShuffleKey;
    };
    // Every order uses stable_sort, so ties keep the list's order.
    switch (order) {
    case TSortOrder::ByChunk:
        std::stable_sort(list.begin(), list.end(), byChunk);
        break;
    case TSortOrder::ByEdge:
        std::stable_sort(list.begin(), list.end(), byEdge);
        break;
    case TSortOrder::ByColour:
        std::stable_sort(list.begin(), list.end(), byColour);
        break;
    case TSortOrder::ByEdgeColour:
        std::stable_sort(list.begin(), list.end(), byEdgeColour);
        break;
    case TSortOrder::ByShuffle:
        std::stable_sort(list.begin(), list.end(), byShuffle);
        break;
    default:
        assert(false && "sort order is 0..4");
    }
}

void TPieces::ScatterPieces(const TPieceList& list, const TRect& rect) {
    const int32_t cell = FHeader.CellWidth;
    // The random origin leaves room for b, seven eighths of a cell, and KeepInside then pulls the
    // piece back within the tray's overhang limits.
    const int32_t b = cell - cell / 8;
    for (TFormPiece* p : list) {
        if (p->Joined)
            continue;
        p->Chunk = TakeNextChunk();
        p->Left = rect.Left + Random(rect.Width() - b + 1);
        p->Top = rect.Top + Random(rect.Height() - b + 1);
        TRect box = BoxOf(*p);
        KeepInside(box, rect);
        p->Left = box.Left;
        p->Top = box.Top;
        StoreScaleFree(*p, rect);
        p->Touched = false;
        p->AtHome = false;
        // ShuffleKey is used by the ByShuffle order.
        p->ShuffleKey = static_cast<uint16_t>(Random(65535));
    }
    // Recomputed for every piece, not only those in list.
    ComputeEdgeClasses();
}

void TPieces::RandomTurns(const TPieceList& list, bool newGame) {
    if (!RotationOption)
        return;
    for (TFormPiece* p : list) {
        if (p->Joined)
            continue;
        const uint8_t turn = static_cast<uint8_t>(Random(4));
        (newGame ? p->Rotation : p->PendingTurn) = turn;
    }
}

void TPieces::ApplyPendingTurns(const TPieceList& list, int extraTurn, bool showProgress) {
    // The busy cursor is shown only when more than one piece actually turns.
    const auto turning = std::count_if(list.begin(), list.end(), [extraTurn](const TFormPiece* p) {
        return QuarterTurns(*p, extraTurn) != 0;
    });
    const bool busy = turning > 1;
    if (busy)
        ShowBusy(true);
    RotatePieces(list, extraTurn, showProgress);
    if (busy)
        ShowBusy(false);
}

void TPieces::StoreScaleFree(TFormPiece& piece, const TRect& tray) const {
    const double l = tray.Left, t = tray.Top;
    // A tray without extent has no scale; the position is then its corner.
    piece.PosX = tray.Width() > 0 ? FHeader.PictureWidth * (piece.Left - l) / tray.Width() + l : l;
    piece.PosY =
        tray.Height() > 0 ? FHeader.PictureHeight * (piece.Top - t) / tray.Height() + t : t;
}

void TPieces::PlaceFromScaleFree(TFormPiece& piece, const TRect& tray) const {
    const double l = tray.Left, t = tray.Top;
    const double pw = FHeader.PictureWidth, ph = FHeader.PictureHeight;
    // The inverse: (600 - 100) * 500 / 1000 = 250, so Left is 350 again. A picture without size
    // puts the piece at the tray corner.
    const double x = pw > 0 ? (piece.PosX - l) * tray.Width() / pw : 0;
    const double y = ph > 0 ? (piece.PosY - t) * tray.Height() / ph : 0;
    piece.Left = ToPixel(l + std::nearbyint(x));
    piece.Top = ToPixel(t + std::nearbyint(y));
}

bool TPieces::KeepInside(TRect& pieceRect, const TRect& tray) const {
    const int32_t c = OverhangOf(FHeader.CellWidth);
    const int32_t e = OverhangOf(FHeader.CellHeight);
    const TRect& P = pieceRect;
    // d and f are the inner shifts. The outer shifts replace one of them only when both axes
    // overhang, and then on the axis with the smaller move: with g 70 and h -120, d becomes 70.
    int32_t d = InnerShift(P.Left, P.Right, tray.Left, tray.Right, c);
    int32_t f = InnerShift(P.Top, P.Bottom, tray.Top, tray.Bottom, e);
    const int32_t g = OuterShift(P.Left, P.Right, tray.Left, tray.Right, c);
    const int32_t h = OuterShift(P.Top, P.Bottom, tray.Top, tray.Bottom, e);
    // Out past a corner: pull back along the axis that needs the smaller move.
    if (g != 0 && h != 0) {
        if (std::abs(g) <= std::abs(h))
            d = g;
        else
            f = h;
    }
    if (d == 0 && f == 0)
        return false;
    pieceRect = Rect(P.Left + d, P.Top + f, P.Right + d, P.Bottom + f);
    return true;
}

TFormPiece* TPieces::PieceAt(int32_t x, int32_t y) {
    for (TFormPiece& p : FPieces) {
        // The home box is the unturned one.
        const bool odd = p.Rotation % 2 == 1;
        const int32_t w = odd ? p.Height : p.Width;
        const int32_t h = odd ? p.Width : p.Height;
        if (x >= p.HomeLeft && x < p.HomeLeft + w && y >= p.HomeTop && y < p.HomeTop + h)
            return &p;
    }
    return nullptr;
}

void TPieces::ComputeColourKeys() {
    // Without hooks, ColourKey stays as it is.
    if (FHooks)
        FHooks->SortColours();
}

void TPieces::SavePieceStates(TByteWriter& out) const {
    // No count is written; LoadPieceStates reads one record per current piece in this field order.
    for (const TFormPiece& p : FPieces) {
        out.I32(p.Index);
        out.Real48(p.PosX);
        out.Real48(p.PosY);
        out.I32(p.Chunk);
        out.I16(static_cast<int16_t>(p.Tray));
        out.U16(p.ShuffleKey);
        out.U8(p.Rotation);
        out.U8(p.Joined);
        out.U8(p.Surrounded);
        out.U8(p.Touched);
    }
}

namespace {

struct TSavedState {
    int32_t Index = 0;
    double PosX = 0, PosY = 0;
    int32_t Chunk = 0;
    int16_t Tray = 0;
    uint16_t ShuffleKey = 0;
    uint8_t Rotation = 0, Joined = 0, Surrounded = 0, Touched = 0;
};

TSavedState ReadSavedState(TByteReader& in) {
    // The field order must stay identical to SavePieceStates.
    TSavedState s;
    s.Index = in.I32();
    s.PosX = in.Real48();
    s.PosY = in.Real48();
    s.Chunk = in.I32();
    s.Tray = in.I16();
    s.ShuffleKey = in.U16();
    s.Rotation = in.U8();
    s.Joined = in.U8();
    s.Surrounded = in.U8();
    s.Touched = in.U8();
    return s;
}

bool IsFlag(uint8_t value) {
    return value <= 1;
}

} // namespace

bool TPieces::LoadPieceStates(TByteReader& in) {
    std::vector<TSavedState> states;
    states.reserve(FPieces.size());
    // Every record is read and checked before any piece changes, so a bad record leaves all pieces
    // untouched. Each Index must equal its place.
    for (int i = 0; i < Count() && in.Ok(); ++i) {
        states.push_back(ReadSavedState(in));
        const TSavedState& s = states.back();
        if (s.Index != i || s.Rotation > 3 || s.Tray < 0 || !IsFlag(s.Joined) ||
            !IsFlag(s.Surrounded) || !IsFlag(s.Touched))
            return false;
    }
    if (!in.Ok())
        return false;
    for (size_t i = 0; i < states.size(); ++i) {
        const TSavedState& s = states[i];
        TFormPiece& p = FPieces[i];
        p.Tray = s.Tray;
        p.PosX = s.PosX;
        p.PosY = s.PosY;
        p.Chunk = s.Chunk;
        p.ShuffleKey = s.ShuffleKey;
        p.Joined = s.Joined;
        p.Surrounded = s.Surrounded;
        p.Touched = s.Touched;
        // The images are turned afterwards, by the difference only.
        p.PendingTurn = static_cast<uint8_t>((s.Rotation - p.Rotation + 4) % 4);
    }
    return true;
}

void TPieces::StoreBlocks(TJigsawBlocks& blocks) const {
    blocks.Homes.clear();
    blocks.States.clear();
    blocks.TrayOfPiece.clear();
    for (const TFormPiece& p : FPieces) {
        // The 16-bit fields are narrowed by the casts.
        blocks.Homes.push_back({static_cast<uint16_t>(p.HomeLeft), static_cast<uint16_t>(p.HomeTop),
                                static_cast<uint16_t>(p.Width), static_cast<uint16_t>(p.Height),
                                static_cast<uint32_t>(p.ColourKey)});
        blocks.States.push_back({p.PosX, p.PosY, p.Chunk, p.ShuffleKey, p.Rotation,
                                 uint8_t(p.Joined), uint8_t(p.Surrounded), uint8_t(p.Touched)});
        blocks.TrayOfPiece.push_back(static_cast<uint16_t>(p.Tray));
    }
}

bool TPieces::LoadBlocks(const TJigsawBlocks& blocks) {
    const size_t count = FPieces.size();
    // Each block is either absent or has one entry per piece, and all blocks are checked before
    // any write.
    auto fits = [count](size_t size) { return size == 0 || size == count; };
    if (!fits(blocks.Homes.size()) || !fits(blocks.States.size()) ||
        !fits(blocks.TrayOfPiece.size()))
        return false;
    for (const TPieceState& s : blocks.States)
        if (s.Rotation > 3)
            return false;
    for (size_t i = 0; i < blocks.Homes.size(); ++i) {
        const TPieceHome& h = blocks.Homes[i];
        TFormPiece& p = FPieces[i];
        p.HomeLeft = h.HomeLeft;
        p.HomeTop = h.HomeTop;
        p.Width = h.Width;
        p.Height = h.Height;
        p.ColourKey = static_cast<int32_t>(h.ColourKey);
    }
    for (size_t i = 0; i < blocks.States.size(); ++i) {
        const TPieceState& s = blocks.States[i];
        TFormPiece& p = FPieces[i];
        p.PosX = s.PosX;
        p.PosY = s.PosY;
        p.Chunk = s.Chunk;
        p.ShuffleKey = s.ShuffleKey;
        // Unlike LoadPieceStates, Rotation is set directly and nothing is left pending.
        p.Rotation = s.Rotation;
        p.PendingTurn = 0;
        p.Joined = s.Joined != 0;
        p.Surrounded = s.Surrounded != 0;
        p.Touched = s.Touched != 0;
    }
    for (size_t i = 0; i < blocks.TrayOfPiece.size(); ++i)
        FPieces[i].Tray = blocks.TrayOfPiece[i];
    if (!blocks.States.empty()) {
        // Loaded chunks can carry any numbers, so NextChunk is raised above them and JoinedCount
        // is rebuilt.
        NormaliseChunks();
        RecountJoined();
    }
    return true;
}

void TPieces::NormaliseChunks() {
    if (FPieces.empty())
        return;
    // Far is 2^30. Numbers within it only lift NextChunk, to one past the largest chunk.
    constexpr int32_t Far = 1 << 30;
    auto [low, high] = std::minmax_element(
        FPieces.begin(), FPieces.end(),
        [](const TFormPiece& a, const TFormPiece& b) { return a.Chunk < b.Chunk; });
    if (low->Chunk > -Far && high->Chunk < Far && FHeader.NextChunk < Far) {
        // A fresh number must never be one that a chunk already has.
        FHeader.NextChunk = std::max(FHeader.NextChunk, high->Chunk + 1);
        return;
    }
    // Numbers this far out would overflow as play hands out more: number the
    // chunks afresh, keeping their drawing order.
    TPieceList list = AllPieces();
    SortPieces(list, TSortOrder::ByChunk);
    // Fresh numbers start at 1 again.
    FHeader.NextChunk = 1;
    RenumberChunks(list);
}

void TPieces::RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) {
    if (FHooks)
        FHooks->RotatePieces(list, extraTurn, showProgress);
    else
        TurnRecords(list, extraTurn);
}

void TPieces::TurnRecords(const TPieceList& list, int extraTurn) {
    for (TFormPiece* p : list)
        TurnRecord(*p, QuarterTurns(*p, extraTurn));
}

int TPieces::QuarterTurns(const TFormPiece& piece, int extraTurn) {
    // The double modulo keeps negative extra turns in 0..3: pending 1 with extra -3 gives -2 % 4 =
    // -2, then 2.
    return ((piece.PendingTurn + extraTurn) % 4 + 4) % 4;
}

void TPieces::TurnRecord(TFormPiece& piece, int turn) {
    // A pending turn that the extra turn cancels is settled as well.
    piece.PendingTurn = 0;
    if (turn == 0)
        return;
    // Odd turns swap the box sides. Only the low four bits of ShapeKey go to RotateShapeClass,
    // whose result replaces the whole key.
    if (turn % 2 == 1)
        std::swap(piece.Width, piece.Height);
    piece.Rotation = static_cast<uint8_t>((piece.Rotation + turn) % 4);
    piece.ShapeKey = static_cast<uint8_t>(RotateShapeClass(piece.ShapeKey & 15, turn));
    piece.AtHome = false;
}

void TPieces::ShowBusy(bool busy) {
    if (FHooks)
        FHooks->ShowBusy(busy);
}

int32_t TPieces::TakeNextChunk() {
    // Post-increment: the current number is handed out and the next one is stored.
    return FHeader.NextChunk++;
}

void TPieces::RecountJoined() {
    const auto joined =
        std::count_if(FPieces.begin(), FPieces.end(), [](const TFormPiece& p) { return p.Joined; });
    // The count is narrowed to the header's 16-bit field.
    FHeader.JoinedCount = static_cast<uint16_t>(joined);
}
