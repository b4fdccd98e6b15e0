#pragma once

#include "game/base/MyBitmap.h"

#include <QDialog>

class TJigsaw;
class TPictureBox;

// The jigsaw's picture on a black, borderless window over the whole
// screen; any key or click closes it.
class TZoomForm : public QDialog {
    Q_OBJECT
  public:
    explicit TZoomForm(QWidget* parent = nullptr);

    // Shows the open jigsaw's picture until the player closes the view.
    // stretch: as large as the screen allows, else at most its own size.
    // A picture that cannot be read is reported instead (false).
    bool Execute(const TJigsaw& board, bool stretch);

    TPictureBox* PaintBox1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void ScalePicture();

    TMyBitmap picture_;
    bool stretch_ = true;
};
