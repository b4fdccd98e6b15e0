#pragma once

#include "game/base/HRTimer.h"
#include "game/base/MyBitmap.h"
#include "game/board/BoardHost.h"

#include <functional>

// A box opening or closing on the board: the rubber-band outline moves
// from one rectangle to another, each of the 20 steps shown for at least
// 10 ms. Trays and the opening screen's folders share it.
class TExplodeAnimation {
  public:
    static constexpr int Steps = 20, StepMs = 10;

    // The outline is inverted into image and inverted back, so the image
    // ends as it was; invalidate names each rectangle touched and the host
    // shows it at once.
    static void Run(TMyBitmap& image, const TRect& from, const TRect& to, const THRTimer& clock,
                    TBoardHost& host, const std::function<void(const TRect&)>& invalidate);
};
