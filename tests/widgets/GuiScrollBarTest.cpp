/*
 * Checks TGuiScrollBar geometry, mouse and wheel handling, auto-repeat, registration with TGui and
 * painting. Each test gets a fresh TGui with its images loaded. Its bar appends the rectangle
 * passed to its change callback to Changes. A press on an arrow or on the track scrolls once at
 * once and starts a repeat of 500 ms, which falls to 100 ms after the first tick. RepeatTick
 * stands in for the timer, so the tests step the repeat by hand.
 */
#include "game/widgets/GuiScrollBar.h"

#include "game/platform/Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// TColor keeps red in its low byte and blue in bits 16..23; the bitmap wants red in bits 16..23,
// blue lowest and alpha 255. So RGB(1, 2, 3), held as 0x030201, becomes 0xFF010203.
uint32_t Opaque(TColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// A vertical bar 300 long: track 256, extent 1000, page 250 (range 750).
class ScrollBarFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Gui.LoadImages();
        Bar =
            std::make_unique<TGuiScrollBar>(Gui, [this](const TRect& r) { Changes.push_back(r); });
        // The asked width of 50 is cut to the fixed thickness of 24, so the bar covers x 10..33.
        Bar->SetBounds(10, 20, 50, 300);
        Bar->Extent = 1000;
        Bar->PageExtent = 250;
        Bar->ArrowStep = 7;
        Bar->PageStep = 100;
    }
    // Halfway across the 24-pixel-wide bar, so presses land inside it horizontally.
    int32_t Middle() const { return 10 + 12; }

    TGui Gui;
    std::unique_ptr<TGuiScrollBar> Bar;
    std::vector<TRect> Changes;
};

} // namespace

TEST_F(ScrollBarFixture, GeometryOfAVerticalBar) {
    EXPECT_EQ(Bar->Bounds(), Rect(10, 20, 34, 320)); // thickness forced to 24
    EXPECT_TRUE(Bar->Vertical());
    EXPECT_EQ(Bar->TrackLength(), 256);
    EXPECT_EQ(Bar->ThumbLength(), 66);
    // At 0 the thumb touches the back arrow, at the range the forward arrow.
    EXPECT_EQ(Bar->PartRect(TGuiScrollBar::sbThumb), Rect(10, 20 + 22, 34, 20 + 88));
    Bar->SetPosition(5000);
    // SetPosition clamps to the range Extent - PageExtent, which is 1000 - 250 = 750.
    EXPECT_EQ(Bar->Position(), 750);
    EXPECT_EQ(Bar->PartRect(TGuiScrollBar::sbThumb), Rect(10, 320 - 22 - 66, 34, 320 - 22));
    EXPECT_EQ(Bar->PartRect(TGuiScrollBar::sbForward), Rect(10, 296, 34, 320));
}

TEST_F(ScrollBarFixture, HorizontalBarAndNothingToScroll) {
    Bar->SetBounds(0, 0, 300, 50);
    EXPECT_FALSE(Bar->Vertical());
    EXPECT_EQ(Bar->Bounds(), Rect(0, 0, 300, 24));
    EXPECT_EQ(Bar->PartRect(TGuiScrollBar::sbBack), Rect(0, 0, 24, 24));
    Bar->PageExtent = 1000; // range 0: the thumb fills the track
    EXPECT_EQ(Bar->ThumbLength(), 256);
    Bar->ScrollBy(40, true);
    Bar->Wheel(-3);
    EXPECT_EQ(Bar->Position(), 0);
    Bar->Extent = 0;
    EXPECT_EQ(Bar->ThumbLength(), 256);
}

TEST_F(ScrollBarFixture, HoldingTheForwardArrowRepeatsAfter500ThenEvery100) {
    // y 310 lies in the forward arrow, which spans 296..320.
    Bar->MouseDown(Middle(), 310);
    EXPECT_EQ(Bar->Position(), 7); // once at once
    EXPECT_EQ(Bar->Part(TGuiScrollBar::sbForward).State, gsPressed);
    EXPECT_TRUE(Bar->Repeating());
    EXPECT_EQ(Bar->RepeatInterval(), 500);
    Bar->RepeatTick();
    EXPECT_EQ(Bar->Position(), 14);
    EXPECT_EQ(Bar->RepeatInterval(), 100);
    Bar->RepeatTick();
    EXPECT_EQ(Bar->Position(), 21);
    Bar->MouseUp(Middle(), 310);
    EXPECT_FALSE(Bar->Repeating());
    EXPECT_EQ(Bar->Part(TGuiScrollBar::sbForward).State, gsHot); // still over it
    // The back arrow scrolls 7 back at once, from 21 to 14. Releasing it elsewhere keeps that move
    // and leaves the arrow normal, not hot.
    Bar->MouseDown(Middle(), 25);
    Bar->MouseUp(Middle(), 200); // released elsewhere
    EXPECT_EQ(Bar->Position(), 14);
    EXPECT_EQ(Bar->Part(TGuiScrollBar::sbBack).State, gsNormal);
    EXPECT_FALSE(Changes.empty());
    EXPECT_EQ(Changes.back(), Bar->Bounds());
}

TEST_F(ScrollBarFixture, TrackPagesTowardsTheMouseAndRepeats) {
    // y 250 is past the thumb, which spans 42..108 at position 0, so the bar pages forward by
    // PageStep.
    Bar->MouseDown(Middle(), 250); // after the thumb
    EXPECT_EQ(Bar->Position(), 100);
    Bar->RepeatTick();
    EXPECT_EQ(Bar->Position(), 200);
    Bar->MouseUp(Middle(), 250);
    Bar->MouseDown(Middle(), 20 + 24 + 1); // before the thumb, which now starts at 73
    // A press before the thumb pages back by 100, from 200 to 100.
    EXPECT_EQ(Bar->Position(), 100);
    Bar->MouseUp(Middle(), 20 + 24 + 1);
}

TEST_F(ScrollBarFixture, DraggingTheThumbScrollsByPixelsOverTheFreeTrack) {
    Bar->MouseDown(Middle(), 60);
    EXPECT_EQ(Bar->Part(TGuiScrollBar::sbThumb).State, gsPressed);
    // The numbers come from 256 - 66 = 190 free pixels mapping to the range of 750: 19 * 750 / 190
    // = 75.
    Bar->MouseMove(Middle(), 79); // 19 px of 190 free: 75 units
    EXPECT_EQ(Bar->Position(), 75);
    // Dragging far beyond either end clamps to 750 and 0 rather than running past the range.
    Bar->MouseMove(Middle(), 1000);
    EXPECT_EQ(Bar->Position(), 750);
    Bar->MouseMove(Middle(), -1000);
    EXPECT_EQ(Bar->Position(), 0);
    Bar->MouseUp(Middle(), -1000);
    EXPECT_EQ(Bar->Part(TGuiScrollBar::sbThumb).State, gsNormal);
    // A negative wheel delta moves forward by its size here: from 0, -120 gives 120.
    Bar->Wheel(-120);
    EXPECT_EQ(Bar->Position(), 120);
}

TEST_F(ScrollBarFixture, BarsRegisterWhileTheyLive) {
    // The constructor adds the bar to its TGui's list, and destroying the bar removes it.
    EXPECT_EQ(Gui.ScrollBars(), std::vector<TGuiScrollBar*>{Bar.get()});
    Bar.reset();
    EXPECT_TRUE(Gui.ScrollBars().empty());
}

TEST_F(ScrollBarFixture, PaintsASunkenTrack) {
    TMyBitmap target;
    target.SetSize(60, 340);
    Bar->TrackColour = RGB(1, 2, 3);
    Bar->Paint(target);
    // The sunken look: the track inside takes TrackColour, the left edge dark grey 130 and the
    // last column, x 33, light grey 210.
    EXPECT_EQ(target.Pixel(11, 200), Opaque(RGB(1, 2, 3)));
    EXPECT_EQ(target.Pixel(10, 200), Opaque(RGB(130, 130, 130)));
    EXPECT_EQ(target.Pixel(33, 200), Opaque(RGB(210, 210, 210)));
    EXPECT_NE(target.Pixel(22, 75), Opaque(RGB(1, 2, 3)));  // the thumb
    EXPECT_NE(target.Pixel(22, 308), Opaque(RGB(1, 2, 3))); // the forward arrow
}
