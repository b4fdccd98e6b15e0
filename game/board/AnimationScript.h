#pragma once

#include <cstddef>
#include <deque>
#include <functional>

// A queue of animation steps run from a timer. Each tick runs steps until
// one has to wait; a step may queue further steps right after itself, so
// what follows can depend on how the board lies when it runs. Nothing here
// lets window events run: the caller's timer comes back for the next step.
class TAnimationScript {
  public:
    enum class TResult { Done, Again }; // Again: run me again on a later tick
    using TStep = std::function<TResult()>;

    // Appends a step; while a step runs, steps go right after it instead,
    // in the order they are added.
    void Add(TStep step);
    // Runs steps until one waits or none is left.
    void Run();
    bool Empty() const { return FSteps.empty() && !FRunning; }
    // Drops every step, also from inside a running step.
    void Clear();

  private:
    std::deque<TStep> FSteps;
    bool FRunning = false;
    bool FCleared = false;
    size_t FInsertAt = 0;
};
