/*
 * Edits the scale, oddness, fun pieces and style of the board's jigsaw, with a live sample piece.
 * Execute calls FormShow to load the controls from the board's header, then runs modally. Spin box
 * changes go through UpDownChange and style buttons through StyleClick; both repaint the sample
 * and mark the dialog changed. ApplyBtnClick writes the values into the header and rescales the
 * board, falling back to 100% on failure. FUpdating keeps the program's own setValue calls from
 * being handled as user edits.
 */
#include "game/making/ui/PieceSizeDlg.h"
#include "game/making/ui/StyleRow.h"

#include "game/board/BoardTexts.h"
#include "game/board/Jigsaw.h"
#include "game/making/PieceStyleNames.h"
#include "game/pieces/EdgeShapes.h"
#include "game/platform/Hints.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Spin box with the given range and arrow step, used for each of the three value rows.
QSpinBox* UpDown(QWidget* parent, const char* name, int minimum, int maximum, int step) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    // The label beside it shows the value.
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setMinimumWidth(60); // wider where the font needs it
    return box;
}

} // namespace

TPieceSizeDlg::TPieceSizeDlg(TJigsaw& board, TColor skinColour, QWidget* parent)
    : TSkinDialog(parent, 3302), FBoard(board), FSkinColour(skinColour) {
    setObjectName("PieceSizeDlg");
    setWindowTitle("Set Piece Size and Shape");
    UpDownScale = UpDown(this, "UpDownScale", 10, 300, 5);
    LabelScale = new QLabel(this);
    LabelScale->setObjectName("LabelScale");
    UpDownOdd = UpDown(this, "UpDownOdd", 0, 10, 1);
    LabelOdd = new QLabel(this);
    LabelOdd->setObjectName("LabelOdd");
    UpDownFun = UpDown(this, "UpDownFun", 0, 10, 1);
    LabelCust = new QLabel(this);
    LabelCust->setObjectName("LabelCust");
    SampleBox = new QLabel(this);
    SampleBox->setObjectName("PaintBox1");
    SampleBox->setFixedSize(215, 196);
    ApplyBtn = new QPushButton("Apply", this);
    ApplyBtn->setObjectName("ApplyBtn");
    SetHint(ApplyBtn, "Apply changes");
    OKBtn = new QPushButton("&OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    SetHint(OKBtn, "|Press OK to apply the new size");
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");

    auto* values = new QGridLayout;
    // One grid row: caption in column 0, spin box in column 1 and value label in column 2.
    const auto row = [&](int r, const char* caption, QSpinBox* box, QLabel* label) {
        values->addWidget(new QLabel(caption, this), r, 0);
        values->addWidget(box, r, 1);
        values->addWidget(label, r, 2);
    };
    row(0, "Size:", UpDownScale, LabelScale);
    row(1, "Oddness:", UpDownOdd, LabelOdd);
    row(2, "Fun pieces:", UpDownFun, LabelCust);
    auto* top = new QHBoxLayout;
    top->addLayout(values);
    top->addWidget(SampleBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CreateStyleRow());
    layout->addLayout(buttons);

    // All three spin boxes share one handler, so any change re-checks the scale and repaints.
    for (QSpinBox* box : {UpDownScale, UpDownOdd, UpDownFun})
        connect(box, &QSpinBox::valueChanged, this, [this] { UpDownChange(); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
}

QWidget* TPieceSizeDlg::CreateStyleRow() {
    // The shared row builder makes a button and a light for each style; their clicks pass the
    // 1-based style number to StyleClick.
    const TStyleRow row = ::CreateStyleRow(this, false, [this](int style) { StyleClick(style); });
    StyleButtons = row.Buttons;
    LEDs = row.Lights;
    return row.Row;
}

bool TPieceSizeDlg::Execute() {
    // The controls are reloaded from the board on every run, dropping anything left over from a
    // cancelled one.
    FormShow();
    return exec() == QDialog::Accepted;
}

void TPieceSizeDlg::FormShow() {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    // FUpdating stops the setValue calls below from running UpDownChange.
    FUpdating = true;
    // Header values are clamped into the spin ranges; FLastScale starts as the loaded scale so a
    // refused first change has a value to return to.
    FLastScale = std::clamp<int>(h.Scale, 10, 300);
    UpDownScale->setValue(FLastScale);
    UpDownOdd->setValue(std::clamp<int>(h.Oddness, 0, 10));
    UpDownFun->setValue(std::clamp<int>(h.FunPieces, 0, 10));
    FUpdating = false;
    FStyle = std::clamp<int>(h.Style, 1, StyleCount);
    // Loading is not a change, so OK right after opening applies nothing.
    FChanged = false;
    FStyleClicked = false;
    ShowStyle();
    ShowLabels();
    PaintSample();
}

// A scale whose sample piece would be under 8 or over 512 pixels is refused:
// the control goes back to the last valid one.
void TPieceSizeDlg::UpDownChange() {
    if (FUpdating)
        return;
    const TJigsawHeader& h = FBoard.Pieces().Header();
    // Called without an image, DrawSamplePiece is used only for its result for this scale, picture
    // size and grid.
    if (DrawSamplePiece(nullptr, UpDownScale->value(), FStyle, UpDownOdd->value(), h.PictureWidth,
                        h.PictureHeight, h.Columns, h.Rows)) {
        FLastScale = UpDownScale->value();
    } else {
        // Putting the old value back is guarded so it does not run this handler again.
        FUpdating = true;
        UpDownScale->setValue(FLastScale);
        FUpdating = false;
    }
    ShowLabels();
    PaintSample();
    // Set even when the scale was put back.
    FChanged = true;
}

void TPieceSizeDlg::StyleClick(int style) {
    FStyle = std::clamp(style, 1, StyleCount);
    FStyleClicked = true;
    FChanged = true;
    ShowStyle();
    PaintSample();
}

void TPieceSizeDlg::ShowStyle() {
    for (int i = 0; i < StyleCount; ++i) {
        // Buttons are 0-based and styles 1-based: style 3 presses button 2 and checks light 2.
        StyleButtons[i]->setDown(i + 1 == FStyle);
        LEDs[i]->setChecked(i + 1 == FStyle);
    }
}

void TPieceSizeDlg::ShowLabels() {
    LabelScale->setText(QString::number(UpDownScale->value()) + "%");
    LabelOdd->setText(QString::number(UpDownOdd->value()));
    // Fun pieces are shown in tens of percent: a value of 4 reads "40%".
    LabelCust->setText(QString::number(UpDownFun->value() * 10) + "%");
}

void TPieceSizeDlg::PaintSample() {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    // A fresh image the size of the sample box, filled with the skin colour (red in the low byte
    // of TColor) before the piece is drawn over it.
    FSample = QImage(SampleBox->size(), QImage::Format_RGB32);
    FSample.fill(QColor(FSkinColour & 0xFF, (FSkinColour >> 8) & 0xFF, (FSkinColour >> 16) & 0xFF));
    DrawSamplePiece(&FSample, UpDownScale->value(), FStyle, UpDownOdd->value(), h.PictureWidth,
                    h.PictureHeight, h.Columns, h.Rows);
    SampleBox->setPixmap(QPixmap::fromImage(FSample));
}

void TPieceSizeDlg::ApplyBtnClick() {
    TJigsawHeader& h = FBoard.Pieces().Header();
    // Oddness, style and fun pieces go into the header before Rescale and stay there even if the
    // rescale fails.
    h.Oddness = static_cast<uint16_t>(UpDownOdd->value());
    h.Style = FStyle;
    h.FunPieces = static_cast<int16_t>(UpDownFun->value());
    // Cleared first, so even after a failed rescale OK does not apply again.
    FChanged = false;
    FStyleClicked = false;
    if (FBoard.Rescale(UpDownScale->value()))
        return;
    if (ShowError)
        ShowError(BoardTexts::PieceSizeError);
    // On failure the board goes to 100% and the control follows under FUpdating, with FLastScale
    // matching it.
    FBoard.Rescale(100);
    FUpdating = true;
    UpDownScale->setValue(100);
    FLastScale = 100;
    FUpdating = false;
    ShowLabels();
    PaintSample();
}

void TPieceSizeDlg::OKBtnClick() {
    // Only unapplied changes are written; the dialog is accepted either way, so Execute returns
    // true.
    if (FChanged)
        ApplyBtnClick();
    accept();
}
