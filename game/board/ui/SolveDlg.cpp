/*
 * Builds the auto-solve window with a vertical progress gauge, a speed slider and a Stop button.
 * Both the button and closing the window are reported through the OnStop callback.
 */
#include "game/board/ui/SolveDlg.h"

#include "game/widgets/ui/WidgetHints.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TSolveDlg::TSolveDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("SolveDlg");
    setWindowTitle("Set speed");
    setModal(false);
    SolveGauge = new QProgressBar(this);
    SolveGauge->setObjectName("SolveGauge");
    SolveGauge->setOrientation(Qt::Vertical);
    SolveGauge->setRange(0, 100);
    SolveGauge->setValue(0);
    SolveGauge->setTextVisible(false);
    SetHint(SolveGauge, "Percentage complete");
    SpeedBar = new QSlider(Qt::Vertical, this);
    SpeedBar->setObjectName("SolveSpeedBar"); // the tool bar is "SpeedBar"
    // Speed runs from 1 to 10 and starts at DefaultSpeed. Speed() reads it on demand; no signal is
    // sent when it changes.
    SpeedBar->setRange(1, 10);
    SpeedBar->setValue(DefaultSpeed);
    SpeedBar->setTickPosition(QSlider::TicksRight);
    SetHint(SpeedBar, "Speed");
    StopButton = new QPushButton("Stop!", this);
    StopButton->setObjectName("StopButton");
    QObject::connect(StopButton, &QPushButton::clicked, this, [this] { Stop(); });

    auto* bars = new QHBoxLayout;
    bars->addWidget(SolveGauge);
    bars->addWidget(SpeedBar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bars);
    layout->addWidget(StopButton);
    resize(120, 220);
}

void TSolveDlg::SetPercent(int percent) {
    // Out-of-range values are pinned to the ends: 130 shows a full bar and -5 an empty one.
    SolveGauge->setValue(std::clamp(percent, 0, 100));
}

int TSolveDlg::Speed() const {
    return SpeedBar->value();
}

void TSolveDlg::Stop() {
    // Does nothing when no OnStop handler is set.
    if (OnStop)
        OnStop();
}

void TSolveDlg::closeEvent(QCloseEvent* event) {
    Stop();
    // Closing gives the same OnStop call as the button, then closes normally.
    QDialog::closeEvent(event);
}
