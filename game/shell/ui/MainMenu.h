#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's menu bar in its fixed order. Each group of commands
// fills its own menu from a class of its own; an item whose command lives
// in another class is laid in its place here as pending (present, disabled)
// and that class claims it by name.
class TMainMenu {
  public:
    explicit TMainMenu(QMenuBar* bar);

    QMenu* FileMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolMenu = nullptr;
    QMenu* TrayMenu = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* CheatMenu = nullptr;
    QMenu* Online = nullptr;
    QMenu* HelpMenu = nullptr;

    // The Tools items after the board's own (Demo, tips, desktop exports,
    // reinstalling and importing) and the whole Help menu, pending.
    void AddToolItems();
    void AddHelpItems();
};

// An item laid in place for a command that another class supplies.
QAction* AddPendingItem(QMenu* menu, const QString& name, const QString& caption);
// Enables the pending item or button `name` of window and returns it for
// connecting; a name that is not there is a programming error.
QAction* ClaimItem(QWidget* window, const QString& name);
QAbstractButton* ClaimButton(QWidget* window, const QString& name);
// The property that tells a claimed (or built-in) command from a pending one.
inline constexpr const char* PendingProperty = "pendingCommand";
