// The millisecond clock of animations: its own steady reading, or a clock
// the test supplies, and waiting with window events running meanwhile.
#include "game/base/HRTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(HRTimer, SteadyClockNeverGoesBackAndWaitsTheTimeAsked) {
    const THRTimer timer;
    const int64_t start = timer.Milliseconds();
    int idles = 0;
    timer.WaitUntil(start, 3, [&] { ++idles; });
    const int64_t end = timer.Milliseconds();
    EXPECT_GE(end - start, 3);
    EXPECT_GE(idles, 1);
}

TEST(HRTimer, SuppliedClockDrivesTheWait) {
    THRTimer timer;
    int64_t now = 1000;
    timer.Source = [&] { return now; };
    EXPECT_EQ(timer.Milliseconds(), 1000);
    // Each window event lets 10 ms pass: 50 ms take five of them.
    int idles = 0;
    timer.WaitUntil(1000, 50, [&] {
        ++idles;
        now += 10;
    });
    EXPECT_EQ(idles, 5);
    EXPECT_EQ(now, 1050);
    // A time already passed does not wait at all.
    timer.WaitUntil(900, 50, [&] { ++idles; });
    EXPECT_EQ(idles, 5);
}

} // namespace
