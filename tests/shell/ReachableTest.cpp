/*
 * Checks that KeepReachable leaves a window alone while enough of it shows on some screen, and
 * otherwise moves it inside the first screen. A window larger than that screen goes to the
 * screen's origin, and with no screens the window stays where it is.
 */
#include "game/shell/Reachable.h"

#include <gtest/gtest.h>

TEST(Reachable, AWindowShowingLessThanItsMarginMovesOntoThePrimaryScreen) {
    // A 1920x1080 primary and a 1280x1024 monitor to its right: below y=1024
    // the right-hand side has a corner that no monitor shows.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // At x=3160 the 800-wide window covers 3160..3200, so 40 pixels show and it stays; at 3180
    // only 20 show, so it moves to 1920 - 800 = 1120. The corner window starts at y=1040, below
    // the second monitor's 1024, so it lands at 1920 - 300 = 1620 and 1080 - 200 = 880.
    const struct {
        const char* name;
        QRect window;
        QRect expected;
    } cases[] = {
        {"on the primary", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"on the second monitor", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        {"across both", QRect(1500, 100, 800, 600), QRect(1500, 100, 800, 600)},
        {"40 pixels showing at the right edge", QRect(3160, 100, 800, 600),
         QRect(3160, 100, 800, 600)},
        {"20 pixels showing at the right edge", QRect(3180, 100, 800, 600),
         QRect(1120, 100, 800, 600)},
        {"above the screens", QRect(100, -700, 800, 600), QRect(100, 0, 800, 600)},
        {"in the unseen corner", QRect(2400, 1040, 300, 200), QRect(1620, 880, 300, 200)},
        {"larger than the primary, far away", QRect(9000, 9000, 2500, 1500),
         QRect(0, 0, 2500, 1500)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepReachable(c.window, screens), c.expected) << c.name;
}

TEST(Reachable, WithoutScreensTheWindowStays) {
    EXPECT_EQ(KeepReachable(QRect(5, 5, 50, 50), {}), QRect(5, 5, 50, 50));
}
