#pragma once

#include "game/base/MyBitmap.h"

#include <QColor>
#include <QWidget>

// The drawing surface of the opening screen and the board. It is opaque: its
// owner paints every pixel, so the toolkit draws no background under it.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPaintBox(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    // The board image this view shows (null: the plain colour). The view
    // only copies it; nothing is composed while painting.
    void SetBoardImage(const TMyBitmap* image);
    // Repaints one rectangle of the board image (board coordinates).
    void InvalidateBoardRect(const TRect& r);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The board's background colour ("BackgroundColor" default) until the
    // board draws here.
    QColor color_{0x77, 0x98, 0xAA};
    const TMyBitmap* image_ = nullptr;
};
