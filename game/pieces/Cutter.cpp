/*
 * Cuts a picture into a jigsaw. It picks a grid of near-square cells for a wanted piece count,
 * checks a header's settings, then walks the cell lattice row by row: each cell's bottom-right
 * corner is shifted at random, and the cell's bottom and right edges are drawn or recorded.
 * BuildPreview runs the walk at board size and draws every outline into a byte map through a
 * TBezier in buffer mode. BuildMasks runs the same walk in measure mode at four times the board
 * size, filling FLattice and FTemplateKeys, then builds each requested piece's outline from the
 * lattice and passes it to callbacks. Fun pieces, placed before each walk, mark cells whose edges
 * come from piece templates. CutLatticeV1 is a simpler walk with straight rows of corners, for
 * headers of versions 1 to 4. FBezier is set only while a walk runs, and because shapes follow the
 * random sequence, the number and order of draws in a walk must stay fixed.
 */
#include "game/pieces/Cutter.h"

#include "game/base/Random.h"
#include "game/pieces/Bezier.h"
#include "game/pieces/EdgeShapes.h"
#include "game/pieces/TemplateRecord.h"
#include "game/platform/Progress.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Sentinel for GridFor's best difference: no real difference can exceed it, so a side set to it
// can never stop the loop.
constexpr int MaxInt32 = std::numeric_limits<int32_t>::max();
// The style of all four picture borders, drawn with no template.
constexpr int BorderStyle = StyleSquares;

// Cells per picture side for square cells of side n, rounded to nearest.
int64_t CellsAlong(int64_t length, int n) {
    // Adding half of n rounds to the nearest count, with halves going up. For example, 1000 pixels
    // at side 64 gives (1000 + 32) / 64 = 16.
    return (length + (n >> 1)) / n;
}

std::string Format(const char* format, int a, int b, int c = 0, int d = 0, int e = 0) {
    // Messages longer than 255 characters are cut short. Arguments the format does not use are
    // passed and ignored.
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

// Pascal's Round: halves go to the even neighbour (the default rounding mode).
int64_t RoundEven(double value) {
    // std::nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to
    // 4.
    return static_cast<int64_t>(std::nearbyint(value));
}

// Two draws give a shoulder and knob pair each; then both shoulders are capped
// so that they never reach past the edge.
template <typename TDraw>
void ShoulderDraws(int16_t& shoulderA, int16_t& knobA, int16_t& shoulderB, int16_t& knobB, int half,
                   int quarter, int e, int length, TDraw&& draw) {
    // Each draw moves a shoulder and its knob by opposite amounts, so shoulder plus knob stays
    // half plus quarter.
    int j = draw(2 * e) - e;
    int a = half + j;
    knobA = static_cast<int16_t>(quarter - j);
    j = draw(2 * e) - e;
    int b = half + j;
    knobB = static_cast<int16_t>(quarter - j);
    if (length < a + b) {
        // The second scaling uses the already reduced a. The check before it keeps the division
        // away from zero.
        a = a * length / (a + b);
        if (b + a != 0)
            b = b * length / (b + a);
    }
    shoulderA = static_cast<int16_t>(a);
    shoulderB = static_cast<int16_t>(b);
}

// Restores the header's board size however BuildMasks is left.
class TBoardSizeGuard {
  public:
    // Copies the board size at construction; the destructor writes it back, so an early return or
    // an exception still restores it.
    explicit TBoardSizeGuard(TJigsawHeader& header)
        : FHeader(header), FWidth(header.BoardWidth), FHeight(header.BoardHeight) {}
    ~TBoardSizeGuard() {
        FHeader.BoardWidth = FWidth;
        FHeader.BoardHeight = FHeight;
    }
    TBoardSizeGuard(const TBoardSizeGuard&) = delete;
    TBoardSizeGuard& operator=(const TBoardSizeGuard&) = delete;

  private:
    TJigsawHeader& FHeader;
    uint16_t FWidth, FHeight;
};

} // namespace

TCutter::TCutter(TJigsawHeader& header, const TPieceTemplates& templates)
    : FHeader(header), FTemplates(TemplatesForCut(header, templates)) {}

TCutter::~TCutter() = default;

// ---------------------------------------------------------------- grid

TGrid TCutter::GridFor(int requested, int width, int height) {
    // The request is taken as a 16-bit count, the range of the header's PieceCount.
    const int64_t wanted = static_cast<uint16_t>(requested);
    int64_t best = MaxInt32;
    int side = 513;
    // Tries square sides from 8 to 512 pixels. Counts fall as the side grows, so the first side
    // whose difference exceeds the best so far ends the search with the side before it. Ties keep
    // going, so the largest side of an equal count wins. Example: 800x600 wanting 48. Side 106
    // gives 8x6 = 48, and side 107 gives 7x6 = 42, a larger difference, so the side is 106.
    for (int n = 8; n <= 512; ++n) {
        const int64_t count = std::max<int64_t>(1, CellsAlong(width, n)) *
                              std::max<int64_t>(1, CellsAlong(height, n));
        const int64_t diff = std::llabs(wanted - count);
        if (diff > best) {
            side = n - 1;
            break;
        }
        // A count the file cannot hold must never win.
        best = count > 65535 ? MaxInt32 : diff;
    }
    TGrid grid;
    grid.Side = side;
    grid.Columns = static_cast<int>(std::max<int64_t>(1, CellsAlong(width, side)));
    grid.Rows = static_cast<int>(std::max<int64_t>(1, CellsAlong(height, side)));
    return grid;
}

int TCutter::ChooseGrid(TJigsawHeader& header, int requested, int width, int height) {
    const TGrid grid = GridFor(requested, width, height);
    // PieceCount is stored as 16 bits; GridFor's 65535 limit keeps the product within it.
    header.Columns = static_cast<uint16_t>(grid.Columns);
    header.Rows = static_cast<uint16_t>(grid.Rows);
    header.PieceCount = static_cast<uint16_t>(grid.Count());
    header.PictureWidth = header.BoardWidth = static_cast<uint16_t>(width);
    header.PictureHeight = header.BoardHeight = static_cast<uint16_t>(height);
    return header.PieceCount;
}

std::vector<int> TCutter::AchievableCounts(int width, int height) {
    std::vector<int> counts;
    // Walks from large cells to small, so the counts come out rising. Counts above 65534 all
    // become 65535, counts under 4 are left out, and a count equal to the previous one is not
    // repeated.
    for (int n = 512; n >= 8; --n) {
        int64_t count = CellsAlong(width, n) * CellsAlong(height, n);
        if (count > 65534)
            count = 65535;
        if (count < 4)
            continue;
        if (counts.empty() || counts.back() != count)
            counts.push_back(static_cast<int>(count));
    }
    return counts;
}

int TCutter::AreaScale(int areaPercent, bool originalImage, int boardWidth, int boardHeight,
                       int pictureWidth, int pictureHeight, int columns) {
    // Returns a percentage scale for the picture. An original image, or an unknown picture size,
    // keeps the requested percentage.
    if (originalImage || pictureWidth <= 0 || pictureHeight <= 0)
        return areaPercent;
    const int64_t a = areaPercent;
    const double aspect = double(pictureWidth) / double(pictureHeight);
    // Cap in percent of the board: a/4 + 75 up to 100 percent (40 gives 85), otherwise 300.
    const int64_t limit = a <= 100 ? a / 4 + 75 : 300;
    // Width whose area is a percent of the board at the picture's aspect, first limited by the
    // board width, then by the board height. Example: 100 percent, board 800x600, picture 400x300:
    // the width is sqrt(640000) = 800, which fits both limits, so m = 800 * 100 / 400 = 200.
    int64_t l = RoundEven(std::sqrt(double(a) * boardWidth * boardHeight * aspect / 100.0));
    l = std::min(l, limit * boardWidth / 100);
    const int64_t fitHeight = limit * boardHeight / 100;
    if (fitHeight < RoundEven(double(l) / aspect))
        l = RoundEven(aspect * double(fitHeight));
    int64_t m = l * 100 / pictureWidth;
    // A piece keeps about 8 pixels.
    const int64_t v = int64_t(columns) * 800 / pictureWidth;
    const int64_t least = std::max<int64_t>(10, (v + 9) / 10 * 10);
    m = std::min<int64_t>(std::max(m, least), 300);
    // Rounds to the nearest multiple of 5: 202 gives 200, and 203 gives 205.
    return static_cast<int>((m + 2) / 5 * 5);
}

// Returns an empty string when the settings can be cut, else a message for the first failed check.
// Later checks rely on the grid checks before them.
std::string TCutter::CheckCutSettings(const TJigsawHeader& h, int style, bool versionOneWalk) {
    const int columns = h.Columns, rows = h.Rows;
    // The product is taken in 64 bits, since two 16-bit counts can overflow an int.
    if (columns < 1 || rows < 1 || int64_t(columns) * rows != h.PieceCount)
        return Format("The jigsaw's grid of %dx%d does not make %d pieces.", columns, rows,
                      h.PieceCount);
    if (h.BoardWidth < columns || h.BoardHeight < rows)
        return Format("A picture of %dx%d pixels cannot be cut into %dx%d pieces.", h.BoardWidth,
                      h.BoardHeight, columns, rows);
    if (h.BoardWidth > MaxMaskSide || h.BoardHeight > MaxMaskSide)
        return Format("A picture of %dx%d pixels is too large to cut; at most %dx%d can be cut.",
                      h.BoardWidth, h.BoardHeight, MaxMaskSide, MaxMaskSide);
    // Every work area of a cut is sized from these: a grid no writer makes
    // could ask for gigabytes.
    std::string grid = CheckGrid(columns, rows, h.BoardWidth, h.BoardHeight, MaxBoardCell);
    if (!grid.empty())
        return grid;
    if (h.Oddness > 10)
        return Format("The jigsaw's oddness %d is not in 0..10.", h.Oddness, 0);
    // The version-one walk takes no style, so its style is not checked.
    if (!versionOneWalk && (style < StyleClassic || style > StyleMixture))
        return Format("The piece style %d is not in 1..6.", style, 0);
    return {};
}

// ---------------------------------------------------------------- fun pieces

int16_t& TCutter::Fun(int c, int r) {
    // Fun values are stored by column, FFunRows + 1 per column, like the lattice. This writable
    // accessor has no bounds assert.
    return FFun[size_t(c) * size_t(FFunRows + 1) + size_t(r)];
}

int16_t TCutter::FunAt(int c, int r) const {
    assert(c >= 0 && c <= FHeader.Columns && r >= 0 && r <= FFunRows);
    return FFun[size_t(c) * size_t(FFunRows + 1) + size_t(r)];
}

bool TCutter::IsInnerCell(int c, int r) const {
    // Cells are numbered from 1, so an inner cell touches no border row or column.
    return c != 1 && c != FHeader.Columns && r != 1 && r != FHeader.Rows;
}

void TCutter::SwapFunCell(int c, int r, int pickedC, int pickedR) {
    // Only cells of the fun pieces' chessboard colour, so that no two fun
    // pieces share an edge.
    if ((pickedC + pickedR) % 2 != 0) {
        // An odd-parity pick moves one column right, or left at the last column. With a single
        // column this gives 0, and the pick falls back to cell (1, 1), which is even.
        pickedC += pickedC + 1 > FHeader.Columns ? -1 : 1;
        if (pickedC < 1)
            pickedC = pickedR = 1;
    }
    std::swap(Fun(c, r), Fun(pickedC, pickedR));
}

void TCutter::PlaceFunPieces() {
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    FFunRows = rows;
    // Each value is 0 for a plain cell, or a template index plus 1.
    FFun.assign(size_t(columns + 1) * size_t(rows + 1), 0);
    const int templates = static_cast<int>(FTemplates.size());
    // Example: 100 pieces with FunPieces 2 want 101 * 2 / 20 = 10 fun pieces.
    const int wanted = (FHeader.PieceCount + 1) * FHeader.FunPieces / 20;
    if (wanted <= 0 || templates == 0)
        return;
    // The placement must not disturb the cut's random sequence.
    const uint32_t savedSeed = Rng::Seed();
    // Even-parity cells off the border: about half the pieces minus the border's share. For 10x10
    // this is 50 - 10 - 10 + 2 = 32, the 32 even cells of the 8x8 interior.
    const int innerCells = ((FHeader.PieceCount + 1) >> 1) - columns - rows + 2;
    const int borderQuota = std::max(wanted - innerCells, 0);
    const int innerQuota = std::min(wanted, innerCells);
    int next = Random(templates);

    int inner = innerQuota, border = borderQuota;
    // First pass: fills even cells in row order until each quota runs out, handing out templates
    // in turn from a random start.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            if ((c + r) % 2 != 0)
                continue;
            int& quota = IsInnerCell(c, r) ? inner : border;
            if (quota > 0) {
                Fun(c, r) = static_cast<int16_t>(next + 1);
                --quota;
                next = (next + 1) % templates;
            }
        }

    // Scatter them: swap each with a random cell of the same kind.
    inner = innerQuota;
    border = borderQuota;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            if ((c + r) % 2 != 0)
                continue;
            if (IsInnerCell(c, r)) {
                if (inner <= 0)
                    continue;
                // Inner cells swap with a cell offset from column and row 2, so the pick keeps off
                // the first row and column.
                const int pickedC = 2 + Random(columns - 2);
                const int pickedR = 2 + Random(rows - 2);
                SwapFunCell(c, r, pickedC, pickedR);
                --inner;
            } else if (border > 0) {
                int pickedC = 1, pickedR = 1;
                // Border cells swap with a cell on a random side: left column, right column, top
                // row, then bottom row.
                switch (Random(4)) {
                case 0:
                    pickedC = 1;
                    pickedR = 1 + Random(rows - 1);
                    break;
                case 1:
                    pickedC = columns;
                    pickedR = 1 + Random(rows - 1);
                    break;
                case 2:
                    pickedC = 1 + Random(columns - 1);
                    pickedR = 1;
                    break;
                default:
                    pickedC = 1 + Random(columns - 1);
                    pickedR = rows;
                    break;
                }
                SwapFunCell(c, r, pickedC, pickedR);
                --border;
            }
        }
    Rng::SetSeed(savedSeed);
}

// ---------------------------------------------------------------- the walk

int TCutter::CellDivisor(int c, int r, int style) const {
    // Corner (c, r) is shared by this cell and the cells to its right, below and diagonally below.
    // If any of them is fun, the divisor of 400 roughly halves the jitter. Example: a 101-pixel
    // cell at oddness 5 (f = 50) gets k = 25 with divisor 200, and 12 with 400.
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    // Fun pieces keep their template's shape: their corners move less.
    const bool fun = FunAt(c, r) != 0 || (c < columns && FunAt(c + 1, r) != 0) ||
                     (r < rows && FunAt(c, r + 1) != 0) ||
                     (c < columns && r < rows && FunAt(c + 1, r + 1) != 0);
    if (fun)
        return 400;
    switch (style) {
    case StyleClassic:
        return 210;
    case StyleBubbles:
        return 230;
    case StyleMixture:
        return 220;
    default:
        return 200;
    }
}

int TCutter::Jitter(int k, int style) const {
    // Clipping the draw at cap limits the shift toward higher coordinates. For Classic, Blip and
    // Mixture with k = 24, the most is 21 - 12 = 9.
    int cap = k;
    if (style == StyleClassic || style == StyleBlip || style == StyleMixture)
        cap = k * 7 / 8;
    else if (style == StyleBubbles)
        cap = k * 3 / 4;
    return std::min(Random(k), cap) - (k >> 1);
}

void TCutter::StoreCorner(int c, int r, int xr, int yb) {
    // Only the position and the shape numbers are copied here; DrawEdge's measure branch records
    // each edge's style and template.
    TCorner& corner = FLattice.At(c, r);
    corner.X = static_cast<int16_t>(xr);
    corner.Y = static_cast<int16_t>(yb);
    corner.HShoulderA = FShape.HShoulderA;
    corner.HShoulderB = FShape.HShoulderB;
    corner.HKnobA = FShape.HKnobA;
    corner.HKnobB = FShape.HKnobB;
    corner.HNeck = FShape.HNeck;
    corner.VShoulderA = FShape.VShoulderA;
    corner.VShoulderB = FShape.VShoulderB;
    corner.VKnobA = FShape.VKnobA;
    corner.VKnobB = FShape.VKnobB;
    corner.VNeck = FShape.VNeck;
    corner.VDepth = FShape.VDepth;
    corner.HDepth = FShape.HDepth;
}

// The template of the edge between cell (c, r) and its neighbour: the cell's
// own, else the neighbour's seen from the other side.
int TCutter::EdgeTemplate(int c, int r, int otherC, int otherR, int& kind) const {
    // A cell's own template wins. Otherwise the neighbour's is used, with kind turned by two out
    // of four to name the side as the neighbour sees it; 0 means neither cell is fun.
    if (const int own = FunAt(c, r))
        return own;
    const int other = FunAt(otherC, otherR);
    if (other)
        kind = (kind + 2) % 4;
    return other;
}

void TCutter::DrawEdge(int style, int x1, int y1, int x2, int y2, int tmpl, int kind,
                       bool measure) {
    // The style recorded or drawn is the one ResolveMixture returns, not the one asked for.
    style = ResolveMixture(style);
    if (measure) {
        // Measure mode writes to the current cell's record. The border calls write it too, but the
        // inner-edge calls made after them overwrite it, so that order must stay.
        TCorner& corner = FLattice.At(FCellC, FCellR);
        if (kind == EdgeTop || kind == EdgeBottom) {
            corner.HStyle = static_cast<uint8_t>(style);
            corner.HTemplate = static_cast<int16_t>(tmpl);
        } else {
            corner.VStyle = static_cast<uint8_t>(style);
            corner.VTemplate = static_cast<int16_t>(tmpl);
        }
        return;
    }
    assert(FBezier);
    assert(tmpl >= 0 && tmpl <= static_cast<int>(FTemplates.size()));
    // Templates are numbered from 1; 0 draws the style's plain edge.
    const TPieceTemplate* shape = tmpl > 0 ? &FTemplates[size_t(tmpl - 1)] : nullptr;
    DrawEdgeShape(*FBezier, FShape, style, x1, y1, x2, y2, shape, kind, kind);
}

void TCutter::CutLattice(bool measure, int style) {
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    const int64_t width = FHeader.BoardWidth, height = FHeader.BoardHeight;
    // Oddness 0 to 10 gives f of 0 to 100. Corners move only when f is over 10.
    const int f = 10 * FHeader.Oddness;
    assert(columns >= 1 && rows >= 1 && (measure || FBezier));
    PlaceFunPieces();
    if (measure) {
        FLattice.Reset(columns, rows);
        FTemplateKeys.assign(size_t(columns) * size_t(rows), 0);
    }
    // The working columns: what the cell above left behind.
    std::vector<uint16_t> topX(size_t(columns + 1), 0), topY(size_t(columns + 1), 0);
    for (int r = 1; r <= rows; ++r) {
        int leftX = 0;
        for (int c = 1; c <= columns; ++c) {
            if (r == 1)
                topY[c] = 0;
            const int ty = topY[c];
            const int d = CellDivisor(c, r, style);

            int yb = static_cast<int>(height * r / rows);
            // k comes from the nominal bottom, before the last row is pinned to the last pixel
            // row.
            int k = (yb - ty + 1) * f / d;
            if (r == rows)
                yb = static_cast<int>(height - 1);
            else if (f > 10)
                yb += Jitter(k, style);
            const int lr = yb - ty + 1;

            int xr = static_cast<int>(width * c / columns);
            // The last column is pinned to the last pixel column.
            if (c == columns) {
                xr = static_cast<int>(width - 1);
                if (r == 1)
                    topX[c] = static_cast<uint16_t>(xr);
            } else if (f > 10) {
                k = (xr - leftX + 1) * f / d;
                // In the first row, the top border's corner gets its own draw before xr's. Every
                // Jitter call moves every later draw, so the count and order of calls per cell
                // must stay.
                if (r == 1)
                    topX[c] = static_cast<uint16_t>(xr + Jitter(k, style));
                xr += Jitter(k, style);
            } else if (r == 1) {
                topX[c] = static_cast<uint16_t>(xr);
            }
            // lb and lr include both end pixels. For example, a left x of 0 and xr of 100 give
            // 101.
            const int lb = xr - leftX + 1;

            CellShapeValues(FShape, lb, lr, f, d, style, c == columns, r == rows, FunAt(c, r) != 0);
            FCellC = c;
            FCellR = r;
            if (measure) {
                StoreCorner(c, r, xr, yb);
                if (r == 1)
                    FLattice.At(c, 0).X = static_cast<int16_t>(topX[c]);
                if (c == 1)
                    FLattice.At(0, r).Y = static_cast<int16_t>(yb);
            } else {
                // Colours 16 to 31 repeat in a 4x4 pattern, so neighbouring cells differ. For
                // example, r = 1 and c = 2 give 22.
                FBezier->SetColour(static_cast<uint8_t>(16 + 4 * (r % 4) + c % 4));
            }

            if (r == 1)
                DrawEdge(BorderStyle, topX[c - 1], 0, topX[c], 0, 0, EdgeTop, measure);
            if (r == rows)
                DrawEdge(BorderStyle, leftX, yb, xr, yb, 0, EdgeBottom, measure);
            if (c == 1)
                DrawEdge(BorderStyle, 0, ty, 0, yb, 0, EdgeLeft, measure);
            if (c == columns)
                DrawEdge(BorderStyle, xr, ty, xr, yb, 0, EdgeRight, measure);

            // The bottom edge starts at the previous cell's bottom-right corner, which topY[c - 1]
            // holds from this row, or at the left border for the first column.
            const int bottomLeftY = c == 1 ? yb : topY[c - 1];
            if (r < rows) {
                int kind = EdgeBottom;
                const int tmpl = EdgeTemplate(c, r, c, r + 1, kind);
                DrawEdge(style, leftX, bottomLeftY, xr, yb, tmpl, kind, measure);
            }
            if (c < columns) {
                int kind = EdgeRight;
                const int tmpl = EdgeTemplate(c, r, c + 1, r, kind);
                // The right edge runs from the top-right corner left by the row above, or by the
                // first row's separate top draw, to the new corner.
                DrawEdge(style, topX[c], ty, xr, yb, tmpl, kind, measure);
            }

            const size_t piece = size_t(r - 1) * size_t(columns) + size_t(c - 1);
            if (measure)
                FTemplateKeys[piece] = FunAt(c, r);
            else
                FCentres[piece] = {leftX + (lb >> 1), ty + (lr >> 1)};

            leftX = xr;
            // Updated only after both edges are drawn, because the right edge still needs the old
            // top corner.
            topX[c] = static_cast<uint16_t>(xr);
            topY[c] = static_cast<uint16_t>(yb);
            if (!measure)
                ShowProgress((r - 1) * columns + c, FHeader.PieceCount);
        }
    }
}

int32_t TCutter::DrawV1(int32_t n) {
    // The hook, when set, replaces Random for every draw of the version-one walk.
    return RandomSource ? RandomSource(n) : Random(n);
}

void TCutter::CellShapeValuesV1(int lb, int f, int hr, int qr, int lr) {
    auto draw = [this](int32_t n) { return DrawV1(n); };
    // Depths and necks are set from the cell's width and row height. Example: lb = 101 and f = 50
    // give HNeck 33, VDepth 25 and a spread of e = 12.
    FShape.HNeck = static_cast<int16_t>(lb / 3);
    FShape.VDepth = static_cast<int16_t>(lb >> 2);
    int e = f * (lb >> 1) / 200;
    ShoulderDraws(FShape.HShoulderA, FShape.HKnobA, FShape.HShoulderB, FShape.HKnobB, lb >> 1,
                  lb >> 2, e, lb, draw);
    e = f * hr / 200;
    ShoulderDraws(FShape.VShoulderA, FShape.VKnobA, FShape.VShoulderB, FShape.VKnobB, hr, qr, e, lr,
                  draw);
    if (f > 0) {
        // These two sign draws follow the four shoulder draws in fixed order.
        if (DrawV1(2) == 0)
            FShape.VDepth = static_cast<int16_t>(-FShape.VDepth);
        // HDepth is the row's value: each negation flips what the previous
        // cell left.
        if (DrawV1(4) != 0)
            FShape.HDepth = static_cast<int16_t>(-FShape.HDepth);
    }
}

void TCutter::CutLatticeV1() {
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    const int64_t width = FHeader.BoardWidth, height = FHeader.BoardHeight;
    const int f = 10 * FHeader.Oddness;
    assert(columns >= 1 && rows >= 1 && FBezier);
    // No fun pieces in these versions.
    FFunRows = rows;
    FFun.assign(size_t(columns + 1) * size_t(rows + 1), 0);
    std::vector<uint16_t> topX(size_t(columns + 1), 0);
    // All cells of a row share one bottom y, so the corner rows stay straight and the top is a
    // single value.
    int ty = 0;
    for (int r = 1; r <= rows; ++r) {
        int yb = static_cast<int>(height * r / rows);
        // Unlike the x draws, this spread is a third of the row height whatever the oddness.
        int k = (yb - ty + 1) / 3;
        if (r == rows)
            yb = static_cast<int>(height - 1);
        else if (f > 10)
            yb += DrawV1(k) - (k >> 1);
        const int lr = yb - ty + 1;
        FShape.VNeck = static_cast<int16_t>(lr / 3);
        // HDepth is reset to positive at each row start, and each cell may then flip it.
        FShape.HDepth = static_cast<int16_t>(lr >> 2);
        const int hr = lr >> 1, qr = lr >> 2;

        int leftX = 0;
        for (int c = 1; c <= columns; ++c) {
            int xr = static_cast<int>(width * c / columns);
            if (c == columns)
                xr = static_cast<int>(width - 1);
            else if (f > 10) {
                k = (xr - leftX + 1) * f / 200;
                xr += DrawV1(k) - (k >> 1);
            }
            const int lb = xr - leftX + 1;
            CellShapeValuesV1(lb, f, hr, qr, lr);

            FBezier->SetColour(static_cast<uint8_t>(16 + 4 * (r % 4) + c % 4));
            if (r == 1)
                FBezier->Line(leftX + 1, ty, xr, ty);
            if (r == rows)
                FBezier->Line(leftX, yb, xr, yb);
            if (c == 1)
                FBezier->Line(leftX, ty, leftX, yb);
            if (c == columns)
                FBezier->Line(xr, ty, xr, yb);

            // In the first row topX[c] is set before the right edge is drawn, so that edge starts
            // straight above its corner.
            if (r == 1)
                topX[c] = static_cast<uint16_t>(xr);
            if (r < rows)
                DrawClassicEdgeV1(*FBezier, FShape, true, leftX + 1, yb, xr, yb);
            if (c < columns)
                DrawClassicEdgeV1(*FBezier, FShape, false, topX[c], ty, xr, yb);

            FCentres[size_t(r - 1) * size_t(columns) + size_t(c - 1)] = {leftX + (lb >> 1),
                                                                         ty + hr};
            leftX = xr;
            topX[c] = static_cast<uint16_t>(xr);
            ShowProgress((r - 1) * columns + c, FHeader.PieceCount);
        }
        ty = yb;
    }
}

// ---------------------------------------------------------------- products

void TCutter::FillPinholes() {
    const int w = FPreviewWidth, h = FPreviewHeight;
    uint8_t* map = FPreview.data();
    // Only interior pixels are tested, and only a zero with all four neighbours set takes its left
    // neighbour's value. A run of two or more zeros stays, and maps under 3 pixels on a side are
    // untouched.
    for (int y = 1; y <= h - 2; ++y) {
        uint8_t* row = map + size_t(y) * size_t(w);
        const uint8_t* above = row - w;
        const uint8_t* below = row + w;
        for (int x = 1; x <= w - 2; ++x)
            if (row[x] == 0 && row[x - 1] && row[x + 1] && above[x] && below[x])
                row[x] = row[x - 1];
    }
}

void TCutter::ShowProgress(int done, int total) {
    // A set hook replaces the platform progress display.
    if (Hooks.Progress)
        Hooks.Progress(done, total, "Generating: ");
    else
        ::Progress(done, total, "Generating: ");
}

void TCutter::EndProgress() {
    if (Hooks.EndProgress)
        Hooks.EndProgress();
    else
        ::EndProgress();
}

bool TCutter::BuildPreviewMap(int style, bool playing) {
    // The version-one walk is used only while playing a header of versions 1 to 4.
    return BuildPreview(style, playing && FHeader.Version >= 1 && FHeader.Version <= 4);
}

bool TCutter::BuildVersionOnePreview() {
    return BuildPreview(FHeader.Style, true);
}

bool TCutter::BuildPreview(int style, bool versionOne) {
    FError = CheckCutSettings(FHeader, style, versionOne);
    if (!FError.empty())
        return false;
    // Masks built before no longer count; only a full BuildMasks sets the flag again.
    FMasksValid = false;
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    if (Hooks.Caption) {
        char caption[128];
        std::snprintf(caption, sizeof caption, "%d pieces %dx%d (%dx%d)", FHeader.PieceCount,
                      columns, rows, FHeader.BoardWidth, FHeader.BoardHeight);
        Hooks.Caption(caption);
    }
    FPreviewWidth = FHeader.BoardWidth;
    FPreviewHeight = FHeader.BoardHeight;
    FPreview.assign(size_t(FPreviewWidth) * size_t(FPreviewHeight), 0);
    FCentres.assign(size_t(columns) * size_t(rows), {});
    auto bezier = std::make_unique<TBezier>();
    // With columns as the divisor, StepsFor gives the curve segments. For example, 800 pixels over
    // 8 columns give 800 / 8 / 2 = 50, clamped to 20.
    bezier->Init(TBezier::ModeBuffer, FPreviewWidth, FPreviewHeight, columns, FPreview.data(),
                 nullptr, CurveRule);
    // The raw pointer lives only for the walk and is cleared before the TBezier it points to is
    // destroyed.
    FBezier = bezier.get();
    if (versionOne)
        CutLatticeV1();
    else
        CutLattice(false, style);
    FBezier = nullptr;
    FillPinholes();
    EndProgress();
    return true;
}

bool TCutter::BuildMasks(const std::vector<int>& pieces, bool full, int outlinesIndex, int style,
                         const TPieceOutlineFn& onPiece, const TPackMasksFn& onPack) {
    FError = CheckCutSettings(FHeader, style, false);
    if (!FError.empty())
        return false;
    const int columns = FHeader.Columns, rows = FHeader.Rows;
    const int width = FHeader.BoardWidth, height = FHeader.BoardHeight;

    TMaskWork work;
    work.Full = full;
    // Work areas span three cells. Buffer4 does so at four times the scale, matching the
    // quadrupled board below.
    work.SmallWidth = 3 * width / columns;
    work.SmallHeight = 3 * height / rows;
    work.Small1.assign(size_t(work.SmallWidth) * size_t(work.SmallHeight), 0);
    work.Small2.assign(work.Small1.size(), 0);
    work.Width4 = 4 * width * 3 / columns;
    work.Height4 = 4 * height * 3 / rows;
    work.Buffer4.assign(size_t(work.Width4) * size_t(work.Height4), 0);

    // Bevel about 4 / 13 of a cell width at the mask scale, kept within 4 to 12. For example, 800
    // pixels over 8 columns give 30, clamped to 12; foil lowers it to 4 and paper to 6.
    work.BevelWidth = std::clamp(4 * width / (13 * columns), 4, 12);
    if (outlinesIndex == OutlinesNone)
        work.BevelWidth = 1;
    else if (outlinesIndex == OutlinesFoil)
        work.BevelWidth = std::min(work.BevelWidth, 4);
    else if (outlinesIndex == OutlinesPaper)
        work.BevelWidth = std::min(work.BevelWidth, 6);
    // Example: 800 pixels over 8 columns give 3200 / 480 = 6.
    work.SideBand = std::clamp(4 * width / (60 * columns), 1, 20);

    TBoardSizeGuard restore(FHeader);
    // The walk reads the board size from the header, so the lattice comes out at four times the
    // scale; the guard restores it.
    FHeader.BoardWidth = static_cast<uint16_t>(4 * width);
    FHeader.BoardHeight = static_cast<uint16_t>(4 * height);

    auto bezier = std::make_unique<TBezier>();
    bezier->Init(TBezier::ModePoints, work.Width4, work.Height4, 3, work.Buffer4.data(), nullptr);
    bezier->SetColour(32);

    if (full) {
        // A full build starts the largest mask size from zero.
        work.MaxMaskWidth = 0;
        work.MaxMaskHeight = 0;
    }
    CutLattice(true, style);

    const bool wholeList = pieces.size() == size_t(FHeader.PieceCount);
    TPointList sides[4];
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int piece = pieces[i];
        assert(piece >= 0 && piece < columns * rows);
        // Piece numbers are row-major from 0, and lattice cells from 1.
        BuildOutline(*bezier, FLattice, piece % columns + 1, piece / columns + 1, FTemplates,
                     sides);
        if (onPiece)
            onPiece(piece, sides, work);
        // Progress is shown only when the list holds as many entries as the jigsaw has pieces.
        if (wholeList)
            ShowProgress(static_cast<int>(i + 1), static_cast<int>(pieces.size()));
    }
    if (full) {
        if (onPack)
            onPack(work);
        // Only a full build marks the masks as valid.
        FMasksValid = true;
    }
    if (wholeList)
        EndProgress();
    return true;
}

// ---------------------------------------------------------------- showing

void DrawPreviewLines(const uint8_t* map, int width, int height, uint8_t* bgra, int stride) {
    // Pixels are 4 bytes, and stride is in bytes; the fourth byte is not written.
    auto paint = [&](int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
        uint8_t* pixel = bgra + size_t(y) * size_t(stride) + size_t(x) * 4;
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    };
    auto yellow = [&](int x, int y) { paint(x, y, 255, 255, 0); };
    auto brown = [&](int x, int y) { paint(x, y, 120, 80, 20); };
    // Each set pixel turns yellow and casts brown on its right neighbour, or on its left one at
    // the last column. Top- and bottom-row pixels also shade the row inside. Later paints
    // overwrite earlier ones, so a brown neighbour that is itself set becomes yellow.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (map[size_t(y) * size_t(width) + size_t(x)] == 0)
                continue;
            yellow(x, y);
            if (x + 1 < width)
                brown(x + 1, y);
            else if (y != height - 1 && x > 0)
                brown(x - 1, y);
            if (x >= 1 && x <= width - 2) {
                if (y == 0 && height > 1)
                    brown(x, y + 1);
                else if (y == height - 1 && y > 0)
                    brown(x, y - 1);
            }
        }
}
