#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QComboBox;
class QPushButton;
class TChooseMenu;
struct TConfigValues;
struct TPlaySettings;

// "Choose jigsaw settings": the choose menu as a small window that stays
// up beside the opening screen. Its lists and the menu's groups share one
// state (the settings), so a choice in either shows in both.
class TChooseDlg : public QDialog {
  public:
    static constexpr int HelpContext = 3000;

    TChooseDlg(QWidget* parent, TChooseMenu& menu, TPlaySettings& settings, TConfigValues& values);

    // Shows the window at its stored place, or at a screen point.
    void ShowBar();
    void ShowAt(const QPoint& global);
    // Every list and the mystery box follow the settings.
    void ShowSettings();

    QComboBox* NumCombo = nullptr;
    QComboBox* SizeCombo = nullptr;
    QComboBox* StyleCombo = nullptr;
    QComboBox* FunCombo = nullptr;
    QCheckBox* MysteryChk = nullptr;
    QPushButton* DemoBtn = nullptr;

    // Closing by the player (not hiding for play) turns the window off.
    void done(int result) override;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // F1: the window's help page.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void NumComboChange(int index);
    void MysteryChkClick();

    TChooseMenu& FMenu;
    TPlaySettings& FSettings;
    TConfigValues& FValues;
    bool FShowing = false; // the lists are being set, not chosen
};
