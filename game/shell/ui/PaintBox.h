#pragma once

#include <QColor>
#include <QWidget>

// The drawing surface of the opening screen and the board. It is opaque: its
// owner paints every pixel, so the toolkit draws no background under it.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPaintBox(QWidget* parent = nullptr);

    void SetColor(const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The board's background colour ("BackgroundColor" default) until the
    // board draws here.
    QColor color_{0x77, 0x98, 0xAA};
};
