#pragma once

#include "game/shell/TipList.h"
#include "game/widgets/ui/SkinDialog.h"

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct TConfigValues;

// "Tip of the jigsaw": one tip at a time from the beginner's or the
// expert's list, stepping forwards and backwards around it. It stays up
// beside the game; closing it keeps the next tip for the next time and
// whether tips show when a jigsaw opens.
class TTipDlg : public TSkinDialog {
  public:
    // values: "TipNumber", "TipDisplay" and the beginner/expert choice;
    // moreTips: "Jigsaw tips...", disabled while the window is up.
    TTipDlg(QWidget* parent, TConfigValues& values, QAction* moreTips);

    // Loads the chosen list and shows the tip numbered "TipNumber".
    void ShowTips();
    // The folder of "tips.txt" and "tipsexp.txt" (the program's).
    std::string TipsFolder;
    int Number() const { return FNumber; }
    const TTipList& Tips() const { return FTips; }

    QLabel* TipImage = nullptr;
    QLabel* TipLabel = nullptr;
    QPushButton* PrevBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QRadioButton* TipBeg = nullptr;
    QRadioButton* TipExp = nullptr;
    QCheckBox* NoShow = nullptr;

    void Step(int by);
    void LevelClick();

    // OK, Escape and the window's close all end here.
    void done(int result) override;

  private:
    void LoadTips();
    void ShowTip(int number);

    TConfigValues& FValues;
    QAction* FMoreTips;
    TTipList FTips;
    int FNumber = 0;
};
