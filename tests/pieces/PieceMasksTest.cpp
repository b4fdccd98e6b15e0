#include "game/pieces/PieceMasks.h"

#include "game/base/Random.h"
#include "game/pieces/EdgeShapes.h"
#include "game/platform/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TJigsawHeader MakeHeader(int width, int height, int columns, int rows, int style, int oddness,
                         int seed = 4321) {
    TJigsawHeader header;
    header.PictureWidth = header.BoardWidth = uint16_t(width);
    header.PictureHeight = header.BoardHeight = uint16_t(height);
    header.Columns = uint16_t(columns);
    header.Rows = uint16_t(rows);
    header.PieceCount = uint16_t(columns * rows);
    header.Style = style;
    header.Oddness = uint16_t(oddness);
    header.Seed = seed;
    return header;
}

// A map back out of a run-length stream, read independently of TSprite.
Bytes Decode(const Bytes& stream, int width, int height) {
    Bytes map(size_t(width * height), 0);
    size_t p = 0;
    auto le32 = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(stream.at(p++)) << (8 * i);
        return v;
    };
    for (int y = 0; y < height; ++y) {
        const size_t start = p;
        const uint32_t length = le32();
        int x = 0;
        while (x < width) {
            const uint32_t run = le32();
            const int n = int(run & 0xFFFF);
            if (run >> 16 == 2)
                for (int i = 0; i < n; ++i)
                    map[size_t(y * width + x + i)] = stream.at(p++);
            x += n;
        }
        EXPECT_EQ(x, width);
        EXPECT_EQ(p - start, length);
    }
    EXPECT_EQ(p, stream.size());
    return map;
}

// Bit (x, y) of a 1-bit image of `rowBytes` bytes per row is 0 (a piece pixel).
bool BitClear(const Bytes& bits, int rowBytes, int x, int y) {
    return !(bits.at(size_t(y * rowBytes + x / 8)) & (0x80 >> (x & 7)));
}

// The four sides of a knob-less rectangle, as BuildOutline orders them.
void Rectangle(TPointList (&sides)[4], int left, int top, int right, int bottom) {
    for (TPointList& s : sides)
        s.Clear();
    sides[EdgeTop].Add(left, top);
    sides[EdgeTop].Add(right, top);
    sides[EdgeRight].Add(right, top);
    sides[EdgeRight].Add(right, bottom);
    sides[EdgeBottom].Add(left, bottom);
    sides[EdgeBottom].Add(right, bottom);
    sides[EdgeLeft].Add(left, top);
    sides[EdgeLeft].Add(left, bottom);
}

TMaskWork Work(int width4, int height4, int bevel) {
    TMaskWork work;
    work.Width4 = width4;
    work.Height4 = height4;
    work.Buffer4.assign(size_t(width4 * height4), 0);
    work.BevelWidth = bevel;
    work.SideBand = 1;
    work.Full = true;
    return work;
}

struct TRasterised {
    TPieceMask Mask;
    TFormPiece Record;
    Bytes Shade, Coverage;
};

TRasterised Rasterise(const TPointList (&sides)[4], int rotation, int bevel = 4) {
    TJigsawHeader header = MakeHeader(64, 64, 1, 1, StyleSquares, 0);
    const TPieceTemplates none;
    TPieceMasks masks(header, none);
    TMaskWork work = Work(256, 256, bevel);
    TRasterised out;
    masks.RasterisePiece(0, rotation, sides, work, out.Record);
    out.Mask = masks.Mask(0);
    out.Shade = Decode(out.Record.OutlineRuns, out.Record.Width, out.Record.Height);
    out.Coverage = Decode(out.Record.EdgeRuns, out.Record.Width, out.Record.Height);
    EXPECT_TRUE(std::all_of(work.Buffer4.begin(), work.Buffer4.end(), [](uint8_t b) {
        return b == 0;
    })) << "the work buffer is left clean for the next piece";
    return out;
}

struct TBuilt {
    TJigsawHeader Header;
    std::vector<TFormPiece> Pieces;
    Bytes Atlas;
    bool Ok = false;
    std::string Error;
    int Bevel = 0, SideBand = 0;
};

TBuilt Build(const TJigsawHeader& header, int outlines = OutlinesPaper,
             const TPieceTemplates& templates = {}) {
    TBuilt built;
    built.Header = header;
    built.Pieces.resize(header.PieceCount);
    TPieceMasks masks(built.Header, templates);
    built.Ok = masks.BuildAll(built.Pieces, outlines, header.Style);
    built.Error = masks.Error();
    built.Atlas = masks.Atlas();
    built.Bevel = masks.BevelWidth();
    built.SideBand = masks.SideBand();
    return built;
}

// Piece i covers board pixel (x, y) in the board's mask atlas.
bool AtlasCovers(const TBuilt& b, int i, int x, int y) {
    const TFormPiece& p = b.Pieces[size_t(i)];
    const int mx = x - p.HomeLeft, my = y - p.HomeTop;
    if (mx < 0 || my < 0 || mx >= p.Width || my >= p.Height)
        return false;
    const int cx = (i % b.Header.Columns) * b.Header.CellWidth;
    const int cy = (i / b.Header.Columns) * b.Header.CellHeight;
    return BitClear(b.Atlas, b.Header.MaskWidth / 8, cx + mx, cy + my);
}

// Board pixels that a 4x cut line passes through: every piece's outline
// drawn at 4x into one picture-sized buffer.
std::vector<bool> CutLinePixels(TJigsawHeader header, const TPieceTemplates& templates = {}) {
    const int w4 = 4 * header.BoardWidth, h4 = 4 * header.BoardHeight;
    Bytes lines(size_t(w4 * h4), 0);
    TBezier bezier;
    bezier.Init(TBezier::ModeBuffer, w4, h4, 3, lines.data(), nullptr);
    bezier.SetColour(1);
    std::vector<int> all(header.PieceCount);
    for (int i = 0; i < header.PieceCount; ++i)
        all[size_t(i)] = i;
    TCutter cutter(header, templates);
    Rng::SetSeed(uint32_t(header.Seed));
    EXPECT_TRUE(cutter.BuildMasks(
        all, true, OutlinesPaper, header.Style, [&](int, const TPointList(&sides)[4], TMaskWork&) {
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i + 1 < sides[k].Count; ++i)
                    bezier.Line(sides[k].Points[i].X, sides[k].Points[i].Y,
                                sides[k].Points[i + 1].X, sides[k].Points[i + 1].Y);
        }));
    std::vector<bool> on(size_t(header.BoardWidth * header.BoardHeight), false);
    for (int y = 0; y < h4; ++y)
        for (int x = 0; x < w4; ++x)
            if (lines[size_t(y * w4 + x)])
                on[size_t((y / 4) * header.BoardWidth + x / 4)] = true;
    return on;
}

TFileAtlas FileAtlas(TJigsawHeader& header, bool& ok, std::string* error = nullptr,
                     const TPieceTemplates& templates = {}) {
    TPieceMasks masks(header, templates);
    TFileAtlas atlas;
    ok = masks.BuildFileAtlas(header.Style, false, atlas);
    if (error)
        *error = masks.Error();
    return atlas;
}

bool FileAtlasCovers(const TFileAtlas& a, int columns, int plane, int i, int x, int y) {
    const TPieceHome& home = a.Homes[size_t(i)];
    const int mx = x - home.HomeLeft, my = y - home.HomeTop;
    if (mx < 0 || my < 0 || mx >= a.CellWidth || my >= a.CellHeight)
        return false;
    const int cx = (i % columns) * a.CellWidth;
    const int cy = (i / columns) * a.CellHeight + plane * a.MaskHeight;
    return BitClear(a.Mask, a.MaskWidth / 8, cx + mx, cy + my);
}

class TRecordingProgress : public TProgressSink {
  public:
    void ProgressStarted(const std::string& caption) override { Captions.push_back(caption); }
    void ProgressChanged(int percent) override { Last = percent; }
    void ProgressHidden() override { Last = 100; }
    void ProgressCaptionCleared() override {}
    std::vector<std::string> Captions;
    int Last = -1;
};

} // namespace

// ---------------------------------------------------------------- bevel stroke

TEST(BevelStroke, LightComesFromTheTopLeft) {
    struct {
        int dx, dy, kind, value;
    } const cases[] = {
        {40, 0, EdgeTop, 32 + 21},            // top, left to right: lighter
        {0, 40, EdgeRight, 64 + 32 - 21},     // right, top to bottom: darker
        {40, 0, EdgeBottom, 128 + 32 - 21},   // bottom, left to right: darker
        {0, 40, EdgeLeft, 192 + 32 + 21},     // left, top to bottom: lighter
        {10, -10, EdgeTop, 32 + 30},          // facing the light: lightest
        {10, 10, EdgeTop, 32},                // facing top right: neutral
        {10, -10, EdgeBottom, 128 + 32 - 30}, // facing away: darkest
        {-10, 10, EdgeBottom, 128 + 32 + 30}, // bottom runs the other way round
        {0, 0, EdgeTop, 32},                  // no length: flat
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBezier::BevelValue(c.dx, c.dy, c.kind), c.value)
            << c.dx << "," << c.dy << " kind " << c.kind;
}

TEST(BevelStroke, BandLiesOnTheInnerSideAndIsWidthPixelsWide) {
    // A filled square 10..29 in a 40 x 40 buffer; each side's stroke recolours
    // a band `width` deep inside it and nothing outside.
    struct {
        int kind, x0, y0, x1, y1;
    } const sides[] = {
        {EdgeTop, 10, 10, 29, 10},
        {EdgeRight, 29, 10, 29, 29},
        {EdgeBottom, 10, 29, 29, 29},
        {EdgeLeft, 10, 10, 10, 29},
    };
    for (const int width : {1, 4, 12})
        for (const auto& s : sides) {
            Bytes buffer(40 * 40, 0);
            for (int y = 10; y < 30; ++y)
                for (int x = 10; x < 30; ++x)
                    buffer[size_t(y * 40 + x)] = 32;
            TBezier bezier;
            bezier.Init(TBezier::ModeBuffer, 40, 40, 3, buffer.data(), nullptr);
            bezier.ThickLine(s.x0, s.y0, s.x1, s.y1, s.kind, width);
            const uint8_t value = TBezier::BevelValue(s.x1 - s.x0, s.y1 - s.y0, s.kind);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
                    const int depth = s.kind == EdgeTop      ? y - 10
                                      : s.kind == EdgeRight  ? 29 - x
                                      : s.kind == EdgeBottom ? 29 - y
                                                             : x - 10;
                    const uint8_t expected = !inside ? 0 : depth < width ? value : 32;
                    ASSERT_EQ(buffer[size_t(y * 40 + x)], expected)
                        << "kind " << s.kind << " width " << width << " at " << x << "," << y;
                }
        }
}

TEST(BevelStroke, SlantedBandStaysOnTheInnerSideAboutWidthDeep) {
    // Everything filled; a top-side segment rising to the right. Its inner
    // side is below the line. Every recoloured pixel lies there within the
    // width (plus rounding), and the band is about length x width pixels.
    for (const int width : {4, 12}) {
        Bytes buffer(64 * 64, 32);
        TBezier bezier;
        bezier.Init(TBezier::ModeBuffer, 64, 64, 3, buffer.data(), nullptr);
        bezier.ThickLine(10, 40, 50, 20, EdgeTop, width);
        const double length = std::sqrt(40.0 * 40.0 + 20.0 * 20.0);
        int count = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (buffer[size_t(y * 64 + x)] == 32)
                    continue;
                ++count;
                // Signed distance below the line through (10, 40) and (50, 20).
                const double d = (20.0 * (x - 10) + 40.0 * (y - 40)) / length;
                EXPECT_GE(d, -1.0) << x << "," << y;
                EXPECT_LE(d, width + 1.0) << x << "," << y;
            }
        EXPECT_NEAR(count, length * width, length * width * 0.2) << width;
    }
}

TEST(BevelStroke, WritesNothingOutsideTheBuffer) {
    Bytes memory(20 * 20 + 2 * 400, 0xEE);
    uint8_t* buffer = memory.data() + 400;
    std::fill(buffer, buffer + 400, 32);
    TBezier bezier;
    bezier.Init(TBezier::ModeBuffer, 20, 20, 3, buffer, nullptr);
    bezier.ThickLine(-30, -5, 50, 25, EdgeTop, 12);
    bezier.ThickLine(5, -100, 5, 100, EdgeLeft, 12);
    bezier.ThickLine(19, 0, 19, 19, EdgeRight, 12);
    EXPECT_TRUE(
        std::all_of(memory.begin(), memory.begin() + 400, [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(std::all_of(memory.end() - 400, memory.end(), [](uint8_t b) { return b == 0xEE; }));
}

// ---------------------------------------------------------------- one piece

TEST(RasterisePiece, ReducesBlocksIntoMaskShadeAndCoverage) {
    // Rectangle 5..46 x 6..30 at 4x: pixels 1..11 x 1..7. Column 1 holds
    // sub-pixels 5..7 (3 of 4 columns), column 11 sub-pixels 44..46.
    TPointList sides[4];
    Rectangle(sides, 5, 6, 46, 30);
    const TRasterised r = Rasterise(sides, 0);
    EXPECT_EQ(r.Record.HomeLeft, 1);
    EXPECT_EQ(r.Record.HomeTop, 1);
    EXPECT_EQ(r.Record.Width, 11);
    EXPECT_EQ(r.Record.Height, 7);
    const int w = 11;
    auto shade = [&](int x, int y) { return r.Shade[size_t(y * w + x)]; };
    auto coverage = [&](int x, int y) { return r.Coverage[size_t(y * w + x)]; };
    // Inside: full coverage is 0, not 16, and flat shade is 0.
    EXPECT_EQ(coverage(5, 3), 0);
    EXPECT_EQ(shade(5, 3), 0);
    EXPECT_TRUE(r.Mask.Covers(5, 3));
    // Top row: sub-pixel rows 6, 7 of 4..7 lie in the piece, all in the band.
    EXPECT_EQ(coverage(5, 0), 8);
    EXPECT_EQ(shade(5, 0), 53);
    // Bottom row: rows 28..30 of 28..31; the 4-deep bottom band covers them.
    EXPECT_EQ(coverage(5, 6), 128 | 12);
    EXPECT_EQ(shade(5, 6), 128 | 11);
    // Top-left corner: 3 x 2 sub-pixels; the left stroke came last.
    EXPECT_EQ(coverage(0, 0), 192 | 6);
    EXPECT_EQ(shade(0, 0), 192 | 53);
    // Bottom-right corner: sub-pixels 44..46 x 28..30.
    EXPECT_EQ(coverage(10, 6), 128 | 9);
    EXPECT_TRUE(r.Mask.Covers(10, 6));
    ASSERT_EQ(r.Mask.BytesPerRow(), 2);
    EXPECT_FALSE(BitClear(r.Mask.Bits, 2, 11, 0)); // padding bits stay 1
    EXPECT_FALSE(BitClear(r.Mask.Bits, 2, 15, 6));
}

TEST(RasterisePiece, OneCoveredSubPixelGivesCoverageOneAndAClearedMaskBit) {
    // Right side at x = 44 and bottom at y = 28: the bottom-right pixel of the
    // piece holds only the corner sub-pixel (44, 28).
    TPointList sides[4];
    Rectangle(sides, 8, 8, 44, 28);
    const TRasterised r = Rasterise(sides, 0);
    ASSERT_EQ(r.Record.Width, 10);
    ASSERT_EQ(r.Record.Height, 6);
    EXPECT_EQ(r.Coverage[size_t(5 * 10 + 9)] & 63, 1);
    EXPECT_TRUE(r.Mask.Covers(9, 5));
    EXPECT_EQ(r.Coverage[size_t(5 * 10 + 8)] & 63, 4);
    EXPECT_EQ(r.Coverage[size_t(4 * 10 + 9)] & 63, 4);
}

TEST(RasterisePiece, TurnedKnoblessPieceIsTheMaskTurned) {
    // An off-block rectangle: every quarter turn gives the unturned mask and
    // coverage counts turned, with the home corner kept and the size swapped.
    TPointList sides[4];
    Rectangle(sides, 5, 6, 46, 30);
    const TRasterised base = Rasterise(sides, 0);
    const int w0 = base.Record.Width, h0 = base.Record.Height;
    for (int q = 1; q <= 3; ++q) {
        const TRasterised turned = Rasterise(sides, q);
        const int w = turned.Record.Width, h = turned.Record.Height;
        EXPECT_EQ(turned.Record.HomeLeft, base.Record.HomeLeft) << q;
        EXPECT_EQ(turned.Record.HomeTop, base.Record.HomeTop) << q;
        ASSERT_EQ(w, q == 2 ? w0 : h0) << q;
        ASSERT_EQ(h, q == 2 ? h0 : w0) << q;
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) {
                // Clockwise: (x, y) goes to (h0 - 1 - y, x) for one turn.
                const int tx = q == 1 ? h0 - 1 - y : q == 2 ? w0 - 1 - x : y;
                const int ty = q == 1 ? x : q == 2 ? h0 - 1 - y : w0 - 1 - x;
                EXPECT_EQ(turned.Mask.Covers(tx, ty), base.Mask.Covers(x, y))
                    << "q " << q << " at " << x << "," << y;
                EXPECT_EQ(turned.Coverage[size_t(ty * w + tx)] & 63,
                          base.Coverage[size_t(y * w0 + x)] & 63)
                    << "q " << q << " at " << x << "," << y;
            }
        // The light still comes from the top left of the turned piece.
        EXPECT_EQ(turned.Shade[size_t(w / 2)] & 63, 53) << q;
    }
}

// ---------------------------------------------------------------- whole cuts

TEST(PieceMasks, ThreeByTwoStraightCutIsWhatTheLatticeSays) {
    // 30 x 20, squares, oddness 0: at 4x the cut lines lie at x = 40, 80 and
    // y = 40, with the borders at 0, 119 and 79. Both neighbours own a line's
    // sub-pixels, so the pixels 10 (x) and 10 (y) belong to two pieces.
    const TBuilt b = Build(MakeHeader(30, 20, 3, 2, StyleSquares, 0));
    ASSERT_TRUE(b.Ok) << b.Error;
    struct {
        int left, top, width, height;
    } const homes[] = {{0, 0, 11, 11},  {10, 0, 11, 11},  {20, 0, 10, 11},
                       {0, 10, 11, 10}, {10, 10, 11, 10}, {20, 10, 10, 10}};
    for (int i = 0; i < 6; ++i) {
        const TFormPiece& p = b.Pieces[size_t(i)];
        EXPECT_EQ(p.HomeLeft, homes[i].left) << i;
        EXPECT_EQ(p.HomeTop, homes[i].top) << i;
        EXPECT_EQ(p.Width, homes[i].width) << i;
        EXPECT_EQ(p.Height, homes[i].height) << i;
        EXPECT_EQ(p.CellLeft, (i % 3) * 16) << i;
        EXPECT_EQ(p.CellTop, (i / 3) * 11) << i;
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x)
                EXPECT_TRUE(AtlasCovers(b, i, p.HomeLeft + x, p.HomeTop + y)) << i;
    }
    // Largest 11: cells 16 x 11; 48 pixels wide; 2 rows of cells plus one
    // side-band row (4 x 30 div 180 = 0, at least 1).
    EXPECT_EQ(b.Header.CellWidth, 16);
    EXPECT_EQ(b.Header.CellHeight, 11);
    EXPECT_EQ(b.Header.MaskWidth, 48);
    EXPECT_EQ(b.Header.MaskHeight, 22);
    EXPECT_EQ(b.SideBand, 1);
    EXPECT_EQ(b.Header.MaskSize, 6 * 23);
    ASSERT_EQ(b.Atlas.size(), size_t(6 * 23));
    // Outside the masks everything stays 1, the side-band rows too.
    EXPECT_FALSE(BitClear(b.Atlas, 6, 11, 0));
    EXPECT_FALSE(BitClear(b.Atlas, 6, 0, 22));
    // Bevel: 4 x 30 div 39 = 3, at least 4 sub-pixels: one pixel of band.
    EXPECT_EQ(b.Bevel, 4);

    const TFormPiece& p0 = b.Pieces[0];
    const Bytes coverage = Decode(p0.EdgeRuns, 11, 11);
    const Bytes shade = Decode(p0.OutlineRuns, 11, 11);
    EXPECT_EQ(coverage[5 * 11 + 10], 64 | 4);   // column 10: the line's sub-pixel column
    EXPECT_EQ(coverage[10 * 11 + 10], 128 | 1); // the corner sub-pixel alone
    EXPECT_EQ(coverage[5 * 11 + 5], 0);
    EXPECT_EQ(shade[0 * 11 + 5], 53);       // top band
    EXPECT_EQ(shade[1 * 11 + 5], 0);        // flat
    EXPECT_EQ(shade[5 * 11 + 0], 192 | 53); // left band
    // Column 9 holds sub-pixels 36..39; the right band is 37..40: 12 of 16
    // at 11 and 4 flat: (132 + 128) div 16 = 16.
    EXPECT_EQ(shade[5 * 11 + 9], 64 | 16);
}

TEST(PieceMasks, BevelWidthFollowsTheOutlinesChoice) {
    // The top band of the first piece, pixel rows 0..3: a fully lit pixel is
    // 53, one lit sub-pixel row of four gives (53 + 3 x 32) div 4 = 37.
    struct {
        int width, height, outlines, bevel;
        std::vector<int> rows;
    } const cases[] = {
        {30, 20, OutlinesNone, 1, {37, 0, 0, 0}},      {30, 20, OutlinesCard, 4, {53, 0, 0, 0}},
        {240, 160, OutlinesFoil, 4, {53, 0, 0, 0}},    {240, 160, OutlinesPaper, 6, {53, 42, 0, 0}},
        {240, 160, OutlinesCard, 12, {53, 53, 53, 0}}, // 80-pixel cells: 24, at most 12
        {240, 160, OutlinesWood, 12, {53, 53, 53, 0}},
    };
    for (const auto& c : cases) {
        const TBuilt b = Build(MakeHeader(c.width, c.height, 3, 2, StyleSquares, 0), c.outlines);
        ASSERT_TRUE(b.Ok) << b.Error;
        EXPECT_EQ(b.Bevel, c.bevel) << c.width << " outlines " << c.outlines;
        const TFormPiece& p = b.Pieces[0];
        const Bytes shade = Decode(p.OutlineRuns, p.Width, p.Height);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(shade[size_t(y * p.Width + p.Width / 2)], c.rows[size_t(y)])
                << c.width << " outlines " << c.outlines << " row " << y;
    }
}

TEST(PieceMasks, EveryPixelIsCoveredAndTwiceOnlyOnACutLine) {
    // For every style at oddness 0 and 10, in the board's atlas (4x
    // rasterising) and in the file atlas's second plane (1x preview fill).
    for (int style = StyleClassic; style <= StyleMixture; ++style)
        for (const int oddness : {0, 10}) {
            SCOPED_TRACE("style " + std::to_string(style) + " oddness " + std::to_string(oddness));
            TJigsawHeader header = MakeHeader(203, 151, 5, 4, style, oddness, 97 + style);
            const TBuilt b = Build(header);
            ASSERT_TRUE(b.Ok) << b.Error;
            const std::vector<bool> onLine = CutLinePixels(header);
            bool ok = false;
            const TFileAtlas file = FileAtlas(header, ok);
            ASSERT_TRUE(ok);
            const TPieceTemplates none;
            TCutter cutter(header, none);
            Rng::SetSeed(uint32_t(header.Seed));
            ASSERT_TRUE(cutter.BuildPreviewMap(style, false));
            int uncovered = 0, doubled = 0, fileUncovered = 0, fileDoubled = 0;
            std::string firstBad;
            for (int y = 0; y < 151; ++y)
                for (int x = 0; x < 203; ++x) {
                    int count = 0, fileCount = 0;
                    for (int i = 0; i < 20; ++i) {
                        count += AtlasCovers(b, i, x, y);
                        fileCount += FileAtlasCovers(file, 5, 1, i, x, y);
                    }
                    const bool line = onLine[size_t(y * 203 + x)];
                    uncovered += count == 0;
                    doubled += count > 1 && !line;
                    fileUncovered += fileCount == 0;
                    fileDoubled += fileCount > 1 && cutter.PreviewMap()[size_t(y * 203 + x)] == 0;
                    if (firstBad.empty() && (count == 0 || (count > 1 && !line)))
                        firstBad = std::to_string(count) + " pieces at " + std::to_string(x) + "," +
                                   std::to_string(y);
                }
            EXPECT_TRUE(firstBad.empty()) << "board atlas: " << firstBad;
            EXPECT_EQ(uncovered, 0);
            EXPECT_EQ(doubled, 0);
            EXPECT_EQ(fileUncovered, 0);
            EXPECT_EQ(fileDoubled, 0);
        }
}

TEST(PieceMasks, OneColumnJigsaw) {
    // Three full-width strips: no knobs on the left or right, each piece as
    // wide as the picture; cells are square (largest extent 64).
    const TBuilt b = Build(MakeHeader(64, 150, 1, 3, StyleClassic, 5));
    ASSERT_TRUE(b.Ok) << b.Error;
    int rowsSeen = 0;
    for (int i = 0; i < 3; ++i) {
        const TFormPiece& p = b.Pieces[size_t(i)];
        EXPECT_EQ(p.HomeLeft, 0) << i;
        EXPECT_EQ(p.Width, 64) << i;
        EXPECT_EQ(p.CellLeft, 0) << i;
        rowsSeen += p.Height;
    }
    EXPECT_EQ(b.Pieces[0].HomeTop, 0);
    EXPECT_EQ(b.Pieces[2].HomeTop + b.Pieces[2].Height, 150);
    EXPECT_GT(rowsSeen, 150); // neighbours share the cut line's rows, and knobs
    const int m = std::max({64, b.Pieces[0].Height, b.Pieces[1].Height, b.Pieces[2].Height});
    EXPECT_EQ(b.Header.CellHeight, m);
    EXPECT_EQ(b.Header.CellWidth, (m + 7) / 8 * 8);
    EXPECT_EQ(b.Header.MaskWidth, (b.Header.CellWidth + 15) / 16 * 16);
    EXPECT_EQ(b.Header.MaskHeight, 3 * m);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 64; ++x) {
            int count = 0;
            for (int i = 0; i < 3; ++i)
                count += AtlasCovers(b, i, x, y);
            ASSERT_GE(count, 1) << x << "," << y;
        }
}

TEST(PieceMasks, BuildAllRestoresTheSeedAndTellsTemplateKeys) {
    TJigsawHeader header = MakeHeader(120, 90, 4, 3, StyleClassic, 5);
    Rng::SetSeed(777);
    const TBuilt b = Build(header);
    ASSERT_TRUE(b.Ok);
    EXPECT_EQ(Rng::Seed(), 777u);
    // Same seed, same pieces: opening twice reproduces every stream.
    const TBuilt again = Build(header);
    for (size_t i = 0; i < b.Pieces.size(); ++i) {
        EXPECT_EQ(b.Pieces[i].OutlineRuns, again.Pieces[i].OutlineRuns);
        EXPECT_EQ(b.Pieces[i].EdgeRuns, again.Pieces[i].EdgeRuns);
    }
    EXPECT_EQ(b.Atlas, again.Atlas);
}

TEST(PieceMasks, RebuildGivesTurnedPiecesTheirMapsAndKeepsTheRest) {
    TJigsawHeader header = MakeHeader(120, 90, 4, 3, StyleClassic, 5);
    std::vector<TFormPiece> pieces(12);
    const TPieceTemplates none;
    TPieceMasks masks(header, none);
    ASSERT_TRUE(masks.BuildAll(pieces, OutlinesPaper, StyleClassic));
    const std::vector<TFormPiece> before = pieces;
    const Bytes atlas = masks.Atlas();
    pieces[5].Rotation = 1;
    ASSERT_TRUE(masks.Rebuild(pieces, {5}, OutlinesPaper, StyleClassic));
    EXPECT_EQ(masks.Atlas(), atlas);
    EXPECT_EQ(pieces[5].HomeLeft, before[5].HomeLeft);
    EXPECT_EQ(pieces[5].Width, before[5].Width);
    // The turned maps are height x width.
    const Bytes turned = Decode(pieces[5].EdgeRuns, before[5].Height, before[5].Width);
    const Bytes plain = Decode(before[5].EdgeRuns, before[5].Width, before[5].Height);
    int differences = 0;
    for (int y = 0; y < before[5].Height; ++y)
        for (int x = 0; x < before[5].Width; ++x)
            differences += (turned[size_t(x * before[5].Height + before[5].Height - 1 - y)] & 63) !=
                           (plain[size_t(y * before[5].Width + x)] & 63);
    // Curved outlines are not drawn exactly alike when turned; nearly so.
    EXPECT_LT(differences, before[5].Width + before[5].Height);
    for (int i = 0; i < 12; ++i) {
        if (i == 5)
            continue;
        EXPECT_EQ(pieces[size_t(i)].EdgeRuns, before[size_t(i)].EdgeRuns) << i;
    }
}

TEST(PieceMasks, AtlasTooLargeForTheFileFormatIsRefused) {
    // 16 strips of 10 rows across 4096 pixels: square cells of 4096 would
    // make an atlas 65536 rows high, more than the 16-bit header fields
    // hold. No grid rule makes such strips: they are refused before any
    // atlas is sized.
    TJigsawHeader header = MakeHeader(4096, 160, 1, 16, StyleSquares, 0);
    const TBuilt b = Build(header);
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("is not cut into 1x16 pieces"), std::string::npos) << b.Error;
    EXPECT_EQ(b.Header.MaskWidth, 0);
    bool ok = true;
    std::string error;
    FileAtlas(header, ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("is not cut into 1x16 pieces"), std::string::npos) << error;
}

TEST(PieceMasks, UncuttableJigsawIsReported) {
    TJigsawHeader header = MakeHeader(30, 20, 3, 2, StyleSquares, 0);
    header.PieceCount = 5; // not 3 x 2
    const TPieceTemplates none;
    TPieceMasks masks(header, none);
    TFileAtlas atlas;
    EXPECT_FALSE(masks.BuildFileAtlas(StyleSquares, false, atlas));
    EXPECT_FALSE(masks.Error().empty());
}

// ---------------------------------------------------------------- file atlas

TEST(FileAtlas, ThreeByTwoStraightCut) {
    // Preview map 30 x 20: lines at x = 0, 10, 20, 29 and y = 0, 10, 19. Each
    // line pixel keeps the label of the cell that drew it last; a box is the
    // cell's fill widened by its own line pixels within 20 % around it. Cell
    // 2 of row 1 drew the top border from x = 10, so its box starts there.
    TJigsawHeader header = MakeHeader(30, 20, 3, 2, StyleSquares, 0);
    const TJigsawHeader before = header;
    bool ok = false;
    const TFileAtlas a = FileAtlas(header, ok);
    ASSERT_TRUE(ok);
    struct {
        int left, top, width, height;
    } const homes[] = {{0, 0, 11, 11},  {10, 0, 11, 11},  {20, 0, 10, 11},
                       {0, 10, 11, 10}, {10, 10, 11, 10}, {20, 10, 10, 10}};
    ASSERT_EQ(a.Homes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.Homes[size_t(i)].HomeLeft, homes[i].left) << i;
        EXPECT_EQ(a.Homes[size_t(i)].HomeTop, homes[i].top) << i;
        EXPECT_EQ(a.Homes[size_t(i)].Width, homes[i].width) << i;
        EXPECT_EQ(a.Homes[size_t(i)].Height, homes[i].height) << i;
    }
    EXPECT_EQ(a.CellWidth, 16);
    EXPECT_EQ(a.CellHeight, 11);
    EXPECT_EQ(a.MaskWidth, 48);
    EXPECT_EQ(a.MaskHeight, 22);
    EXPECT_EQ(a.MaskSize, 2 * 6 * 22);
    ASSERT_EQ(a.Mask.size(), size_t(a.MaskSize));
    // The header is the board's; the caller applies the file's sizes.
    EXPECT_EQ(header.CellWidth, before.CellWidth);
    TJigsawHeader applied = header;
    a.ApplyTo(applied);
    EXPECT_EQ(applied.MaskSize, a.MaskSize);
    EXPECT_EQ(applied.CellHeight, 11);

    // Piece 0: first plane holds its own line pixels, second all of it.
    EXPECT_TRUE(FileAtlasCovers(a, 3, 0, 0, 0, 0));
    EXPECT_TRUE(FileAtlasCovers(a, 3, 0, 0, 10, 5));
    EXPECT_FALSE(FileAtlasCovers(a, 3, 0, 0, 5, 5));
    EXPECT_TRUE(FileAtlasCovers(a, 3, 1, 0, 5, 5));
    EXPECT_TRUE(FileAtlasCovers(a, 3, 1, 0, 10, 5));
    // The cell reaches past the piece but not into a neighbour's label.
    EXPECT_FALSE(FileAtlasCovers(a, 3, 1, 0, 12, 5));
    // Each pixel belongs to exactly one piece in the second plane.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            int count = 0;
            for (int i = 0; i < 6; ++i)
                count += FileAtlasCovers(a, 3, 1, i, x, y);
            EXPECT_EQ(count, 1) << x << "," << y;
        }
}

TEST(FileAtlas, CellCentreOnACutLineFillsNothingAndGetsAnEightPixelBox) {
    // 6 x 4 in 3 x 2 cells: the last column is two pixels wide and its
    // centre (5, 1) lies on the right border, so its box stays empty: it
    // becomes left 6, top 4 (the picture size) and 8 x 8, and positions
    // outside the picture never match.
    TJigsawHeader header = MakeHeader(6, 4, 3, 2, StyleSquares, 0);
    bool ok = false;
    const TFileAtlas a = FileAtlas(header, ok);
    ASSERT_TRUE(ok);
    const TPieceHome& home = a.Homes[2];
    EXPECT_EQ(home.HomeLeft, 6);
    EXPECT_EQ(home.HomeTop, 4);
    EXPECT_EQ(home.Width, 8);
    EXPECT_EQ(home.Height, 8);
    for (int y = 0; y < a.CellHeight; ++y)
        for (int x = 0; x < a.CellWidth; ++x) {
            EXPECT_FALSE(BitClear(a.Mask, a.MaskWidth / 8, 2 * a.CellWidth + x, y));
            EXPECT_FALSE(BitClear(a.Mask, a.MaskWidth / 8, 2 * a.CellWidth + x, a.MaskHeight + y));
        }
}

TEST(FileAtlas, ReportsExtractingProgressAndRestoresTheSeed) {
    TJigsawHeader header = MakeHeader(120, 90, 4, 3, StyleClassic, 5);
    TRecordingProgress sink;
    SetProgressSink(&sink);
    Rng::SetSeed(99);
    bool ok = false;
    FileAtlas(header, ok);
    SetProgressSink(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Rng::Seed(), 99u);
    EXPECT_NE(std::find(sink.Captions.begin(), sink.Captions.end(), "Extracting: "),
              sink.Captions.end());
    EXPECT_EQ(sink.Last, 100);
}
