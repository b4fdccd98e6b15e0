/*
 * Turns cut outlines into piece masks and mask atlases. Run seeds the RNG from the header and
 * drives TCutter::BuildMasks. For each piece, RotatePoints copies and turns the four side point
 * lists into FPoints; RasterisePiece shifts them into the work buffer, DrawOutline draws lines,
 * fill and bevel there, and Reduce collapses each 4 x 4 block into one mask bit plus a shade byte
 * and a coverage byte, which are encoded as sprite runs. PackMasks then copies every mask into the
 * one-plane FAtlas and sets the header's cell and mask sizes. ExtractFileAtlas instead flood-fills
 * the cutter's preview map from each cell centre, optionally adopts left-over pockets and stray
 * line pixels, and writes a two-plane atlas.
 */
#include "game/pieces/PieceMasks.h"

#include "game/base/Random.h"
#include "game/pieces/EdgeShapes.h"
#include "game/pieces/Sprites.h"
#include "game/platform/Progress.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr uint8_t Inside = 32; // the fill, and the shade of a flat sub-pixel
// The largest value the header's uint16_t size fields can hold.
constexpr int64_t MaxField = 0xFFFF;

// Outline coordinates are never negative; floor semantics keep a stray one
// on the right block all the same.
int32_t Div4(int32_t v) {
    // Floors toward minus infinity: -1 and -4 give -1, and -5 gives -2.
    return v >= 0 ? v / 4 : -((3 - v) / 4);
}

int32_t Mod4(int32_t v) {
    // Always 0..3; for example, -1 gives 3.
    return v - 4 * Div4(v);
}

int32_t RoundUp(int64_t v, int64_t multiple) {
    // For example, 37 rounded up to a multiple of 8 gives 40.
    return static_cast<int32_t>((v + multiple - 1) / multiple * multiple);
}

// Puts the process-wide seed back however a cut is left.
class TSeedGuard {
  public:
    // Saves the seed on construction and sets it back on destruction, so an early return from a
    // cut still leaves the RNG as it was.
    TSeedGuard() : FSeed(Rng::Seed()) {}
    ~TSeedGuard() { Rng::SetSeed(FSeed); }
    TSeedGuard(const TSeedGuard&) = delete;
    TSeedGuard& operator=(const TSeedGuard&) = delete;

  private:
    uint32_t FSeed;
};

void ClearBit(std::vector<uint8_t>& bits, int64_t rowBytes, int64_t x, int64_t y) {
    // Bits run most significant first, so x = 10 clears 0x20 in byte 1 of the row. A cleared bit
    // marks a covered pixel, which is how Covers reads it.
    bits[size_t(y * rowBytes + x / 8)] &= uint8_t(~(0x80u >> (x & 7)));
}

// The 4-connected region of 0 pixels around (x, y) takes `label`, span by
// span; `widen` is told each span. An explicit stack keeps large regions off
// the call stack.
template <typename TWidenFn>
void FloodFill(std::vector<uint8_t>& map, int32_t w, int32_t h, int32_t x, int32_t y, uint8_t label,
               TWidenFn widen) {
    auto at = [&](int32_t px, int32_t py) -> uint8_t& { return map[size_t(py) * size_t(w) + px]; };
    // A seed outside the map, or on a non-zero pixel, fills nothing and never calls widen.
    if (x < 0 || y < 0 || x >= w || y >= h || at(x, y) != 0)
        return;
    // Filled pixels are recognised by being non-zero, so every caller passes a non-zero label
    // (Pocket is 1, and cell labels start at 16).
    std::vector<std::pair<int32_t, int32_t>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A pixel can be pushed twice before it is filled; the repeat is skipped here.
        if (at(sx, sy) != 0)
            continue;
        int32_t left = sx, right = sx;
        while (left > 0 && at(left - 1, sy) == 0)
            --left;
        while (right < w - 1 && at(right + 1, sy) == 0)
            ++right;
        std::memset(&at(left, sy), label, size_t(right - left + 1));
        widen(left, sy, right);
        for (const int32_t ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int32_t nx = left; nx <= right; ++nx)
                if (at(nx, ny) == 0 && (nx == left || at(nx - 1, ny) != 0))
                    seeds.push_back({nx, ny});
        }
    }
}

// Sets a piece's home box from its edges and keeps the largest box size.
void SetHomeBox(TPieceHome& home, int32_t left, int32_t top, int32_t right, int32_t bottom,
                int32_t& largestW, int32_t& largestH) {
    // Edges are inclusive, so left 10 and right 19 give width 10.
    home.HomeLeft = uint16_t(left);
    home.HomeTop = uint16_t(top);
    home.Width = uint16_t(right - left + 1);
    home.Height = uint16_t(bottom - top + 1);
    largestW = std::max(largestW, right - left + 1);
    largestH = std::max(largestH, bottom - top + 1);
}

// Widens a piece's box by the pixels holding its label (its fill and the
// cut-line pixels it drew) within 20 % around it; one pass over an area fixed
// before it starts.
void WidenByOwnLines(const std::vector<uint8_t>& filled, int32_t w, int32_t h, uint8_t label,
                     int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    // Each side grows by a fifth of the box's size, rounded down and clamped to the map. A 50-wide
    // box looks 10 pixels further left and right; a box under 5 pixels wide does not grow.
    const int32_t growX = (right - left + 1) * 20 / 100, growY = (bottom - top + 1) * 20 / 100;
    const int32_t x0 = std::max(left - growX, 0), x1 = std::min(right + growX, w - 1);
    const int32_t y0 = std::max(top - growY, 0), y1 = std::min(bottom + growY, h - 1);
    // Pixels found here do not widen the area being scanned, so one pass is enough.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (filled[size_t(y) * size_t(w) + size_t(x)] == label) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
}

// Pixels shut in where cut lines cross belong to no cell's fill, and so does
// the whole of a cell whose centre fell on a line. Each such pocket is given
// to a piece that drew one of the lines around it: a piece that has nothing
// yet and whose centre lies on the pocket's edge, else the one whose centre
// lies nearest. Its box
// grows to hold the pocket (or, for a piece with nothing, becomes the
// pocket's box).
template <typename TLabelFn>
void AdoptPockets(std::vector<uint8_t>& filled, int32_t w, int32_t h,
                  const std::vector<TCellCentre>& centres, TLabelFn labelOf,
                  std::vector<bool>& nothing, std::vector<TPieceHome>& homes, int32_t& largestW,
                  int32_t& largestH) {
    constexpr uint8_t Pocket = 1; // below every label
    struct TSpan {
        int32_t Left, Y, Right;
    };
    std::vector<TSpan> spans;
    auto at = [&](int32_t x, int32_t y) { return filled[size_t(y) * size_t(w) + size_t(x)]; };
    // Each 0 pixel left after the cell fills starts a pocket. Filling it with Pocket makes it
    // non-zero, so it is visited only once.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (at(x, y) != 0)
                continue;
            spans.clear();
            int32_t left = x, right = x, top = y, bottom = y;
            FloodFill(filled, w, h, x, y, Pocket,
                      [&](int32_t spanLeft, int32_t sy, int32_t spanRight) {
                          spans.push_back({spanLeft, sy, spanRight});
                          left = std::min(left, spanLeft);
                          right = std::max(right, spanRight);
                          top = std::min(top, sy);
                          bottom = std::max(bottom, sy);
                      });
            uint32_t labels = 0; // bit (label - 16) for each line around
            auto look = [&](int32_t nx, int32_t ny) {
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) >= 16 && at(nx, ny) < 32)
                    labels |= 1u << (at(nx, ny) - 16);
            };
            for (const TSpan& span : spans) {
                look(span.Left - 1, span.Y);
                look(span.Right + 1, span.Y);
                for (int32_t sx = span.Left; sx <= span.Right; ++sx) {
                    look(sx, span.Y - 1);
                    look(sx, span.Y + 1);
                }
            }
            // The centre of the pocket's box, which piece centres are measured against.
            const int64_t cx = (int64_t(left) + right) / 2, cy = (int64_t(top) + bottom) / 2;
            int best = -1;
            bool bestEmpty = false;
            int64_t bestDistance = INT64_MAX;
            for (size_t piece = 0; piece < centres.size(); ++piece) {
                const TCellCentre centre = centres[piece];
                // A piece with no room counts as empty for this pocket when its centre lies on the
                // pocket's box or one pixel around it.
                const bool isEmpty = nothing[piece] && centre.X >= left - 1 &&
                                     centre.X <= right + 1 && centre.Y >= top - 1 &&
                                     centre.Y <= bottom + 1;
                // Labels repeat every four rows and columns, so one matching bit can admit several
                // pieces; distance chooses among them.
                if (!isEmpty && !(labels & (1u << (labelOf(int(piece)) - 16))))
                    continue;
                const int64_t dx = centres[piece].X - cx, dy = centres[piece].Y - cy;
                const int64_t distance = dx * dx + dy * dy;
                // An empty candidate always beats a non-empty one. Between candidates of the same
                // kind, the smaller squared distance wins, and the first one wins a tie.
                if ((isEmpty && !bestEmpty) || (isEmpty == bestEmpty && distance < bestDistance)) {
                    best = int(piece);
                    bestEmpty = isEmpty;
                    bestDistance = distance;
                }
            }
            // With no candidate, the pocket keeps Pocket and is never visited again.
            if (best < 0)
                continue;
            const uint8_t label = labelOf(best);
            // The pocket takes the chosen piece's label, so the adoption of stray lines and the
            // second plane treat it as that piece.
            for (const TSpan& span : spans)
                std::memset(&filled[size_t(span.Y) * size_t(w) + size_t(span.Left)], label,
                            size_t(span.Right - span.Left + 1));
            TPieceHome& home = homes[size_t(best)];
            if (nothing[size_t(best)]) {
                // Its first room: the box takes the piece's own line pixels
                // around it as a filled box does.
                nothing[size_t(best)] = false;
                WidenByOwnLines(filled, w, h, label, left, top, right, bottom);
            } else {
                // A piece that already has room gets the union of its home box and the pocket's
                // box.
                left = std::min<int32_t>(left, home.HomeLeft);
                top = std::min<int32_t>(top, home.HomeTop);
                right = std::max<int32_t>(right, home.HomeLeft + home.Width - 1);
                bottom = std::max<int32_t>(bottom, home.HomeTop + home.Height - 1);
            }
            SetHomeBox(home, left, top, right, bottom, largestW, largestH);
        }
    // A piece left with no room at all keeps a box at its centre, inside the
    // picture, rather than one beyond it.
    for (size_t piece = 0; piece < centres.size(); ++piece) {
        if (!nothing[piece])
            continue;
        // The side is 8 pixels, or less on a smaller picture. Clamping keeps the box inside the
        // picture; for example, a centre at x = 3 gives left 0.
        const int32_t side = std::min({8, w, h});
        int32_t left = std::clamp(centres[piece].X - side / 2, 0, w - side);
        int32_t top = std::clamp(centres[piece].Y - side / 2, 0, h - side);
        int32_t right = left + side - 1, bottom = top + side - 1;
        WidenByOwnLines(filled, w, h, labelOf(int(piece)), left, top, right, bottom);
        SetHomeBox(homes[piece], left, top, right, bottom, largestW, largestH);
    }
}

// A cut-line pixel that lies in no box of a piece with its label (a line
// pressed between two other pieces' lines) joins the piece that holds a pixel
// beside it. A few passes reach through lines a few pixels thick.
template <typename TLabelFn>
void AdoptStrayLines(std::vector<uint8_t>& filled, int32_t w, int32_t h, TLabelFn labelOf,
                     std::vector<TPieceHome>& homes, int32_t& largestW, int32_t& largestH) {
    // Finds the first piece with this label whose home box holds the pixel, by linear search, or
    // -1 when none does.
    auto holder = [&](int32_t x, int32_t y) {
        const uint8_t label = filled[size_t(y) * size_t(w) + size_t(x)];
        for (size_t piece = 0; piece < homes.size(); ++piece) {
            const TPieceHome& home = homes[piece];
            if (labelOf(int(piece)) == label && x >= home.HomeLeft &&
                x < home.HomeLeft + home.Width && y >= home.HomeTop &&
                y < home.HomeTop + home.Height)
                return int(piece);
        }
        return -1;
    };
    // held marks each pixel inside the home box of a piece with the same label.
    std::vector<bool> held(size_t(w) * size_t(h), false);
    for (size_t piece = 0; piece < homes.size(); ++piece) {
        const TPieceHome& home = homes[piece];
        const uint8_t label = labelOf(int(piece));
        for (int32_t y = home.HomeTop; y < std::min<int32_t>(h, home.HomeTop + home.Height); ++y)
            for (int32_t x = home.HomeLeft; x < std::min<int32_t>(w, home.HomeLeft + home.Width);
                 ++x)
                if (filled[size_t(y) * size_t(w) + size_t(x)] == label)
                    held[size_t(y) * size_t(w) + size_t(x)] = true;
    }
    // Up to 8 passes, ended early by a pass that meets no unheld pixel. Pixels adopted during a
    // pass count as held at once, so one pass can reach further right and down along a line.
    for (int pass = 0; pass < 8; ++pass) {
        bool stray = false;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (held[size_t(y) * size_t(w) + size_t(x)])
                    continue;
                // stray is set for every unheld pixel, adopted or not, and it considers every
                // unheld pixel, whatever its value.
                stray = true;
                int piece = -1;
                // The first held neighbour, in the order left, right, up, down, decides which
                // piece adopts the pixel.
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                             std::pair{x, y - 1}, std::pair{x, y + 1}})
                    if (piece < 0 && nx >= 0 && ny >= 0 && nx < w && ny < h &&
                        held[size_t(ny) * size_t(w) + size_t(nx)])
                        piece = holder(nx, ny);
                if (piece < 0)
                    continue;
                // The pixel takes its new piece's label, and that piece's box grows to include it.
                filled[size_t(y) * size_t(w) + size_t(x)] = labelOf(piece);
                held[size_t(y) * size_t(w) + size_t(x)] = true;
                TPieceHome& home = homes[size_t(piece)];
                const int32_t left = std::min<int32_t>(x, home.HomeLeft);
                const int32_t top = std::min<int32_t>(y, home.HomeTop);
                const int32_t right = std::max<int32_t>(x, home.HomeLeft + home.Width - 1);
                const int32_t bottom = std::max<int32_t>(y, home.HomeTop + home.Height - 1);
                SetHomeBox(home, left, top, right, bottom, largestW, largestH);
            }
        if (!stray)
            break;
    }
}

} // namespace

bool TPieceMask::Covers(int32_t x, int32_t y) const {
    // Nothing is covered outside the mask; inside it, a clear bit means the pixel is covered.
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return false;
    return !(Bits[size_t(y) * size_t(BytesPerRow()) + size_t(x / 8)] & (0x80u >> (x & 7)));
}

void TFileAtlas::ApplyTo(TJigsawHeader& header) const {
    header.CellWidth = CellWidth;
    header.CellHeight = CellHeight;
    header.MaskWidth = MaskWidth;
    header.MaskHeight = MaskHeight;
    header.MaskSize = MaskSize;
}

TPieceMasks::TPieceMasks(TJigsawHeader& header, const TPieceTemplates& templates)
    : FHeader(header), FTemplates(templates) {}

const TPieceMask& TPieceMasks::Mask(int piece) const {
    // Out-of-range pieces get this shared empty mask, and so does every piece once PackMasks has
    // released the masks.
    static const TPieceMask none;
    if (piece < 0 || size_t(piece) >= FMasks.size())
        return none;
    return FMasks[size_t(piece)];
}

// ---------------------------------------------------------------- whole cuts

bool TPieceMasks::BuildAll(std::vector<TFormPiece>& pieces, int outlinesIndex, int style) {
    // Every piece index in order, cut as a full run.
    std::vector<int> all(pieces.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return Run(pieces, all, true, outlinesIndex, style);
}

bool TPieceMasks::Rebuild(std::vector<TFormPiece>& pieces, const std::vector<int>& list,
                          int outlinesIndex, int style) {
    // Cuts only the listed pieces and keeps the other existing masks.
    return Run(pieces, list, false, outlinesIndex, style);
}

bool TPieceMasks::Run(std::vector<TFormPiece>& pieces, const std::vector<int>& list, bool full,
                      int outlinesIndex, int style) {
    assert(pieces.size() == FHeader.PieceCount);
    FError.clear();
    // A full run discards the old atlas and masks and marks them invalid until packing succeeds. A
    // partial run keeps what it has.
    if (full) {
        FValid = false;
        FAtlas.clear();
        FMasks.assign(pieces.size(), {});
    } else if (FMasks.size() != pieces.size()) {
        FMasks.resize(pieces.size());
    }
    TCutter cutter(FHeader, FTemplates);
    // A partial run counts as packed unless the pack callback runs and fails. A full run needs the
    // callback to succeed.
    bool packed = !full;
    {
        TSeedGuard restore;
        // The header seed gives the same cut each time, and the guard restores the caller's seed
        // when this block ends.
        Rng::SetSeed(static_cast<uint32_t>(FHeader.Seed));
        const bool cut = cutter.BuildMasks(
            list, full, outlinesIndex, style,
            [&](int piece, const TPointList(&sides)[4], TMaskWork& work) {
                TFormPiece& record = pieces[size_t(piece)];
                // Each piece is rasterised turned by its own record's rotation.
                RasterisePiece(piece, record.Rotation, sides, work, record);
            },
            [&](TMaskWork& work) { packed = PackMasks(work); });
        if (!cut) {
            FError = cutter.Error();
            return false;
        }
    }
    if (!packed)
        return false;
    const std::vector<int16_t>& keys = cutter.TemplateKeys();
    const int columns = FHeader.Columns;
    for (const int piece : list) {
        TFormPiece& record = pieces[size_t(piece)];
        record.TemplateKey = keys[size_t(piece)];
        // Which sides carry outward knobs, turned as the piece lies.
        const int code = KnobCode(cutter.Lattice(), piece % columns + 1, piece / columns + 1);
        record.ShapeKey =
            static_cast<uint8_t>(RotateShapeClass(ShapeClassOf(code), record.Rotation));
    }
    if (full) {
        // The cell positions repeat the grid layout that DrawPieceImages uses, built from the
        // newly packed cell sizes.
        for (size_t i = 0; i < pieces.size(); ++i) {
            pieces[i].CellLeft = int32_t(i % size_t(columns)) * FHeader.CellWidth;
            pieces[i].CellTop = int32_t(i / size_t(columns)) * FHeader.CellHeight;
        }
    }
    return true;
}

// ---------------------------------------------------------------- one piece

TPieceMasks::TBox TPieceMasks::RotatePoints(const TPointList (&sides)[4], int rotation) {
    // The box starts inverted, so a piece with no points leaves Left > Right, which callers test.
    TBox box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (int k = 0; k < 4; ++k) {
        // Each side is cut to the point list's capacity, and its points are stored interleaved, x
        // then y.
        FCounts[k] = std::min(sides[k].Count, int32_t(TPointList::Capacity));
        for (int i = 0; i < FCounts[k]; ++i) {
            const int32_t x = sides[k].Points[i].X, y = sides[k].Points[i].Y;
            FPoints[k][2 * i] = x;
            FPoints[k][2 * i + 1] = y;
            box.Left = std::min(box.Left, x);
            box.Top = std::min(box.Top, y);
            box.Right = std::max(box.Right, x);
            box.Bottom = std::max(box.Bottom, y);
        }
    }
    const int q = rotation & 3;
    // With no turn, or no points, the points stay where they are.
    if (q == 0 || box.Left > box.Right)
        return box;
    // Turn within the box, shifted so that the 4 x 4 blocks of the unturned
    // piece stay blocks: each output pixel is the turned input pixel.
    const int32_t L = box.Left, T = box.Top, R = box.Right, B = box.Bottom;
    const int32_t bx = Mod4(L), d = Mod4(T);
    int32_t a = 3 - Mod4(B), c = 3 - Mod4(R);
    // Example, q = 2 with L = 5 and R = 14: a = (3 - 2) - 1 = 0, so x becomes 19 - x, and the
    // source block 4..7 lands whole on block 12..15.
    if (q == 1) {
        a -= bx;
        c = bx - d;
    } else if (q == 2) {
        a = (3 - Mod4(R)) - bx;
        c = (3 - Mod4(B)) - d;
    } else {
        a = d - bx;
        c = (3 - Mod4(R)) - d;
    }
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < FCounts[k]; ++i) {
            int32_t& x = FPoints[k][2 * i];
            int32_t& y = FPoints[k][2 * i + 1];
            const int32_t x0 = x, y0 = y;
            if (q == 1) {
                x = a + L + B - y0;
                y = c + T + x0 - L;
            } else if (q == 2) {
                x = a + R + L - x0;
                y = c + B + T - y0;
            } else {
                x = a + L + y0 - T;
                y = c + T + R - x0;
            }
        }
    // A half turn keeps the box's size and place; odd turns swap its size around corner (L, T).
    // Either way the box is then shifted by (a, c), like the points.
    if (q != 2)
        box = TBox{L, T, L + B - T, T + R - L};
    return TBox{box.Left + a, box.Top + c, box.Right + a, box.Bottom + c};
}

void TPieceMasks::DrawOutline(TMaskWork& work) {
    // The line drawer is set up again only when the work buffer has moved or changed size.
    if (FLinesBuffer != work.Buffer4.data() || FLines.Stride != work.Width4 ||
        FLines.BufferHeight != work.Height4) {
        FLines.Init(TBezier::ModeBuffer, work.Width4, work.Height4, 3, work.Buffer4.data(),
                    nullptr);
        FLinesBuffer = work.Buffer4.data();
    }
    // Drawn in order: the outline in Inside, then the polygon fill, then the bevel lines over the
    // rim.
    FLines.SetColour(Inside);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i + 1 < FCounts[k]; ++i)
            FLines.Line(FPoints[k][2 * i], FPoints[k][2 * i + 1], FPoints[k][2 * i + 2],
                        FPoints[k][2 * i + 3]);

    TPolySide polygon[4];
    for (int k = 0; k < 4; ++k)
        polygon[k] = TPolySide{FPoints[k], FCounts[k]};
    FFill.Fill(polygon, work.Buffer4.data(), work.Width4, work.Height4, Inside);

    // Each side draws its bevel with its own index k and the work's bevel width.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i + 1 < FCounts[k]; ++i)
            FLines.ThickLine(FPoints[k][2 * i], FPoints[k][2 * i + 1], FPoints[k][2 * i + 2],
                             FPoints[k][2 * i + 3], k, work.BevelWidth);
}

void TPieceMasks::Reduce(const TMaskWork& work, int32_t w, int32_t h, TPieceMask& mask) {
    mask.Width = w;
    mask.Height = h;
    // All bits start set, meaning not covered, and shade and coverage start at 0.
    mask.Bits.assign(size_t(mask.BytesPerRow()) * size_t(h), 0xFF);
    FShade.assign(size_t(w) * size_t(h), 0);
    FCoverage.assign(FShade.size(), 0);
    const uint8_t* buffer = work.Buffer4.data();
    const size_t stride = size_t(work.Width4);
    // Inside repeated in all four bytes, so four sub-pixels are tested at once.
    constexpr uint32_t AllInside = 0x01010101u * Inside;
    for (int32_t y = 0; y < h; ++y) {
        // The fast test needs the whole 4 x 4 block inside the buffer; blocks on the buffer's edge
        // go to ReduceBlock.
        const bool wholeRows = 4 * y + 3 < work.Height4;
        const uint8_t* rows = buffer + size_t(4 * y) * stride;
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            // Most blocks lie wholly outside or wholly inside away from the rim.
            if (wholeRows && 4 * x + 3 < work.Width4) {
                uint32_t r[4];
                for (int j = 0; j < 4; ++j)
                    std::memcpy(&r[j], rows + size_t(j) * stride + size_t(4 * x), 4);
                // All zero means outside the piece: the bit stays set and both maps stay 0.
                if ((r[0] | r[1] | r[2] | r[3]) == 0)
                    continue;
                // Flat fill throughout means the pixel is covered, with shade and coverage left at
                // 0.
                if (r[0] == AllInside && r[1] == AllInside && r[2] == AllInside &&
                    r[3] == AllInside) {
                    ClearBit(mask.Bits, mask.BytesPerRow(), x, y);
                    continue;
                }
            }
            ReduceBlock(work, x, y, FShade[at], FCoverage[at], mask);
        }
    }
}

void TPieceMasks::ReduceBlock(const TMaskWork& work, int32_t x, int32_t y, uint8_t& shade,
                              uint8_t& coverage, TPieceMask& mask) const {
    // Sub-pixels outside the buffer count as empty.
    const int rows = std::min(4, work.Height4 - 4 * y);
    const int columns = std::min(4, work.Width4 - 4 * x);
    int n = 0, s = 0;
    uint8_t kind = 0;
    bool kindFound = false;
    for (int j = 0; j < rows; ++j) {
        const uint8_t* row =
            work.Buffer4.data() + size_t(4 * y + j) * size_t(work.Width4) + size_t(4 * x);
        for (int i = 0; i < columns; ++i) {
            const uint8_t v = row[i];
            // Only the low six bits carry shade; the kind sits in the top two bits.
            n += (v & 63) != 0;
            s += v & 63;
            // The kind of the first bevelled sub-pixel in reading order.
            if (!kindFound && v != 0 && v != Inside) {
                kind = v & 0xC0;
                kindFound = true;
            }
        }
    }
    // s becomes the mean over non-empty sub-pixels. For example, 8 sub-pixels at Inside and 8
    // empty give n = 8 and s = 32: shade 0, coverage kind | 8, and the pixel is covered.
    if (n > 0)
        s /= n;
    // A mean equal to Inside is flat and stores no shade.
    shade = s == Inside ? 0 : uint8_t(kind | (s & 63));
    // Coverage is kept only for partly covered blocks; 0 or 16 sub-pixels give 0.
    coverage = n > 0 && n < 16 ? uint8_t(kind | n) : 0;
    // Any non-zero shade among the sub-pixels makes the mask pixel covered.
    if (s > 0)
        ClearBit(mask.Bits, mask.BytesPerRow(), x, y);
}

void TPieceMasks::ClearWork(TMaskWork& work, const TBox& box) const {
    // Everything drawn lies in the box (the bevel only recolours).
    const int32_t right = std::min(box.Right, work.Width4 - 1);
    const int32_t bottom = std::min(box.Bottom, work.Height4 - 1);
    for (int32_t y = std::max(box.Top, 0); y <= bottom; ++y) {
        const int32_t left = std::max(box.Left, 0);
        if (left <= right)
            std::memset(work.Buffer4.data() + size_t(y) * size_t(work.Width4) + left, 0,
                        size_t(right - left + 1));
    }
}

void TPieceMasks::RasterisePiece(int piece, int rotation, const TPointList (&sides)[4],
                                 TMaskWork& work, TFormPiece& record) {
    assert(piece >= 0);
    assert(work.Buffer4.size() >= size_t(work.Width4) * size_t(work.Height4));
    FBevelWidth = work.BevelWidth;
    FSideBand = work.SideBand;
    // The mask list grows to hold any piece index it is given.
    if (FMasks.size() <= size_t(piece))
        FMasks.resize(size_t(piece) + 1);
    TPieceMask& mask = FMasks[size_t(piece)];

    const TBox box = RotatePoints(sides, rotation);
    if (box.Left > box.Right) { // no points at all
        mask = TPieceMask{};
        record.OutlineRuns.clear();
        record.EdgeRuns.clear();
        return;
    }
    // Whole blocks: the buffer starts on the block that holds the box's corner.
    const int32_t originX = box.Left - Mod4(box.Left), originY = box.Top - Mod4(box.Top);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < FCounts[k]; ++i) {
            FPoints[k][2 * i] -= originX;
            FPoints[k][2 * i + 1] -= originY;
        }
    DrawOutline(work);

    // Nothing outside the work buffer was drawn; a wild outline (a broken
    // template) must not make maps larger than the buffer can fill.
    const int32_t w = std::min(Div4(box.Right) - Div4(box.Left) + 1, (work.Width4 + 3) / 4);
    const int32_t h = std::min(Div4(box.Bottom) - Div4(box.Top) + 1, (work.Height4 + 3) / 4);
    Reduce(work, w, h, mask);
    record.OutlineRuns = TSprite::Encode(FShade.data(), w, h, w);
    record.EdgeRuns = TSprite::Encode(FCoverage.data(), w, h, w);
    // Only a full cut sets the home box and size and widens the largest mask, which PackMasks uses
    // to size the cells.
    if (work.Full) {
        record.HomeLeft = Div4(box.Left);
        record.HomeTop = Div4(box.Top);
        record.Width = w;
        record.Height = h;
        work.MaxMaskWidth = std::max(work.MaxMaskWidth, w);
        work.MaxMaskHeight = std::max(work.MaxMaskHeight, h);
    }
    // Clears just the area drawn for this piece, in buffer coordinates, so the next piece starts
    // on an empty buffer.
    ClearWork(work, TBox{0, 0, box.Right - originX, box.Bottom - originY});
}

// ---------------------------------------------------------------- atlases

bool TPieceMasks::CheckAtlasSize(int64_t maskWidth, int64_t maskHeight) {
    // Both sides must fit the header's 16-bit fields.
    if (maskWidth <= MaxField && maskHeight <= MaxField)
        return true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "The pieces of this jigsaw are too large: a mask atlas of %lldx%lld pixels does "
                  "not fit a jigsaw file.",
                  static_cast<long long>(maskWidth), static_cast<long long>(maskHeight));
    FError = text;
    return false;
}

bool TPieceMasks::PackMasks(const TMaskWork& work) {
    const int64_t columns = FHeader.Columns, rows = FHeader.Rows;
    const int64_t m = std::max(work.MaxMaskWidth, work.MaxMaskHeight);
    // Cells are square at the largest mask side. The cell width rounds up to 8 so each cell starts
    // on a byte, and the atlas width rounds up to 16. Example: masks up to 37 x 30 in 10 columns
    // and 8 rows give 40 x 37 cells and a 400 x 296 atlas.
    const int64_t cellWidth = RoundUp(m, 8), cellHeight = m;
    const int64_t maskWidth = RoundUp(cellWidth * columns, 16);
    const int64_t maskHeight = cellHeight * rows;
    // The side-band rows below the grid count toward the height limit and the size, but stay
    // uncovered.
    if (!CheckAtlasSize(maskWidth, maskHeight + work.SideBand))
        return false;
    FHeader.CellWidth = uint16_t(cellWidth);
    FHeader.CellHeight = uint16_t(cellHeight);
    FHeader.MaskWidth = uint16_t(maskWidth);
    FHeader.MaskHeight = uint16_t(maskHeight);
    const int64_t rowBytes = maskWidth / 8;
    FHeader.MaskSize = int32_t(rowBytes * (maskHeight + work.SideBand));
    // 0xFF everywhere, so nothing is covered until the masks are copied in.
    FAtlas.assign(size_t(FHeader.MaskSize), 0xFF);

    for (size_t i = 0; i < FMasks.size(); ++i) {
        const TPieceMask& mask = FMasks[i];
        const int64_t cellX = int64_t(i % size_t(columns)) * cellWidth;
        const int64_t cellY = int64_t(i / size_t(columns)) * cellHeight;
        // The largest size bounds every mask, so whole rows of bytes fit the cell.
        assert(mask.Width <= cellWidth && mask.Height <= cellHeight);
        // Rows are copied as whole bytes at cellX / 8, which the rounding to 8 keeps byte-aligned.
        for (int32_t y = 0; y < mask.Height; ++y)
            std::memcpy(FAtlas.data() + (cellY + y) * rowBytes + cellX / 8,
                        mask.Bits.data() + size_t(y) * size_t(mask.BytesPerRow()),
                        size_t(mask.BytesPerRow()));
    }
    // The single masks are freed, so Mask() now returns the empty mask for every piece.
    FMasks.clear();
    FMasks.shrink_to_fit();
    FValid = true;
    return true;
}

bool TPieceMasks::BuildFileAtlas(int style, bool playing, TFileAtlas& atlas) {
    FError.clear();
    // Boards beyond the cutter's largest side are refused before any cutting starts.
    if (FHeader.BoardWidth > TCutter::MaxMaskSide || FHeader.BoardHeight > TCutter::MaxMaskSide) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "A picture of %dx%d pixels is too large to cut; at most %dx%d can be cut.",
                      FHeader.BoardWidth, FHeader.BoardHeight, TCutter::MaxMaskSide,
                      TCutter::MaxMaskSide);
        FError = text;
        return false;
    }
    TCutter cutter(FHeader, FTemplates);
    {
        TSeedGuard restore;
        // Seeded from the header as in Run; the guard restores the caller's seed.
        Rng::SetSeed(static_cast<uint32_t>(FHeader.Seed));
        if (!cutter.BuildPreviewMap(style, playing)) {
            FError = cutter.Error();
            return false;
        }
    }
    return ExtractFileAtlas(cutter, atlas);
}

bool TPieceMasks::ExtractFileAtlas(const TCutter& cutter, TFileAtlas& atlas, bool adoptPockets) {
    FError.clear();
    const std::vector<uint8_t>& preview = cutter.PreviewMap();
    const int32_t w = cutter.PreviewWidth(), h = cutter.PreviewHeight();
    const int columns = cutter.Columns(), rows = cutter.Rows();
    const int count = columns * rows;
    const std::vector<TCellCentre>& centres = cutter.CellCentres();
    assert(centres.size() == size_t(count) && preview.size() == size_t(w) * size_t(h));
    // The cell fills work on a copy, so the untouched preview can still supply the first plane.
    std::vector<uint8_t> filled = preview;
    auto labelOf = [columns](int piece) {
        // Labels run 16..31 from row and column mod 4, so neighbouring cells always differ. With
        // 10 columns, piece 23 (row 2, column 3) gets 16 + 4 * 3 + 0 = 28.
        return uint8_t(16 + 4 * ((piece / columns + 1) % 4) + (piece % columns + 1) % 4);
    };

    atlas.Homes.assign(size_t(count), {});
    std::vector<bool> nothing(size_t(count), false); // the fill from the centre found no room
    // From step 0, so that the caption shows however few the pieces.
    Progress(0, 3LL * count, "Extracting: ");
    int32_t largestW = 0, largestH = 0;
    for (int piece = 0; piece < count; ++piece) {
        const uint8_t label = labelOf(piece);
        // The edges start inverted, so a fill that finds nothing leaves right < left.
        int32_t left = w, top = h, right = 0, bottom = 0;
        const TCellCentre centre = centres[size_t(piece)];
        FloodFill(filled, w, h, centre.X, centre.Y, label,
                  [&](int32_t spanLeft, int32_t y, int32_t spanRight) {
                      left = std::min(left, spanLeft);
                      right = std::max(right, spanRight);
                      top = std::min(top, y);
                      bottom = std::max(bottom, y);
                  });
        // Nothing filled: an 8-pixel box from where left and top stand.
        nothing[size_t(piece)] = right < left;
        // left and top still stand at w and h here, so this box lies past the picture's right and
        // bottom edges. When pockets are adopted, AdoptPockets gives such pieces a new box.
        if (right < left)
            right = left + 7;
        if (bottom < top)
            bottom = top + 7;
        WidenByOwnLines(filled, w, h, label, left, top, right, bottom);
        SetHomeBox(atlas.Homes[size_t(piece)], left, top, right, bottom, largestW, largestH);
        Progress(piece + 1, 3LL * count, "Extracting: ");
    }
    // Without adoption, pocket pixels stay 0 in the filled map and belong to no piece's second
    // plane.
    if (adoptPockets) {
        AdoptPockets(filled, w, h, centres, labelOf, nothing, atlas.Homes, largestW, largestH);
        AdoptStrayLines(filled, w, h, labelOf, atlas.Homes, largestW, largestH);
    }

    // The cells are sized as in PackMasks, but without side-band rows.
    const int64_t m = std::max(largestW, largestH);
    const int64_t cellWidth = RoundUp(m, 8), cellHeight = m;
    const int64_t maskWidth = RoundUp(cellWidth * columns, 16), maskHeight = m * rows;
    if (!CheckAtlasSize(maskWidth, maskHeight)) {
        EndProgress();
        return false;
    }
    atlas.CellWidth = uint16_t(cellWidth);
    atlas.CellHeight = uint16_t(cellHeight);
    atlas.MaskWidth = uint16_t(maskWidth);
    atlas.MaskHeight = uint16_t(maskHeight);
    const int64_t rowBytes = maskWidth / 8;
    // Two planes of the same size, one above the other.
    atlas.MaskSize = int32_t(2 * rowBytes * maskHeight);
    atlas.Mask.assign(size_t(atlas.MaskSize), 0xFF);

    // First plane: the piece's own cut line; second: all of the piece.
    for (int plane = 0; plane < 2; ++plane) {
        // Plane 0 reads the unfilled preview, so only the piece's own line pixels carry its label
        // there. Plane 1 reads the filled map, which holds the fill, the adopted pockets and the
        // adopted lines.
        const std::vector<uint8_t>& source = plane == 0 ? preview : filled;
        for (int piece = 0; piece < count; ++piece) {
            const uint8_t label = labelOf(piece);
            const TPieceHome& home = atlas.Homes[size_t(piece)];
            const int64_t cellX = int64_t(piece % columns) * cellWidth;
            const int64_t cellY = int64_t(piece / columns) * cellHeight + plane * maskHeight;
            // The whole cell is scanned from the home corner, stopping at the picture's edges;
            // only pixels with this piece's label are marked covered.
            for (int64_t y = 0; y < cellHeight; ++y) {
                const int64_t py = home.HomeTop + y;
                if (py >= h)
                    break;
                const uint8_t* row = source.data() + size_t(py) * size_t(w);
                const int64_t xEnd = std::min<int64_t>(cellWidth, w - int64_t(home.HomeLeft));
                for (int64_t x = 0; x < xEnd; ++x)
                    if (row[home.HomeLeft + x] == label)
                        ClearBit(atlas.Mask, rowBytes, cellX + x, cellY + y);
            }
            Progress((plane + 1) * int64_t(count) + piece + 1, 3LL * count, "Extracting: ");
        }
    }
    EndProgress();
    return true;
}
