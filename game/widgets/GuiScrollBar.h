#pragma once

#include "game/base/MyBitmap.h"
#include "game/widgets/Gui.h"

#include <QTimer>
#include <functional>

// A part of the scroll bar: its look and whether the mouse holds it.
struct TGuiButton {
    int32_t State = gsNormal; // 0 normal, 2 hot, 3 pressed
    bool Pressed = false;
};

// A scroll bar painted from the widget images into a bitmap. The owner passes
// mouse events in the bitmap's coordinates and repaints the rectangle it is
// told about.
class TGuiScrollBar {
  public:
    enum TPart { sbThumb, sbBack, sbForward, sbTrackBefore, sbTrackAfter, sbNone };
    using TChange = std::function<void(const TRect& changed)>;

    static constexpr int32_t Thickness = 24;

    TGuiScrollBar(TGui& gui, TChange onChange);
    ~TGuiScrollBar();
    TGuiScrollBar(const TGuiScrollBar&) = delete;
    TGuiScrollBar& operator=(const TGuiScrollBar&) = delete;

    // The thickness is forced to 24; vertical when width < height.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    const TRect& Bounds() const { return FBounds; }
    bool Vertical() const { return FBounds.Width() < FBounds.Height(); }

    int32_t Extent = 0, PageExtent = 0, ArrowStep = 1, PageStep = 10;
    TColor TrackColour = RGB(225, 228, 230);
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t position);

    int32_t Range() const;
    int32_t TrackLength() const;
    int32_t ThumbLength() const;
    TRect PartRect(TPart part) const;
    TPart PartAt(int32_t x, int32_t y) const;
    const TGuiButton& Part(TPart part) const { return FParts[part]; }
    const TRect& LastChanged() const { return FLastChanged; }

    void MouseDown(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void Wheel(int32_t delta);
    void ScrollBy(int32_t amount, bool pixels);
    void Paint(TMyBitmap& target) const { Paint(target, 0, 0); }
    // Paints into a target whose top-left pixel lies at (originX, originY),
    // e.g. a scratch bitmap that is then copied clipped.
    void Paint(TMyBitmap& target, int32_t originX, int32_t originY) const;

    // The arrow and track repeat: 500 ms to the first repeat, then 100 ms.
    bool Repeating() const { return FTimer.isActive(); }
    int RepeatInterval() const { return FTimer.interval(); }
    void RepeatTick();

  private:
    int32_t Along(int32_t x, int32_t y) const;
    int32_t Length() const;
    int32_t ThumbStart() const;
    int32_t StepOf(TPart part) const;
    void Changed();

    TGui& FGui;
    TChange FOnChange;
    TRect FLastChanged;
    TRect FBounds;
    TGuiButton FParts[5];
    int32_t FAnchor = 0;
    bool FDragging = false;
    int32_t FPosition = 0;
    QTimer FTimer;
};
