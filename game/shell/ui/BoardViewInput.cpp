/*
 * Turns the view's Qt mouse, wheel and key events into the board's own input calls, each carrying
 * a TShiftState of modifier keys and held buttons plus the event position. Every entry first asks
 * Taking for a board, which yields null while Enabled returns false or no board getter is set, so
 * nothing reaches the board then. Mouse reports whether the event was taken; Key reports nothing.
 * Each mouse move also compares its modifiers with those of the previous move, kept in
 * FLastMoveShift, so the board hears of a modifier change even when no key event arrived.
 */
#include "game/shell/ui/BoardViewInput.h"

#include "game/board/Jigsaw.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Each flag is a plain bit test, so Shift and Ctrl held with the left button give Shift, Ctrl and
// Left true and the rest false.
TShiftState ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    TShiftState shift;
    shift.Shift = keys & Qt::ShiftModifier;
    shift.Ctrl = keys & Qt::ControlModifier;
    shift.Alt = keys & Qt::AltModifier;
    shift.Left = buttons & Qt::LeftButton;
    shift.Right = buttons & Qt::RightButton;
    shift.Middle = buttons & Qt::MiddleButton;
    return shift;
}

// Only the three buttons the board knows map to a TMouseButton; any other button returns false and
// leaves out unchanged, and Mouse then leaves the event to the view.
bool ButtonOf(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
    case Qt::LeftButton:
        out = TMouseButton::Left;
        return true;
    case Qt::RightButton:
        out = TMouseButton::Right;
        return true;
    case Qt::MiddleButton:
        out = TMouseButton::Middle;
        return true;
    default:
        return false;
    }
}

// Only the keyboard modifiers are compared, so a button pressed or released between moves is not a
// key change.
bool SameKeys(const TShiftState& a, const TShiftState& b) {
    return a.Shift == b.Shift && a.Ctrl == b.Ctrl && a.Alt == b.Alt;
}

} // namespace

// The view's mouse and wheel go to the board, which dispatches by mode.
bool TBoardViewInput::Mouse(QEvent* event) {
    // Without a board, or while input is disabled, every event is left to the view.
    TJigsaw* board = Taking();
    if (!board)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        TMouseButton button;
        if (!ButtonOf(mouse->button(), button))
            return false;
        // button() is the one button that changed, while buttons() holds every button down at that
        // moment; the both-buttons check below needs the latter.
        const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
        const QPoint at = mouse->position().toPoint();
        // Release is tested first, so a release reaches BoardMouseUp in every mode; a double-click
        // goes to the opening screen only in the opening mode with a screen present, and otherwise
        // falls through to the press branch as a second press.
        if (event->type() == QEvent::MouseButtonRelease) {
            board->BoardMouseUp(button, shift, at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonDblClick &&
                   board->Mode() == TJigsaw::ModeOpening && board->OpeningScreen) {
            // Double-clicks of the right or middle button on the opening screen are taken but do
            // nothing.
            if (button == TMouseButton::Left)
                board->OpeningScreen->DoubleClick(shift, at.x(), at.y());
        } else {
            // Both main buttons at once mean nothing on the board.
            if (shift.Left && shift.Right)
                return true;
            board->BoardMouseDown(button, shift, at.x(), at.y());
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
        const QPoint at = mouse->position().toPoint();
        // The cursor follows the modifier keys even when no key event came.
        if (!SameKeys(shift, FLastMoveShift))
            board->BoardKeyChanged(shift, 0, false);
        // Stored after the comparison, so the next move compares against this one.
        FLastMoveShift = shift;
        board->BoardMouseMove(shift, at.x(), at.y());
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only the vertical delta is passed, in Qt's eighths of a degree (a usual notch is 120); a
        // purely horizontal scroll has a y of 0 and is left to the view.
        const int delta = wheel->angleDelta().y();
        if (delta == 0)
            return false;
        const QPoint at = wheel->position().toPoint();
        board->BoardMouseWheel(ShiftOf(wheel->modifiers(), wheel->buttons()), at.x(), at.y(),
                               delta);
        return true;
    }
    default:
        return false;
    }
}

// The window's keys go to the board's key handler. A modifier's own event
// may not yet (or still) carry its flag, so the key itself decides.
void TBoardViewInput::Key(QKeyEvent* event, bool down) {
    TJigsaw* board = Taking();
    // Auto-repeats are dropped, so a held key reaches the board once on press and once on release.
    if (!board || event->isAutoRepeat())
        return;
    // Key events carry no mouse buttons, so the held buttons come from the application's current
    // state.
    TShiftState shift = ShiftOf(event->modifiers(), QGuiApplication::mouseButtons());
    // Pressing Shift alone may arrive with its flag still clear and releasing it with the flag
    // still set; forcing shift.Shift to down makes the press report true and the release false.
    switch (event->key()) {
    case Qt::Key_Shift:
        shift.Shift = down;
        break;
    case Qt::Key_Control:
        shift.Ctrl = down;
        break;
    case Qt::Key_Alt:
        shift.Alt = down;
        break;
    default:
        break;
    }
    board->BoardKeyChanged(shift, event->key(), down);
}

TBoardViewInput::TBoardViewInput(std::function<TJigsaw*()> board) : FBoard(std::move(board)) {}

TJigsaw* TBoardViewInput::Taking() const {
    // An unset Enabled counts as enabled; an unset board getter counts as no board.
    if (Enabled && !Enabled())
        return nullptr;
    return FBoard ? FBoard() : nullptr;
}
