/*
 * Paints each button off screen: a bitmap the button's size is filled with its palette's window
 * colour, handed with the button's current look to the shared widget set's DrawButton, then copied
 * to the widget. Hover comes from enter and leave events, each setting FHot and asking for a
 * repaint, so the look follows the mouse.
 */
#include "game/widgets/ui/MyButton.h"

#include <QPainter>

namespace {
// Shared by every button; while it is null, buttons paint nothing at all.
TGui* ButtonGui = nullptr;
}

TMyButton::TMyButton(QWidget* parent) : QAbstractButton(parent) {}

void TMyButton::SetGui(TGui* gui) {
    ButtonGui = gui;
}

void TMyButton::SetGlyph(const QImage& glyph) {
    // A null image clears the glyph to zero size, which Look then reports as no glyph.
    if (glyph.isNull())
        FGlyph.SetSize(0, 0);
    else
        FGlyph.LoadFromRaster(glyph.convertToFormat(QImage::Format_ARGB32));
    update();
}

TButtonLook TMyButton::Look() const {
    TButtonLook look;
    look.Visible = isVisible();
    look.Bounds = Rect(0, 0, width(), height());
    look.Enabled = isEnabled();
    // A checked checkable button is drawn pressed, the same as one held down.
    look.Down = isDown() || (isCheckable() && isChecked());
    look.Hot = FHot;
    look.DrawBkGnd = DrawBkGnd;
    look.BkGlyph = BkGlyph;
    look.Tag = Tag;
    look.Glyph = FGlyph.Width() > 0 ? &FGlyph : nullptr;
    look.Caption = text().toStdString();
    return look;
}

void TMyButton::paintEvent(QPaintEvent*) {
    if (!ButtonGui || width() <= 0 || height() <= 0)
        return;
    // Drawn over the parent's colour, so blended edges meet what lies behind.
    TMyBitmap surface;
    surface.SetSize(width(), height());
    const QColor back = palette().color(QPalette::Window);
    // Packs the colour as opaque 0xAARRGGBB; a grey of 192 gives 0xFFC0C0C0.
    const uint32_t pixel = 0xFF000000u | (uint32_t(back.red()) << 16) |
                           (uint32_t(back.green()) << 8) | uint32_t(back.blue());
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, pixel);
    ButtonGui->DrawButton(surface, Look());
    QPainter painter(this);
    surface.DrawTo(painter, surface.BoundsRect());
}

void TMyButton::enterEvent(QEnterEvent* event) {
    FHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TMyButton::leaveEvent(QEvent* event) {
    FHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}
