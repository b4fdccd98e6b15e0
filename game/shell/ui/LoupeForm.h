#pragma once

#include "game/base/MyBitmap.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QTimer;
class TPictureBox;

// The loupe: a small window on top that magnifies the board around the
// mouse, drawn afresh on its own clock while it is up.
class TLoupeForm : public QWidget {
    Q_OBJECT
  public:
    static constexpr int TimerInterval = 25; // ms
    static constexpr QSize MinimumSize{177, 158};

    explicit TLoupeForm(QWidget* parent = nullptr);
    ~TLoupeForm() override;

    // The board image to magnify (null: none, while nothing is played).
    std::function<const TMyBitmap*()> Source;
    // The mouse on the board, in board coordinates.
    std::function<QPoint()> Mouse;
    // The magnification in percent.
    std::function<int()> Ratio;
    // The player closed the window.
    std::function<void()> OnClosed;

    // Draws the magnified view now (the clock does this while it is up).
    void Timer1Timer();

    TPictureBox* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int interval_;
    TMyBitmap view_;
};
