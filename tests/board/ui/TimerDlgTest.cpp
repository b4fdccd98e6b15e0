// The timer dialog offscreen: the parse rule, the spin buttons, the enabled
// state and the question on a limit that has passed.
#include "game/board/ui/TimerDlg.h"
#include "game/board/Jigsaw.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Typing as the player does: one key event per character.
void Type(QWidget* target, const QString& keys) {
    // Each character becomes a press and a release sent straight to the widget, so the edit's own
    // key handling runs. keys should hold digits, since the key code is Key_0 plus the digit
    // value; '2' gives Key_2.
    for (const QChar c : keys) {
        const int key = Qt::Key_0 + c.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The separator is taken from TJigsaw at run time, so the expected texts follow whatever the game
// uses rather than a fixed character.
QString Sep() {
    return QString::fromStdString(TJigsaw::TimeSeparator());
}

// Builds an hours, minutes, seconds text; Hms("01", "02", "03") is 01, separator, 02, separator,
// 03.
QString Hms(const char* h, const char* m, const char* s) {
    return QString(h) + Sep() + m + Sep() + s;
}

TEST(TimerDlg, ParseRule) {
    struct TCase {
        QString Text;
        int32_t Seconds;
    };
    // Underscores count as zero digits, so 1_ _5 __ is 10 hours and 5 minutes, which is 36300
    // seconds. Each field is capped at 59, so 99 75 60 gives 215999. A short or empty field reads
    // as 0.
    const std::vector<TCase> cases = {
        {Hms("00", "10", "00"), 600},
        {Hms("01", "02", "03"), 3723},
        {Hms("1_", "_5", "__"), 36300},
        {Hms("__", "__", "__"), 0},
        {Hms("99", "75", "60"), 59 * 3600 + 59 * 60 + 59},
        {Hms("00", "0", ""), 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TTimerDlg::ParseTime(c.Text), c.Seconds) << c.Text.toStdString();
    // FormatTime turns a valid value back into the padded text: 3723 seconds is 1 h 2 min 3 s.
    EXPECT_EQ(TTimerDlg::FormatTime(3723), Hms("01", "02", "03"));
}

TEST(TimerDlg, ShowsTheValuesAndTypingChangesTheLimit) {
    TTimerDlg dialog;
    // Here the arguments are the timer-on flag, the count-down flag and the limit in seconds, plus
    // a second value that OKBtnClick compares the limit with.
    dialog.SetValues({true, true, 600}, 0);
    // The public member must be the very widget found by object name, so lookups by name and
    // direct access agree.
    EXPECT_EQ(dialog.findChild<QCheckBox*>("TimEnable"), dialog.TimEnable);
    EXPECT_TRUE(dialog.TimEnable->isChecked());
    EXPECT_TRUE(dialog.TimCountDown->isChecked());
    EXPECT_FALSE(dialog.TimCountUp->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("TimEdit")->text(), Hms("00", "10", "00"));

    // Focus and a full selection make the three digits fill the field from its first position,
    // overwriting the 00:10:00 shown.
    dialog.TimEdit->setFocus();
    dialog.TimEdit->selectAll();
    Type(dialog.TimEdit, "012");
    // "01:2_:__" parsed on each key: 1 hour and 20 minutes.
    EXPECT_EQ(dialog.Values().TimeLimit, 3600 + 20 * 60);
}

TEST(TimerDlg, SpinAddsOrSubtractsAMinute) {
    TTimerDlg dialog;
    // Each click adds or takes away 60 seconds: 90 goes to 150, then 90 and 30, and a further
    // click stops at 0 rather than going below it.
    dialog.SetValues({true, false, 90}, 0);
    ASSERT_NE(dialog.findChild<QWidget*>("TimSpin"), nullptr);
    dialog.TimSpinUp->click();
    EXPECT_EQ(dialog.Values().TimeLimit, 150);
    EXPECT_EQ(dialog.TimEdit->text(), Hms("00", "02", "30"));
    dialog.TimSpinDown->click();
    dialog.TimSpinDown->click();
    EXPECT_EQ(dialog.Values().TimeLimit, 30);
    dialog.TimSpinDown->click();
    EXPECT_EQ(dialog.Values().TimeLimit, 0);
}

TEST(TimerDlg, EnableSwitchesTheOtherControls) {
    TTimerDlg dialog;
    // With the timer off, the two count buttons, the edit and the spin holder are all disabled;
    // one click on TimEnable enables all four and sets TimerOn.
    dialog.SetValues({false, false, 600}, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(dialog.TimCountUp), static_cast<QWidget*>(dialog.TimCountDown),
          static_cast<QWidget*>(dialog.TimEdit), dialog.TimSpin})
        EXPECT_FALSE(w->isEnabled());
    dialog.TimEnable->click();
    for (QWidget* w :
         {static_cast<QWidget*>(dialog.TimCountUp), static_cast<QWidget*>(dialog.TimCountDown),
          static_cast<QWidget*>(dialog.TimEdit), dialog.TimSpin})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(dialog.Values().TimerOn);
}

TEST(TimerDlg, ExpiredLimitAsksAndYesKeepsTheDialogOpen) {
    TTimerDlg dialog;
    std::vector<QString> questions;
    bool again = true;
    // AskAgain replaces the message box with a recorder that keeps each question and returns
    // again, so the test picks the answer without a modal window.
    dialog.AskAgain = [&](const QString& q) {
        questions.push_back(q);
        return again;
    };
    // A limit of 600 against 700 counts as passed, so OK asks. A yes answer leaves the dialog
    // shown with result Rejected, so that another limit can be entered.
    dialog.SetValues({true, false, 600}, 700);
    dialog.show();
    dialog.OKBtnClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "That time has already expired. Would you like to set another?");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // A no answer accepts the dialog with the passed limit as set.
    again = false;
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A later limit, or the timer off, accepts without asking.
    questions.clear();
    // 900 is later than 700, and a disabled timer needs no check, so neither OK call reaches
    // AskAgain.
    dialog.SetValues({true, false, 900}, 700);
    dialog.OKBtnClick();
    dialog.SetValues({false, false, 600}, 700);
    dialog.OKBtnClick();
    EXPECT_TRUE(questions.empty());
}

} // namespace
