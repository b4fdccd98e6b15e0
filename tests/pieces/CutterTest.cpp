/*
 * Tests the puzzle cutter end to end: choosing and checking grids, the counts and scales offered,
 * where fun pieces go, the seeded lattice walk, the labelled preview map, per-piece masks and the
 * painted preview lines. The helpers build a header, seed the shared generator from it, then run
 * BuildPreviewMap or BuildMasks and read back the map, lattice, template keys or side outlines.
 * The random generator is one global whose seed the tests set before each build and read
 * afterwards to count draws, so builds must follow Rng::SetSeed to be reproducible. The cutter
 * keeps the caller's header and writes to it during BuildMasks, which some tests check directly.
 */
#include "game/pieces/Cutter.h"

#include "game/base/Random.h"
#include "game/pieces/EdgeShapes.h"
#include "game/platform/Progress.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Picture and board get the same size, and the piece count is always columns times rows. Tests
// that need a mismatched count or another version overwrite PieceCount or Version afterwards.
TJigsawHeader MakeHeader(int width, int height, int columns, int rows, int style, int oddness,
                         int seed = 12345, int funPieces = 0) {
    TJigsawHeader header;
    header.PictureWidth = header.BoardWidth = static_cast<uint16_t>(width);
    header.PictureHeight = header.BoardHeight = static_cast<uint16_t>(height);
    header.Columns = static_cast<uint16_t>(columns);
    header.Rows = static_cast<uint16_t>(rows);
    header.PieceCount = static_cast<uint16_t>(columns * rows);
    header.Style = style;
    header.Oddness = static_cast<uint16_t>(oddness);
    header.Seed = seed;
    header.FunPieces = static_cast<int16_t>(funPieces);
    return header;
}

// Two drawn templates, enough to tell them apart and to cycle through.
TPieceTemplates MakeTemplates() {
    // Side points lie on a unit cell, running from one corner of the side to the other, so each
    // list starts and ends on a corner of the unit square.
    TPieceTemplate wave;
    wave.Sides[EdgeTop] = {{0, 0}, {0.3f, -0.2f}, {0.7f, 0.2f}, {1, 0}};
    wave.Sides[EdgeRight] = {{1, 0}, {1.2f, 0.5f}, {1, 1}};
    wave.Sides[EdgeBottom] = {{0, 1}, {0.5f, 1.3f}, {1, 1}};
    wave.Sides[EdgeLeft] = {{0, 0}, {-0.1f, 0.4f}, {0.1f, 0.6f}, {0, 1}};
    // Copies the wave and changes only its top side, so the two templates differ and a wrong key
    // shows in the outlines.
    TPieceTemplate notch = wave;
    notch.Sides[EdgeTop] = {{0, 0}, {0.5f, 0.3f}, {1, 0}};
    return {wave, notch};
}

// Draws made between two seeds of the generator.
int DrawsBetween(uint32_t from, uint32_t to) {
    // Steps the linear rule x * 134775813 + 1, wrapping modulo 2^32 through unsigned arithmetic,
    // until it reaches the target. The tests take this step as one Rng draw. For example,
    // DrawsBetween(5, 5) is 0 and DrawsBetween(5, 673879066) is 1. It gives up after ten million
    // steps and returns -1, which no expected count matches.
    for (int n = 0; n < 10000000; ++n) {
        if (from == to)
            return n;
        from = from * 134775813u + 1u;
    }
    return -1;
}

// Each call builds a fresh cutter and reseeds from the header, so equal headers must give
// byte-equal maps. A negative seed wraps, so -7 becomes 4294967289. A failed build is recorded but
// the map is still returned.
std::vector<uint8_t> Preview(TJigsawHeader header, int style, bool playing = false,
                             const TPieceTemplates& templates = {}) {
    TCutter cutter(header, templates);
    Rng::SetSeed(static_cast<uint32_t>(header.Seed));
    EXPECT_TRUE(cutter.BuildPreviewMap(style, playing)) << cutter.Error();
    return cutter.PreviewMap();
}

// The four sides of every piece, from one BuildMasks run.
std::vector<std::array<TPointList, 4>> Outlines(TCutter& cutter, const TJigsawHeader& header,
                                                int style) {
    // Piece numbers run row by row from 0, and all of them are listed so that every cell's outline
    // is produced. Afterwards the cutter still holds the lattice and template keys for the caller
    // to inspect.
    std::vector<std::array<TPointList, 4>> sides(header.PieceCount);
    std::vector<int> all(header.PieceCount);
    for (int i = 0; i < header.PieceCount; ++i)
        all[size_t(i)] = i;
    Rng::SetSeed(static_cast<uint32_t>(header.Seed));
    EXPECT_TRUE(cutter.BuildMasks(all, true, OutlinesPaper, style,
                                  [&](int piece, const TPointList(&got)[4], TMaskWork&) {
                                      for (int k = 0; k < 4; ++k)
                                          sides[size_t(piece)][size_t(k)] = got[k];
                                  }))
        << cutter.Error();
    return sides;
}

} // namespace

// Each case lists the request, the picture size and the expected side, columns and rows. Counts
// use side-rounded division: with side 70 on 800x600, (800 + 35) / 70 = 11 and (600 + 35) / 70 =
// 9, giving 99 pieces for a request of 100.
TEST(ChooseGrid, PicksTheSquarishGridClosestToTheRequest) {
    struct {
        int request, width, height, side, columns, rows;
    } const cases[] = {
        {100, 800, 600, 70, 11, 9},
        {100, 1024, 768, 90, 11, 9},
        {35, 1024, 768, 157, 7, 5},
        {250, 1024, 768, 56, 18, 14},
        {1000, 1920, 1080, 45, 43, 24},
        {4, 640, 480, 320, 2, 2},
        {1, 640, 480, 513, 1, 1},             // runs through all sides
        {65535, 65535, 65535, 257, 255, 255}, // side 256 would make 65536 pieces
    };
    for (const auto& c : cases) {
        // GridFor is static, so no header or cutter is needed. With side 257 on 65535, (65535 +
        // 128) / 257 gives 255, so 255 x 255 = 65025 pieces, which still fits the 16-bit count.
        const TGrid grid = TCutter::GridFor(c.request, c.width, c.height);
        EXPECT_EQ(grid.Side, c.side) << c.request << " " << c.width << "x" << c.height;
        EXPECT_EQ(grid.Columns, c.columns) << c.request;
        EXPECT_EQ(grid.Rows, c.rows) << c.request;
    }
}

// BoardWidth starts at 1 and Scale at 150, yet both board sizes come back equal to the picture.
// This shows that ChooseGrid overwrites them and that Scale is not applied.
TEST(ChooseGrid, SetsTheHeaderSizesAndCount) {
    TJigsawHeader header;
    header.Scale = 150;
    header.BoardWidth = 1;
    EXPECT_EQ(TCutter::ChooseGrid(header, 100, 800, 600), 99);
    EXPECT_EQ(header.Columns, 11);
    EXPECT_EQ(header.Rows, 9);
    EXPECT_EQ(header.PieceCount, 99);
    EXPECT_EQ(header.PictureWidth, 800);
    EXPECT_EQ(header.PictureHeight, 600);
    EXPECT_EQ(header.BoardWidth, 800);
    EXPECT_EQ(header.BoardHeight, 600);
}

TEST(ChooseGrid, NeverGoesBelowOneColumnOrRow) {
    // A strip: the short side rounds to 0 cells for most sides.
    const TGrid grid = TCutter::GridFor(50, 2000, 3);
    EXPECT_EQ(grid.Rows, 1);
    EXPECT_GE(grid.Columns, 1);
    // A request of zero on a one-pixel picture still yields one piece, not an empty grid.
    EXPECT_EQ(TCutter::GridFor(0, 1, 1).Count(), 1);
}

// Every grid the rule makes, for any side it may choose, passes the check at
// the picture's size and at the largest play scale; grids it cannot make are
// refused.
TEST(CheckGrid, TakesEveryGridTheRuleMakesAndRefusesOthers) {
    // Sizes sit on both sides of 256, 512, 769/770 and 8192 and reach the 16-bit limit, so
    // boundaries in the check meet every side the rule may pick.
    const int sizes[] = {1,   3,   7,   8,   12,   100,  255,  256,  257,  512,
                         513, 640, 769, 770, 1000, 1920, 4000, 8192, 65535};
    for (const int width : sizes)
        for (const int height : sizes)
            for (int side = 8; side <= TCutter::LargestGridSide; ++side) {
                // This is the same half-side rounding as GridFor, floored at one so that a strip
                // keeps a row.
                const int columns = std::max(1, (width + side / 2) / side);
                const int rows = std::max(1, (height + side / 2) / side);
                // An empty string means the grid is accepted; any other text is the refusal
                // message.
                ASSERT_EQ(TCutter::CheckGrid(columns, rows, width, height, TCutter::MaxGridCell),
                          "")
                    << width << "x" << height << " side " << side;
                // The same grid, scaled by the largest play scale in percent, must still pass
                // against the board's cell limit.
                const int scale = TCutter::MaxPlayScale;
                ASSERT_EQ(TCutter::CheckGrid(columns, rows, width * scale / 100,
                                             height * scale / 100, TCutter::MaxBoardCell),
                          "")
                    << width << "x" << height << " side " << side;
            }

    struct {
        int columns, rows, width, height;
        bool taken;
    } const cases[] = {
        {1, 1, 1026, 1026, true}, // twice the largest side: the margin's end
        {1, 1, 1027, 10, false},       {1, 1, 10, 1027, false},       {1, 1, 8192, 8192, false},
        {8, 8, 8192, 8192, true},      {60, 1000, 8192, 8192, false}, // cells 136 x 8
        {1000, 60, 8192, 8192, false}, {2, 200, 400, 400, false},     // 200 x 2
        {50, 1, 2000, 3, true}, // a strip: one row may be any shorter
        {1, 50, 3, 2000, true},
    };
    // Only whether a message comes back is compared, not its wording.
    for (const auto& c : cases)
        EXPECT_EQ(
            TCutter::CheckGrid(c.columns, c.rows, c.width, c.height, TCutter::MaxGridCell).empty(),
            c.taken)
            << c.columns << "x" << c.rows << " on " << c.width << "x" << c.height;
}

TEST(AchievableCounts, ListsTheDistinctCountsFromFourUp) {
    // A square picture gives square grids, so the first five counts are 2x2 up to 6x6.
    const std::vector<int> square = TCutter::AchievableCounts(100, 100);
    ASSERT_GE(square.size(), 5u);
    EXPECT_EQ(std::vector<int>(square.begin(), square.begin() + 5),
              (std::vector<int>{4, 9, 16, 25, 36}));

    // For 4:3 the list mixes grids such as 3x2 = 6 and 4x3 = 12, and the loop below checks that
    // the list rises strictly, with no repeats.
    const std::vector<int> photo = TCutter::AchievableCounts(800, 600);
    const std::vector<int> start = {4, 6, 9, 12, 15, 20, 24, 30, 35, 42, 48, 54, 63, 70, 80};
    ASSERT_GE(photo.size(), start.size());
    EXPECT_EQ(std::vector<int>(photo.begin(), photo.begin() + 15), start);
    for (size_t i = 1; i < photo.size(); ++i)
        EXPECT_LT(photo[i - 1], photo[i]);

    EXPECT_TRUE(TCutter::AchievableCounts(10, 10).empty()); // only counts below 4
    const std::vector<int> huge = TCutter::AchievableCounts(65535, 65535);
    EXPECT_EQ(huge.back(), 65535); // capped, and listed once
    // The entry before the last is not also 65535, so the cap adds its count only once.
    EXPECT_NE(huge[huge.size() - 2], 65535);
}

TEST(AreaScale, FitsThePictureIntoTheBoard) {
    struct {
        int area, boardW, boardH, pictureW, pictureH, columns, scale;
    } const cases[] = {
        {40, 1000, 800, 2000, 1000, 10, 40},  // covers 40 % of the board
        {120, 1000, 800, 500, 500, 10, 195},  // 196 to the step of 5
        {50, 1000, 800, 100, 100, 10, 300},   // never above 300
        {10, 400, 300, 1000, 1000, 100, 80},  // pieces keep about 8 pixels
        {100, 1000, 500, 1000, 2000, 10, 25}, // a tall picture is held by the height
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCutter::AreaScale(c.area, false, c.boardW, c.boardH, c.pictureW, c.pictureH,
                                     c.columns),
                  c.scale)
            << c.area << " " << c.pictureW << "x" << c.pictureH;
    // With the flag set, the first case's inputs still give 40.
    EXPECT_EQ(TCutter::AreaScale(40, true, 1000, 800, 2000, 1000, 10), 40);
}

// With FunPieces 10, every cell whose column plus row is even becomes fun. On 7x5, odd rows hold 4
// such cells and even rows hold 3, so 3 * 4 + 2 * 3 = 18. Keys are at most 2 because only two
// templates exist. The seed read back equal to 777 shows that placing fun pieces leaves the shared
// generator where it was.
TEST(PlaceFunPieces, FillsOneChessboardColourAndKeepsTheSeed) {
    const TPieceTemplates templates = MakeTemplates();
    TJigsawHeader header = MakeHeader(700, 500, 7, 5, StyleClassic, 5, 1, 10);
    TCutter cutter(header, templates);
    Rng::SetSeed(777);
    cutter.PlaceFunPieces();
    EXPECT_EQ(Rng::Seed(), 777u);
    int fun = 0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 7; ++c) {
            const int entry = cutter.FunAt(c, r);
            EXPECT_EQ(entry != 0, (c + r) % 2 == 0) << c << "," << r;
            EXPECT_LE(entry, 2);
            fun += entry != 0;
        }
    EXPECT_EQ(fun, 18);
}

TEST(PlaceFunPieces, PlacesTheShareAskedForOnSeparateCells) {
    const TPieceTemplates templates = MakeTemplates();
    // 80 pieces, 3/20: (80 + 1) * 3 div 20 = 12 inner fun pieces.
    TJigsawHeader header = MakeHeader(1000, 800, 10, 8, StyleClassic, 5, 1, 3);
    TCutter cutter(header, templates);
    Rng::SetSeed(4242);
    cutter.PlaceFunPieces();
    int fun = 0;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 10; ++c)
            if (cutter.FunAt(c, r)) {
                ++fun;
                // The even-sum rule makes fun cells a chessboard colour, so no two of them are
                // side neighbours.
                EXPECT_EQ((c + r) % 2, 0) << "fun pieces never share an edge";
            }
    EXPECT_EQ(fun, 12);
    EXPECT_EQ(Rng::Seed(), 4242u);

    // A jigsaw not cut before (the one above keeps its two templates).
    TJigsawHeader fresh = MakeHeader(1000, 800, 10, 8, StyleClassic, 5, 1, 3);
    const TPieceTemplates none;
    TCutter plain(fresh, none);
    plain.PlaceFunPieces();
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 10; ++c)
            EXPECT_EQ(plain.FunAt(c, r), 0);
}

// The loop assumes the styles from Classic to Mixture are consecutive values. Changing only the
// seed must change the map, which shows that the seed really feeds the walk.
TEST(CutLattice, SameSeedGivesTheSameMapAndLattice) {
    const TPieceTemplates templates = MakeTemplates();
    for (int style = StyleClassic; style <= StyleMixture; ++style) {
        TJigsawHeader header = MakeHeader(300, 200, 6, 4, style, 8, -7, 4);
        const std::vector<uint8_t> first = Preview(header, style, false, templates);
        EXPECT_EQ(Preview(header, style, false, templates), first) << style;
        header.Seed = -8;
        EXPECT_NE(Preview(header, style, false, templates), first) << style;

        // Two separate cutters built from the same header and seed must agree on both the corner
        // lattice and the per-cell template keys.
        TCutter a(header, templates), b(header, templates);
        Outlines(a, header, style);
        Outlines(b, header, style);
        EXPECT_EQ(a.Lattice(), b.Lattice()) << style;
        EXPECT_EQ(a.TemplateKeys(), b.TemplateKeys()) << style;
    }
}

// BuildMasks with an empty piece list and no callback still walks the lattice. It ends on the same
// generator seed as the preview, so either build cuts the same pieces.
TEST(CutLattice, PreviewAndMeasureWalksDrawTheSameNumbers) {
    const TPieceTemplates templates = MakeTemplates();
    for (int style : {StyleClassic, StyleMixture}) {
        TJigsawHeader header = MakeHeader(240, 180, 5, 4, style, 7, 99, 6);
        TCutter cutter(header, templates);
        Rng::SetSeed(99);
        ASSERT_TRUE(cutter.BuildPreviewMap(style, false));
        const uint32_t afterPreview = Rng::Seed();
        Rng::SetSeed(99);
        ASSERT_TRUE(cutter.BuildMasks({}, false, OutlinesPaper, style, {}));
        EXPECT_EQ(Rng::Seed(), afterPreview) << style;
    }
}

// Per cell: jitter of the bottom y (not in the last row), of the right x (not
// in the last column; twice in row 1), four shoulder draws, two depth signs;
// Mixture adds one draw per inner edge. Oddness 0 and 1 move no corner.
TEST(CutLattice, DrawsAFixedNumberOfNumbersPerCell) {
    // For 6x4: innerEdges = 3 * 6 + 5 * 4 = 38, and jitter = 3 * 6 + 5 * 5 = 43, where the right-x
    // term counts rows + 1 because row 1 draws twice.
    const int columns = 6, rows = 4, cells = columns * rows;
    const int innerEdges = (rows - 1) * columns + (columns - 1) * rows;
    const int jitter = (rows - 1) * columns + (columns - 1) * (rows + 1);
    for (int style : {StyleClassic, StyleSquares, StyleMixture}) {
        const int mixture = style == StyleMixture ? innerEdges : 0;
        for (int oddness = 0; oddness <= 10; ++oddness) {
            TJigsawHeader header = MakeHeader(600, 400, columns, rows, style, oddness);
            const TPieceTemplates none;
            TCutter cutter(header, none);
            Rng::SetSeed(5);
            ASSERT_TRUE(cutter.BuildPreviewMap(style, false));
            // For 24 cells this is 96 draws at oddness 0, 144 at oddness 1 and 144 + 43 = 187 from
            // oddness 2, and Mixture adds 38 to each.
            const int expected = oddness == 0   ? 4 * cells
                                 : oddness == 1 ? 6 * cells
                                                : 6 * cells + jitter;
            EXPECT_EQ(DrawsBetween(5, Rng::Seed()), expected + mixture)
                << "style " << style << " oddness " << oddness;
        }
    }
}

// Lattice coordinates are four times the picture's. The last column and row sit at 4 * size - 1
// whatever the oddness, so 4 * 333 - 1 = 1331.
TEST(CutLattice, LastColumnAndRowLieOnTheFarEdges) {
    for (int style = StyleClassic; style <= StyleMixture; ++style)
        for (int oddness : {0, 2, 10}) {
            TJigsawHeader header = MakeHeader(333, 251, 7, 5, style, oddness, oddness * 31 + 1);
            const TPieceTemplates none;
            TCutter cutter(header, none);
            Outlines(cutter, header, style);
            const TCornerLattice& lattice = cutter.Lattice();
            for (int r = 0; r <= 5; ++r)
                EXPECT_EQ(lattice.At(7, r).X, 4 * 333 - 1) << style << " " << oddness;
            for (int c = 1; c <= 7; ++c)
                EXPECT_EQ(lattice.At(c, 5).Y, 4 * 251 - 1) << style << " " << oddness;

            // A nonzero label marks a cut-line pixel, so the far right, left and bottom borders
            // must be drawn along their whole length.
            const std::vector<uint8_t> map = Preview(header, style);
            for (int y = 0; y < 251; ++y) {
                ASSERT_NE(map[size_t(y) * 333 + 332], 0) << "right border, y " << y;
                ASSERT_NE(map[size_t(y) * 333], 0) << "left border, y " << y;
            }
            for (int x = 0; x < 333; ++x)
                ASSERT_NE(map[size_t(250) * 333 + size_t(x)], 0) << "bottom border, x " << x;
        }
}

// Without jitter, inner corners sit exactly on the 4x grid: column 2 of 5 on width 400 is at 4 *
// 400 * 2 / 5 = 640.
TEST(CutLattice, CornersMoveFromOddnessTwo) {
    const TPieceTemplates none;
    for (int oddness : {0, 1}) {
        TJigsawHeader header = MakeHeader(400, 300, 5, 3, StyleClassic, oddness);
        TCutter cutter(header, none);
        Outlines(cutter, header, StyleClassic);
        for (int r = 0; r <= 3; ++r)
            for (int c = 1; c < 5; ++c)
                EXPECT_EQ(cutter.Lattice().At(c, r).X, 4 * 400 * c / 5) << oddness;
        for (int r = 1; r < 3; ++r)
            for (int c = 0; c <= 5; ++c)
                EXPECT_EQ(cutter.Lattice().At(c, r).Y, 4 * 300 * r / 3) << oddness;
    }
    TJigsawHeader header = MakeHeader(400, 300, 5, 3, StyleClassic, 2);
    TCutter cutter(header, none);
    Outlines(cutter, header, StyleClassic);
    // Only row 1 is sampled, and one moved corner out of four is enough to pass.
    int moved = 0;
    for (int c = 1; c < 5; ++c)
        moved += cutter.Lattice().At(c, 1).X != 4 * 400 * c / 5;
    EXPECT_GT(moved, 0);
}

TEST(CutLattice, SharedEdgesAreIdenticalFromBothSides) {
    const TPieceTemplates templates = MakeTemplates();
    for (int style = StyleClassic; style <= StyleMixture; ++style)
        for (int oddness : {0, 5, 10}) {
            const int columns = 6, rows = 5;
            TJigsawHeader header =
                MakeHeader(420, 350, columns, rows, style, oddness, style * 100 + oddness, 5);
            TCutter cutter(header, templates);
            const auto sides = Outlines(cutter, header, style);
            // Piece numbers are (r - 1) * columns + c - 1, so the right neighbour is one more and
            // the piece below is columns more. Shared sides must match point for point.
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c) {
                    const auto& piece = sides[size_t((r - 1) * columns + c - 1)];
                    // Every top side has at least its two end points.
                    EXPECT_GE(piece[EdgeTop].Count, 2);
                    if (c < columns) {
                        EXPECT_EQ(piece[EdgeRight], sides[size_t((r - 1) * columns + c)][EdgeLeft])
                            << "style " << style << " oddness " << oddness << " cell " << c << ","
                            << r;
                    }
                    if (r < rows) {
                        EXPECT_EQ(piece[EdgeBottom], sides[size_t(r * columns + c - 1)][EdgeTop])
                            << "style " << style << " oddness " << oddness << " cell " << c << ","
                            << r;
                    }
                }
            // Fun cells carry their template, and only they do.
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                    EXPECT_EQ(cutter.TemplateKeys()[size_t((r - 1) * columns + c - 1)],
                              cutter.FunAt(c, r));
        }
}

// A corner's horizontal template belongs to the edge below its cell and its vertical template to
// the edge on its right. A fun cell gives its own key to both. Otherwise the key comes from the
// cell below or to the right, which is 0 when that cell is not fun. Fun cells' edges get depth 0.
TEST(CutLattice, TemplateEdgesTakeTheFunCellsSide) {
    const TPieceTemplates templates = MakeTemplates();
    TJigsawHeader header = MakeHeader(500, 500, 5, 5, StyleClassic, 4, 3, 10);
    TCutter cutter(header, templates);
    Outlines(cutter, header, StyleClassic);
    const TCornerLattice& lattice = cutter.Lattice();
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
            const TCorner& corner = lattice.At(c, r);
            const int own = cutter.FunAt(c, r);
            if (r < 5) {
                EXPECT_EQ(corner.HTemplate, own ? own : cutter.FunAt(c, r + 1));
            }
            if (c < 5) {
                EXPECT_EQ(corner.VTemplate, own ? own : cutter.FunAt(c + 1, r));
            }
            if (own) {
                EXPECT_EQ(corner.HDepth, 0);
                EXPECT_EQ(corner.VDepth, 0);
            }
        }
}

TEST(CutLatticeV1, IsUsedOnlyForOldFilesInPlay) {
    TJigsawHeader header = MakeHeader(240, 160, 6, 4, StyleClassic, 7, 21);
    // At the default version, playing and making give the same map, which serves as the reference
    // for the old walk.
    const std::vector<uint8_t> current = Preview(header, StyleClassic, true);
    header.Version = 3;
    EXPECT_EQ(Preview(header, StyleClassic, false), current); // making: always the new walk
    const std::vector<uint8_t> old = Preview(header, StyleClassic, true);
    EXPECT_NE(old, current);
    EXPECT_EQ(Preview(header, StyleClassic, true), old);

    // Draws: the bottom y once per row, the right x per inner column, four
    // shoulder draws and two signs per cell.
    const TPieceTemplates none;
    TCutter cutter(header, none);
    Rng::SetSeed(21);
    ASSERT_TRUE(cutter.BuildPreviewMap(StyleClassic, true));
    // For 6x4: 3 bottom-y draws, 5 inner columns times 4 rows for right x, and 6 per cell for 24
    // cells, so 3 + 20 + 144 = 167 draws.
    EXPECT_EQ(DrawsBetween(21, Rng::Seed()), 3 + 5 * 4 + 6 * 24);
}

// The hooks replace the shared progress sink. Progress ends at 48 of 48, and EndProgress runs
// exactly once per build.
TEST(BuildPreviewMap, LabelsCutLinesByCellAndFillsPinholes) {
    TJigsawHeader header = MakeHeader(400, 300, 8, 6, StyleMixture, 9, 17);
    const TPieceTemplates none;
    TCutter cutter(header, none);
    std::string caption;
    int lastDone = 0, lastTotal = 0, ended = 0;
    cutter.Hooks.Caption = [&](const std::string& text) { caption = text; };
    cutter.Hooks.Progress = [&](int done, int total, const std::string& text) {
        EXPECT_EQ(text, "Generating: ");
        lastDone = done;
        lastTotal = total;
    };
    cutter.Hooks.EndProgress = [&] { ++ended; };
    Rng::SetSeed(17);
    ASSERT_TRUE(cutter.BuildPreviewMap(StyleMixture, false));
    EXPECT_EQ(caption, "48 pieces 8x6 (400x300)");
    EXPECT_EQ(lastDone, 48);
    EXPECT_EQ(lastTotal, 48);
    EXPECT_EQ(ended, 1);
    // A preview alone never makes the masks valid.
    EXPECT_FALSE(cutter.MasksValid());

    const std::vector<uint8_t>& map = cutter.PreviewMap();
    ASSERT_EQ(map.size(), size_t(400 * 300));
    // Labels encode the cell as 16 + 4 * (row mod 4) + column mod 4, so they stay between 16 and
    // 31. For cell (8, 6) this is 16 + 8 + 0 = 24.
    for (const uint8_t label : map)
        ASSERT_TRUE(label == 0 || (label >= 16 && label <= 31)) << int(label);
    // The bottom-right cell (8, 6) draws the bottom border's last stretch.
    EXPECT_EQ(map[size_t(299) * 400 + 398], 16 + 4 * (6 % 4) + 8 % 4);
    // Every cell centre lies inside its piece, within the picture.
    for (const TCellCentre& centre : cutter.CellCentres()) {
        // The bounds are strict: no centre may fall on the outer pixel ring.
        ASSERT_GT(centre.X, 0);
        ASSERT_LT(centre.X, 399);
        ASSERT_GT(centre.Y, 0);
        ASSERT_LT(centre.Y, 299);
    }
}

TEST(BuildPreviewMap, ReportsToTheSharedProgressWithoutHooks) {
    // Records only start, hide and clear, in order, and ignores the step values.
    struct TRecorder : TProgressSink {
        std::vector<std::string> Calls;
        void ProgressStarted(const std::string& caption) override {
            Calls.push_back("start " + caption);
        }
        void ProgressChanged(int) override {}
        void ProgressHidden() override { Calls.push_back("hide"); }
        void ProgressCaptionCleared() override { Calls.push_back("clear"); }
    } recorder;
    SetProgressSink(&recorder);
    TJigsawHeader header = MakeHeader(480, 400, 12, 10, StyleClassic, 3);
    const TPieceTemplates none;
    TCutter cutter(header, none);
    const bool built = cutter.BuildPreviewMap(StyleClassic, false);
    // The sink is cleared before any assertion, so an early return cannot leave the global
    // pointing at this stack-local recorder.
    SetProgressSink(nullptr);
    ASSERT_TRUE(built);
    EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"start Generating: ", "hide", "clear"}));
}

TEST(BuildPreviewMap, MatchesTheCheckedInMaps) {
    struct {
        const char* file;
        int width, height, columns, rows, style, oddness, seed, version;
    } const cases[] = {
        {"classic_o5.pgm", 40, 30, 3, 2, StyleClassic, 5, 7, 5},
        {"mixture_o10.pgm", 48, 36, 4, 3, StyleMixture, 10, -7, 5},
        {"stars_o2.pgm", 36, 36, 3, 3, StyleStars, 2, 0x1234, 5},
        {"v1_o7.pgm", 40, 30, 3, 2, StyleClassic, 7, 0x1234, 3},
    };
    for (const auto& c : cases) {
        // Expected maps are binary PGM files: a text head "P5", the width and height, and 255,
        // followed by one byte per pixel. The head is checked first so that a wrong size fails
        // clearly.
        std::ifstream in(std::string(TESSERAMA_TEST_DATA) + "/cut/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string head =
            "P5\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
        ASSERT_EQ(bytes.substr(0, head.size()), head) << c.file;
        TJigsawHeader header =
            MakeHeader(c.width, c.height, c.columns, c.rows, c.style, c.oddness, c.seed);
        header.Version = static_cast<int16_t>(c.version);
        // Versions below 5 are previewed as in play, the only case that selects the old walk.
        const std::vector<uint8_t> map = Preview(header, c.style, c.version < 5);
        EXPECT_EQ(std::string(map.begin(), map.end()), bytes.substr(head.size())) << c.file;
    }
}

// Each row must be refused by both the preview and the mask builder with a message, and must leave
// the caller's board width untouched. Styles 0 and 7 fall outside the known styles.
TEST(BuildPreviewMap, RefusesSettingsThatCannotBeCut) {
    struct {
        int width, height, columns, rows, pieces, style, oddness;
    } const cases[] = {
        {100, 100, 0, 5, 0, 1, 5},   // no columns
        {100, 100, 5, 5, 24, 1, 5},  // count does not match the grid
        {4, 100, 5, 5, 25, 1, 5},    // narrower than its columns
        {100, 100, 5, 5, 25, 1, 11}, // oddness beyond 10
        {100, 100, 5, 5, 25, 0, 5},  // no such style
        {100, 100, 5, 5, 25, 7, 5},
        {8192, 8192, 1, 1, 1, 1, 5},           // one cell: its 4x work area would be 9 GiB
        {8192, 8192, 60, 1000, 60000, 1, 5},   // cells 136 x 8: no grid rule makes them
        {65535, 65535, 255, 255, 65025, 1, 5}, // beyond what can be cut
    };
    const TPieceTemplates none;
    for (const auto& c : cases) {
        TJigsawHeader header = MakeHeader(c.width, c.height, c.columns, c.rows, c.style, c.oddness);
        header.PieceCount = static_cast<uint16_t>(c.pieces);
        TCutter cutter(header, none);
        EXPECT_FALSE(cutter.BuildPreviewMap(c.style, false));
        EXPECT_FALSE(cutter.Error().empty());
        EXPECT_FALSE(cutter.BuildMasks({}, true, OutlinesPaper, c.style, {}));
        EXPECT_EQ(header.BoardWidth, c.width);
    }
}

// The smallest pictures a grid fits on, at the highest oddness: every walk
// stays inside the picture and keeps its lengths.
TEST(BuildPreviewMap, CutsTheTightestPictures) {
    const TPieceTemplates templates = MakeTemplates();
    for (int columns : {1, 2, 3, 7})
        for (int rows : {1, 2, 5})
            for (int stretch : {1, 2, 3})
                for (int style = StyleClassic; style <= StyleMixture; ++style) {
                    TJigsawHeader header = MakeHeader(columns * stretch, rows * stretch, columns,
                                                      rows, style, 10, style, 10);
                    TCutter cutter(header, templates);
                    Rng::SetSeed(uint32_t(style));
                    ASSERT_TRUE(cutter.BuildPreviewMap(style, false));
                    header.Version = 1;
                    ASSERT_TRUE(cutter.BuildPreviewMap(style, true));
                    Outlines(cutter, header, style);
                }
}

// While the run lasts, the header's board is four times the picture. The work area spans three
// cells each way at 4x: 4 * 1300 * 3 / 10 = 1560 and 4 * 650 * 3 / 5 = 1560, with one buffer byte
// per 4x pixel. SmallWidth is the same three cells at 1x, 390.
TEST(BuildMasks, HandsEachListedPieceItsOutlineAndRestoresTheBoardSize) {
    const TPieceTemplates templates = MakeTemplates();
    TJigsawHeader header = MakeHeader(1300, 650, 10, 5, StyleClassic, 5, 8, 4);
    TCutter cutter(header, templates);
    std::vector<int> seen;
    int packed = 0;
    Rng::SetSeed(8);
    ASSERT_TRUE(cutter.BuildMasks(
        {3, 17, 49}, true, OutlinesCard, StyleClassic,
        [&](int piece, const TPointList(&sides)[4], TMaskWork& work) {
            seen.push_back(piece);
            EXPECT_EQ(header.BoardWidth, 4 * 1300); // 4x while it runs
            EXPECT_EQ(work.Width4, 4 * 1300 * 3 / 10);
            EXPECT_EQ(work.Height4, 4 * 650 * 3 / 5);
            EXPECT_EQ(work.Buffer4.size(), size_t(work.Width4) * size_t(work.Height4));
            EXPECT_EQ(work.SmallWidth, 390);
            EXPECT_EQ(work.SideBand, 8);
            // The top side starts at the piece's top-left corner.
            const TCorner& topLeft = cutter.Lattice().At(piece % 10, piece / 10);
            EXPECT_EQ(sides[EdgeTop].Points[0].X, topLeft.X);
            EXPECT_EQ(sides[EdgeTop].Points[0].Y, topLeft.Y);
        },
        [&](TMaskWork&) { ++packed; }));
    EXPECT_EQ(seen, (std::vector<int>{3, 17, 49}));
    // The packing callback runs once after all the listed pieces.
    EXPECT_EQ(packed, 1);
    EXPECT_TRUE(cutter.MasksValid());
    EXPECT_EQ(header.BoardWidth, 1300);
    EXPECT_EQ(header.BoardHeight, 650);

    // A failure half way still gives the board its size back.
    Rng::SetSeed(8);
    // The exception from the callback escapes BuildMasks, yet the board is still shrunk back to
    // its 1x size.
    EXPECT_THROW(cutter.BuildMasks({0, 1}, false, OutlinesCard, StyleClassic,
                                   [](int, const TPointList(&)[4], TMaskWork&) {
                                       throw std::runtime_error("out of memory");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(header.BoardWidth, 1300);
    EXPECT_EQ(header.BoardHeight, 650);
}

TEST(BuildMasks, LimitsTheBevelByTheOutlinesChoice) {
    struct {
        int width, columns, outlines, bevel;
    } const cases[] = {
        {1300, 10, OutlinesNone, 1},  {1300, 10, OutlinesFoil, 4},  {1300, 10, OutlinesPaper, 6},
        {1300, 10, OutlinesCard, 12}, {1300, 10, OutlinesWood, 12}, {400, 20, OutlinesPaper, 6},
        {400, 20, OutlinesFoil, 4},   {400, 20, OutlinesWood, 6},   {100, 20, OutlinesWood, 4},
    };
    const TPieceTemplates none;
    for (const auto& c : cases) {
        // Square cells: the bevel follows the cell width alone.
        TJigsawHeader header =
            MakeHeader(c.width, 2 * c.width / c.columns, c.columns, 2, StyleSquares, 0);
        TCutter cutter(header, none);
        int bevel = -1;
        ASSERT_TRUE(cutter.BuildMasks(
            {0}, false, c.outlines, StyleSquares,
            [&](int, const TPointList(&)[4], TMaskWork& work) { bevel = work.BevelWidth; }));
        EXPECT_EQ(bevel, c.bevel) << c.width << " " << c.outlines;
        EXPECT_FALSE(cutter.MasksValid()); // only a full run makes them valid
    }
}

TEST(BuildMasks, RefusesPicturesTooLargeForTheFourTimesLattice) {
    TJigsawHeader header = MakeHeader(8193, 100, 20, 1, StyleClassic, 5);
    const TPieceTemplates none;
    TCutter cutter(header, none);
    bool called = false;
    // A width of 8193 fails before any piece is handed out, with an error mentioning "too large",
    // and the board width stays as it was.
    EXPECT_FALSE(
        cutter.BuildMasks({0}, true, OutlinesPaper, StyleClassic,
                          [&](int, const TPointList(&)[4], TMaskWork&) { called = true; }));
    EXPECT_NE(cutter.Error().find("too large"), std::string::npos);
    EXPECT_FALSE(called);
    EXPECT_EQ(header.BoardWidth, 8193);

    // The cutter holds this header, so editing it here changes the next run. At 8192 the far
    // corner is 4 * 8192 - 1 = 32767.
    header.BoardWidth = 8192; // the largest that fits
    header.Columns = 20;
    EXPECT_TRUE(cutter.BuildMasks({19}, true, OutlinesPaper, StyleClassic, {}));
    EXPECT_EQ(cutter.Lattice().At(20, 1).X, 4 * 8192 - 1);
}

TEST(DrawPreviewLines, PaintsLinesYellowWithABrownShadow) {
    // 5 x 4 map: one pixel in the middle, one in the last column, one on the
    // first and one on the last row.
    const int w = 5, h = 4;
    std::vector<uint8_t> map(w * h, 0);
    map[1 * w + 2] = 20; // (2, 1)
    map[2 * w + 4] = 21; // (4, 2): last column
    map[0 * w + 1] = 22; // (1, 0): first row
    map[3 * w + 3] = 23; // (3, 3): last row
    // Four bytes per pixel with a stride of w * 4. Byte 2 at 255 reads as yellow and at 120 as
    // brown; the other pixels stay zero.
    std::vector<uint8_t> picture(size_t(w * h * 4), 0);
    DrawPreviewLines(map.data(), w, h, picture.data(), w * 4);
    auto colour = [&](int x, int y) {
        const uint8_t* p = &picture[size_t((y * w + x) * 4)];
        return std::string(p[2] == 255 ? "Y" : p[2] == 120 ? "B" : ".");
    };
    std::string rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            rows += colour(x, y);
        rows += "\n";
    }
    EXPECT_EQ(rows, ".YB..\n" // first row: right neighbour and the pixel below
                    ".BYB.\n" // (1, 1) brown from above, (2, 1) yellow, (3, 1) brown
                    "...BY\n" // last column: the left neighbour
                    "...YB\n" // last row
              )
        << rows;
    // Blue comes first in each pixel: yellow is blue 0, green 255 and byte 2 at 255, and brown is
    // 20, 80 and 120.
    const uint8_t* yellow = &picture[size_t((1 * w + 2) * 4)];
    EXPECT_EQ(yellow[0], 0);   // blue
    EXPECT_EQ(yellow[1], 255); // green
    const uint8_t* brown = &picture[size_t((1 * w + 3) * 4)];
    EXPECT_EQ(brown[0], 20);
    EXPECT_EQ(brown[1], 80);
}
