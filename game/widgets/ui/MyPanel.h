#pragma once

#include "game/base/MyBitmap.h"

#include <QFrame>
#include <string>

class TSkin;

// A panel in the skin's colour: the skin's background tiled in window
// coordinates (so that neighbouring panels line up), else the panel colour,
// with its caption at the left.
class TMyPanel : public QFrame {
    // No signals or slots of its own, so no meta-object: it needs no moc.
  public:
    explicit TMyPanel(QWidget* parent = nullptr);

    static void SetSkin(const TSkin* skin);

    TColor Colour = RGB(192, 192, 192);
    std::string Caption;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
