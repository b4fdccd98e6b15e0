#pragma once

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TJigsaw;
class TMainHost;
struct TPlaySettings;

// The View menu's commands. The picture views respect mystery mode: a
// jigsaw its sender hid stays hidden, and the player's own mystery mode is
// left only when they say so.
class TViewCommands {
  public:
    TViewCommands(QWidget* owner, TPlaySettings& settings, TMainHost& host,
                  std::function<TJigsaw*()> board);

    // Fills the View menu.
    void AddMenu(QMenu* menu);
    // Leaves the player's mystery mode (without asking again).
    std::function<void()> LeaveMystery;
    // The checks follow the settings (after they were read or changed).
    void Refresh();

    QMenu* ViewMenu = nullptr;
    QAction* Ghostpicture = nullptr;

  private:
    void GhostpictureClick();
    // False when the pictures must stay hidden.
    bool MayShowPictures();

    QWidget* owner_;
    TPlaySettings& settings_;
    TMainHost& host_;
    std::function<TJigsaw*()> board_;
};
