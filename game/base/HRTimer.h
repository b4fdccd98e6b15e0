#pragma once

#include <cstdint>
#include <functional>

// The millisecond clock of animations. Tests give it a clock of their own.
class THRTimer {
  public:
    THRTimer();
    // Milliseconds since an arbitrary start.
    int64_t Milliseconds() const;
    // Waits until `ms` milliseconds have passed since `since`, letting
    // `idle` run meanwhile (window events).
    void WaitUntil(int64_t since, int64_t ms, const std::function<void()>& idle) const;

    std::function<int64_t()> Source; // replaces the steady clock when set
};
