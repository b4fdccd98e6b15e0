#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/BoardMode.h"

#include <cstdint>
#include <string>

enum class TBoardCursor {
    Normal,
    Grab,     // over a piece that can be picked up
    Dragging, // a group or tray follows the mouse
    Move,     // a tray or frame being moved
    SizeNS,
    SizeWE,
    SizeNWSE,
    SizeNESW,
    Busy
};

// Play, tray and piece menus while playing; node, folder and chooser menus of
// the opening screen.
enum class TBoardMenu { Play, Tray, Piece, Node, Folder, Chooser };

enum class TAskButtons {
    YesNo,
    YesNoCancelAll,  // several trays at once: Yes, No, Cancel, Yes to all
    WarningYesCancel // before a destructive step; shown as OK and Cancel, OK answers Yes
};
enum class TAnswer { Yes, No, Cancel, YesToAll };

// The timer panel's alarm picture.
enum class TAlarmState { None, Set, Expired };

// The timer dialog's values.
struct TTimerValues {
    bool TimerOn = false;
    bool CountDown = false;
    int32_t TimeLimit = 600; // seconds
};

// Everything the board asks of the windows. The main window implements it;
// tests drive the board with a recording host. Coordinates are board
// coordinates.
class TBoardHost {
  public:
    virtual ~TBoardHost() = default;

    // Repaint a rectangle of the board image later / what is pending now.
    virtual void InvalidateBoard(const TRect& r) = 0;
    virtual void UpdateBoard() = 0;
    // Lets pending window events run (animations, long operations).
    virtual void ProcessEvents() = 0;

    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetSolvedText(const std::string& text) = 0;
    virtual void SetSolvedHint(const std::string& hint) = 0;
    virtual void SetTimerText(const std::string& text, TAlarmState alarm) = 0;
    virtual void SetTimerHint(const std::string& hint) = 0;
    virtual void SetCursor(TBoardCursor cursor) = 0;
    virtual void ShowBusy(bool busy) = 0;

    // The board mode changed (play commands enabled in mode 2 only).
    virtual void ModeChanged(TBoardMode mode) = 0;
    // The window caption's jigsaw title ("" when none is open).
    virtual void SetJigsawTitle(const std::string& title) = 0;

    virtual void PopupMenu(TBoardMenu menu, int32_t x, int32_t y) = 0;
    virtual TAnswer Ask(const std::string& text, TAskButtons buttons) = 0;
    // Sound events by their names ("Join two pieces", "Finish a jigsaw", ...).
    virtual void PlaySound(const std::string& event) = 0;

    // The tray list, a tray's state or its emptiness changed: the tray bar
    // is built again from the board's trays.
    virtual void TraysChanged() = 0;
    // Where a tray's button shows, in board coordinates (explode animation);
    // an empty rectangle when it is not shown.
    virtual TRect TrayButtonRect(int32_t tray) = 0;

    // The game is being played: the main window (or the picture, loupe or
    // auto-solve window) is active and the application not minimised.
    virtual bool WindowActive() = 0;
    virtual bool Minimised() = 0;
    // For the opening screen's marker check.
    virtual bool LeftButtonDown() = 0;

    // Dialogs. Each returns whether the player accepted.
    virtual void ShowCongratulation(const std::string& finishText) = 0;
    virtual void ShowTimeUp() = 0;
    virtual bool EditTimer(TTimerValues& values, int32_t playSeconds) = 0;
    virtual bool EditPieceSize() = 0;
    virtual bool ChooseColour(TColor& colour) = 0;
    // The finished picture zoomed (picture window); stretched to the window.
    virtual void ShowZoomedPicture(bool stretch) = 0;

    // The board has an animation under way: call TJigsaw::AnimationTick
    // every millisecond or so until this is called with false. Animations
    // run from the window's event loop, never inside a board call.
    virtual void RunAnimation(bool running) = 0;
    // The auto-solve window: shown while auto-solve runs; its gauge shows
    // percent complete and its track bar sets the speed 1..10.
    virtual void ShowSolveWindow(bool shown) = 0;
    virtual void SetSolveProgress(int percent) = 0;
    virtual int SolveSpeed() = 0;
};
