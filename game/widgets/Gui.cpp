/*
 * Loads the widget PNGs from one folder into bitmaps, tinting the two tray images to the skin
 * colour, and paints trays, buttons, strip cells and captions from them. Four-state images are
 * split into four equal columns, one per button state, and strip images into square cells as wide
 * as the strip is high. Frames are built from the four quarters of a frame image, with edge rows
 * and columns repeated along the sides. DrawTray keeps the last frame in a cache that LoadImages
 * invalidates, so reloading the images forces the next tray to be rebuilt. The file also averages
 * and compares colours and reads the system palette.
 */
#include "game/widgets/Gui.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// A toolkit colour as an opaque pixel (blue, green, red, alpha in memory).
uint32_t OpaquePixel(TColor colour) {
    // A TColor holds red in its low byte (see AverageColour), so bytes 0 and 2 swap and alpha
    // becomes 255; for example 0x0000FF becomes 0xFFFF0000.
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Packs the palette colour into the same red-low TColor layout that OpaquePixel expects.
TColor FromQColor(const QColor& c) {
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// A pixel counts as inside only when 0 <= x < Width and 0 <= y < Height, so callers may loop over
// strips that run past the bitmap's edges.
bool Inside(const TMyBitmap& target, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < target.Width() && y < target.Height();
}

// Frame strips: modes 0 and 1 write the pixel as it is; the others copy an
// opaque pixel and blend any other as Blit mode 3 does.
void PutStripPixel(TMyBitmap& target, int32_t x, int32_t y, uint32_t pixel, TBlitMode mode) {
    if (!Inside(target, x, y))
        return;
    // Alpha sits in the top byte of the pixel.
    const uint32_t a = pixel >> 24;
    if (mode == TBlitMode::Copy || mode == TBlitMode::CopyOpaque || a == 255) {
        target.SetPixel(x, y, pixel);
        return;
    }
    // A fully transparent pixel leaves the target unchanged.
    if (a == 0)
        return;
    // Byte c of the target pixel is paired with bits 8c..8c+7 of the source; only the three colour
    // bytes are blended, so the target's alpha stays as it was.
    uint8_t* d = target.ScanLine(y) + 4 * static_cast<ptrdiff_t>(x);
    for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((d[c] * (256 - a) + ((pixel >> (8 * c)) & 0xFF) * a) >> 8);
}

void FillOpaque(TMyBitmap& target, const TRect& rect, uint32_t pixel) {
    // Clipping to the bounds first keeps SetPixel within the bitmap for rectangles that lie partly
    // or wholly outside it.
    const TRect r = IntersectRect(rect, target.BoundsRect());
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            target.SetPixel(x, y, pixel);
}

// Scales each colour byte by num / den, clamped to 0..255, and keeps the alpha; a byte of 200 with
// 95 / 100 becomes 190.
uint32_t Darkened(uint32_t pixel, int64_t num, int64_t den) {
    uint32_t out = pixel & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int64_t v = std::clamp<int64_t>(((pixel >> (8 * c)) & 0xFF) * num / den, 0, 255);
        out |= uint32_t(v) << (8 * c);
    }
    return out;
}

// A part of an image scaled to the rectangle and blitted in the mode.
void DrawScaledPart(TMyBitmap& target, const TMyBitmap& image, const TRect& part, TBlitMode mode,
                    const TRect& rect) {
    // Nothing is done for an empty source or destination, or one wholly outside the target.
    if (rect.IsEmpty() || part.IsEmpty() || IntersectRect(rect, target.BoundsRect()).IsEmpty())
        return;
    // The part is first copied into its own bitmap so that Resample scales only that part and not
    // the whole image.
    TMyBitmap work;
    work.SetSize(part.Width(), part.Height());
    work.Blit(work.BoundsRect(), image, part, TBlitMode::Copy);
    // Resampling is skipped when the part already has the destination size.
    if (work.Width() != rect.Width() || work.Height() != rect.Height())
        work.Resample(rect.Width(), rect.Height());
    target.Blit(rect, work, work.BoundsRect(), mode);
}

// The same grey pair as the scroll bar's bevel.
const uint32_t BevelDark = OpaquePixel(RGB(130, 130, 130));
const uint32_t BevelLight = OpaquePixel(RGB(210, 210, 210));

} // namespace

// An empty folder falls back to the program folder's "Gui/"; WithSeparator then lets LoadImage
// append bare file names.
TGui::TGui(std::string guiFolder) : FGuiFolder(std::move(guiFolder)) {
    if (FGuiFolder.empty())
        FGuiFolder = Folders::ProgramFolder() + "Gui/";
    FGuiFolder = Folders::WithSeparator(FGuiFolder);
}

// The bitmap is emptied before any check, so a missing or unreadable file leaves a 0 x 0 image
// that the painters skip through their size checks; the error is shown and loading goes on.
void TGui::LoadImage(TImage which, const char* fileName, int64_t tint) {
    const std::string path = FGuiFolder + fileName;
    TMyBitmap& image = FImages[which];
    image.SetSize(0, 0);
    const QString qPath = QString::fromStdString(path);
    if (!QFileInfo(qPath).isFile()) {
        Messages::Show(TMsgKind::Error, "File " + path + " could not be found.");
        return;
    }
    const QImage raster(qPath);
    if (raster.isNull()) {
        Messages::Show(TMsgKind::Error, "File " + path + " is not a picture the game can read.");
        return;
    }
    // Palette and grey PNGs are as welcome as true-colour ones.
    image.LoadFromRaster(raster.convertToFormat(QImage::Format_ARGB32), tint);
}

void TGui::LoadImages() {
    // The same file is loaded twice: once tinted to the skin colour and once with a fixed green
    // for the highlighted tray.
    LoadImage(giTray, "Tray.png", FSkinColour);
    LoadImage(giTrayHighlighted, "Tray.png", RGB(192, 220, 192));
    LoadImage(giFolder, "JigFolder.png", -1);
    LoadImage(giScrollbar, "Scrollbar.png", -1);
    LoadImage(giCircle, "CircleGreen.png", -1);
    LoadImage(giCircleV, "CircleGreenV.png", -1);
    LoadImage(giSquare, "SquareGreen.png", -1);
    LoadImage(giSymbols, "Symbols.png", -1);
    LoadImage(giLoupe, "Loupe.png", -1);
    LoadImage(giWatermark, "Watermark.png", -1);
    LoadImage(giMystery, "Mystery.png", -1);
    LoadImage(giBroken, "Broken.png", -1);
    LoadImage(giMinimize, "WinMinimize.png", -1);
    // The minimise image holds four states side by side; a failed load gives 0 for both sizes.
    FMinimizeWidth = FImages[giMinimize].Width() / 4;
    FMinimizeHeight = FImages[giMinimize].Height();
    // A new tint makes the cached tray stale.
    FTrayWidth = FTrayHeight = -1;
}

// State priority is disabled, then pressed, then hot, then normal. The layers are drawn in this
// order: the background image, the symbol, the glyph and then the caption.
void TGui::DrawButton(TMyBitmap& target, const TButtonLook& button) const {
    if (!button.Visible || IntersectRect(button.Bounds, target.BoundsRect()).IsEmpty())
        return;
    TRect r = button.Bounds;
    // Shrinking the right and bottom edges by one pixel leaves room for the one-pixel shift of the
    // pressed state without going past Bounds.
    r.Right -= 1;
    r.Bottom -= 1;
    int32_t state = gsNormal;
    if (!button.Enabled)
        state = gsDisabled;
    else if (button.Down)
        state = gsPressed;
    else if (button.Hot)
        state = gsHot;
    int shadowOffset = 1;
    if (state == gsPressed) {
        r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
        // The pressed look moves the content one pixel right and down and turns the text shadow to
        // the other side.
        shadowOffset = -1;
    }
    // The background image shows in every state when DrawBkGnd is set; otherwise only when the
    // button is hot or pressed.
    const bool showImage = button.DrawBkGnd || state == gsHot || state == gsPressed;
    if (showImage && button.BkGlyph != TBkGlyph::MB_None)
        DrawScaled(target, FImages[button.BkGlyph == TBkGlyph::MB_Square ? giSquare : giCircle],
                   TBlitMode::Blend, state, r);
    const TMyBitmap& symbols = FImages[giSymbols];
    const int32_t cell = symbols.Height();
    // Symbols are square cells as wide as the strip is high; in a 160 x 32 strip there are 5, and
    // Tag 3 draws x 64..96. Tags of 0 or below, or past the last cell, draw no symbol.
    if (button.Tag > 0 && cell > 0 && button.Tag <= symbols.Width() / cell)
        DrawScaledPart(target, symbols, Rect((button.Tag - 1) * cell, 0, button.Tag * cell, cell),
                       TBlitMode::Blend, r);
    if (button.Glyph && button.Glyph->Width() > 0) {
        const TMyBitmap& g = *button.Glyph;
        // The glyph is centred without scaling; if it is larger than r, the offsets become
        // negative and it spills over r evenly.
        const int32_t x = r.Left + (r.Width() - g.Width()) / 2;
        const int32_t y = r.Top + (r.Height() - g.Height()) / 2;
        target.Blit(Rect(x, y, x + g.Width(), y + g.Height()), g, g.BoundsRect(), TBlitMode::Blend);
    }
    if (button.Caption.empty() || r.IsEmpty())
        return;
    constexpr int fontSize = 18;
    QFont font;
    // A size of 18 points at 96 dpi gives a 24-pixel font; the caption is cut with an ellipsis to
    // fit r's width.
    font.setPixelSize(fontSize * 96 / 72);
    const QString caption = QFontMetrics(font).elidedText(QString::fromStdString(button.Caption),
                                                          Qt::ElideRight, r.Width());
    target.DrawTextAA(r, caption.toStdString(), TBlitMode::Blend,
                      Qt::AlignCenter | Qt::TextSingleLine, 0xFF000000u, 0xFFFFFFu, shadowOffset,
                      shadowOffset, 3, fontSize);
}

// Builds a frame from the four quarters of frame: b is the bevel width, e the border, t the title
// height. Corners are copied, then edge rows and columns of the quarters are repeated to fill the
// gaps. After that come the inner fill and the bevel. An image smaller than 2 x 2 skips the frame
// parts and draws only the fill and bevel.
void TGui::DrawFrame(TMyBitmap& target, const TMyBitmap& frame, int32_t left, int32_t top,
                     int32_t w, int32_t h, int32_t b, int32_t e, int32_t t, TColor fill,
                     bool gradient, TBlitMode mode) {
    const int32_t hw = frame.Width() / 2, hh = frame.Height() / 2;
    if (hw > 0 && hh > 0) {
        // Corners.
        const TRect quarters[4] = {Rect(0, 0, hw, hh), Rect(hw, 0, 2 * hw, hh),
                                   Rect(0, hh, hw, 2 * hh), Rect(hw, hh, 2 * hw, 2 * hh)};
        const int32_t xs[4] = {left, left + w - hw, left, left + w - hw};
        const int32_t ys[4] = {top, top, top + h - hh, top + h - hh};
        for (int i = 0; i < 4; ++i)
            target.Blit(Rect(xs[i], ys[i], xs[i] + hw, ys[i] + hh), frame, quarters[i], mode);
        // Title strip, then its extension when the title is taller than a quarter.
        for (int32_t k = 0; k < std::min(hh, t); ++k)
            for (int32_t x = left + hw; x < left + w - hw; ++x)
                PutStripPixel(target, x, top + k, frame.Pixel(hw - 1, k), mode);
        // The rows between the top corners and the title's bottom reuse row hh. The left hw
        // columns keep their own column, the right hw map into hw..2hw-1, and the middle repeats
        // column hw.
        for (int32_t y = top + hh; y < top + t && hh < frame.Height(); ++y)
            for (int32_t x = left; x < left + w; ++x) {
                int32_t column = hw;
                if (x - left < hw)
                    column = x - left;
                else if (x >= left + w - hw)
                    column = x - left - w + 2 * hw;
                PutStripPixel(target, x, y, frame.Pixel(column, hh), mode);
            }
        // Bottom strip.
        for (int32_t y = top + h - e; y < top + h; ++y) {
            // The last row of the frame (y = top + h - 1) takes row 2hh - 1; when e is more than
            // 2hh, the rows above the image are skipped.
            const int32_t row = 2 * hh - (top + h - y);
            if (row < 0)
                continue;
            for (int32_t x = left + hw; x < left + w - hw; ++x)
                PutStripPixel(target, x, y, frame.Pixel(hw - 1, row), mode);
        }
        // Side strips.
        for (int32_t y = top + hh; y < top + h - hh; ++y)
            for (int32_t i = 0; i < e && i < frame.Width(); ++i) {
                PutStripPixel(target, left + i, y, frame.Pixel(i, hh - 1), mode);
                // The right strip's columns map to 2hw - e + i; with hw = 10 and e = 7 that is
                // columns 13..19.
                const int32_t x = left + w - e + i, column = x - left - w + 2 * hw;
                if (column >= 0 && column < frame.Width())
                    PutStripPixel(target, x, y, frame.Pixel(column, hh - 1), mode);
            }
    }
    // Fill, darkening towards the bottom with the gradient.
    const TRect inner = Rect(left + b + e, top + t + b, left + w - b - e, top + h - b - e);
    const uint32_t fillPixel = OpaquePixel(fill);
    if (!gradient || h <= 0)
        FillOpaque(target, inner, fillPixel);
    else
        for (int32_t y = inner.Top; y < inner.Bottom; ++y) {
            const int32_t d = y - inner.Top;
            FillOpaque(target, Rect(inner.Left, y, inner.Right, y + 1),
                       Darkened(fillPixel, h - d / 4, h));
        }
    // Bevel: dark above and left, light below and right.
    FillOpaque(target, Rect(left + e, top + t, left + w - e, top + t + b), BevelDark);
    FillOpaque(target, Rect(left + e, top + h - b - e, left + w - e, top + h - e), BevelLight);
    FillOpaque(target, Rect(left + e, top + t + b, left + e + b, top + h - b - e), BevelDark);
    FillOpaque(target, Rect(left + w - b - e, top + t + b, left + w - e, top + h - b - e),
               BevelLight);
}

void TGui::DrawTray(TMyBitmap& target, int32_t left, int32_t top, int32_t w, int32_t h,
                    TColor boardColour, bool highlighted, TBlitMode mode) {
    if (w <= 0 || h <= 0)
        return;
    // The cache is keyed on size, colour and highlight only. A new image set is caught by
    // LoadImages setting the width to -1, which no positive w matches.
    if (w != FTrayWidth || h != FTrayHeight || boardColour != FTrayColour ||
        highlighted != FTrayHighlighted) {
        FTrayCache.SetSize(w, h);
        // The cache is cleared to all-zero pixels so that areas the frame does not cover stay
        // transparent under the final blit.
        std::memset(FTrayCache.Bits(), 0, static_cast<size_t>(FTrayCache.Stride()) * h);
        DrawFrame(FTrayCache, FImages[highlighted ? giTrayHighlighted : giTray], 0, 0, w, h,
                  TrayBevel, TrayBorder, TrayTitle, boardColour, false, TBlitMode::Copy);
        FTrayWidth = w;
        FTrayHeight = h;
        FTrayColour = boardColour;
        FTrayHighlighted = highlighted;
        // Counts rebuilds, which TrayRedraws exposes.
        ++FTrayRedraws;
    }
    target.Blit(Rect(left, top, left + w, top + h), FTrayCache, FTrayCache.BoundsRect(), mode);
}

void TGui::DrawCell(TMyBitmap& target, const TRect& rect, int32_t cell, TBlitMode mode,
                    const TMyBitmap& strip) {
    // Cells are squares of the strip's height; a 480 x 24 strip holds 20 cells, and cell 14 is x
    // 336..360. Cells out of range draw nothing.
    const int32_t size = strip.Height();
    if (size <= 0 || cell < 0 || cell >= strip.Width() / size)
        return;
    const int32_t x = rect.Left + (rect.Width() - size) / 2;
    const int32_t y = rect.Top + (rect.Height() - size) / 2;
    target.Blit(Rect(x, y, x + size, y + size), strip,
                Rect(cell * size, 0, (cell + 1) * size, size), mode);
}

void TGui::DrawScaled(TMyBitmap& target, const TMyBitmap& image, TBlitMode mode, int32_t state,
                      const TRect& rect) {
    // The image holds four states in equal columns, indexed by TGuiState; a state outside 0..3 or
    // an image narrower than 4 pixels draws nothing.
    const int32_t w = image.Width() / 4;
    if (w <= 0 || state < 0 || state > 3)
        return;
    DrawScaledPart(target, image, Rect(state * w, 0, (state + 1) * w, image.Height()), mode, rect);
}

void TGui::DrawCaption(TMyBitmap& target, const TRect& rect, const std::string& text,
                       TBlitMode mode) {
    // The text is left-aligned and vertically centred in the current window text colour; 16 is
    // passed to DrawText as its size argument.
    target.DrawText(rect, text, mode, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    WindowTextColour(), 16);
}

void TGui::AddScrollBar(TGuiScrollBar* bar) {
    // Entries are kept in insertion order, and the same pointer may be added more than once.
    assert(bar);
    FScrollBars.push_back(bar);
}

void TGui::RemoveScrollBar(TGuiScrollBar* bar) {
    // Removes every entry equal to bar; a pointer that was never added leaves the list unchanged.
    std::erase(FScrollBars, bar);
}

TColor AverageColour(const QImage& picture, bool invert, int32_t rowLimit) {
    // With a 25 x 25 picture the samples fall at x and y of 0, 10 and 20, giving 9 points.
    const int32_t rows = rowLimit <= 0 || rowLimit > picture.height() ? picture.height() : rowLimit;
    int64_t red = 0, green = 0, blue = 0, count = 0;
    for (int32_t y = 0; y < rows; y += 10)
        for (int32_t x = 0; x < picture.width(); x += 10) {
            const QRgb p = picture.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
            ++count;
        }
    // No sample points (an empty picture) average to black.
    const TColor average = count == 0 ? 0
                                      : TColor(red / count) + 256 * TColor(green / count) +
                                            65536 * TColor(blue / count);
    // Subtracting from 0xFFFFFF turns each channel c into 255 - c without a borrow, since each
    // channel is at most 255.
    return invert ? 16777215 - average : average;
}

// All three colour bytes must be within the tolerance; RGB(10, 20, 30) and RGB(14, 20, 25) are
// near at 5 but not at 4.
bool ColoursNear(TColor a, TColor b, int32_t tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

TColor ButtonFaceColour() {
    // The palette is read on each call, so a change of system colours shows at the next call.
    return FromQColor(QGuiApplication::palette().color(QPalette::Button));
}

TColor WindowTextColour() {
    return FromQColor(QGuiApplication::palette().color(QPalette::WindowText));
}
