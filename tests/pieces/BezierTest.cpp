/*
 * Checks TBezier, which draws curves and lines in one of three modes chosen at Init: adding points
 * to a TPointList, calling MoveTo and LineTo on a TPen, or writing a colour byte into a row-major
 * byte buffer of the given stride and height. Init also derives Steps, the number of segments per
 * curve, and fills the Basis table of Bernstein weights that Curve reads. Point and pen output is
 * checked against rounded values worked by hand. Buffer output is checked against NaiveLine, an
 * unclipped Bresenham walk, inside TGuardedBuffer, whose filled margins show any write outside the
 * buffer.
 */
#include "game/pieces/Bezier.h"
#include "game/pieces/PointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;
using Points = std::vector<Pixel>;

// Copies the first Count points of the list as pairs for comparison.
Points ListPoints(const TPointList& list) {
    Points out;
    for (int i = 0; i < list.Count; ++i)
        out.push_back({list.Points[i].X, list.Points[i].Y});
    return out;
}

// Records what canvas mode asks of its pen.
class TRecordingPen : public TPen {
  public:
    // Each call is kept in order as M or L with its point.
    void MoveTo(int32_t x, int32_t y) override { Calls.push_back({'M', {x, y}}); }
    void LineTo(int32_t x, int32_t y) override { Calls.push_back({'L', {x, y}}); }
    std::vector<std::pair<char, Pixel>> Calls;
};

// A byte buffer with guard bytes on both sides, so a stray write shows.
class TGuardedBuffer {
  public:
    static constexpr int Guard = 4096;
    // Holds width times height bytes between two 4096-byte guards of 0xEE; only the middle starts
    // at 0, and Data points at its first byte.
    TGuardedBuffer(int width, int height)
        : Width(width), Height(height), FBytes(size_t(width * height + 2 * Guard), 0xEE) {
        std::fill(FBytes.begin() + Guard, FBytes.end() - Guard, 0);
    }
    uint8_t* Data() { return FBytes.data() + Guard; }
    // No bounds check, so x and y must lie inside the buffer.
    uint8_t At(int x, int y) const { return FBytes[size_t(Guard + y * Width + x)]; }
    bool GuardsIntact() const {
        for (int i = 0; i < Guard; ++i)
            if (FBytes[size_t(i)] != 0xEE || FBytes[FBytes.size() - 1 - size_t(i)] != 0xEE)
                return false;
        return true;
    }
    // Every pixel that is not 0, as x, y pairs.
    std::set<Pixel> Lit() const {
        std::set<Pixel> lit;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y))
                    lit.insert({x, y});
        return lit;
    }
    const int Width, Height;

  private:
    std::vector<uint8_t> FBytes;
};

// Bresenham as worded for the buffer line, with no clipping: the pixels of a
// line from (x1, y1) to (x2, y2), end points included.
std::vector<Pixel> NaiveLine(int x1, int y1, int x2, int y2) {
    // sx or sy is 0 along an axis that does not change, and a zero-length line still yields its
    // one point.
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0), sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // A negative error steps along the major axis only; otherwise the step is diagonal. For (0,0)
    // to (4,2) the error goes 0, -4, 0, -4, 0, and the points are (0,0), (1,1), (2,1), (3,2),
    // (4,2).
    int error = 2 * minor - major, x = x1, y = y1;
    std::vector<Pixel> out;
    for (int i = 0; i <= major; ++i) {
        out.push_back({x, y});
        if (error < 0) {
            error += 2 * minor;
            (xMajor ? x : y) += xMajor ? sx : sy;
        } else {
            error += 2 * (minor - major);
            x += sx;
            y += sy;
        }
    }
    return out;
}

TEST(Bezier, StepsAreHalfTheCellWidthClampedTo1And20) {
    struct Case {
        int stride, divisor, steps;
    } cases[] = {
        {10, 1, 5},                                             // a 10-pixel cell at 1x
        {100, 10, 5},                                           // ten columns of 10 pixels
        {1, 1, 1},                                              // 0 segments would draw nothing
        {39, 1, 19},  {41, 1, 20}, {4000, 1, 20}, {120, 3, 20}, // 4x piece buffer: w4 div 3 div 2
        {33, 3, 5},                                             // both divisions truncate
        {7, 3, 1},
    };
    // With no target, Init stores the stride as Extent and the height as BufferHeight, and leaves
    // Points null.
    for (const Case& c : cases) {
        TBezier bz;
        bz.Init(TBezier::ModePoints, c.stride, 50, c.divisor, nullptr, nullptr);
        EXPECT_EQ(bz.Steps, c.steps) << c.stride << " / " << c.divisor;
        EXPECT_EQ(bz.Extent, c.stride);
        EXPECT_EQ(bz.BufferHeight, 50);
        EXPECT_EQ(bz.Points, nullptr);
    }
}

// Basis[k][n][i] is the Bernstein weight of control point k in a degree-n curve at t = i / Steps.
TEST(Bezier, BasisHoldsBernsteinValuesAtIOverSteps) {
    TBezier bz;
    bz.Init(TBezier::ModePoints, 8, 8, 1, nullptr, nullptr); // Steps 4
    // t = 1/4: (3/4)^2, 2 (1/4)(3/4), (1/4)^2, all exact in binary.
    EXPECT_EQ(bz.Basis[0][2][1], 0.5625);
    EXPECT_EQ(bz.Basis[1][2][1], 0.375);
    EXPECT_EQ(bz.Basis[2][2][1], 0.0625);
    // Quartic at t = 1/2: 1, 4, 6, 4, 1 over 16.
    const double quartic[5] = {1 / 16.0, 4 / 16.0, 6 / 16.0, 4 / 16.0, 1 / 16.0};
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(bz.Basis[k][4][2], quartic[k]);
    // Entries past Steps are filled too (t > 1), never used.
    EXPECT_EQ(bz.Basis[1][1][8], 2.0);
}

TEST(Bezier, CurvePointsRoundHalfToEven) {
    TBezier bz;
    TPointList list;
    bz.Init(TBezier::ModePoints, 8, 8, 1, nullptr, nullptr); // Steps 4
    bz.SetPointList(&list);
    // Worked by hand: at t = 1/2, x = 0.25 + 5 + 5.25 = 10.5 -> 10 and
    // y = 2.5 -> 2; at t = 1/4, x = 0.5625 + 3.75 + 1.3125 = 5.625 -> 6.
    const int32_t quadratic[6] = {1, 0, 10, 5, 21, 0};
    bz.Curve(quadratic, 2);
    EXPECT_EQ(ListPoints(list), (Points{{1, 0}, {6, 2}, {10, 2}, {16, 2}, {21, 0}}));

    // 7.5 -> 8 at t = 1/4 and 3/4.
    const int32_t steep[6] = {0, 0, 10, 20, 20, 0};
    bz.Curve(steep, 2);
    // Curve appends without clearing, so the second curve's five points follow the first five.
    // Index 6 is its t = 1/4 point, where x = 3.75 + 1.25 = 5.
    EXPECT_EQ(ListPoints(list).size(), 10u);
    EXPECT_EQ(ListPoints(list)[6], (Pixel{5, 8}));
    EXPECT_EQ(ListPoints(list)[8], (Pixel{15, 8}));
}

TEST(Bezier, CurvesOfEveryDegree) {
    TBezier bz;
    TPointList list;
    // Steps 2 gives each curve its start, its t = 1/2 point and its end. For the cubic, the middle
    // point is x = (3·8 + 8) / 8 = 4 and y = (3·8 + 3·8) / 8 = 6.
    bz.Init(TBezier::ModePoints, 4, 4, 1, nullptr, nullptr); // Steps 2
    struct Case {
        int n;
        std::vector<int32_t> control;
        Points expected;
    } cases[] = {
        {1, {0, 0, 7, 3}, {{0, 0}, {4, 2}, {7, 3}}}, // 3.5 -> 4, 1.5 -> 2
        {2, {0, 0, 8, 8, 16, 0}, {{0, 0}, {8, 4}, {16, 0}}},
        {3, {0, 0, 0, 8, 8, 8, 8, 0}, {{0, 0}, {4, 6}, {8, 0}}},
        {4, {0, 0, 16, 0, 16, 16, 0, 16, 32, 32}, {{0, 0}, {12, 12}, {32, 32}}},
    };
    for (const Case& c : cases) {
        // SetPointList empties the list before each curve.
        bz.SetPointList(&list);
        bz.Curve(c.control.data(), c.n);
        EXPECT_EQ(ListPoints(list), c.expected) << "degree " << c.n;
    }
}

TEST(Bezier, PointModeLineStartsOnlyAnEmptyList) {
    TBezier bz;
    TPointList list;
    bz.Init(TBezier::ModePoints, 10, 10, 1, nullptr, nullptr);
    list.Add(99, 99);
    bz.SetPointList(&list); // clears
    bz.Line(1, 2, 3, 4);
    // On a non-empty list the start point is ignored, even when it is not where the list ends.
    bz.Line(100, 100, 5, 6); // continues: only the end point is added
    EXPECT_EQ(ListPoints(list), (Points{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(Bezier, CanvasModeMovesThenDrawsThroughThePen) {
    TRecordingPen pen;
    TBezier bz;
    bz.Init(TBezier::ModeCanvas, 4, 4, 1, nullptr, &pen); // Steps 2
    const int32_t quadratic[6] = {0, 0, 8, 8, 16, 0};
    // A curve moves to its first point and draws to each later one, while a line first moves to
    // its own start.
    bz.Curve(quadratic, 2);
    bz.Line(1, 1, 2, 2);
    using Call = std::pair<char, Pixel>;
    EXPECT_EQ(pen.Calls,
              (std::vector<Call>{
                  {'M', {0, 0}}, {'L', {8, 4}}, {'L', {16, 0}}, {'M', {1, 1}}, {'L', {2, 2}}}));
}

// Buffer lines are expected to match NaiveLine. A zero error takes the diagonal step, so which
// pixel sits on a tie depends on the direction drawn.
TEST(Bezier, BufferLineWritesBothEndPixelsAndEveryPixelBetween) {
    struct Case {
        int x1, y1, x2, y2;
        std::set<Pixel> pixels;
    } cases[] = {
        // Worked by hand from the error term 2 minor - major.
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}}, // not the mirror image
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {2, 2, 2, 2, {{2, 2}}},
        {5, 0, 1, 4, {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}}},
    };
    for (const Case& c : cases) {
        TGuardedBuffer buffer(8, 6);
        TBezier bz;
        bz.Init(TBezier::ModeBuffer, 8, 6, 1, buffer.Data(), nullptr);
        bz.SetColour(7);
        bz.Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(buffer.Lit(), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        // The end pixel carries the colour, and the pen is left on it.
        EXPECT_EQ(buffer.At(c.x2, c.y2), 7);
        EXPECT_EQ(bz.PenX, c.x2);
        EXPECT_EQ(bz.PenY, c.y2);
    }
}

TEST(Bezier, BufferCurveMovesThePenThenDrawsConnectedLines) {
    TGuardedBuffer buffer(24, 8);
    TBezier bz;
    // 24 / 3 / 2 gives Steps 4, so the corners are the rounded points worked out for the
    // point-mode curve, joined by buffer lines.
    bz.Init(TBezier::ModeBuffer, 24, 8, 3, buffer.Data(), nullptr); // Steps 4, as above
    bz.SetColour(1);
    const int32_t quadratic[6] = {1, 0, 10, 5, 21, 0};
    bz.Curve(quadratic, 2);
    std::set<Pixel> expected;
    const Points corners{{1, 0}, {6, 2}, {10, 2}, {16, 2}, {21, 0}};
    for (size_t i = 1; i < corners.size(); ++i)
        for (const Pixel& p : NaiveLine(corners[i - 1].first, corners[i - 1].second,
                                        corners[i].first, corners[i].second))
            expected.insert(p);
    EXPECT_EQ(buffer.Lit(), expected);
    EXPECT_EQ(bz.PenX, 21);
}

// Lines that leave the buffer light exactly the in-buffer pixels of the
// unclipped line, and nothing outside it.
TEST(Bezier, BufferLineClipsToTheBufferPixelForPixel) {
    // A fixed seed repeats the same 2000 lines. Their ends range over -100 to 99 and -60 to 59,
    // far past a 17 by 11 buffer, so most lines cross an edge or miss the buffer.
    srand(7);
    for (int n = 0; n < 2000; ++n) {
        const int x1 = rand() % 200 - 100, y1 = rand() % 120 - 60;
        const int x2 = rand() % 200 - 100, y2 = rand() % 120 - 60;
        TGuardedBuffer buffer(17, 11);
        TBezier bz;
        bz.Init(TBezier::ModeBuffer, 17, 11, 1, buffer.Data(), nullptr);
        bz.SetColour(3);
        bz.Line(x1, y1, x2, y2);
        std::set<Pixel> expected;
        for (const Pixel& p : NaiveLine(x1, y1, x2, y2))
            if (p.first >= 0 && p.first < 17 && p.second >= 0 && p.second < 11)
                expected.insert(p);
        // ASSERT stops at the first mismatch instead of repeating it for every later line.
        ASSERT_EQ(buffer.Lit(), expected) << x1 << "," << y1 << " - " << x2 << "," << y2;
        ASSERT_TRUE(buffer.GuardsIntact());
    }
}

TEST(Bezier, WildBufferLinesStayInsideAndEndQuickly) {
    // The ends lie far outside the buffer, some 4000000000 apart, which is beyond the range of a
    // 32-bit int. The last two lines lie wholly outside: one is a single point, and one starts
    // just past the far corner.
    const int wild[][4] = {
        {-1000000000, 5, 1000000000, 6},
        {3, -1000000000, 4, 1000000000},
        {-1000000000, -999999999, 1000000000, 1000000000},
        {2000000000, 2000000000, -2000000000, -2000000000},
        {-5, -5, -5, -5},
        {16, 10, 17, 11},
    };
    TGuardedBuffer buffer(16, 10);
    TBezier bz;
    bz.Init(TBezier::ModeBuffer, 16, 10, 1, buffer.Data(), nullptr);
    bz.SetColour(9);
    for (const auto& w : wild)
        bz.Line(w[0], w[1], w[2], w[3]);
    EXPECT_TRUE(buffer.GuardsIntact());
    // The exact diagonal from far outside still lights its in-buffer pixels.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.At(i, i), 9) << i;
}

} // namespace
