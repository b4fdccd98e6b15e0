#include "game/board/AnimationScript.h"

#include <cassert>
#include <utility>

void TAnimationScript::Add(TStep step) {
    if (!FRunning) {
        FSteps.push_back(std::move(step));
        return;
    }
    FSteps.insert(FSteps.begin() + static_cast<std::ptrdiff_t>(FInsertAt), std::move(step));
    ++FInsertAt;
}

void TAnimationScript::Run() {
    // A step that lets a dialog run may bring the timer back in: the outer
    // run goes on by itself.
    if (FRunning)
        return;
    while (!FSteps.empty()) {
        // The step leaves the queue while it runs, so it may clear the queue.
        TStep step = std::move(FSteps.front());
        FSteps.pop_front();
        FRunning = true;
        FCleared = false;
        FInsertAt = 0;
        const TResult result = step();
        FRunning = false;
        if (FCleared) {
            FSteps.clear();
            return;
        }
        if (result == TResult::Again) {
            assert(FInsertAt == 0 && "a waiting step queues nothing");
            FSteps.push_front(std::move(step));
            return;
        }
    }
}

void TAnimationScript::Clear() {
    FSteps.clear();
    if (FRunning)
        FCleared = true;
    FInsertAt = 0;
}
