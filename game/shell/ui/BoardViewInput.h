#pragma once

#include "game/board/BoardInput.h"

#include <functional>

class QEvent;
class QKeyEvent;
class TJigsaw;

// The board view's mouse, wheel and keys turned into the board's input, in
// board coordinates; the board dispatches them by its mode.
class TBoardViewInput {
  public:
    explicit TBoardViewInput(std::function<TJigsaw*()> board);

    // False while the board must not take input (before the window is
    // ready, during a pack installation).
    std::function<bool()> Enabled;

    // True when the board took the event.
    bool Mouse(QEvent* event);
    // A key of the window; a modifier's own event may not yet (or still)
    // carry its flag, so the key itself decides.
    void Key(QKeyEvent* event, bool down);

  private:
    TJigsaw* Taking() const;

    std::function<TJigsaw*()> FBoard;
    TShiftState FLastMoveShift;
};
