#pragma once

#include "game/base/MyBitmap.h"
#include "game/making/PieceStyleNames.h"
#include "game/widgets/ui/SkinDialog.h"

#include <QImage>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TJigsaw;

// "Set Piece Size and Shape": scale, oddness, fun pieces and style of the
// jigsaw being played. Apply and OK change the jigsaw at once; the board
// puts the old values back when the dialog ends with Cancel.
class TPieceSizeDlg : public TSkinDialog {
  public:
    static constexpr int StyleCount = PieceStyleCount;

    // skinColour: what the sample piece is painted over.
    TPieceSizeDlg(TJigsaw& board, TColor skinColour, QWidget* parent = nullptr);

    // Modal; true unless Cancel ended it.
    bool Execute();

    // The error box of a failed rescale; a message box unless replaced.
    std::function<void(const QString& text)> ShowError;

    QSpinBox* UpDownScale = nullptr;
    QLabel* LabelScale = nullptr;
    QSpinBox* UpDownOdd = nullptr;
    QLabel* LabelOdd = nullptr;
    QSpinBox* UpDownFun = nullptr;
    QLabel* LabelCust = nullptr;
    std::array<QToolButton*, StyleCount> StyleButtons{}; // BtnClassic .. BtnMix
    std::array<QRadioButton*, StyleCount> LEDs{};
    QLabel* SampleBox = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormShow();
    void UpDownChange();
    void StyleClick(int style);
    void ApplyBtnClick();
    void OKBtnClick();
    bool Changed() const { return FChanged; }
    int Style() const { return FStyle; }
    // The sample piece as last painted.
    const QImage& Sample() const { return FSample; }

  private:
    QWidget* CreateStyleRow();
    void ShowStyle();
    void ShowLabels();
    void PaintSample();

    TJigsaw& FBoard;
    TColor FSkinColour;
    int FStyle = 1;
    bool FChanged = false;
    bool FStyleClicked = false;
    int FLastScale = 100;
    bool FUpdating = false;
    QImage FSample;
};
