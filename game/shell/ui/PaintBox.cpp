#include "game/shell/ui/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintBox::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TPaintBox::SetBoardImage(const TMyBitmap* image) {
    image_ = image;
    update();
}

void TPaintBox::InvalidateBoardRect(const TRect& r) {
    if (!r.IsEmpty())
        update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

// Copies only the invalidated part of the board image; whatever the image
// does not cover (the view grew before the board did) gets the colour.
void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (!image_ || image_->Width() <= 0 || image_->Height() <= 0) {
        painter.fillRect(dirty, color_);
        return;
    }
    painter.setClipRegion(event->region());
    const QRect covered = dirty.intersected(QRect(0, 0, image_->Width(), image_->Height()));
    const QRegion rest = QRegion(dirty).subtracted(QRegion(covered));
    for (const QRect& r : rest)
        painter.fillRect(r, color_);
    if (!covered.isEmpty())
        image_->DrawTo(painter, Rect(covered.left(), covered.top(), covered.right() + 1,
                                     covered.bottom() + 1));
}
