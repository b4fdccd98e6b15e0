// The geometry of the magnifiers and the picture views: which board area a
// magnifier shows and where a picture lands in its window.
#include "game/board/PictureViews.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(LoupeView, ShowsTheAreaAroundTheMouseAtItsMagnification) {
    const struct {
        const char* name;
        int32_t width, height;
        int ratio;
        int32_t x, y, bufferWidth, bufferHeight;
        TRect source, target;
    } cases[] = {
        {"twice on 200 x 200 shows 100 x 100", 200, 200, 200, 300, 300, 800, 600,
         Rect(250, 250, 350, 350), Rect(0, 0, 200, 200)},
        {"four times on 200 x 100", 200, 100, 400, 300, 300, 800, 600, Rect(275, 287, 325, 313),
         Rect(0, 0, 200, 100)},
        {"one and a half times, rounded", 177, 158, 150, 400, 300, 800, 600,
         Rect(341, 247, 459, 353), Rect(0, 0, 177, 158)},
        {"top-left corner: the top-left area", 200, 200, 200, 0, 0, 800, 600, Rect(0, 0, 100, 100),
         Rect(0, 0, 200, 200)},
        {"outside the board above and left", 200, 200, 200, -40, -9, 800, 600, Rect(0, 0, 100, 100),
         Rect(0, 0, 200, 200)},
        {"bottom-right corner: the bottom-right area", 200, 200, 200, 799, 599, 800, 600,
         Rect(700, 500, 800, 600), Rect(0, 0, 200, 200)},
        // The whole board, centred, still at twice its size.
        {"larger than the board keeps its ratio", 400, 300, 200, 10, 10, 150, 100,
         Rect(0, 0, 150, 100), Rect(50, 50, 350, 250)},
        {"larger in one direction only", 400, 200, 200, 50, 300, 150, 600, Rect(0, 250, 150, 350),
         Rect(50, 0, 350, 200)},
        {"a ratio out of range is brought into it", 200, 200, 0, 300, 300, 800, 600,
         Rect(233, 233, 367, 367), Rect(0, 0, 200, 200)},
        {"no board image", 200, 200, 200, 300, 300, 0, 0, TRect{}, TRect{}},
    };
    // Each case gives the magnifier window's size, its ratio (200 is "twice" in the case names),
    // the mouse point and the board image size. Source is the board area copied and Target is
    // where it lands in the window. For example, a 200 x 200 window at 200 shows 100 x 100 centred
    // on (300, 300), which is Rect(250, 250, 350, 350).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLoupeView view =
            LoupeView(c.width, c.height, c.ratio, c.x, c.y, c.bufferWidth, c.bufferHeight);
        // Near an edge the source slides back inside the board instead of shrinking: at (799, 599)
        // it is Rect(700, 500, 800, 600). When the window wants more than the whole board, the
        // whole board is drawn at the ratio and centred: 150 x 100 at twice is 300 x 200, leaving
        // 50 on each side of 400 x 300.
        EXPECT_EQ(view.Source, c.source);
        EXPECT_EQ(view.Target, c.target);
    }
}

// The picture is scaled to fill one side of the area and centred along the other: 400 x 200 in
// 1000 x 800 scales by 2.5 to 1000 x 500 and sits 150 down. An unstretched picture keeps its own
// size unless it is too large. A zero size on either side gives an empty rect.
TEST(FitPicture, KeepsProportionsAndCentresStretchedOrNot) {
    const struct {
        const char* name;
        int32_t pictureWidth, pictureHeight, areaWidth, areaHeight;
        bool stretch;
        TRect placed;
    } cases[] = {
        {"wide picture stretched to the width", 400, 200, 1000, 800, true, Rect(0, 150, 1000, 650)},
        {"tall picture stretched to the height", 300, 600, 1000, 800, true, Rect(300, 0, 700, 800)},
        {"not stretched: its own size, centred", 400, 200, 1000, 800, false,
         Rect(300, 300, 700, 500)},
        {"not stretched but too large: shrunk", 2000, 1000, 1000, 800, false,
         Rect(0, 150, 1000, 650)},
        {"no picture", 0, 0, 1000, 800, true, TRect{}},
        {"no room", 400, 200, 0, 800, true, TRect{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitPicture(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight, c.stretch),
                  c.placed);
    }
}
