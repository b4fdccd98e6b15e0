/*
 * Builds the non-modal make-a-jigsaw dialog and keeps its controls and a TJigsawMaker in step.
 * Each control change writes its setting into the maker and calls Generate, which cuts, enables OK
 * only while a cut exists, and reports any error. FUpdating marks changes the dialog makes itself,
 * so slider signals raised by them do not cut. FFinished makes OK, Cancel and closing end the
 * dialog once, and it stops the count field's focus loss from cutting after that. The maker's
 * CountsChanged callback re-ranges the count slider, whose positions are indices into the offered
 * counts.
 */
#include "game/making/ui/GenerateDlg.h"
#include "game/making/ui/StyleRow.h"

#include "game/making/JigsawMaker.h"
#include "game/making/PieceStyleNames.h"
#include "game/platform/Hints.h"
#include "game/widgets/ui/WidgetHints.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A page step of 1 makes a click in the trough move one step. Positions run from 0 to maximum.
QScrollBar* Slider(QWidget* parent, const char* name, int maximum, const QString& hint) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    bar->setMinimumWidth(160);
    SetHint(bar, hint);
    return bar;
}

} // namespace

TGenerateDlg::TGenerateDlg(TJigsawMaker& maker, QWidget* parent)
    : TSkinDialog(parent, 2000), FMaker(maker) {
    setObjectName("GenerateDlg");
    setWindowTitle("Make a Jigsaw");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    // The count slider's range stays 0..0 until CountsChanged sets it to the indices of the
    // offered counts.
    NumScrollBar = Slider(this, "NumScrollBar", 0, "|Set the number of pieces");
    SpinEditPieces = new QLineEdit("4", this);
    SpinEditPieces->setObjectName("SpinEditPieces");
    SpinEditPieces->setMaxLength(5);
    // The validator accepts up to five digits, including an empty field.
    SpinEditPieces->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), SpinEditPieces));
    SpinEditPieces->setFixedWidth(60);
    SetHint(SpinEditPieces, "|Enter the number of pieces here and click the red check button");
    NewCutButton = new QToolButton(this);
    NewCutButton->setObjectName("SpeedButton1");
    NewCutButton->setText(QString::fromUtf8("\u2714"));
    NewCutButton->setStyleSheet("color: red");
    NewCutButton->setAutoRaise(true);
    SetHint(NewCutButton, "Make a new random cut");
    OddScrollBar = Slider(this, "OddScrollBar", 10, "|Set the amount of shape irregularity");
    OddLabel = new QLabel(this);
    OddLabel->setObjectName("OddLabel");
    CustScrollBar = Slider(this, "CustScrollBar", 10, "|Set the percentage of fun pieces");
    Custlabel = new QLabel(this);
    Custlabel->setObjectName("Custlabel");

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    // OK stays off until Generate finds a cut.
    OKBtn->setEnabled(false);
    SetHint(OKBtn, "Save jigsaw|Save this new jigsaw");
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");
    OptionsBtn = new QPushButton("Options...", this);
    OptionsBtn->setObjectName("OptionsBtn");
    JigListBtn = new QPushButton("List!", this);
    JigListBtn->setObjectName("JigListBtn");
    // The list tool is for the maker of packs only.
    JigListBtn->hide();
    JigListBtn->setEnabled(false);
    CreateOptionsMenu();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Pieces:", this), 0, 0);
    grid->addWidget(NumScrollBar, 0, 1);
    auto* typed = new QHBoxLayout;
    typed->addWidget(SpinEditPieces);
    typed->addWidget(NewCutButton);
    grid->addLayout(typed, 0, 2);
    grid->addWidget(new QLabel("Oddness:", this), 1, 0);
    grid->addWidget(OddScrollBar, 1, 1);
    grid->addWidget(OddLabel, 1, 2);
    grid->addWidget(new QLabel("Fun pieces:", this), 2, 0);
    grid->addWidget(CustScrollBar, 2, 1);
    grid->addWidget(Custlabel, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OptionsBtn);
    buttons->addWidget(JigListBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateStyleRow());
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(NumScrollBar, &QScrollBar::valueChanged, this,
            [this](int position) { NumScrollBarChange(position); });
    connect(NewCutButton, &QToolButton::clicked, this, [this] { NewCutClick(); });
    // Enter and leaving the field apply a typed count as the tick does.
    SpinEditPieces->installEventFilter(this);
    // editingFinished fires both on leaving the field and on Enter; eventFilter takes Enter itself
    // first.
    connect(SpinEditPieces, &QLineEdit::editingFinished, this, [this] { TypedCountEntered(); });
    connect(OddScrollBar, &QScrollBar::valueChanged, this, [this] { OddScrollBarChange(); });
    connect(CustScrollBar, &QScrollBar::valueChanged, this, [this] { CustScrollBarChange(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(JigListBtn, &QPushButton::clicked, this, [this] {
        if (OnList)
            OnList();
    });
    connect(OptionsBtn, &QPushButton::clicked, this, [this] {
        OptionsMenu->popup(OptionsBtn->mapToGlobal(QPoint(0, OptionsBtn->height())));
    });

    // ShowError can be replaced by the owner; Generate calls it only when it is set.
    ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    // The maker calls back here whenever its cut area changes.
    FMaker.CountsChanged = [this] { CountsChanged(); };
    ShowLabels();
}

QWidget* TGenerateDlg::CreateStyleRow() {
    // The buttons and lights are kept so ShowStyle can mark the chosen style on both.
    const TStyleRow row = ::CreateStyleRow(this, true, [this](int style) { StyleClick(style); });
    StyleButtons = row.Buttons;
    LEDs = row.Lights;
    return row.Row;
}

void TGenerateDlg::CreateOptionsMenu() {
    OptionsMenu = new QMenu(this);
    OptionsMenu->setObjectName("OptionsMenu");
    CropItem = OptionsMenu->addAction("Crop image");
    CropItem->setObjectName("CropItem");
    CropItem->setCheckable(true);
    RotateItem = OptionsMenu->addAction("Rotate image");
    RotateItem->setObjectName("RotateItem");
    OptionsMenu->addSeparator();
    auto* sizes = new QActionGroup(OptionsMenu);
    // The action group keeps exactly one size item checked. Each item sets the rule and cuts
    // again.
    const auto sizeItem = [&](const char* name, const char* caption, TPictureSize rule) {
        QAction* item = OptionsMenu->addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        sizes->addAction(item);
        connect(item, &QAction::triggered, this, [this, rule] {
            FMaker.SetSizeRule(rule);
            Generate();
        });
        return item;
    };
    OriginalItem = sizeItem("OriginalItem", "Original size", TPictureSize::Original);
    FitItem = sizeItem("FitItem", "Fit to window", TPictureSize::FitToWindow);
    StretchItem = sizeItem("StretchItem", "Stretch to window", TPictureSize::StretchToWindow);
    // The initial check matches the maker's default rule; Prepare syncs it later.
    OriginalItem->setChecked(true);
    connect(CropItem, &QAction::triggered, this, [this](bool on) {
        FMaker.SetCropping(on);
        Generate();
    });
    connect(RotateItem, &QAction::triggered, this, [this] {
        FMaker.RotatePicture();
        Generate();
    });
}

void TGenerateDlg::Prepare() {
    FFinished = false;
    // While FUpdating is set, setting the sliders does not cut for each change. One Generate at
    // the end makes the single cut.
    FUpdating = true;
    CropItem->setChecked(FMaker.Cropping());
    OriginalItem->setChecked(FMaker.SizeRule() == TPictureSize::Original);
    FitItem->setChecked(FMaker.SizeRule() == TPictureSize::FitToWindow);
    StretchItem->setChecked(FMaker.SizeRule() == TPictureSize::StretchToWindow);
    OddScrollBar->setValue(std::clamp(FMaker.Oddness, 0, 10));
    CustScrollBar->setValue(std::clamp(FMaker.FunPieces, 0, 10));
    FUpdating = false;
    ShowStyle(FMaker.Style);
    CountsChanged();
    ShowLabels();
    Generate();
}

void TGenerateDlg::SetMakerMode(bool on) {
    // The list button is shown and enabled together.
    JigListBtn->setVisible(on);
    JigListBtn->setEnabled(on);
}

void TGenerateDlg::Resume() {
    // Resume shows the dialog again without cutting; the existing cut and settings stay.
    FFinished = false;
    show();
}

void TGenerateDlg::ShowStyle(int style) {
    // Out-of-range styles are clamped into 1..StyleCount before they are shown.
    FMaker.Style = std::clamp(style, 1, StyleCount);
    for (int i = 0; i < StyleCount; ++i) {
        StyleButtons[i]->setDown(i + 1 == FMaker.Style);
        LEDs[i]->setChecked(i + 1 == FMaker.Style);
    }
}

void TGenerateDlg::ShowLabels() {
    OddLabel->setText(QString::number(OddScrollBar->value()));
    // The fun-pieces slider counts tenths, so position 3 reads as 30%.
    Custlabel->setText(QString::number(CustScrollBar->value() * 10) + "%");
}

// The slider's position and the typed count show the maker's count.
void TGenerateDlg::ShowCount() {
    // Setting the slider would otherwise call NumScrollBarChange and cut again.
    FUpdating = true;
    NumScrollBar->setValue(FMaker.CountIndex());
    SpinEditPieces->setText(QString::number(FMaker.Count));
    FUpdating = false;
}

void TGenerateDlg::CountsChanged() {
    const auto& counts = FMaker.Counts();
    FUpdating = true;
    // An empty count list gives the range 0..0. setRange may move the value and emit a signal, so
    // FUpdating is raised first.
    NumScrollBar->setRange(0, std::max(0, int(counts.size()) - 1));
    FUpdating = false;
    // The count is always one the picture offers.
    if (!counts.empty())
        FMaker.Count = counts[FMaker.NearestCountIndex(FMaker.Count)];
    ShowCount();
}

void TGenerateDlg::Generate() {
    const bool cut = FMaker.Cut();
    // OK follows CutDone rather than this cut's result.
    OKBtn->setEnabled(FMaker.CutDone());
    // Cut may clamp Count, so the slider and field are refreshed.
    ShowCount();
    if (!cut && ShowError)
        ShowError(QString::fromStdString(FMaker.Error()));
}

void TGenerateDlg::StyleClick(int style) {
    ShowStyle(style);
    // Each style click also draws a new seed, so the cut looks new as well.
    FMaker.NewSeed();
    Generate();
}

void TGenerateDlg::NumScrollBarChange(int position) {
    if (FUpdating)
        return;
    const auto& counts = FMaker.Counts();
    // Out-of-range positions, such as 0 with no counts, are ignored.
    if (position < 0 || position >= int(counts.size()))
        return;
    FMaker.Count = counts[position];
    Generate();
}

void TGenerateDlg::NewCutClick() {
    // An empty or unreadable field converts to 0, which becomes 4. The typed value is snapped to
    // an offered count: 50 with counts {36,48,54} gives 48.
    const int typed = std::max(4, SpinEditPieces->text().trimmed().toInt());
    const auto& counts = FMaker.Counts();
    if (!counts.empty())
        FMaker.Count = counts[FMaker.NearestCountIndex(typed)];
    FMaker.NewSeed();
    Generate();
}

// A count the field already shows is no change: leaving the field must not
// cut the picture again.
// The base class hides the dialog while it is destroyed, which takes the
// focus from the count field: its signal must not reach this half-gone dialog.
TGenerateDlg::~TGenerateDlg() {
    SpinEditPieces->disconnect(this);
    SpinEditPieces->removeEventFilter(this);
}

void TGenerateDlg::TypedCountEntered() {
    // The field also loses the focus while the dialog goes away (OK, Cancel,
    // the main window closing): there is nothing to cut then.
    if (FFinished || FUpdating || !isVisible() || !FMaker.HasPicture())
        return;
    // The cut is redone only if the field text differs from Count: "48" with Count 48 does
    // nothing, while "50" cuts again.
    if (SpinEditPieces->text().trimmed() != QString::number(FMaker.Count))
        NewCutClick();
}

// Enter in the count field is for the count alone; the dialog would take it
// as a click on its default button and save the old cut.
bool TGenerateDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpinEditPieces && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TypedCountEntered();
            return true;
        }
    }
    // Returning true above consumes the Enter key; every other event goes to the base class.
    return TSkinDialog::eventFilter(watched, event);
}

void TGenerateDlg::OddScrollBarChange() {
    // The labels update even during FUpdating, so Prepare's slider settings show at once.
    ShowLabels();
    if (FUpdating)
        return;
    FMaker.Oddness = OddScrollBar->value();
    Generate();
}

void TGenerateDlg::CustScrollBarChange() {
    ShowLabels();
    if (FUpdating)
        return;
    FMaker.FunPieces = CustScrollBar->value();
    Generate();
}

void TGenerateDlg::OKBtnClick() {
    // FFinished is set before hide because hiding moves the focus away from the count field.
    // TypedCountEntered then sees FFinished and does not cut.
    if (!FMaker.CutDone() || FFinished)
        return;
    FFinished = true;
    hide();
    if (OnSave)
        OnSave();
}

void TGenerateDlg::CancelBtnClick() {
    if (FFinished)
        return;
    // The same order as OK: setting FFinished before hide keeps the focus change from cutting.
    FFinished = true;
    hide();
    if (OnCancel)
        OnCancel();
}

void TGenerateDlg::closeEvent(QCloseEvent* event) {
    // Closing by the title bar acts as Cancel. After OK or Cancel, FFinished is already set, so
    // OnCancel is not called twice.
    TSkinDialog::closeEvent(event);
    if (!FFinished)
        CancelBtnClick();
}
