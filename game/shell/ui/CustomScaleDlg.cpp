/*
 * Edits a copy of the custom scale values. Two radio buttons choose the mode, and one slider in 10
 * % steps shows and stores the percentage of the checked mode: CustomSize for the original image,
 * CustomSizeArea for the playing area. FUpdating marks changes the code makes itself, so the
 * handlers do not write the clamped slider position back into the stored values. Execute loads the
 * values, runs the dialog and copies them out on OK only.
 */
#include "game/shell/ui/CustomScaleDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Slider positions are tenths of a percent scale: 1 to 12 stand for 10 % to 120 %.
constexpr int MinStep = 1, MaxStep = 12; // x 10 %

} // namespace

TCustomScaleDlg::TCustomScaleDlg(QWidget* parent) : TSkinDialog(parent, 3200) {
    setObjectName("CustomScaleDlg");
    setWindowTitle("Custom jigsaw size setting");
    ScaleArea = new QRadioButton("playing area (recommended)", this);
    ScaleArea->setObjectName("ScaleArea");
    ScaleArea->setChecked(true);
    ScaleOrig = new QRadioButton("original image", this);
    ScaleOrig->setObjectName("ScaleOrig");
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(MinStep, MaxStep);
    // A page step of 1 makes a click on the groove move one 10 % step.
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    RangeLabel =
        new QLabel(QString::asprintf("between %d%% and %d%%:", MinStep * 10, MaxStep * 10), this);
    RangeLabel->setObjectName("RangeLabel");
    Scale = new QLabel(this);
    Scale->setObjectName("Scale");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* value = new QHBoxLayout;
    value->addWidget(RangeLabel);
    value->addWidget(Scale);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Choose size of jigsaws relative to:", this));
    layout->addWidget(ScaleArea);
    layout->addWidget(ScaleOrig);
    layout->addLayout(value);
    layout->addWidget(TrackBar1);
    layout->addLayout(buttons);

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    // Only ScaleArea is connected. Checking either button of the pair changes ScaleArea's state,
    // so this one signal covers a switch in both directions.
    connect(ScaleArea, &QRadioButton::toggled, this, [this] { ModeClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // Shows the default values until SetValues loads the real ones.
    ShowValue();
}

void TCustomScaleDlg::SetValues(const TValues& values) {
    FValues = values;
    if (FValues.CustomSizeArea == 0)
        FValues.CustomSizeArea = 40;
    // Setting the checks toggles ScaleArea. While FUpdating is set, ModeClick returns at once, so
    // ShowValue runs only once, after both checks are in place.
    FUpdating = true;
    ScaleOrig->setChecked(FValues.OriginalScaling);
    ScaleArea->setChecked(!FValues.OriginalScaling);
    FUpdating = false;
    ShowValue();
}

// The track bar shows the value of the mode chosen.
void TCustomScaleDlg::ShowValue() {
    const bool original = ScaleOrig->isChecked();
    const int percent = original ? FValues.CustomSize : FValues.CustomSizeArea;
    FUpdating = true;
    // The stored percent becomes a slider step by integer division and clamping: 45 gives 4, 0
    // gives 1 and 200 gives 12. FUpdating stops TrackBar1Change from storing the rounded 40 over
    // the 45, so the stored value changes only when the player moves the slider.
    TrackBar1->setValue(std::clamp(percent / 10, MinStep, MaxStep));
    FUpdating = false;
    // The label shows the slider's value, not the stored one: a stored 45 reads "40%".
    Scale->setText(QString::number(TrackBar1->value() * 10) + "%");
    // Beyond the whole playing area the pieces will not all fit.
    const bool large = !original && TrackBar1->value() * 10 >= 100;
    Scale->setStyleSheet(large ? "color: red" : QString());
}

void TCustomScaleDlg::ModeClick() {
    if (FUpdating)
        return;
    // Records the new mode; ShowValue then moves the slider to that mode's own stored size.
    FValues.OriginalScaling = ScaleOrig->isChecked();
    ShowValue();
}

void TCustomScaleDlg::TrackBar1Change() {
    if (FUpdating)
        return;
    // The slider step becomes a percent (step 7 gives 70) and is stored only for the checked mode.
    // The other mode's size is left alone.
    const int percent = TrackBar1->value() * 10;
    if (ScaleOrig->isChecked())
        FValues.CustomSize = percent;
    else
        FValues.CustomSizeArea = percent;
    ShowValue();
}

bool TCustomScaleDlg::Execute(TValues& values) {
    SetValues(values);
    if (exec() != QDialog::Accepted)
        return false;
    // Copies back both sizes and the mode, including the 40 that SetValues put in place of a zero
    // area size.
    values = FValues;
    return true;
}
