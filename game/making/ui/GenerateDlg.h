#pragma once

#include "game/making/PieceStyleNames.h"
#include "game/widgets/ui/SkinDialog.h"

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class TJigsawMaker;

// "Make a Jigsaw": the tool window beside the board in mode 1. Every change
// of count, oddness, style, fun pieces or picture options cuts the picture
// again and the board shows the new cut at once.
class TGenerateDlg : public TSkinDialog {
  public:
    static constexpr int StyleCount = PieceStyleCount;

    TGenerateDlg(TJigsawMaker& maker, QWidget* parent = nullptr);
    ~TGenerateDlg() override;

    // Shows the maker's settings in the controls (a new jigsaw or one being
    // edited) and cuts the picture once.
    void Prepare();
    // Shown again as it was (the information dialog was cancelled).
    void Resume();

    // OK: the cut is to be saved; Cancel or closing: making ends.
    std::function<void()> OnSave;
    std::function<void()> OnCancel;
    // "List!": the maker's list tool (maker mode only).
    std::function<void()> OnList;
    void SetMakerMode(bool on);
    // Errors of a cut; a message box unless replaced.
    std::function<void(const QString& text)> ShowError;

    std::array<QToolButton*, StyleCount> StyleButtons{}; // BtnClassic .. BtnMix
    std::array<QRadioButton*, StyleCount> LEDs{};        // LEDClassic .. LEDMix
    QScrollBar* NumScrollBar = nullptr;
    QLineEdit* SpinEditPieces = nullptr;
    QToolButton* NewCutButton = nullptr;
    QScrollBar* OddScrollBar = nullptr;
    QLabel* OddLabel = nullptr;
    QScrollBar* CustScrollBar = nullptr;
    QLabel* Custlabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* OptionsBtn = nullptr;
    QPushButton* JigListBtn = nullptr;
    QMenu* OptionsMenu = nullptr;
    QAction* CropItem = nullptr;
    QAction* RotateItem = nullptr;
    QAction* OriginalItem = nullptr;
    QAction* FitItem = nullptr;
    QAction* StretchItem = nullptr;

    void StyleClick(int style);
    void NumScrollBarChange(int position);
    void NewCutClick();
    // Enter or leaving the count field: a new count typed there applies.
    void TypedCountEntered();
    void OddScrollBarChange();
    void CustScrollBarChange();
    void OKBtnClick();
    void CancelBtnClick();
    // The maker's offered counts changed: the slider follows.
    void CountsChanged();
    // The "Generate" step with the current controls.
    void Generate();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* CreateStyleRow();
    void CreateOptionsMenu();
    void ShowStyle(int style);
    void ShowCount();
    void ShowLabels();

    TJigsawMaker& FMaker;
    bool FUpdating = false; // controls being set by the program
    bool FFinished = false; // OK or Cancel already ended it
};
