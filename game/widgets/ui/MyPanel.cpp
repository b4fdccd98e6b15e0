/*
 * Paints each panel in an off-screen bitmap, filled with Colour, then the skin's tiled background
 * over it when a skin is set, then the caption, and copies it to the widget.
 */
#include "game/widgets/ui/MyPanel.h"

#include "game/widgets/Gui.h"
#include "game/widgets/Skin.h"

#include <QPainter>

namespace {
const TSkin* PanelSkin = nullptr;
}

TMyPanel::TMyPanel(QWidget* parent) : QFrame(parent) {}

void TMyPanel::SetSkin(const TSkin* skin) {
    PanelSkin = skin;
}

void TMyPanel::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    TMyBitmap surface;
    surface.SetSize(width(), height());
    // Colour keeps red in its low byte, so red and blue swap places: Colour 0x302010 gives
    // 0xFF102030.
    const uint32_t pixel =
        0xFF000000u | ((Colour & 0xFFu) << 16) | (Colour & 0xFF00u) | ((Colour >> 16) & 0xFFu);
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, pixel);
    if (PanelSkin) {
        // TileBackground starts its tiles at minus this window offset.
        const QPoint at = mapTo(window(), QPoint(0, 0));
        PanelSkin->TileBackground(surface, at.x(), at.y());
    }
    if (!Caption.empty())
        TGui::DrawCaption(surface, Rect(4, 0, width() - 4, height()), Caption, TBlitMode::Copy);
    QPainter painter(this);
    surface.DrawTo(painter, surface.BoundsRect());
}
