#pragma once

#include "game/base/MyBitmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TGuiScrollBar;

// Which button image sits behind a button's caption.
enum class TBkGlyph { MB_None, MB_Circle, MB_Square };

// What the painter needs to know of a button control. The widgets fill it in,
// so the painter stays free of any widget class.
struct TButtonLook {
    bool Visible = true;
    TRect Bounds; // in target coordinates
    bool Enabled = true;
    bool Down = false;     // pressed, or down as one of an exclusive group
    bool Hot = false;      // the mouse is over it
    bool DrawBkGnd = true; // the image also in the normal and disabled states
    TBkGlyph BkGlyph = TBkGlyph::MB_Circle;
    int32_t Tag = 0; // n > 0: symbol n - 1 drawn over the image
    const TMyBitmap* Glyph = nullptr;
    std::string Caption;
};

// Button states: the columns of the four-state images.
enum TGuiState : int32_t { gsNormal = 0, gsDisabled = 1, gsHot = 2, gsPressed = 3 };

// The thirteen widget images, tinted to the skin, and the painters that draw
// trays, buttons, strip cells and captions into bitmaps.
class TGui {
  public:
    enum TImage {
        giTray,
        giTrayHighlighted,
        giFolder,
        giScrollbar,
        giCircle,
        giCircleV,
        giSquare,
        giSymbols,
        giLoupe,
        giWatermark,
        giMystery,
        giBroken,
        giMinimize,
        giCount
    };

    // guiFolder: where the PNGs lie; empty means the "Gui" folder inside the
    // program folder.
    explicit TGui(std::string guiFolder = {});

    // The tray follows this colour at the next LoadImages.
    void SetSkinColour(TColor colour) { FSkinColour = colour; }
    TColor SkinColour() const { return FSkinColour; }
    void LoadImages();

    const TMyBitmap& Image(TImage which) const { return FImages[which]; }
    // One state of the minimise image (a quarter of its width, its height).
    int32_t MinimizeWidth() const { return FMinimizeWidth; }
    int32_t MinimizeHeight() const { return FMinimizeHeight; }

    void DrawButton(TMyBitmap& target, const TButtonLook& button) const;
    static void DrawFrame(TMyBitmap& target, const TMyBitmap& frame, int32_t left, int32_t top,
                          int32_t w, int32_t h, int32_t b, int32_t e, int32_t t, TColor fill,
                          bool gradient, TBlitMode mode);
    // A tray frame through the cache: drawn afresh only when the size, the
    // board colour or the highlight differs from the last one.
    void DrawTray(TMyBitmap& target, int32_t left, int32_t top, int32_t w, int32_t h,
                  TColor boardColour, bool highlighted, TBlitMode mode);
    int32_t TrayRedraws() const { return FTrayRedraws; }
    static void DrawCell(TMyBitmap& target, const TRect& rect, int32_t cell, TBlitMode mode,
                         const TMyBitmap& strip);
    static void DrawScaled(TMyBitmap& target, const TMyBitmap& image, TBlitMode mode, int32_t state,
                           const TRect& rect);
    static void DrawCaption(TMyBitmap& target, const TRect& rect, const std::string& text,
                            TBlitMode mode);

    // Live scroll bars register here so the repeat timer finds its owner.
    void AddScrollBar(TGuiScrollBar* bar);
    void RemoveScrollBar(TGuiScrollBar* bar);
    const std::vector<TGuiScrollBar*>& ScrollBars() const { return FScrollBars; }

    static constexpr int32_t TrayTitle = 23, TrayBorder = 7, TrayBevel = 1;

  private:
    void LoadImage(TImage which, const char* fileName, int64_t tint);

    std::string FGuiFolder;
    TColor FSkinColour = RGB(192, 192, 192);
    std::array<TMyBitmap, giCount> FImages;
    int32_t FMinimizeWidth = 0, FMinimizeHeight = 0;

    TMyBitmap FTrayCache;
    int32_t FTrayWidth = -1, FTrayHeight = -1;
    TColor FTrayColour = 0;
    bool FTrayHighlighted = false;
    int32_t FTrayRedraws = 0;

    std::vector<TGuiScrollBar*> FScrollBars;
};

// Average of the sample points every 10 pixels in both directions, over the
// rows below rowLimit (all rows when it is 0 or beyond the picture). With
// invert, the contrasting colour. An empty picture gives black (white inverted).
TColor AverageColour(const class QImage& picture, bool invert, int32_t rowLimit);
bool ColoursNear(TColor a, TColor b, int32_t tolerance);
// The system's colours, from the toolkit palette.
TColor ButtonFaceColour();
TColor WindowTextColour();
