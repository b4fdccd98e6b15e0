// The curve rule of the stand-alone installer's build cut, beside the game's.
#include "game/pieces/Bezier.h"
#include "game/pieces/PointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

Points CurvePoints(TCurveRule rule, int stride, const std::vector<int32_t>& control) {
    TBezier bezier;
    // The width doubles as the stride that decides the number of steps, with a height of 1 and a
    // single column.
    bezier.Init(TBezier::ModePoints, stride, 1, 1, nullptr, nullptr, rule);
    TPointList list;
    bezier.SetPointList(&list);
    // Control points are flat x, y pairs; the count passed is the number of points minus one.
    bezier.Curve(control.data(), int(control.size() / 2) - 1);
    Points out;
    for (int i = 0; i < list.Count; ++i)
        out.push_back({list.Points[i].X, list.Points[i].Y});
    return out;
}

} // namespace

TEST(InstallerCurve, SegmentsPerCurve) {
    struct TCase {
        int Width, Columns, Installer, Game;
    };
    // The Installer column matches width / columns / 3, capped at 40 (640 / 11 = 58, 58 / 3 = 19).
    // The Game column matches width / columns / 2, capped at 20 (100 / 4 = 25, 25 / 2 = 12).
    const TCase cases[] = {
        {2, 1, 0, 1},      {3, 1, 1, 1},     {8, 1, 2, 4},     {100, 4, 8, 12},
        {640, 11, 19, 20}, {120, 1, 40, 20}, {125, 1, 40, 20}, {1000, 3, 40, 20},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TBezier::StepsFor(c.Width, c.Columns, TCurveRule::Installer), c.Installer)
            << c.Width << "/" << c.Columns;
        EXPECT_EQ(TBezier::StepsFor(c.Width, c.Columns, TCurveRule::Game), c.Game)
            << c.Width << "/" << c.Columns;
    }
    // Forty segments give forty-one points, the middle one halfway.
    const Points fine = CurvePoints(TCurveRule::Installer, 120, {0, 0, 60, 0, 120, 0});
    ASSERT_EQ(fine.size(), 41u);
    EXPECT_EQ(fine[20], std::make_pair(60, 0));
}

TEST(InstallerCurve, ACurveTooShortToDivideJoinsItsEnds) {
    // With zero steps, the middle control points are ignored and only the two ends remain.
    EXPECT_EQ(CurvePoints(TCurveRule::Installer, 2, {0, 0, 5, 5, 9, 1, 1, 7}),
              (Points{{0, 0}, {1, 7}}));
    // Into a buffer: the straight line between the ends, no gap.
    std::vector<uint8_t> buffer(4 * 4, 0);
    TBezier bezier;
    // A width of 4 over 2 columns gives 4 / 2 / 3 = 0 steps.
    bezier.Init(TBezier::ModeBuffer, 4, 4, 2, buffer.data(), nullptr, TCurveRule::Installer);
    ASSERT_EQ(bezier.Steps, 0);
    bezier.SetColour(9);
    const int32_t control[] = {0, 0, 3, 0, 3, 3};
    bezier.Curve(control, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buffer[size_t(i * 4 + i)], 9) << i;
    // The diagonal from (0, 0) to (3, 3) colours exactly the four pixels on it.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 9), 4);
}

TEST(InstallerCurve, SettingUpClearsTheDrawingBuffer) {
    for (const TCurveRule rule : {TCurveRule::Installer, TCurveRule::Game}) {
        std::vector<uint8_t> buffer(5 * 3, 0xAA);
        TBezier bezier;
        bezier.Init(TBezier::ModeBuffer, 5, 3, 1, buffer.data(), nullptr, rule);
        // Init clears the buffer under the Installer rule but leaves it untouched under the Game
        // rule.
        const uint8_t expected = rule == TCurveRule::Installer ? 0 : 0xAA;
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), expected), 15);
    }
}
