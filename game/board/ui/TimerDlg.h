#pragma once

#include "game/board/BoardHost.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QPushButton;

// The timer dialog: timer on or off, counting up or down, and the time limit
// as hh:mm:ss with the system's time separator.
class TTimerDlg : public QDialog {
  public:
    explicit TTimerDlg(QWidget* parent = nullptr);

    // Shows the values; playSeconds decides whether a limit has passed.
    void SetValues(const TTimerValues& values, int32_t playSeconds);
    TTimerValues Values() const;
    // Modal: true with the new values when accepted.
    bool Execute(TTimerValues& values, int32_t playSeconds);

    // hh:mm:ss with the separator; underscores count as 0, each field is
    // clamped to 59.
    static int32_t ParseTime(const QString& text);
    static QString FormatTime(int32_t seconds);

    // The question when the limit has passed; true keeps the dialog open.
    std::function<bool(const QString& question)> AskAgain;

    QCheckBox* TimEnable = nullptr;
    QRadioButton* TimCountUp = nullptr;
    QRadioButton* TimCountDown = nullptr;
    QLineEdit* TimEdit = nullptr;
    QWidget* TimSpin = nullptr;
    QToolButton* TimSpinUp = nullptr;
    QToolButton* TimSpinDown = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void TimEnableClick();
    void TimEditChange();
    void TimSpinClick(int direction);
    void OKBtnClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowLimit();

    int32_t FLimit = 600;
    int32_t FPlaySeconds = 0;
};
