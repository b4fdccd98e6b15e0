#pragma once

#include "game/base/MyBitmap.h"

#include <QPoint>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;
class TJigsaw;
class TLensPanel;
class TLoupeForm;
class TMainHost;
class TOverlayForm;
struct TConfigValues;
struct TPlaySettings;

// The View menu's commands and the views they open: the bars, the picture
// window, the magnifier (the loupe window or the lens), the ghost picture
// and its brightness, and the full-screen zoom. The picture views respect
// mystery mode: a jigsaw its sender hid stays hidden, and the player's own
// mystery mode is left only when they say so.
class TViewCommands {
  public:
    static constexpr int MinGhostValue = 1, MaxGhostValue = 10;

    TViewCommands(QWidget* owner, TPlaySettings& settings, TConfigValues& values, TMainHost& host,
                  std::function<TJigsaw*()> board);
    ~TViewCommands();
    TViewCommands(const TViewCommands&) = delete;
    TViewCommands& operator=(const TViewCommands&) = delete;

    // Fills the View menu.
    void AddMenu(QMenu* menu);
    // Claims the toolbar's picture, loupe, ghost, brightness and zoom buttons.
    void AddButtons();
    // The lens floating over the board view, magnifying at the pointer.
    void AttachLens(TLensPanel* lens);
    // Leaves the player's mystery mode (without asking again).
    std::function<void()> LeaveMystery;
    // The bars follow their settings again.
    std::function<void()> Relayout;
    // The mouse on the board, in board coordinates.
    std::function<QPoint()> BoardMouse;
    // The checks and the brightness buttons follow the settings (after they
    // were read or changed).
    void Refresh();

    // The floating windows take their stored places (after reading the
    // configuration) and give them back (before writing it).
    void ReadBounds();
    void StoreBounds();
    // A jigsaw is now played: a mystery one unticks the pictures, then the
    // picture window and the magnifier show as their items say.
    void GameOpened();
    // Back to the opening screen: the views go, their items stay as they are.
    void GameClosed();
    // Mystery mode came on: the picture window closes and its item and the
    // ghost's are unticked.
    void MysteryEntered();
    // The open jigsaw's picture full screen, without the mystery checks (a
    // finished jigsaw has nothing left to hide).
    void ZoomPicture(bool stretch);
    // The board repainted r; the lens shows the change.
    void BoardInvalidated(const TRect& r);
    // The board view has a new size; the lens stays inside it.
    void ViewResized();
    // The lens or the loupe window, as the Loupe item and the preferences say.
    void ShowMagnifier();

    QMenu* ViewMenu = nullptr;
    QAction *Toolbar = nullptr, *Statusbar = nullptr, *Traybar = nullptr;
    QAction *Picture = nullptr, *Loupe = nullptr, *Ghostpicture = nullptr;
    QAction* Zoompicture = nullptr;
    QAbstractButton *SpeedGhostOn = nullptr, *SpeedGhostOff = nullptr;

    TLoupeForm& LoupeWindow() { return *loupe_; }
    TOverlayForm& PictureWindow() { return *overlay_; }

  private:
    QAction* AddToggle(const char* name, const char* caption, std::function<void()> act);
    void ToggleBar(bool& setting);
    void PictureClick();
    void LoupeClick();
    void GhostpictureClick();
    void ZoompictureClick();
    // +1 brightens the ghost, -1 fades it.
    void GhostBrightness(int step);
    // False when the pictures must stay hidden.
    bool MayShowPictures();
    bool SenderMystery() const;
    bool GhostShown() const;
    // The picture window and the magnifier as their items say (while playing).
    void ShowPictureWindow();
    // The played board, else null.
    TJigsaw* Playing() const;
    // The board image while a jigsaw is played; the views magnify it.
    const TMyBitmap* BoardImage() const;

    QWidget* owner_;
    TPlaySettings& settings_;
    TConfigValues& values_;
    TMainHost& host_;
    std::function<TJigsaw*()> board_;
    TLoupeForm* loupe_ = nullptr;
    TOverlayForm* overlay_ = nullptr;
    TLensPanel* lens_ = nullptr;
};
