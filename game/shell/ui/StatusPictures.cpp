/*
 * Draws the alarm-clock and tray icons with QPainter onto transparent square ARGB images of
 * AlarmSize and TraySize pixels. The flag chooses the colours and adds the shaking lines or the
 * heaped pieces.
 */
#include "game/shell/ui/StatusPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace StatusPictures {

namespace {

QImage Blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage's pixels are undefined, so it is cleared to transparent before anything is
    // drawn.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage Alarm(bool ringing) {
    QImage image = Blank(AlarmSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = ringing ? QColor(0xD0, 0x20, 0x20) : QColor(0x30, 0x30, 0x30);
    // Two bells on top, the face below them.
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // Angles are in sixteenths of a degree: 45*16 starts at 45 degrees and 180*16 spans a half
    // disc, so this bell tilts left and the one at -45 tilts right.
    p.drawPie(QRectF(1, 1, 9, 9), 45 * 16, 180 * 16);
    p.drawPie(QRectF(14, 1, 9, 9), -45 * 16, 180 * 16);
    p.setPen(QPen(body, 2));
    p.setBrush(ringing ? QColor(0xFF, 0xF0, 0x80) : Qt::white);
    // The face spans (4,5) to (20,21); the legs below start at its lower edge, y 21, and run to y
    // 23.
    p.drawEllipse(QRectF(4, 5, 16, 16));
    p.setPen(QPen(body, 1.5));
    // Both hands start at the face's centre, (12,13).
    p.drawLine(QPointF(12, 13), QPointF(12, 8));
    p.drawLine(QPointF(12, 13), QPointF(15.5, 14.5));
    p.drawLine(QPointF(7, 21), QPointF(5, 23));
    p.drawLine(QPointF(17, 21), QPointF(19, 23));
    if (ringing) {
        // Shaking lines either side.
        p.setPen(QPen(body, 1.2));
        p.drawLine(QPointF(0.5, 12), QPointF(2.5, 14));
        p.drawLine(QPointF(0.5, 16), QPointF(2.5, 18));
        p.drawLine(QPointF(23.5, 12), QPointF(21.5, 14));
        p.drawLine(QPointF(23.5, 16), QPointF(21.5, 18));
    }
    return image;
}

QImage Tray(bool full) {
    QImage image = Blank(TraySize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rim(0x50, 0x38, 0x20);
    p.setPen(QPen(rim, 1.2));
    p.setBrush(QColor(0xE8, 0xC8, 0x90));
    p.drawRect(QRectF(1.5, 5.5, 13, 9));
    // The pieces are drawn after the tray and reach from y 1 to 8.5, so they lie over its top rim
    // at 5.5.
    if (full) {
        // A few pieces heaped above the rim.
        p.setPen(QPen(QColor(0x20, 0x40, 0x80), 0.8));
        p.setBrush(QColor(0x40, 0x90, 0xE0));
        p.drawRect(QRectF(3, 2, 4.5, 4.5));
        p.setBrush(QColor(0xE0, 0x60, 0x40));
        p.drawRect(QRectF(8, 1, 4.5, 4.5));
        p.setBrush(QColor(0x60, 0xB0, 0x50));
        p.drawRect(QRectF(5.5, 4, 4.5, 4.5));
    }
    return image;
}

} // namespace StatusPictures
