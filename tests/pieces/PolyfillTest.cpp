#include "game/pieces/Polyfill.h"

#include "game/pieces/PointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Polyline = std::initializer_list<std::pair<int, int>>;

struct TSides {
    TPointList Lists[4];
};

TSides Sides(Polyline top, Polyline right, Polyline bottom, Polyline left) {
    TSides s;
    const Polyline* all[4] = {&top, &right, &bottom, &left};
    for (int k = 0; k < 4; ++k)
        for (const auto& [x, y] : *all[k])
            s.Lists[k].Add(x, y);
    return s;
}

// A buffer with guard rows above and below, so a stray write shows.
struct TCanvas {
    static constexpr int Guard = 64;
    int Width, Height;
    std::vector<uint8_t> Bytes;
    TCanvas(int width, int height)
        : Width(width), Height(height), Bytes(size_t((height + 2 * Guard) * width), 0) {
        std::fill(Bytes.begin(), Bytes.begin() + Guard * width, 0xEE);
        std::fill(Bytes.end() - Guard * width, Bytes.end(), 0xEE);
    }
    uint8_t* Data() { return Bytes.data() + Guard * Width; }
    uint8_t At(int x, int y) { return Data()[y * Width + x]; }
    bool GuardsIntact() const {
        return std::all_of(Bytes.begin(), Bytes.begin() + Guard * Width,
                           [](uint8_t b) { return b == 0xEE; }) &&
               std::all_of(Bytes.end() - Guard * Width, Bytes.end(),
                           [](uint8_t b) { return b == 0xEE; });
    }
    // Each row as '#' (filled) and '.'.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int y = 0; y < Height; ++y) {
            std::string row;
            for (int x = 0; x < Width; ++x)
                row += At(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

TCanvas Filled(const TSides& sides, int width, int height) {
    TCanvas canvas(width, height);
    TPolyFill fill;
    fill.Fill(sides.Lists, canvas.Data(), width, height, 32);
    return canvas;
}

// A piece-like quadrilateral: straight top and right sides, a left side from
// (leftTop, 0) down to (leftBottom, 8); the right side lies at x = 12.
TSides Slanted(int leftTop, int leftBottom) {
    return Sides({{leftTop, 0}, {12, 0}}, {{12, 0}, {12, 8}}, {{leftBottom, 8}, {12, 8}},
                 {{leftTop, 0}, {leftBottom, 8}});
}

} // namespace

TEST(PolyFill, AnEdgeCoversRowsFromItsTopUpToButNotIncludingItsBottom) {
    // Spans run from an edge up to, not including, the next edge.
    const TSides square =
        Sides({{2, 1}, {6, 1}}, {{6, 1}, {6, 4}}, {{2, 4}, {6, 4}}, {{2, 1}, {2, 4}});
    TCanvas canvas = Filled(square, 8, 6);
    const std::vector<std::string> expected = {
        "........", "..####..", "..####..", "..####..", "........", "........",
    };
    EXPECT_EQ(canvas.Rows(), expected);
}

TEST(PolyFill, SteppingOfSlantedEdgesIsExact) {
    // Hand-stepped: x moves as soon as the error is above 0, so a steep edge
    // taking x forward moves on its first row, one taking x back a row later.
    struct {
        int leftTop, leftBottom;
        std::vector<int> rowStarts;
    } const cases[] = {
        {0, 4, {0, 1, 1, 2, 2, 3, 3, 4}},  // dx 4 over dy 8, x forward
        {8, 4, {8, 8, 7, 7, 6, 6, 5, 5}},  // the same, x back
        {0, 10, {0, 2, 3, 4, 5, 7, 8, 9}}, // dx 10 over dy 8: whole steps of 1
    };
    for (const auto& c : cases) {
        TCanvas canvas = Filled(Slanted(c.leftTop, c.leftBottom), 14, 10);
        for (int y = 0; y < 8; ++y) {
            int first = 0;
            while (first < 14 && !canvas.At(first, y))
                ++first;
            EXPECT_EQ(first, c.rowStarts[size_t(y)])
                << c.leftTop << "->" << c.leftBottom << " row " << y;
            EXPECT_TRUE(canvas.At(11, y));
            EXPECT_FALSE(canvas.At(12, y));
        }
        EXPECT_EQ(canvas.Rows()[8], std::string(14, '.'));
    }
}

TEST(PolyFill, ShallowEdgeTakesWholeStepsAndCarriesTheRemainder) {
    // Left side from (0, 0) to (10, 3): whole step 3, remainder 1.
    TCanvas canvas = Filled(
        Sides({{0, 0}, {12, 0}}, {{12, 0}, {12, 3}}, {{10, 3}, {12, 3}}, {{0, 0}, {10, 3}}), 14, 4);
    const std::vector<std::string> expected = {
        "############..",
        "....########..",
        ".......#####..",
        "..............",
    };
    EXPECT_EQ(canvas.Rows(), expected);
}

TEST(PolyFill, NonZeroWindingDecidesWhatIsInside) {
    struct {
        const char* name;
        TSides sides;
        std::vector<std::string> expected;
    } const cases[] = {
        {"a contour walked twice has winding 2 and is filled",
         Sides({{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}}, {}, {},
               {}),
         {"......", ".####.", ".####.", ".####.", "......"}},
        {"an inner contour walked the other way is a hole",
         Sides({{0, 0}, {6, 0}, {6, 5}, {0, 5}, {0, 0}}, {{2, 1}, {2, 4}, {4, 4}, {4, 1}, {2, 1}},
               {}, {}),
         {"######", "##..##", "##..##", "##..##", "######"}},
        {"a span left open after the last edge is not filled",
         Sides({}, {{3, 0}, {3, 4}}, {}, {}),
         {"......", "......", "......", "......", "......"}},
        {"lines without height make no edges",
         Sides({{0, 2}, {6, 2}}, {}, {{0, 3}, {6, 3}}, {}),
         {"......", "......", "......", "......", "......"}},
    };
    for (const auto& c : cases) {
        TCanvas canvas = Filled(c.sides, 6, 5);
        EXPECT_EQ(canvas.Rows(), c.expected) << c.name;
    }
}

TEST(PolyFill, BottomAndLeftListsRunTheOtherWayRoundThePiece) {
    // Two squares side by side; the second is one contour in the top list.
    // The first square's left side counts -1 in the left list and cancels
    // its right side; the same segment in the right list counts +1, and the
    // gap between the squares fills.
    const Polyline second = {{7, 1}, {9, 1}, {9, 4}, {7, 4}, {7, 1}};
    const TSides asLeft = Sides(second, {}, {{5, 4}, {5, 1}}, {{1, 1}, {1, 4}});
    const TSides asRight = Sides(second, {{1, 1}, {1, 4}}, {{5, 4}, {5, 1}}, {});
    const std::vector<std::string> apart = {"..........", ".####..##.", ".####..##.", ".####..##.",
                                            ".........."};
    const std::vector<std::string> joined = {"..........", ".########.", ".########.", ".########.",
                                             ".........."};
    EXPECT_EQ(Filled(asLeft, 10, 5).Rows(), apart);
    EXPECT_EQ(Filled(asRight, 10, 5).Rows(), joined);
}

TEST(PolyFill, ClipsToTheBuffer) {
    // Far outside on every side: only the part inside is filled, nothing else
    // is touched.
    const TSides big = Sides({{-5000, -300}, {9000, -300}}, {{9000, -300}, {9000, 7000}},
                             {{-5000, 7000}, {9000, 7000}}, {{-5000, -300}, {-5000, 7000}});
    TCanvas canvas = Filled(big, 10, 6);
    EXPECT_TRUE(canvas.GuardsIntact());
    for (const std::string& row : canvas.Rows())
        EXPECT_EQ(row, std::string(10, '#'));

    TCanvas none = Filled(
        Sides({{20, 1}, {30, 1}}, {{30, 1}, {30, 4}}, {{20, 4}, {30, 4}}, {{20, 1}, {20, 4}}), 10,
        6);
    EXPECT_TRUE(none.GuardsIntact());
    for (const std::string& row : none.Rows())
        EXPECT_EQ(row, std::string(10, '.'));
}
