#pragma once

#include <QWidget>
#include <functional>

class TMyBitmap;
class TPictureBox;

// "Picture": a small window on top showing the finished picture, scaled
// to the window with its proportions kept.
class TOverlayForm : public QWidget {
    Q_OBJECT
  public:
    explicit TOverlayForm(QWidget* parent = nullptr);

    // The picture to show; null while none may be shown.
    std::function<const TMyBitmap*()> Picture;
    // The player closed the window.
    std::function<void()> OnClosed;

    // Scales the picture to the window again (a new game, a new size).
    void Refresh();

    TPictureBox* PaintBox1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
