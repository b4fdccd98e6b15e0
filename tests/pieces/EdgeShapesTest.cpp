/*
 * Tests the jigsaw edge code: how Mixture turns into a concrete style, the polyline each edge
 * style and template side draws, the order and number of random draws in CellShapeValues, how
 * BuildOutline shares edges between neighbouring pieces, knob codes and shape classes, and the
 * size limits of DrawSamplePiece. Many results depend on the global Rng state, so the helpers set
 * the seed just before a call. SeedBefore undoes one generator step, which lets SeedForRandom100
 * force a chosen Random(100) result, and SeedAfterDraws counts how many draws a call made. Edges
 * are drawn with TBezier in point mode into a TPointList and compared as lists of integer pairs.
 * Buffer-mode drawing is checked against guard bytes placed around the image.
 */
#include "game/pieces/EdgeShapes.h"

#include "game/base/Random.h"
#include "game/pieces/Bezier.h"
#include "game/pieces/PointList.h"
#include "game/pieces/Templates.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

// Copies only the first Count points into plain pairs, so that EXPECT_EQ compares whole polylines
// and prints them when they differ.
Points ListPoints(const TPointList& list) {
    Points out;
    for (int i = 0; i < list.Count; ++i)
        out.push_back({list.Points[i].X, list.Points[i].Y});
    return out;
}

// The seed whose next state is `next`: seed = (next - 1) / 134775813 mod 2^32.
uint32_t SeedBefore(uint32_t next) {
    // The multiplier is odd, so it has an inverse modulo 2^32. Starting from 1, which is correct
    // in the lowest bit, each Newton step doubles the number of correct bits: 1, 2, 4, 8, 16, then
    // 32 after five steps.
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i) // Newton's iteration for the inverse mod 2^32
        inverse *= 2u - 134775813u * inverse;
    // Unsigned arithmetic wraps modulo 2^32, so subtracting the increment and multiplying by the
    // inverse exactly undoes the step.
    return (next - 1u) * inverse;
}

// Sets the seed so that the next Random(100) returns r.
void SeedForRandom100(int r) {
    // Computes next as the ceiling of r × 2^32 / 100 in 64 bits, so the product cannot overflow.
    // For example, r = 1 gives (4294967296 + 99) / 100 = 42949673. For r up to 99 the result still
    // fits in 32 bits.
    const uint32_t next = uint32_t((uint64_t(r) * (uint64_t(1) << 32) + 99) / 100);
    Rng::SetSeed(SeedBefore(next));
}

// Replays the given number of draws from seed and leaves the generator in that state. The tests
// compare Rng::Seed() against this value, which relies on each Random call advancing the state by
// exactly one step, whatever its range.
uint32_t SeedAfterDraws(uint32_t seed, int draws) {
    Rng::SetSeed(seed);
    for (int i = 0; i < draws; ++i)
        Random(2);
    return Rng::Seed();
}

// Draws one edge in point mode with Steps 2 (t = 0, 1/2, 1), so that every
// point can be worked out by hand.
Points EdgePoints(int style, const TCorner& shape, int kind, int x1, int y1, int x2, int y2,
                  const TPieceTemplate* tmpl = nullptr, int side = 0) {
    TBezier bz;
    TPointList list;
    // A 4 × 4 area with one column gives Steps 2, so each curve yields three points. The point
    // list is attached after Init and before any drawing.
    bz.Init(TBezier::ModePoints, 4, 4, 1, nullptr, nullptr);
    bz.SetPointList(&list);
    // The argument order differs from this helper's own order: shape comes before style, and kind
    // comes last, after the template and side.
    DrawEdgeShape(bz, shape, style, x1, y1, x2, y2, tmpl, side, kind);
    return ListPoints(list);
}

// Shape values a = 20, b = 22, ka = 10, kb = 12, m = 13, d = 8 (horizontal)
// and a = 15, b = 14, ka = 8, kb = 7, m = 10, d = -7 (vertical).
TCorner HandShape() {
    // The vertical depth is negative so that the vertical cases exercise division that rounds
    // toward zero.
    TCorner c;
    c.HShoulderA = 20;
    c.HShoulderB = 22;
    c.HKnobA = 10;
    c.HKnobB = 12;
    c.HNeck = 13;
    c.HDepth = 8;
    c.VShoulderA = 15;
    c.VShoulderB = 14;
    c.VKnobA = 8;
    c.VKnobB = 7;
    c.VNeck = 10;
    c.VDepth = -7;
    return c;
}

TEST(EdgeShapes, MixtureDrawsOnceAndMapsTheTable) {
    // Each style range is sampled at both of its ends. Random(100) draws 0 to 5 give Bubbles, 6 to
    // 9 Stars, 10 to 15 Squares, 16 to 19 Blip, and 20 to 99 Classic.
    const std::pair<int, int> table[] = {
        {0, StyleBubbles},  {5, StyleBubbles},  {6, StyleStars}, {9, StyleStars},
        {10, StyleSquares}, {15, StyleSquares}, {16, StyleBlip}, {19, StyleBlip},
        {20, StyleClassic}, {99, StyleClassic},
    };
    for (const auto& [r, style] : table) {
        SeedForRandom100(r);
        const uint32_t before = Rng::Seed();
        EXPECT_EQ(ResolveMixture(StyleMixture), style) << "r = " << r;
        // Resolving Mixture must take exactly one draw, whatever style it picks.
        EXPECT_EQ(Rng::Seed(), SeedAfterDraws(before, 1)) << "one draw";
    }
    Rng::SetSeed(42);
    // Values 0 to 5 come back unchanged and must not touch the generator. The fixed seed 42 shows
    // whether any draw happened.
    for (int style = 0; style <= 5; ++style)
        EXPECT_EQ(ResolveMixture(style), style);
    EXPECT_EQ(Rng::Seed(), 42u) << "other styles draw nothing";
}

// Golden polylines, worked by hand from the edge formulas at Steps 2.
// Horizontal edge (0, 0) - (40, 6): skew s = 2, N1 = (13, 2), N2 = (27, 4).
// Vertical edge (10, 0) - (5, 30): s = -5 div 3 = -1 (toward zero),
// N1 = (9, 10), N2 = (6, 20).
TEST(EdgeShapes, GoldenPolylinesOfEveryStyle) {
    // Point counts show the structure of each style. Classic draws three curves of three points
    // each (9). Blip draws straight runs with the middle cubic (6). Squares draws one straight
    // line (2). Stars goes through N1, a tip and N2 (5). Bubbles draws one quadratic (3). Style 0
    // and an unresolved Mixture produce no points.
    struct Case {
        int style, kind, x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        // quadratic (0,0) (20,-6) N1: mid x 13.25, y -2.5 -> -2 (half to even);
        // cubic N1 (10,10) (28,12) N2: mid 154/8 = 19.25, 72/8 = 9;
        // quadratic N2 (18,-4) (40,6): mid 25.75, 0.5 -> 0.
        {StyleClassic,
         EdgeBottom,
         0,
         0,
         40,
         6,
         {{0, 0}, {13, -2}, {13, 2}, {13, 2}, {19, 9}, {27, 4}, {27, 4}, {26, 0}, {40, 6}}},
        {StyleBlip, EdgeTop, 0, 0, 40, 6, {{0, 0}, {13, 2}, {13, 2}, {19, 9}, {27, 4}, {40, 6}}},
        {StyleSquares, EdgeTop, 0, 0, 40, 6, {{0, 0}, {40, 6}}},
        // the point (20, 3 + 8)
        {StyleStars, EdgeBottom, 0, 0, 40, 6, {{0, 0}, {13, 2}, {20, 11}, {27, 4}, {40, 6}}},
        // control (20, 3 x 8 div 2 = 12): mid (20, 7.5 -> 8)
        {StyleBubbles, EdgeTop, 0, 0, 40, 6, {{0, 0}, {20, 8}, {40, 6}}},
        // quadratic (10,0) (2,15) N1: mid 5.75, 10; cubic N1 (16,8) (13,23) N2:
        // mid 102/8 = 12.75, 123/8 = 15.375; quadratic N2 (-1,16) (5,30): mid 2.25, 20.5 -> 20.
        {StyleClassic,
         EdgeRight,
         10,
         0,
         5,
         30,
         {{10, 0}, {6, 10}, {9, 10}, {9, 10}, {13, 15}, {6, 20}, {6, 20}, {2, 20}, {5, 30}}},
        {StyleBlip,
         EdgeLeft,
         10,
         0,
         5,
         30,
         {{10, 0}, {9, 10}, {9, 10}, {13, 15}, {6, 20}, {5, 30}}},
        {StyleSquares, EdgeRight, 10, 0, 5, 30, {{10, 0}, {5, 30}}},
        // the point (7 - (-7), 15)
        {StyleStars, EdgeLeft, 10, 0, 5, 30, {{10, 0}, {9, 10}, {14, 15}, {6, 20}, {5, 30}}},
        // control (10 + (-21 div 2 = -10), 30 - 15): mid x 3.75 -> 4 (floor division would give 3)
        {StyleBubbles, EdgeRight, 10, 0, 5, 30, {{10, 0}, {4, 15}, {5, 30}}},
        // style 0 (a record never set) and unknown styles draw nothing
        {0, EdgeTop, 0, 0, 40, 6, {}},
        {StyleMixture, EdgeTop, 0, 0, 40, 6, {}},
    };
    // HandShape is rebuilt for every case, so no case can see values left over from another.
    for (const Case& c : cases)
        EXPECT_EQ(EdgePoints(c.style, HandShape(), c.kind, c.x1, c.y1, c.x2, c.y2), c.expected)
            << "style " << c.style << " kind " << c.kind;
}

// A 10-pixel cell at 1x gives Steps 5 (t = i / 5, not exact in binary). The
// points come from a separate model of the formulas, not from this code.
TEST(EdgeShapes, GoldenClassicEdgeAtFiveSteps) {
    // Different shoulder and knob values and a negative depth check the Classic formulas away from
    // the hand-worked numbers above.
    TCorner shape;
    shape.HShoulderA = 21;
    shape.HShoulderB = 19;
    shape.HKnobA = 9;
    shape.HKnobB = 11;
    shape.HNeck = 13;
    shape.HDepth = -10;
    TBezier bz;
    TPointList list;
    bz.Init(TBezier::ModePoints, 10, 10, 1, nullptr, nullptr);
    // A 10-pixel cell with one column must give Steps 5. Otherwise the 18 expected points (three
    // curves × six samples) would not line up.
    ASSERT_EQ(bz.Steps, 5);
    bz.SetPointList(&list);
    DrawEdgeShape(bz, shape, StyleClassic, 3, 7, 43, 12, nullptr, 0, EdgeBottom);
    // The repeated points, such as (16, 8) twice, are joints: each curve emits its own start
    // point.
    EXPECT_EQ(ListPoints(list), (Points{{3, 7},
                                        {10, 11},
                                        {15, 12},
                                        {18, 13},
                                        {18, 11},
                                        {16, 8},
                                        {16, 8},
                                        {16, 4},
                                        {20, 2},
                                        {25, 3},
                                        {29, 6},
                                        {30, 11},
                                        {30, 11},
                                        {29, 14},
                                        {29, 16},
                                        {32, 16},
                                        {36, 15},
                                        {43, 12}}));
}

TEST(EdgeShapes, ClassicEdgeHasAtMost63PointsAtTwentySteps) {
    TBezier bz;
    TPointList list;
    // A 4000-wide single column gives 20 steps, so three curves give 3 × (20 + 1) = 63 points. The
    // test name suggests the list can hold no more than that.
    bz.Init(TBezier::ModePoints, 4000, 4000, 1, nullptr, nullptr);
    bz.SetPointList(&list);
    DrawEdgeShape(bz, HandShape(), StyleClassic, 0, 0, 400, 6, nullptr, 0, EdgeTop);
    EXPECT_EQ(list.Count, 63);
    // The last sample lands exactly on the edge's end point, with no rounding drift.
    EXPECT_EQ(ListPoints(list).back(), (std::pair<int, int>{400, 6}));
}

TEST(EdgeShapes, VersionOneClassicEdgeHasNoSkew) {
    TCorner shape = HandShape();
    // The vertical values are set equal to the horizontal ones. The two calls below then show that
    // the vertical edge is the horizontal one with axes swapped and the depth sign flipped:
    // control (20, -8) becomes (8, 20).
    shape.VDepth = 8;
    shape.VShoulderA = 20;
    shape.VShoulderB = 22;
    shape.VKnobA = 10;
    shape.VKnobB = 12;
    shape.VNeck = 13;
    TBezier bz;
    TPointList list;
    bz.Init(TBezier::ModePoints, 4, 4, 1, nullptr, nullptr); // Steps 2
    bz.SetPointList(&list);
    // quadratic (0,0) (20,-8) (13,0); cubic (13,0) (10,8) (28,8) (27,0);
    // quadratic (27,0) (18,-8) (40,0)
    DrawClassicEdgeV1(bz, shape, true, 0, 0, 40, 0);
    EXPECT_EQ(
        ListPoints(list),
        (Points{{0, 0}, {13, -4}, {13, 0}, {13, 0}, {19, 6}, {27, 0}, {27, 0}, {26, -4}, {40, 0}}));
    // Setting the same list again starts it afresh, since the expectation holds only the vertical
    // polyline.
    bz.SetPointList(&list);
    // quadratic (0,0) (8,20) (0,13); cubic (0,13) (-8,10) (-8,28) (0,27);
    // quadratic (0,27) (8,18) (0,40)
    DrawClassicEdgeV1(bz, shape, false, 0, 0, 0, 40);
    EXPECT_EQ(
        ListPoints(list),
        (Points{{0, 0}, {4, 13}, {0, 13}, {0, 13}, {-6, 19}, {0, 27}, {0, 27}, {4, 26}, {0, 40}}));
}

TEST(EdgeShapes, TemplateSideIsScaledAndShearedOntoTheEdge) {
    TPieceTemplate tmpl;
    // Template sides are indexed separately from edge kinds, so the top side may be drawn on a
    // bottom edge. The shear l is the cross-axis rise divided by the number of gaps between
    // template points, added once per point index: +2 at the second point, +4 at the third.
    tmpl.Sides[EdgeTop] = {{0, 0}, {1, 1}, {2, 0}, {4, 0}};
    tmpl.Sides[EdgeRight] = {{0, 0}, {1, 2}, {0, 4}};
    // Fractional coordinates make single-precision rounding visible in the two cases at the end of
    // the table.
    tmpl.Sides[EdgeBottom] = {{0, 0}, {2.1f, 0.4f}, {0.9f, -2.0f}, {4.0f, -0.6f}};
    tmpl.Sides[EdgeLeft] = {{0, 0}, {1.8f, 1.8f}, {0.8f, 0.3f}, {-0.6f, 4.0f}};
    struct Case {
        int kind, side, x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        // h = 40 / 4 = 10, l = 6 / 3 = 2: (10 + 10, 20 + 10 + 2), (30, 20 + 4), B
        {EdgeBottom, EdgeTop, 10, 20, 50, 26, {{10, 20}, {20, 32}, {30, 24}, {50, 26}}},
        // h = 2.5: 2.5 -> 2 and 5 -> 5 (half to even)
        {EdgeTop, EdgeTop, 0, 0, 10, 0, {{0, 0}, {2, 2}, {5, 0}, {10, 0}}},
        // vertical: h = 20 / 4 = 5, l = 4 / 2 = 2: (5 + 2 + 5, 10), (5 + 4, 20)
        {EdgeLeft, EdgeRight, 5, 0, 9, 20, {{5, 0}, {12, 10}, {9, 20}}},
        // Single precision decides these: in double the second points would be
        // (32, 8) and (10, 10).
        {EdgeTop, EdgeBottom, 0, 0, 60, -2, {{0, 0}, {31, 8}, {14, -25}, {60, -2}}},
        {EdgeRight, EdgeLeft, 0, 0, -6, 23, {{0, 0}, {9, 10}, {3, 2}, {-6, 23}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            EdgePoints(StyleClassic, HandShape(), c.kind, c.x1, c.y1, c.x2, c.y2, &tmpl, c.side),
            c.expected)
            << "kind " << c.kind;
}

// A side with no points, a single point, or no extent along the drawing axis cannot be scaled, so
// the edge falls back to the straight line from the first corner to the second.
TEST(EdgeShapes, UnscalableTemplateSidesDrawAStraightEdge) {
    TPieceTemplate tmpl;
    tmpl.Sides[0] = {};                       // no point
    tmpl.Sides[1] = {{3, 3}};                 // a single point
    tmpl.Sides[2] = {{0, 0}, {5, 2}, {0, 7}}; // no extent along x
    // This side has extent along x but none along y, so it is tried on a vertical edge below,
    // where y is the drawing axis.
    tmpl.Sides[3] = {{1, 4}, {6, 0}, {9, 4}}; // no extent along y
    const Points straight{{2, 3}, {30, 5}};
    for (int side = 0; side < 3; ++side)
        EXPECT_EQ(EdgePoints(StyleClassic, HandShape(), EdgeTop, 2, 3, 30, 5, &tmpl, side),
                  straight)
            << side;
    EXPECT_EQ(EdgePoints(StyleClassic, HandShape(), EdgeRight, 2, 3, 30, 5, &tmpl, 3), straight);
    // An extent too small to divide by, or not a number, scales to no finite size.
    TPieceTemplate odd;
    // Dividing by the denormal 1e-45 overflows the scale to infinity, and a NaN extent gives a NaN
    // scale; both must fall back to a straight line.
    odd.Sides[0] = {{0, 0}, {1, 5}, {1e-45f, 0}};
    odd.Sides[1] = {{0, 0}, {1, 5}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(EdgePoints(StyleClassic, HandShape(), EdgeTop, 2, 3, 30, 5, &odd, side), straight)
            << side;
}

// Builds sides meant to overflow the list and the coordinate range: 200 points, values of ±1e30,
// infinities, NaNs, a denormal, and a side whose y extent is a tiny fraction of its huge
// coordinates.
TPieceTemplate WildTemplate() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TPieceTemplate t;
    for (int i = 0; i < 200; ++i) // more points than a side can hold
        t.Sides[0].push_back({float(i), float((i % 7) * 1000 - 3000)});
    t.Sides[1] = {{0, 0}, {1e30f, -1e30f}, {nan, 3}, {inf, -inf}, {2, 1e-45f}};
    t.Sides[2] = {{0, 0}, {nan, nan}, {1e-45f, 5}};
    t.Sides[3] = {{-1e9f, 3}, {4e9f, 7e9f}, {-1e9f, 3.0000001f}};
    return t;
}

TEST(EdgeShapes, WildTemplatesNeverWriteOutsideTheListOrTheBuffer) {
    const TPieceTemplate wild = WildTemplate();
    TBezier bz;
    TPointList lists[2];
    // lists[1] sits right after lists[0] in the array, so a write past the end of lists[0] would
    // change its single point.
    lists[1].Add(-1, -1); // a neighbour in memory that must stay as it is
    bz.Init(TBezier::ModePoints, 40, 40, 1, nullptr, nullptr);
    for (int side = 0; side < 4; ++side)
        for (int kind = 0; kind < 4; ++kind) {
            bz.SetPointList(&lists[0]);
            DrawEdgeShape(bz, TCorner{}, StyleClassic, 0, 0, 40, 30, &wild, side, kind);
            // Each draw starts a fresh list; the count must never exceed the fixed capacity,
            // whatever the template holds.
            EXPECT_LE(lists[0].Count, TPointList::Capacity);
        }
    EXPECT_EQ(lists[1].Count, 1);
    EXPECT_EQ(lists[1].Points[0], (TPointList::TPoint16{-1, -1}));

    const int w = 32, h = 24, guard = 1024;
    // The drawing area is surrounded by guard bytes of 0xEE on both sides. The area itself is
    // zeroed, so colour 5 can only come from drawing.
    std::vector<uint8_t> bytes(size_t(w * h + 2 * guard), 0xEE);
    std::fill(bytes.begin() + guard, bytes.end() - guard, 0);
    // The buffer pointer is offset past the front guard, so any write before pixel 0 or after the
    // last pixel lands in a guard.
    bz.Init(TBezier::ModeBuffer, w, h, 1, bytes.data() + guard, nullptr);
    bz.SetColour(5);
    for (int side = 0; side < 4; ++side)
        for (int kind = 0; kind < 4; ++kind)
            DrawEdgeShape(bz, TCorner{}, StyleClassic, 1, 1, 30, 22, &wild, side, kind);
    for (int i = 0; i < guard; ++i) {
        ASSERT_EQ(bytes[size_t(i)], 0xEE);
        ASSERT_EQ(bytes[bytes.size() - 1 - size_t(i)], 0xEE);
    }
    // At least some pixels must have been drawn, so the guard check is not passing merely because
    // nothing was drawn.
    EXPECT_NE(std::count(bytes.begin() + guard, bytes.end() - guard, 5), 0);
}

TEST(EdgeShapes, OddnessZeroGivesHalvesQuartersAndOneKnobDirection) {
    // With oddness 0 the values are exact fractions of the lengths. For lb = 41: shoulders 20,
    // knobs 10, neck 13. The vertical depth comes from lb and the horizontal depth from lr,
    // crosswise.
    for (const auto& [lb, lr] : {std::pair{40, 30}, {41, 33}, {7, 120}, {1, 2}}) {
        Rng::SetSeed(1234);
        TCorner v;
        CellShapeValues(v, lb, lr, 0, 210, StyleClassic, false, false, false);
        EXPECT_EQ(v.HShoulderA, lb >> 1);
        EXPECT_EQ(v.HShoulderB, lb >> 1);
        EXPECT_EQ(v.HKnobA, lb >> 2);
        EXPECT_EQ(v.HKnobB, lb >> 2);
        EXPECT_EQ(v.HNeck, lb / 3);
        EXPECT_EQ(v.VShoulderA, lr >> 1);
        EXPECT_EQ(v.VShoulderB, lr >> 1);
        EXPECT_EQ(v.VKnobA, lr >> 2);
        EXPECT_EQ(v.VKnobB, lr >> 2);
        EXPECT_EQ(v.VNeck, lr / 3);
        EXPECT_EQ(v.VDepth, lb >> 2) << "never negated";
        EXPECT_EQ(v.HDepth, lr >> 2) << "never negated";
        // The four Random(0) draws still advance the seed; no depth draws.
        EXPECT_EQ(Rng::Seed(), SeedAfterDraws(1234, 4));
    }
}

// Every call must make six draws, whatever the oddness, lengths, Mixture style and the three
// flags. This keeps later cells' draws unchanged when one cell's parameters change.
TEST(EdgeShapes, DrawsPerCellDoNotDependOnOddnessOrLengths) {
    for (int oddness = 1; oddness <= 10; ++oddness)
        for (const auto& [lb, lr] : {std::pair{40, 30}, {9, 400}, {1, 1}, {511, 77}}) {
            Rng::SetSeed(99);
            TCorner v;
            CellShapeValues(v, lb, lr, 10 * oddness, 200 + 10 * oddness, StyleMixture,
                            oddness % 2 == 0, oddness % 3 == 0, oddness == 7);
            EXPECT_EQ(Rng::Seed(), SeedAfterDraws(99, 6)) << oddness << " " << lb << " " << lr;
        }
}

// The first two Random(20) draws from this seed are 15 and 13 (found by
// inverting the generator), so with Lb = 41, F = 100, D = 200 (e = 10) the
// shoulders are 25 and 23, capped to 25 x 41 div 48 = 21 and
// 23 x 41 div (23 + 21) = 21; the knobs are 10 - 5 and 10 - 3.
TEST(EdgeShapes, CellShapeValuesDrawInOrderAndCapTheShoulders) {
    // The stated values follow from this seed; any change in the order of draws or in the shoulder
    // cap would alter every one of them.
    Rng::SetSeed(2470590688u);
    TCorner v;
    CellShapeValues(v, 41, 30, 100, 200, StyleClassic, false, false, false);
    EXPECT_EQ(v.HShoulderA, 21);
    EXPECT_EQ(v.HShoulderB, 21);
    EXPECT_EQ(v.HKnobA, 5);
    EXPECT_EQ(v.HKnobB, 7);
    EXPECT_EQ(v.HNeck, 13);
    // The rest, from an independent model of the generator and the steps.
    EXPECT_EQ(v.VShoulderA, 17);
    EXPECT_EQ(v.VKnobA, 3);
    EXPECT_EQ(v.VShoulderB, 13);
    EXPECT_EQ(v.VKnobB, 8);
    EXPECT_EQ(v.VNeck, 10);
    EXPECT_EQ(v.VDepth, -10);
    EXPECT_EQ(v.HDepth, 7);
    // The final state confirms the number of draws, as the count test above does.
    EXPECT_EQ(Rng::Seed(), 1586228002u);
}

// Finds a seed whose depth draws negate both depths for these lengths.
uint32_t SeedNegatingBoth(int lb, int lr) {
    // Searches upward from seed 1 with no limit and returns the first seed found. It uses Classic;
    // the caller replays the seed with Bubbles, relying on the style not changing which depths
    // come out negative.
    for (uint32_t seed = 1;; ++seed) {
        Rng::SetSeed(seed);
        TCorner v;
        CellShapeValues(v, lb, lr, 50, 230, StyleClassic, false, false, false);
        if (v.VDepth < 0 && v.HDepth < 0)
            return seed;
    }
}

TEST(EdgeShapes, BubblesShallowBothNegativeDepthsByAThird) {
    struct Case {
        int lb, lr, vDepth, hDepth;
    } cases[] = {
        {120, 124, -20, -20}, // -30 -> -20, -31 -> -20 (toward zero)
        {124, 121, -20, -20},
        {8, 11, -1, -1}, // -2 -> -1
    };
    for (const Case& c : cases) {
        const uint32_t seed = SeedNegatingBoth(c.lb, c.lr);
        Rng::SetSeed(seed);
        TCorner v;
        CellShapeValues(v, c.lb, c.lr, 50, 230, StyleBubbles, false, false, false);
        EXPECT_EQ(v.VDepth, c.vDepth);
        EXPECT_EQ(v.HDepth, c.hDepth);
    }
    // Only one negative depth: both stay.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        Rng::SetSeed(seed);
        TCorner v;
        CellShapeValues(v, 120, 124, 50, 230, StyleBubbles, false, false, false);
        if (v.VDepth < 0 && v.HDepth < 0)
            continue;
        EXPECT_EQ(std::abs(v.VDepth), 30);
        EXPECT_EQ(std::abs(v.HDepth), 31);
    }
}

// The last column flattens the vertical depth, the last row the horizontal one, and a fun cell
// both. The draws are still made, so the seed always ends six draws on.
TEST(EdgeShapes, LastColumnLastRowAndFunCellsHaveFlatDepths) {
    struct Case {
        bool lastColumn, lastRow, fun;
        bool vFlat, hFlat;
    } cases[] = {
        {true, false, false, true, false},
        {false, true, false, false, true},
        {false, false, true, true, true},
        {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Rng::SetSeed(5);
        TCorner v;
        CellShapeValues(v, 40, 44, 30, 210, StyleClassic, c.lastColumn, c.lastRow, c.fun);
        EXPECT_EQ(v.VDepth == 0, c.vFlat);
        EXPECT_EQ(v.HDepth == 0, c.hFlat);
        EXPECT_EQ(Rng::Seed(), SeedAfterDraws(5, 6));
    }
}

// A small lattice cut the way the walk does it: jittered corners, shape values
// per cell in order, Mixture resolved per edge and a few template edges.
TCornerLattice MakeLattice(int columns, int rows, int oddness, int style, int templateCount,
                           uint32_t seed) {
    Rng::SetSeed(seed);
    TCornerLattice lattice(columns, rows);
    const int cw = 48, ch = 40;
    // Row 0 and column 0 hold the border coordinates. Inner corners are jittered by -4 to +4
    // around a 48 × 40 grid. The last corner is pinned to the far border, so the image edge stays
    // straight.
    for (int c = 1; c <= columns; ++c)
        lattice.At(c, 0).X = int16_t(c < columns ? c * cw + Random(9) - 4 : columns * cw - 1);
    for (int r = 1; r <= rows; ++r)
        lattice.At(0, r).Y = int16_t(r < rows ? r * ch + Random(9) - 4 : rows * ch - 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            TCorner& rec = lattice.At(c, r);
            rec.X = int16_t(c < columns ? c * cw + Random(9) - 4 : columns * cw - 1);
            rec.Y = int16_t(r < rows ? r * ch + Random(9) - 4 : rows * ch - 1);
            // The lengths are inclusive, so both end pixels are counted.
            const int lb = rec.X - lattice.At(c - 1, r).X + 1;
            const int lr = rec.Y - lattice.At(c, r - 1).Y + 1;
            CellShapeValues(rec, lb, lr, 10 * oddness, 220, style, c == columns, r == rows, false);
            // Bottom edges in the last row and right edges in the last column are forced to
            // Squares, so the outer border is straight.
            rec.HStyle = uint8_t(r < rows ? ResolveMixture(style) : StyleSquares);
            rec.VStyle = uint8_t(c < columns ? ResolveMixture(style) : StyleSquares);
            // Templates go only on cells where (7c + r) mod 5 is 0. Template numbers start at 1,
            // and 0 on a border edge means none.
            if (templateCount > 0 && (c * 7 + r) % 5 == 0) {
                rec.HTemplate = int16_t(r < rows ? 1 + (c + r) % templateCount : 0);
                rec.VTemplate = int16_t(c < columns ? 1 + (c * r) % templateCount : 0);
            }
        }
    return lattice;
}

TPieceTemplates TwoTemplates() {
    TPieceTemplates t(2);
    for (int side = 0; side < 4; ++side) {
        t[0].Sides[size_t(side)] = {{0, 0}, {0.3f, 0.2f * float(side)}, {0.7f, -0.3f}, {1, 0}};
        t[1].Sides[size_t(side)] = {{0, 0}, {2, float(side) - 1}, {1, 3}, {4, 0.5f}};
    }
    // Vertical sides are stored with x and y swapped, so their main extent lies along y, as the
    // drawing code expects for those sides.
    for (auto& tmpl : t) // vertical sides run along y
        for (int side : {EdgeRight, EdgeLeft})
            for (TFloatPoint& p : tmpl.Sides[size_t(side)])
                std::swap(p.X, p.Y);
    return t;
}

struct TOutlines {
    std::vector<std::array<TPointList, 4>> Sides;
    // Compares by value, point list by point list, for all four sides of every piece.
    bool operator==(const TOutlines& o) const { return Sides == o.Sides; }
};

TOutlines AllOutlines(const TCornerLattice& lattice, const TPieceTemplates& templates) {
    TBezier bz;
    // A height of 0 with the lattice's column count fixes Steps from the width alone. The same
    // TBezier is reused for every piece.
    bz.Init(TBezier::ModePoints, 4 * 48 * lattice.Columns(), 0, lattice.Columns(), nullptr,
            nullptr);
    TOutlines out;
    for (int r = 1; r <= lattice.Rows(); ++r)
        for (int c = 1; c <= lattice.Columns(); ++c) {
            // Pieces are stored row by row, so cell (c, r) is at index (r - 1) × columns + c - 1.
            out.Sides.emplace_back();
            BuildOutline(bz, lattice, c, r, templates, out.Sides.back().data());
        }
    return out;
}

TEST(EdgeShapes, SharedEdgesAreIdenticalFromBothPieces) {
    const TPieceTemplates templates = TwoTemplates();
    const int columns = 6, rows = 5;
    for (int style = StyleClassic; style <= StyleMixture; ++style) {
        const TCornerLattice lattice = MakeLattice(columns, rows, 7, style, 2, 777u + style);
        const TOutlines out = AllOutlines(lattice, templates);
        auto piece = [&](int c, int r) { return out.Sides[size_t((r - 1) * columns + c - 1)]; };
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                const auto sides = piece(c, r);
                for (int kind = 0; kind < 4; ++kind)
                    ASSERT_GE(sides[size_t(kind)].Count, 2) << c << "," << r << " " << kind;
                if (c < columns) {
                    // A shared edge must come out point for point the same, in the same order,
                    // from both pieces. So BuildOutline must draw it in one direction whichever
                    // piece asks.
                    EXPECT_EQ(sides[EdgeRight], piece(c + 1, r)[EdgeLeft]) << c << "," << r;
                }
                if (r < rows) {
                    EXPECT_EQ(sides[EdgeBottom], piece(c, r + 1)[EdgeTop]) << c << "," << r;
                }
                // Every side runs between the piece's own corners.
                EXPECT_EQ(sides[EdgeTop].Points[0].X, lattice.At(c - 1, r - 1).X);
                EXPECT_EQ(sides[EdgeRight].Points[sides[EdgeRight].Count - 1].Y,
                          lattice.At(c, r).Y);
            }
    }
}

// The same with the supplied templates, every one of them in use.
TEST(EdgeShapes, SuppliedTemplatesShareTheirEdgesToo) {
    TTemplates supplied;
    // Loads the supplied templates. Because MakeLattice hands out every template number, all of
    // them are drawn.
    supplied.Load(TESSERAMA_BUILD_DIR "/Pieces", "");
    const TPieceTemplates& templates = supplied.Items;
    ASSERT_GE(templates.size(), 16u);
    const int columns = 12, rows = 10;
    for (int style = StyleClassic; style <= StyleMixture; ++style) {
        const TCornerLattice lattice =
            MakeLattice(columns, rows, 7, style, int(templates.size()), 4242u + style);
        const TOutlines out = AllOutlines(lattice, templates);
        const TOutlines again = AllOutlines(lattice, templates);
        // Drawing twice from one lattice must give identical outlines.
        EXPECT_TRUE(out == again);
        auto piece = [&](int c, int r) { return out.Sides[size_t((r - 1) * columns + c - 1)]; };
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                if (c < columns) {
                    EXPECT_EQ(piece(c, r)[EdgeRight], piece(c + 1, r)[EdgeLeft]) << c << "," << r;
                }
                if (r < rows) {
                    EXPECT_EQ(piece(c, r)[EdgeBottom], piece(c, r + 1)[EdgeTop]) << c << "," << r;
                }
            }
    }
}

TEST(EdgeShapes, SameSeedGivesTheSameOutlines) {
    const TPieceTemplates templates = TwoTemplates();
    const TOutlines first = AllOutlines(MakeLattice(5, 4, 6, StyleMixture, 2, 31337), templates);
    const TOutlines again = AllOutlines(MakeLattice(5, 4, 6, StyleMixture, 2, 31337), templates);
    const TOutlines other = AllOutlines(MakeLattice(5, 4, 6, StyleMixture, 2, 31338), templates);
    EXPECT_TRUE(first == again);
    // A neighbouring seed must change at least one outline, which shows that the seed reaches the
    // shapes.
    EXPECT_FALSE(first == other);
}

TEST(EdgeShapes, OutlineTakesTheTemplateSideByCellParity) {
    // One template edge between cells (1, 1) and (2, 1): the even cell uses its
    // right side, the odd neighbour the opposite of its left side, also the right.
    TPieceTemplates templates(1);
    templates[0].Sides[EdgeRight] = {{0, 0}, {3, 5}, {0, 10}};
    templates[0].Sides[EdgeLeft] = {{0, 0}, {-3, 5}, {0, 10}};
    // A 2 × 1 lattice with one template on the vertical edge between the two cells. The first
    // cell's other edges are set to Squares, and the second cell's to Squares only, so those edges
    // stay straight.
    TCornerLattice lattice(2, 1);
    lattice.At(1, 0).X = 20;
    lattice.At(2, 0).X = 39;
    lattice.At(0, 1).Y = 19;
    lattice.At(1, 1) = TCorner{StyleSquares, StyleClassic, 20, 19};
    lattice.At(1, 1).VTemplate = 1;
    lattice.At(2, 1) = TCorner{StyleSquares, StyleSquares, 39, 19};
    TBezier bz;
    bz.Init(TBezier::ModePoints, 40, 20, 2, nullptr, nullptr);
    TPointList left[4], right[4];
    BuildOutline(bz, lattice, 1, 1, templates, left);
    BuildOutline(bz, lattice, 2, 1, templates, right);
    // h = 19 / 10 = 1.9, l = 0: (20 + round(5.7) = 26, round(9.5) = 10)
    const Points expected{{20, 0}, {26, 10}, {20, 19}};
    EXPECT_EQ(ListPoints(left[EdgeRight]), expected);
    EXPECT_EQ(ListPoints(right[EdgeLeft]), expected);
    EXPECT_EQ(ListPoints(left[EdgeTop]), (Points{{0, 0}, {20, 0}}));
    EXPECT_EQ(ListPoints(right[EdgeBottom]), (Points{{20, 19}, {39, 19}}));

    // A template number that is not loaded keeps the edge's own style.
    TCornerLattice missing = lattice;
    missing.At(1, 1).VTemplate = 3;
    BuildOutline(bz, missing, 1, 1, templates, left);
    // An unknown template number falls back to Classic: three curves of Steps + 1 points each.
    EXPECT_EQ(left[EdgeRight].Count, 3 * (bz.Steps + 1)); // Classic
}

TEST(EdgeShapes, KnobCodeAndShapeClass) {
    TCornerLattice lattice(3, 3);
    // KnobCode bits are 1 top, 2 right, 4 bottom and 8 left, each set for an outward knob. The top
    // and left edges are read from the neighbours' records, where a negative HDepth and a positive
    // VDepth point out. On the cell's own right and bottom edges, a positive VDepth points in and
    // a positive HDepth points out.
    lattice.At(2, 1).HDepth = -5; // top of (2, 2): knob points up, out
    lattice.At(2, 2).VDepth = 5;  // right: knob points left, in
    lattice.At(2, 2).HDepth = 6;  // bottom: knob points down, out
    lattice.At(1, 2).VDepth = 4;  // left: knob points left, out
    EXPECT_EQ(KnobCode(lattice, 2, 2), 1 | 4 | 8);
    EXPECT_EQ(ShapeClassOf(1 | 4 | 8), 13);
    lattice.At(2, 2).VDepth = -5;
    // Turning the right knob outward adds bit 2, so every bit is set.
    EXPECT_EQ(KnobCode(lattice, 2, 2), 15);
    EXPECT_EQ(KnobCode(lattice, 1, 1), 0); // flat borders and zero depths point nowhere
}

TEST(EdgeShapes, ShapeClassesFollowTheKnobCountAndRotate) {
    std::vector<int> codeOfClass(16, -1);
    for (int code = 0; code < 16; ++code) {
        // Each of the 16 codes must map to a different class, so ShapeClassOf is a one-to-one
        // renumbering.
        const int cls = ShapeClassOf(code);
        ASSERT_EQ(codeOfClass[size_t(cls)], -1) << "class used twice";
        codeOfClass[size_t(cls)] = code;
    }
    for (int cls = 1; cls < 16; ++cls) // ordered by number of outward knobs
        EXPECT_LE(std::popcount(unsigned(codeOfClass[size_t(cls - 1)])),
                  std::popcount(unsigned(codeOfClass[size_t(cls)])));
    for (int code = 0; code < 16; ++code)
        for (int q = 0; q <= 5; ++q) {
            // Rotates the four knob bits left by q mod 4, so top moves to right, right to bottom,
            // and so on. The q values 4 and 5 check that turns wrap around.
            const int turned = ((code << (q % 4)) | (code >> (4 - q % 4))) & 15;
            EXPECT_EQ(RotateShapeClass(ShapeClassOf(code), q), ShapeClassOf(turned))
                << code << " by " << q;
        }
    for (int cls = 0; cls < 16; ++cls) {
        EXPECT_EQ(RotateShapeClass(cls, 4), cls);
        EXPECT_EQ(RotateShapeClass(RotateShapeClass(cls, 1), 3), cls);
        EXPECT_EQ(RotateShapeClass(cls, -1), RotateShapeClass(cls, 3));
    }
    // A top knob turned clockwise becomes a right knob.
    EXPECT_EQ(RotateShapeClass(ShapeClassOf(1), 1), ShapeClassOf(2));
}

TEST(EdgeShapes, SamplePieceRefusesPiecesOutside8To512) {
    struct Case {
        int scale, width, height, columns, rows;
        bool ok;
    } cases[] = {
        {100, 70, 80, 10, 10, false},                                  // w = 7
        {100, 80, 80, 10, 10, true},                                   // 8 x 8
        {100, 5120, 80, 10, 10, true},                                 // 512
        {100, 5130, 80, 10, 10, false}, {50, 1000, 1026, 1, 1, false}, // h = 513
        {300, 800, 600, 4, 3, false},                                  // 600 x 600
        {100, 800, 600, 0, 3, false},                                  // no columns
    };
    // With a null image only the size check runs, and its result is returned.
    for (const Case& c : cases)
        EXPECT_EQ(DrawSamplePiece(nullptr, c.scale, StyleClassic, 5, c.width, c.height, c.columns,
                                  c.rows),
                  c.ok)
            << c.scale << " " << c.width << "x" << c.height;
}

TEST(EdgeShapes, SamplePieceDrawsAFilledSilhouette) {
    const QRgb purple = qRgb(160, 90, 255);
    // Style -1 must still return true but draw nothing. Every other style, including Mixture, must
    // draw a solid piece at each oddness.
    for (int style = -1; style <= StyleMixture; ++style)
        for (int oddness : {0, 1, 5}) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            ASSERT_TRUE(DrawSamplePiece(&image, 100, style, oddness, 800, 600, 10, 10));
            // w = 80, h = 60: the piece spans x 20..100, y 15..75.
            int filled = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    filled += image.pixel(x, y) == purple;
            if (style < 0) {
                EXPECT_EQ(filled, 0);
                continue;
            }
            EXPECT_EQ(image.pixel(40, 30), purple) << style << " " << oddness;
            EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << style << " " << oddness;
            // The filled count is bounded by half and double the 80 × 60 body, since knobs add
            // area and holes remove it.
            EXPECT_GT(filled, 80 * 60 / 2) << style << " " << oddness;
            EXPECT_LT(filled, 2 * 80 * 60) << style << " " << oddness;
        }
}

} // namespace
