#pragma once

#include "game/pieces/Bezier.h"

#include <QColor>
#include <QImage>

// A pen on a 32-bit QImage for the canvas mode of TBezier, with the border
// flood fill the piece-size sample needs. Nothing is written outside the image.
class TImagePen : public TPen {
  public:
    // Converts `image` to a 32-bit format when it is not one already.
    TImagePen(QImage& image, QRgb colour);

    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    // Paints every pixel 4-connected to (x, y) that is not `border` with
    // `fill`; a start outside the image or on the border does nothing.
    void FloodFill(int32_t x, int32_t y, QRgb border, QRgb fill);

  private:
    QImage& FImage;
    QRgb FColour;
    int32_t FPenX = 0, FPenY = 0;
};
