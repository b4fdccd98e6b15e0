/*
 * Shows one prepared image centred on black; ScreenImage turns a bitmap into such an image for
 * SetPicture.
 */
#include "game/shell/ui/PictureBox.h"

#include "game/base/MyBitmap.h"

#include <QPaintEvent>
#include <QPainter>

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QImage TPictureBox::ScreenImage(const TMyBitmap& bitmap) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    // Black shows wherever the bitmap draws nothing, and RGB32 drops any alpha.
    image.fill(Qt::black);
    QPainter painter(&image);
    bitmap.DrawTo(painter, bitmap.BoundsRect());
    return image;
}

void TPictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (picture_.isNull())
        return;
    // A 200-pixel image in a 300-pixel box starts at 50; a larger image gets a negative offset and
    // is cut on both sides.
    painter.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2),
                      picture_);
}
