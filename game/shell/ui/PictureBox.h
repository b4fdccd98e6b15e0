#pragma once

#include <QImage>
#include <QWidget>

class TMyBitmap;

// A paint box showing one picture centred on black. It paints every pixel
// itself, so the toolkit draws nothing under it; clicks go on to its window.
class TPictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPictureBox(QWidget* parent = nullptr);

    // A null picture leaves the box black.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // The bitmap as the screen shows it: every pixel opaque.
    static QImage ScreenImage(const TMyBitmap& bitmap);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};
