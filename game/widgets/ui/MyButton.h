#pragma once

#include "game/widgets/Gui.h"

#include <QAbstractButton>
#include <QImage>

// A button painted by the widget images: round or square, with an optional
// symbol (Tag n > 0 draws symbol n - 1), glyph and shadowed caption.
class TMyButton : public QAbstractButton {
    // No signals or slots of its own, so no meta-object: it needs no moc.
  public:
    explicit TMyButton(QWidget* parent = nullptr);

    // The one widget set every button paints with (the main window's).
    static void SetGui(TGui* gui);

    // Paint the button image also in the normal and disabled states.
    bool DrawBkGnd = true;
    TBkGlyph BkGlyph = TBkGlyph::MB_Circle;
    int32_t Tag = 0;
    void SetGlyph(const QImage& glyph);
    bool Hot() const { return FHot; }
    // The look the painter gets, in the button's own coordinates.
    TButtonLook Look() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool FHot = false;
    TMyBitmap FGlyph;
};
