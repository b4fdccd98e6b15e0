#pragma once

#include "game/board/BoardHost.h"
#include "game/board/Boxes.h"
#include "game/widgets/ui/MenuRunner.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class TMainMenu;
class QWidget;
class TBox;
class TJigsaw;

// The board's menus: the popups of the board, a tray, a tray's icon and a
// piece, the board colour menu, and the "T&rays" and arrange commands of the
// main menu. Every command acts on the board only while a jigsaw is played.
class TBoardMenus {
  public:
    // Shows a menu at a screen point; the chosen item is triggered.
    // Asks for a line of text; false when cancelled.
    using TInputBox = std::function<bool(const QString& label, QString& text)>;

    TBoardMenus(QWidget* owner, std::function<TJigsaw*()> board);

    // The board's items of the Tools, Trays and Cheat menus.
    void AddMainMenus(const TMainMenu& bar);
    // A play command of another class: enabled only while a jigsaw is played.
    void AddPlayItem(QAction* item);
    // A board popup at board point (x, y); tray menus act on the tray there.
    void Popup(TBoardMenu menu, int32_t x, int32_t y, const QPoint& global);
    void PopupIcon(int32_t tray, const QPoint& global);
    // Any of the menus, through the runner.
    void Show(QMenu* menu, const QPoint& global) { Run(menu, global); }
    // Play commands are enabled in mode 2 only.
    void ModeChanged(TBoardMode mode);
    // Undo and Redo name the step each would take, and are enabled only then.
    void UpdateUndoItems();
    // The "Allow Cheating" check follows the setting; choosing it calls
    // AllowCheating with the new state.
    void SetCheatingAllowed(bool on);
    std::function<void(bool)> AllowCheating;

    void SetMenuRunner(TMenuRunner runner) { runner_ = std::move(runner); }
    void SetInputBox(TInputBox box) { inputBox_ = std::move(box); }

    QMenu* PopupPlay = nullptr;
    QMenu* PopupTray = nullptr;
    QMenu* PopupTrayIcon = nullptr;
    QMenu* PopupPiece = nullptr;
    QMenu* ColorPopup = nullptr;
    QMenu* TrayMenu = nullptr;
    QMenu* ToolMenu = nullptr;
    QMenu* CheatMenu = nullptr;

  private:
    QAction* Item(QMenu* menu, const QString& name, const QString& caption,
                  std::function<void()> act, bool play = true);
    QAction* CheatItem(QMenu* menu, const QString& name, const QString& caption,
                       std::function<void(TJigsaw&)> act);
    void EnablePlayCheats();
    void EnableCheats();
    void BuildPlayMenu();
    void BuildColourMenu();
    void BuildTrayMenu(QMenu* menu, const QString& suffix, bool icon);
    void BuildPieceMenu();
    void Run(QMenu* menu, const QPoint& global);

    // The board when a jigsaw is played, else null.
    TJigsaw* Playing() const;
    // The tray the open tray menu was shown for, when it still exists.
    TBox* MenuTray() const;
    void OnMenuTray(const std::function<void(TJigsaw&, TBox&)>& act);
    void TurnMenuPiece(int quarterTurns);
    void SendMenuPieceToBack();
    // Writes "piece.png" of the menu piece into the data folder.
    void SaveMenuPiece();
    void RenameMenuTray();
    void SetBoardColour(TTrayColour choice);
    void CheckBoardColour();
    void RedrawBoard(TJigsaw& board);

    QWidget* owner_;
    std::function<TJigsaw*()> board_;
    TMenuRunner runner_;
    TInputBox inputBox_;
    std::vector<QAction*> playItems_;
    int32_t menuTray_ = -1;
    int32_t menuX_ = 0, menuY_ = 0; // the board point the popup was opened at
    QAction* rotateRight_ = nullptr;
    QAction* rotateLeft_ = nullptr;
    QAction* allowCheating_ = nullptr;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
};
