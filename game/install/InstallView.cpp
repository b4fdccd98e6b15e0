/*
 * Uses the steady clock, so WaitUntil deadlines are unaffected by changes to the wall clock.
 */
#include "game/install/InstallView.h"

#include <chrono>

int64_t InstallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
