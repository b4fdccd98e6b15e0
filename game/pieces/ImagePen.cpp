/*
 * Draws piece outlines with QPainter onto a caller's QImage and fills an enclosed area with a
 * stack-based flood fill. The constructor's format check lets FloodFill read every pixel as one
 * QRgb.
 */
#include "game/pieces/ImagePen.h"

#include <QPainter>
#include <utility>
#include <vector>

namespace {

bool Is32Bit(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// The colour's alpha is forced opaque. FImage is a reference, so the conversion replaces the
// caller's own image.
TImagePen::TImagePen(QImage& image, QRgb colour) : FImage(image), FColour(colour | 0xFF000000u) {
    if (!FImage.isNull() && !Is32Bit(FImage.format()))
        FImage = FImage.convertToFormat(QImage::Format_ARGB32);
}

void TImagePen::MoveTo(int32_t x, int32_t y) {
    FPenX = x;
    FPenY = y;
}

void TImagePen::LineTo(int32_t x, int32_t y) {
    if (!FImage.isNull()) {
        // A painter is opened for each segment, so no painter stays active on the image between
        // calls.
        QPainter painter(&FImage);
        painter.setPen(QPen(QColor::fromRgb(FColour), 0)); // cosmetic, one pixel wide
        painter.drawLine(FPenX, FPenY, x, y);
    }
    FPenX = x;
    FPenY = y;
}

void TImagePen::FloodFill(int32_t x, int32_t y, QRgb border, QRgb fill) {
    const int w = FImage.width(), h = FImage.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // Alpha is forced as in the constructor so that the border colour matches the pixels the pen
    // drew.
    border |= 0xFF000000u;
    fill |= 0xFF000000u;
    auto pixel = [this](int px, int py) -> QRgb& {
        return reinterpret_cast<QRgb*>(FImage.scanLine(py))[px];
    };
    // A visited map keeps the fill finite when the fill colour is not the border.
    std::vector<bool> seen(size_t(w) * size_t(h), false);
    // Neighbours are pushed unchecked and tested when popped. The explicit stack grows on the
    // heap, not the call stack.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        if (px < 0 || py < 0 || px >= w || py >= h)
            continue;
        const size_t at = size_t(py) * size_t(w) + size_t(px);
        if (seen[at] || pixel(px, py) == border)
            continue;
        seen[at] = true;
        pixel(px, py) = fill;
        stack.push_back({px + 1, py});
        stack.push_back({px - 1, py});
        stack.push_back({px, py + 1});
        stack.push_back({px, py - 1});
    }
}
