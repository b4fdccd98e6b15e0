/*
 * Models a scroll bar of fixed 24-pixel thickness: one arrow at each end, a track between them and
 * a thumb whose length and offset follow Extent, PageExtent and the position. Mouse events go to
 * MouseDown, MouseMove and MouseUp. These set the parts' states, drag the thumb or step the
 * position, and a QTimer repeats arrow and track steps while one is held. Any visible change goes
 * through Changed, which stores the bounds and passes them to the owner's callback for repainting.
 * The bar registers with the TGui in its constructor and unregisters in its destructor, so that
 * TGui must outlive it.
 */
#include "game/widgets/GuiScrollBar.h"

#include <algorithm>
#include <cmath>

namespace {

// MouseDown starts the timer with the first delay; the first tick then switches it to the shorter
// repeat.
constexpr int FirstRepeatMs = 500, RepeatMs = 100;

bool Contains(const TRect& r, int32_t x, int32_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Swaps the red and blue bytes of a TColor and sets alpha to 255, as Gui.cpp's OpaquePixel does.
uint32_t Opaque(TColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Clips to the target before writing, so bounds that lie partly off the bitmap are allowed.
void Fill(TMyBitmap& target, const TRect& rect, uint32_t pixel) {
    const TRect r = IntersectRect(rect, target.BoundsRect());
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            target.SetPixel(x, y, pixel);
}

} // namespace

TGuiScrollBar::TGuiScrollBar(TGui& gui, TChange onChange)
    : FGui(gui), FOnChange(std::move(onChange)) {
    FGui.AddScrollBar(this);
    // The lambda captures this; the timer is a member, so it stops and is destroyed with the bar.
    QObject::connect(&FTimer, &QTimer::timeout, [this] { RepeatTick(); });
}

TGuiScrollBar::~TGuiScrollBar() {
    FGui.RemoveScrollBar(this);
}

void TGuiScrollBar::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The shorter side becomes 24; equal sizes count as horizontal.
    if (width < height)
        width = Thickness;
    else
        height = Thickness;
    FBounds = Rect(left, top, left + width, top + height);
}

int32_t TGuiScrollBar::Length() const {
    return Vertical() ? FBounds.Height() : FBounds.Width();
}

int32_t TGuiScrollBar::Along(int32_t x, int32_t y) const {
    return Vertical() ? y - FBounds.Top : x - FBounds.Left;
}

int32_t TGuiScrollBar::Range() const {
    return std::max(0, Extent - PageExtent);
}

// The arrows overlap the track by 2 pixels each.
int32_t TGuiScrollBar::TrackLength() const {
    // Each arrow is Thickness long; with length 200 the track is 200 - 48 + 4 = 156.
    return std::max(0, Length() - 2 * Thickness + 4);
}

// (1 - page / extent) * t^2 / range; a bar with nothing to scroll (or more
// page than extent) has its thumb fill the track instead of dividing by zero.
int32_t TGuiScrollBar::ThumbLength() const {
    const int32_t t = TrackLength(), r = Range();
    if (r <= 0 || Extent <= 0)
        return t;
    const double s = (1.0 - double(PageExtent) / Extent) * double(t) * t / r;
    // With track 156, Extent 1000 and PageExtent 250 (range 750), s = 0.75 * 156 * 156 / 750 =
    // 24.3, which rounds to 24; a thumb never drops below 24 pixels or grows past the track.
    return std::min(t, std::max<int32_t>(24, int32_t(std::lround(s))));
}

int32_t TGuiScrollBar::ThumbStart() const {
    const int32_t r = Range();
    const int32_t offset =
        r <= 0 ? 0 : int32_t(std::lround(double(TrackLength() - ThumbLength()) * FPosition / r));
    // The track starts 2 pixels inside the back arrow, so the thumb at position 0 starts at 22.
    return offset + Thickness - 2;
}

TRect TGuiScrollBar::PartRect(TPart part) const {
    // from and to run along the bar from its top or left, and are then mapped onto the bounds for
    // either orientation.
    int32_t from = 0, to = 0;
    const int32_t length = Length();
    switch (part) {
    case sbBack:
        from = 0, to = Thickness;
        break;
    case sbForward:
        from = length - Thickness, to = length;
        break;
    case sbThumb:
        from = ThumbStart(), to = ThumbStart() + ThumbLength();
        break;
    case sbTrackBefore:
        from = Thickness, to = ThumbStart();
        break;
    case sbTrackAfter:
        from = ThumbStart() + ThumbLength(), to = length - Thickness;
        break;
    case sbNone:
        return {};
    }
    if (Vertical())
        return Rect(FBounds.Left, FBounds.Top + from, FBounds.Right, FBounds.Top + to);
    return Rect(FBounds.Left + from, FBounds.Top, FBounds.Left + to, FBounds.Bottom);
}

// The arrows lie over the track's ends, so they are asked first.
TGuiScrollBar::TPart TGuiScrollBar::PartAt(int32_t x, int32_t y) const {
    // sbBack and sbForward are asked before the thumb, so a point in the 2-pixel overlap goes to
    // the arrow.
    for (TPart part : {sbBack, sbForward, sbThumb, sbTrackBefore, sbTrackAfter})
        if (Contains(PartRect(part), x, y))
            return part;
    return sbNone;
}

void TGuiScrollBar::SetPosition(int32_t position) {
    // Changed is called only when the clamped value differs, so repeated steps at an end are
    // silent.
    const int32_t p = std::clamp(position, 0, Range());
    if (p == FPosition)
        return;
    FPosition = p;
    Changed();
}

void TGuiScrollBar::Changed() {
    // The whole bar is reported, since position and part states can affect any of it.
    FLastChanged = FBounds;
    if (FOnChange)
        FOnChange(FBounds);
}

int32_t TGuiScrollBar::StepOf(TPart part) const {
    switch (part) {
    case sbBack:
        return -ArrowStep;
    case sbForward:
        return ArrowStep;
    case sbTrackBefore:
        return -PageStep;
    case sbTrackAfter:
        return PageStep;
    default:
        return 0;
    }
}

void TGuiScrollBar::MouseDown(int32_t x, int32_t y) {
    const TPart part = PartAt(x, y);
    if (part == sbNone)
        return;
    // The thumb starts a drag anchored at the press point; every other part steps once at once,
    // then repeats through the timer.
    FParts[part].State = gsPressed;
    FParts[part].Pressed = true;
    if (part == sbThumb) {
        FDragging = true;
        FAnchor = Along(x, y);
        Changed();
        return;
    }
    ScrollBy(StepOf(part), false);
    Changed();
    FTimer.start(FirstRepeatMs);
}

void TGuiScrollBar::RepeatTick() {
    // The repeat steps every part still held; each step goes through SetPosition, which reports
    // the change.
    FTimer.setInterval(RepeatMs);
    for (TPart part : {sbBack, sbForward, sbTrackBefore, sbTrackAfter})
        if (FParts[part].Pressed)
            ScrollBy(StepOf(part), false);
}

void TGuiScrollBar::MouseMove(int32_t x, int32_t y) {
    if (FDragging) {
        const int32_t along = Along(x, y);
        // The anchor moves with the mouse, so each move converts only its own pixel delta into
        // position units.
        ScrollBy(along - FAnchor, true);
        FAnchor = along;
        return;
    }
    // Hover: the part under the mouse lights up unless one is held.
    for (const TGuiButton& p : FParts)
        if (p.Pressed)
            return;
    const TPart over = PartAt(x, y);
    bool changed = false;
    // The five parts are indexed as in TPart; over == sbNone (5) matches none, so all become
    // normal.
    for (int i = 0; i < 5; ++i) {
        const int32_t state = i == over ? gsHot : gsNormal;
        changed |= FParts[i].State != state;
        FParts[i].State = state;
    }
    if (changed)
        Changed();
}

void TGuiScrollBar::MouseUp(int32_t x, int32_t y) {
    FTimer.stop();
    FDragging = false;
    const TPart over = PartAt(x, y);
    // Only held parts are released; the one under the mouse turns hot and the others go back to
    // normal.
    for (int i = 0; i < 5; ++i)
        if (FParts[i].Pressed) {
            FParts[i].Pressed = false;
            FParts[i].State = i == over ? gsHot : gsNormal;
        }
    Changed();
}

void TGuiScrollBar::Wheel(int32_t delta) {
    // The delta is used in position units with its sign reversed, so a positive delta moves
    // towards 0.
    ScrollBy(-delta, false);
}

void TGuiScrollBar::ScrollBy(int32_t amount, bool pixels) {
    const int32_t r = Range();
    if (pixels)
        amount =
            int32_t(std::lround(double(amount) * r / std::max(TrackLength() - ThumbLength(), 1)));
    // The sum is taken in 64 bits before clamping, so large amounts cannot overflow.
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(FPosition) + amount, 0, r)));
}

void TGuiScrollBar::Paint(TMyBitmap& target, int32_t originX, int32_t originY) const {
    // Bounds are shifted so that (originX, originY) of the bar's coordinates lands on the target's
    // top-left pixel.
    const TRect b = OffsetRect(FBounds, -originX, -originY);
    if (b.IsEmpty())
        return;
    Fill(target, b, Opaque(TrackColour));
    const uint32_t dark = Opaque(RGB(130, 130, 130)), light = Opaque(RGB(210, 210, 210));
    // The bevel is dark on the top and left edges and light on the bottom and right.
    Fill(target, Rect(b.Left, b.Top, b.Right, b.Top + 1), dark);
    Fill(target, Rect(b.Left, b.Top, b.Left + 1, b.Bottom), dark);
    Fill(target, Rect(b.Left, b.Bottom - 1, b.Right, b.Bottom), light);
    Fill(target, Rect(b.Right - 1, b.Top, b.Right, b.Bottom), light);
    const TRect thumb = OffsetRect(PartRect(sbThumb), -originX, -originY);
    TGui::DrawScaled(target, FGui.Image(Vertical() ? TGui::giCircleV : TGui::giCircle),
                     TBlitMode::Blend, FParts[sbThumb].State, thumb);
    const TMyBitmap& cells = FGui.Image(TGui::giScrollbar);
    // Cell 14 of the scroll bar strip is centred over the thumb image.
    TGui::DrawCell(target, thumb, 14, TBlitMode::Blend, cells);
    const int32_t backGlyph = Vertical() ? 15 : 17;
    for (TPart arrow : {sbBack, sbForward}) {
        const TRect r = OffsetRect(PartRect(arrow), -originX, -originY);
        // Each arrow's background is cell 10 plus its state (10..13); its glyph is 15 or 16 for
        // vertical bars and 17 or 18 for horizontal ones.
        TGui::DrawCell(target, r, 10 + FParts[arrow].State, TBlitMode::Blend, cells);
        TGui::DrawCell(target, r, backGlyph + (arrow == sbForward ? 1 : 0), TBlitMode::Blend,
                       cells);
    }
}
