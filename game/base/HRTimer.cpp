/*
 * Milliseconds reads Source when one is set, otherwise the steady clock. WaitUntil polls it,
 * calling idle on each pass.
 */
#include "game/base/HRTimer.h"

#include <chrono>
#include <thread>

THRTimer::THRTimer() = default;

int64_t THRTimer::Milliseconds() const {
    if (Source)
        return Source();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void THRTimer::WaitUntil(int64_t since, int64_t ms, const std::function<void()>& idle) const {
    while (Milliseconds() - since < ms) {
        if (idle)
            idle();
        // With a Source set, the loop polls without sleeping.
        if (!Source)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
