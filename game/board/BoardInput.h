#pragma once

#include <cstdint>

// Mouse and key input of the board view, in board coordinates.
enum class TMouseButton { Left, Right, Middle };

// Modifier keys and buttons held during an event.
struct TShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    bool operator==(const TShiftState&) const = default;
};

// What handles the board view's input in a mode other than play: the
// opening screen in mode 0, the jigsaw maker in mode 1.
class TBoardInput {
  public:
    virtual ~TBoardInput() = default;
    virtual void MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) = 0;
    virtual void MouseMove(const TShiftState& shift, int32_t x, int32_t y) = 0;
    virtual void MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) = 0;
    // delta > 0: a step away from the user.
    virtual void MouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta) = 0;
    // A change of the modifier keys (key down or up), with the key's code.
    virtual void KeyChanged(const TShiftState& shift, int key, bool down) = 0;
    virtual void DoubleClick(const TShiftState&, int32_t, int32_t) {}
};
