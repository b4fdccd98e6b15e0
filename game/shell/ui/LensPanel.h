#pragma once

#include "game/base/MyBitmap.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

// The magnifying lens: a round glass floating over the board view. It sits
// centred on the mouse pointer (kept inside the view) and shows the board
// around the pointer at the loupe's magnification, so the spot under the
// pointer is enlarged where the player looks. It lets every click through
// to the board. It paints all of its square itself (the board as it is
// around the glass), so the view never paints under it: the board's
// repaints reach it through BoardChanged instead, and a piece dragged
// under it is seen magnified as it moves.
class TLensPanel : public QWidget {
    Q_OBJECT
  public:
    // view: the board view the lens floats over and follows the mouse in.
    explicit TLensPanel(QWidget* view);

    // The board image to magnify (null: none).
    std::function<const TMyBitmap*()> Source;
    // The magnification in percent.
    std::function<int()> Ratio;

    // Shows the lens with its top-left corner at `place` (in the view),
    // magnifying around its centre until the mouse moves.
    void ShowAt(const QPoint& place);
    // The board changed in r (board coordinates): the lens repaints when it
    // shows any of it, magnified or around the glass.
    void BoardChanged(const TRect& r);
    // The view changed its size: the lens stays inside it.
    void ViewResized();
    // The board rectangle the lens shows now.
    TRect ShownArea() const;
    // The last picture painted, for looking at (tests, screenshots).
    const QImage& Glass() const { return glass_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Centres the lens on the board point, inside the view.
    void Follow(const QPoint& at);
    void KeepInsideView();

    QWidget* view_;
    QPoint focus_; // the board point magnified
    TMyBitmap magnified_, beneath_;
    QImage glass_;
};
