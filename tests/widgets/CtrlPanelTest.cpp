/*
 * Drives TCtrlPanel through a fake host that records each callback: checked states, the caption,
 * every height set and every repaint. The host's clock only moves when the panel repaints, by a
 * fixed step per repaint. SetExpanded(expand, animate) must do nothing when the panel is already
 * in the asked state and must jump at once when not animating. When animating, it must step
 * between 365 and 165 pixels, one repaint per step, within a 250 ms budget. Building a panel also
 * registers one scroll bar with its TGui.
 */
#include "game/widgets/CtrlPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host whose clock moves by a fixed time at every repaint.
struct FakeHost {
    int32_t Height = TCtrlPanel::ExpandedHeight;
    std::vector<int32_t> Heights;
    std::vector<bool> Checked;
    std::string Caption;
    int64_t Clock = 0, MsPerRepaint = 0;
    int Repaints = 0;

    // The callbacks in the order TCtrlPanelHost takes them: checked state, caption, height getter,
    // height setter, repaint, clock. Because Clock advances only inside the repaint callback, the
    // panel sees time pass only as it paints.
    TCtrlPanelHost Host() {
        return {[this](bool c) { Checked.push_back(c); },
                [this](const std::string& c) { Caption = c; },
                [this] { return Height; },
                [this](int32_t h) {
                    Height = h;
                    Heights.push_back(h);
                },
                [this] {
                    ++Repaints;
                    Clock += MsPerRepaint;
                },
                [this] { return Clock; }};
    }
};

} // namespace

TEST(CtrlPanel, CollapsingWhenCollapsedDoesNothing) {
    TGui gui;
    FakeHost host;
    TCtrlPanel panel(gui, host.Host());
    // The panel starts expanded at 365, so asking to expand again must record no height and no
    // checked state.
    panel.SetExpanded(true, true);
    EXPECT_TRUE(host.Heights.empty());
    EXPECT_TRUE(host.Checked.empty());
    // Without animation, collapsing takes a single step straight to 165 and shows "v" as the
    // caption.
    panel.SetExpanded(false, false);
    EXPECT_EQ(host.Heights, std::vector<int32_t>{165});
    EXPECT_EQ(host.Checked, std::vector<bool>{false});
    EXPECT_EQ(host.Caption, "v");
    panel.SetExpanded(false, true);
    EXPECT_EQ(host.Heights.size(), 1u);
    panel.SetExpanded(true, false);
    EXPECT_EQ(host.Height, 365);
    EXPECT_EQ(host.Caption, "^");
}

TEST(CtrlPanel, AnimationStartsWithOnePixelAndEndsOnTheTargetInTime) {
    struct Case {
        int64_t MsPerStep;
        bool Expand;
    } cases[] = {{0, false}, {1, false}, {5, true}, {40, false}, {300, true}};
    for (const Case& c : cases) {
        TGui gui;
        FakeHost host;
        host.MsPerRepaint = c.MsPerStep;
        TCtrlPanel panel(gui, host.Host());
        if (c.Expand)
            panel.SetExpanded(false, false);
        host.Heights.clear();
        // from is 365 unless the case collapsed the panel first, which puts it at 165.
        const int32_t from = host.Height, to = c.Expand ? 365 : 165;
        panel.SetExpanded(c.Expand, true);
        ASSERT_FALSE(host.Heights.empty());
        EXPECT_EQ(std::abs(host.Heights.front() - from), 1) << c.MsPerStep;
        EXPECT_EQ(host.Heights.back(), to) << c.MsPerStep;
        EXPECT_EQ(host.Repaints, int(host.Heights.size()));
        int32_t previous = from;
        for (int32_t h : host.Heights) {
            EXPECT_GE(h, 165);
            EXPECT_LE(h, 365);
            // A positive product means every step moves strictly towards the target, never
            // standing still or going back.
            EXPECT_EQ((h - previous) * (to - from) > 0, true) << "moves towards the target";
            previous = h;
        }
        if (c.MsPerStep == 0) // a clock that never moves leaves one pixel per step
            EXPECT_EQ(host.Heights.size(), 200u);
        else // the budget is met to within one step
            EXPECT_LE(int64_t(host.Heights.size() - 1) * c.MsPerStep, 250 + c.MsPerStep);
    }
}

TEST(CtrlPanel, SurfacesFollowTheControlSize) {
    TGui gui;
    FakeHost host;
    TCtrlPanel panel(gui, host.Host());
    panel.Resize(200, 365);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.Surface(i).Width(), 200);
        EXPECT_EQ(panel.Surface(i).Height(), 365);
    }
    EXPECT_EQ(gui.ScrollBars().size(), 1u);
}
