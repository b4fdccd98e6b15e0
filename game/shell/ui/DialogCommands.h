#pragma once

#include "game/board/BoardMode.h"

#include <QPoint>
#include <functional>

class QAction;
class QWidget;
class TBoardMenus;
class TChooseDlg;
class TChooseMenu;
class TJigsaw;
class TTipDlg;
struct TConfigValues;
struct TPlaySettings;

// The main window's small windows and the commands that show them: the
// choose toolbar, the tips, quick help, the about box and the open
// jigsaw's information. The window tells it where the game is (start, a
// jigsaw opened, back to the opening screen, the board's mode) and it shows
// or hides them accordingly.
class TDialogCommands {
  public:
    TDialogCommands(QWidget* window, TConfigValues& values, TPlaySettings& settings,
                    TChooseMenu& chooseMenu, std::function<TJigsaw*()> board);
    ~TDialogCommands();
    TDialogCommands(const TDialogCommands&) = delete;
    TDialogCommands& operator=(const TDialogCommands&) = delete;

    // Claims "Jigsaw tips...", "Quick Help!", "About this Jigsaw..." (a
    // play command) and "About...".
    void ClaimItems(TBoardMenus& menus);

    // The information dialog on the jigsaw being played ("Edit..." of
    // "About this jigsaw").
    std::function<void()> EditPlayedInformation;

    // The splash has gone: the choose toolbar shows when it is on.
    void StartShown();
    // A jigsaw was opened for play (not by a demonstration).
    void JigsawOpened();
    // Back on the opening screen from playing or making.
    void OpeningShown();
    void ModeChanged(TBoardMode mode);
    // The control panel's "Choose...": the toolbar at the pointer when the
    // player prefers it, else the choose menu.
    void ChooseClick(const QPoint& global);

    void ShowTips();
    void ShowQuickHelp();
    void ShowAbout();
    void ShowAboutJigsaw();

    TChooseDlg& ChooseBar() { return *chooseBar_; }
    TTipDlg& TipWindow() { return *tips_; }

  private:
    TJigsaw* Playing() const;

    QWidget* window_;
    TConfigValues& values_;
    TPlaySettings& settings_;
    TChooseMenu& chooseMenu_;
    std::function<TJigsaw*()> board_;
    TChooseDlg* chooseBar_ = nullptr;
    TTipDlg* tips_ = nullptr;
    QAction* aboutJigsaw_ = nullptr;
};
