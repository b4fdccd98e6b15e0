/*
 * Checks the ordering rules of the TAnimationScript step queue. Each Run works through the queued
 * steps in order. A step that returns Again holds every later step until a later Run. Steps added
 * while a step runs are placed straight after it, and a Run called from inside a step does
 * nothing.
 */
#include "game/board/AnimationScript.h"

#include <gtest/gtest.h>
#include <string>

using TResult = TAnimationScript::TResult;

TEST(AnimationScript, StepsAddedByARunningStepComeRightAfterItInOrder) {
    TAnimationScript script;
    std::string trace;
    script.Add([&] {
        trace += "a";
        script.Add([&] {
            trace += "b";
            return TResult::Done;
        });
        script.Add([&] {
            trace += "c";
            return TResult::Done;
        });
        return TResult::Done;
    });
    script.Add([&] {
        trace += "d";
        return TResult::Done;
    });
    script.Run();
    // Step a runs first, and b and c, added during a, go in ahead of d, so the trace reads abcd
    // rather than adbc.
    EXPECT_EQ(trace, "abcd");
    EXPECT_TRUE(script.Empty());
}

TEST(AnimationScript, AWaitingStepHoldsTheRestUntilALaterTick) {
    TAnimationScript script;
    int calls = 0;
    bool after = false;
    script.Add([&] { return ++calls < 3 ? TResult::Again : TResult::Done; });
    script.Add([&] {
        after = true;
        return TResult::Done;
    });
    // Run one and Run two each call the first step once, and calls 1 and 2 give Again; Run three
    // gets Done and reaches the second step in that same Run.
    script.Run();
    script.Run();
    EXPECT_FALSE(after);
    EXPECT_FALSE(script.Empty());
    script.Run();
    EXPECT_TRUE(after);
    EXPECT_TRUE(script.Empty());
}

TEST(AnimationScript, AStepMayClearTheQueueItRunsIn) {
    TAnimationScript script;
    bool later = false;
    script.Add([&] {
        script.Clear();
        return TResult::Done;
    });
    script.Add([&] {
        later = true;
        return TResult::Done;
    });
    script.Run();
    // Clearing from inside the step also drops the step queued after it.
    EXPECT_FALSE(later);
    EXPECT_TRUE(script.Empty());
}

TEST(AnimationScript, ARunFromInsideAStepDoesNothing) {
    TAnimationScript script;
    int runs = 0;
    script.Add([&] {
        ++runs;
        script.Run(); // a dialog's event loop bringing the timer back
        return TResult::Done;
    });
    script.Run();
    EXPECT_EQ(runs, 1);
}
