#pragma once

#include "game/widgets/ui/MenuRunner.h"
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class TCustomDlg;
class TCustomScaleDlg;
struct TPlaySettings;

// The opening screen's choose menu: how a new game is set up (number of
// pieces, picture size, piece style, fun pieces) as radio groups over the
// settings, with mystery mode and the demonstration beside them. The
// "Custom..." entries ask for their values in their own dialogs.
class TChooseMenu {
  public:
    TChooseMenu(QWidget* owner, TPlaySettings& settings);

    // Checks the item of every group that its setting names, then shows
    // the menu.
    void Popup(const QPoint& global);
    void SetMenuRunner(TMenuRunner runner) { runner_ = std::move(runner); }

    // The number of pieces changed: the control panel shows the new count.
    std::function<void()> DifficultyChanged;
    // "Mystery mode" was chosen; the main window asks and toggles.
    std::function<void()> MysteryClick;
    // The checks were set from the settings: the choose toolbar follows.
    std::function<void()> SettingsShown;

    // "Easy (35 pieces)" .. "Hard (250 pieces)", "Custom (%d pieces)...".
    static QString DifficultyCaption(int index, int customNumber);

    void DifficultyClick(int index);
    void ScaleClick(int index);
    void StyleClick(int index);
    void FunClick(int index);
    // The checks follow the settings.
    void ShowSettings();

    QMenu* PopupPref = nullptr;
    // The sub-menus' items.
    QAction* PrefDifficulty = nullptr;
    QAction* PrefScale = nullptr;
    QAction* PrefStyle = nullptr;
    QAction* PrefFun = nullptr;
    QAction* PrefDemo = nullptr;
    QAction* PrefMystery = nullptr;
    TCustomDlg* CustomDlg = nullptr;
    TCustomScaleDlg* CustomScaleDlg = nullptr;

  private:
    struct TItem {
        const char* Name;
        QString Caption;
    };
    QAction* AddGroup(const char* name, const QString& caption, const std::vector<TItem>& items,
                      std::vector<QAction*>& group, void (TChooseMenu::*choose)(int));
    static void Check(const std::vector<QAction*>& group, int index);

    QWidget* owner_;
    TPlaySettings& settings_;
    TMenuRunner runner_;
    std::vector<QAction*> difficulty_, scale_, style_, fun_;
};
