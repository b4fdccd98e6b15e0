/*
 * Builds the timer dialog and converts its time limit between seconds and hours-minutes-seconds
 * text. FLimit holds the limit in seconds. Typing reparses it, the spin arrows step it and redraw
 * the text, and Values reads it back. Execute loads the values, runs the dialog modally and copies
 * them back only when OK accepts.
 */
#include "game/board/ui/TimerDlg.h"

#include "game/board/Jigsaw.h"
#include "game/widgets/ui/DialogFit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// 59 hours, 59 minutes and 59 seconds, i.e. 215999 seconds, since Field caps every two-digit field
// at 59.
constexpr int32_t MaxLimit = 59 * 3600 + 59 * 60 + 59;
constexpr int32_t SpinStep = 60;

// Two characters from position `from` (0-based); blanks count as 0.
int Field(const QString& text, int from) {
    int value = 0;
    for (int i = from; i < from + 2; ++i) {
        // Characters past the end of the text read as '0', and any non-digit counts as 0.
        const QChar c = i < text.size() ? text[i] : QChar('0');
        value = value * 10 + (c.isDigit() ? c.digitValue() : 0);
    }
    // Every field, hours included, is capped at 59, so "75" gives 59.
    return std::min(value, 59);
}

} // namespace

TTimerDlg::TTimerDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TimerDlg");
    setWindowTitle("Timer");
    TimEnable = new QCheckBox("&Enable timer", this);
    TimEnable->setObjectName("TimEnable");
    TimCountUp = new QRadioButton("Count &up", this);
    TimCountUp->setObjectName("TimCountUp");
    TimCountDown = new QRadioButton("Count &down", this);
    TimCountDown->setObjectName("TimCountDown");
    TimCountUp->setChecked(true);

    TimEdit = new QLineEdit(this);
    TimEdit->setObjectName("TimEdit");
    // The separator is escaped so that a mask character stays literal.
    const QString literal = "\\" + QString::fromStdString(TJigsaw::TimeSeparator());
    // Three required two-digit fields, with '_' shown for a blank position.
    TimEdit->setInputMask("99" + literal + "99" + literal + "99;_");
    TimSpin = new QWidget(this);
    TimSpin->setObjectName("TimSpin");
    TimSpinUp = new QToolButton(TimSpin);
    TimSpinUp->setObjectName("TimSpinUp");
    TimSpinUp->setArrowType(Qt::UpArrow);
    TimSpinDown = new QToolButton(TimSpin);
    TimSpinDown->setObjectName("TimSpinDown");
    TimSpinDown->setArrowType(Qt::DownArrow);
    auto* spinLayout = new QVBoxLayout(TimSpin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    spinLayout->addWidget(TimSpinUp);
    spinLayout->addWidget(TimSpinDown);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");

    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(TimEdit);
    limitRow->addWidget(TimSpin);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TimEnable);
    layout->addWidget(TimCountUp);
    layout->addWidget(TimCountDown);
    layout->addLayout(limitRow);
    layout->addLayout(buttons);

    connect(TimEnable, &QCheckBox::toggled, this, [this] { TimEnableClick(); });
    connect(TimEdit, &QLineEdit::textEdited, this, [this] { TimEditChange(); });
    connect(TimSpinUp, &QToolButton::clicked, this, [this] { TimSpinClick(1); });
    connect(TimSpinDown, &QToolButton::clicked, this, [this] { TimSpinClick(-1); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The OK button's second question goes through this replaceable function. The default is a
    // Yes/No message box titled like the dialog.
    AskAgain = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowLimit();
    // Disables the count and limit controls to match the Enable box, which starts unchecked.
    TimEnableClick();
}

int32_t TTimerDlg::ParseTime(const QString& text) {
    // Hours, minutes and seconds are read at positions 0, 3 and 6, which assumes a one-character
    // separator. Fields 01, 30 and 45 give 3600 + 1800 + 45 = 5445.
    return Field(text, 0) * 3600 + Field(text, 3) * 60 + Field(text, 6);
}

QString TTimerDlg::FormatTime(int32_t seconds) {
    seconds = std::clamp(seconds, 0, MaxLimit);
    const QString sep = QString::fromStdString(TJigsaw::TimeSeparator());
    const auto two = [](int v) { return QString("%1").arg(v, 2, 10, QChar('0')); };
    // Two zero-padded digits per field: 5445 gives 01, 30 and 45. Hours stay below 60 after the
    // clamp.
    return two(seconds / 3600) + sep + two(seconds / 60 % 60) + sep + two(seconds % 60);
}

void TTimerDlg::SetValues(const TTimerValues& values, int32_t playSeconds) {
    FPlaySeconds = playSeconds;
    FLimit = std::clamp(values.TimeLimit, 0, MaxLimit);
    TimEnable->setChecked(values.TimerOn);
    TimCountDown->setChecked(values.CountDown);
    TimCountUp->setChecked(!values.CountDown);
    ShowLimit();
    TimEnableClick();
}

TTimerValues TTimerDlg::Values() const {
    TTimerValues values;
    values.TimerOn = TimEnable->isChecked();
    values.CountDown = TimCountDown->isChecked();
    values.TimeLimit = FLimit;
    return values;
}

bool TTimerDlg::Execute(TTimerValues& values, int32_t playSeconds) {
    SetValues(values, playSeconds);
    // On Cancel or close, values are left as they came.
    if (exec() != QDialog::Accepted)
        return false;
    values = Values();
    return true;
}

void TTimerDlg::ShowLimit() {
    TimEdit->setText(FormatTime(FLimit));
}

void TTimerDlg::TimEnableClick() {
    const bool on = TimEnable->isChecked();
    TimCountUp->setEnabled(on);
    TimCountDown->setEnabled(on);
    TimEdit->setEnabled(on);
    TimSpin->setEnabled(on);
}

void TTimerDlg::TimEditChange() {
    // textEdited fires only on the user's edits, so ShowLimit's setText does not reparse here.
    FLimit = ParseTime(TimEdit->text());
}

void TTimerDlg::TimSpinClick(int direction) {
    // Clamped at both ends: one click down from 30 seconds gives 0.
    FLimit = std::clamp(FLimit + direction * SpinStep, 0, MaxLimit);
    ShowLimit();
}

void TTimerDlg::OKBtnClick() {
    // The check applies when the timer is on and the limit is not above the seconds already
    // played. Yes keeps the dialog open for another limit; No, or having no AskAgain function,
    // accepts the dialog as it is.
    if (TimEnable->isChecked() && FPlaySeconds >= FLimit && AskAgain &&
        AskAgain("That time has already expired. Would you like to set another?"))
        return;
    accept();
}

void TTimerDlg::showEvent(QShowEvent* event) {
    // Fits the dialog through DialogFit each time before it is shown.
    DialogFit::Fit(*this);
    QDialog::showEvent(event);
}
