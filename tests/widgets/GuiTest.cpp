/*
 * Exercises TGui in several ways: loading its image set from a folder, tinting the tray images and
 * composing nine-part frames with bevel, fill and optional gradient. It also covers drawing strip
 * cells and scaled states, drawing buttons from four-state images, caching the tray, and sampling
 * a picture's average colour. Helpers build bitmaps whose pixels record where they came from, blue
 * for x and green for y, so a test can trace which image pixel landed at each target pixel.
 * Loading tests write replacement PNGs into a temporary folder handed to TGui's constructor.
 * TMessageLog captures the messages reported while images load.
 */
#include "game/widgets/Gui.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "tests/support/MessageLog.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packs channels in the bitmap's 32-bit layout: blue in the low byte, then green and red, with
// alpha on top and opaque by default.
uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    return b | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// TColor holds red low and blue in bits 16..23, so the bytes are swapped into Bgra order: RGB(10,
// 20, 30) becomes Bgra(30, 20, 10).
uint32_t Opaque(TColor c) {
    return Bgra(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
}

void MakeFilled(TMyBitmap& bmp, int w, int h, uint32_t value) {
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, value);
}

// Every pixel of the frame image says where it came from: blue = x, green = y.
void MakeFrameImage(TMyBitmap& bmp, int w, int h) {
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, Bgra(uint8_t(x), uint8_t(y), 77));
}

// The expected pixel at (x, y) of an image made by MakeFrameImage. Both coordinates pass through
// uint8_t, so they only identify pixels below 256.
uint32_t FramePixel(int x, int y) {
    return Bgra(uint8_t(x), uint8_t(y), 77);
}

// A four-state image whose states are solid red, green, blue and white.
QImage FourStates(int cell) {
    // State s takes columns s * cell up to s * cell + cell - 1, giving four square cells side by
    // side.
    QImage image(4 * cell, cell, QImage::Format_ARGB32);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int s = 0; s < 4; ++s)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                image.setPixelColor(s * cell + x, y, colours[s]);
    return image;
}

// The twelve file names TGui reads from its folder; the replacement-folder tests write a file
// under each name.
const char* const AllImages[] = {"Tray.png",        "JigFolder.png",    "Scrollbar.png",
                                 "CircleGreen.png", "CircleGreenV.png", "SquareGreen.png",
                                 "Symbols.png",     "Loupe.png",        "Watermark.png",
                                 "Mystery.png",     "Broken.png",       "WinMinimize.png"};

} // namespace

TEST(GuiImages, SuppliedImagesAllLoadInTheirLayouts) {
    TMessageLog log;
    TGui gui;
    gui.LoadImages();
    // The streamed message is evaluated only when the check fails, so front() is only read when
    // Texts holds something.
    EXPECT_TRUE(log.Texts.empty()) << log.Texts.front();
    for (int i = 0; i < TGui::giCount; ++i)
        EXPECT_GT(gui.Image(TGui::TImage(i)).Width(), 0) << i;
    // These four-state images must split into four equal columns.
    for (TGui::TImage four : {TGui::giCircle, TGui::giCircleV, TGui::giSquare, TGui::giMinimize})
        EXPECT_EQ(gui.Image(four).Width() % 4, 0) << four;
    const TMyBitmap& bar = gui.Image(TGui::giScrollbar);
    // The scroll bar strip is made of 24-pixel square cells, and at least 19 of them must fit
    // across it.
    EXPECT_GE(bar.Width() / bar.Height(), 19); // cells up to the right arrow (18)
    EXPECT_EQ(bar.Height(), 24);
    EXPECT_EQ(gui.MinimizeWidth() * 4, gui.Image(TGui::giMinimize).Width());
    EXPECT_EQ(gui.MinimizeHeight(), gui.Image(TGui::giMinimize).Height());
}

TEST(GuiImages, MissingFileIsReportedAndLeftEmpty) {
    QTemporaryDir dir;
    const std::string folder = Folders::WithSeparator(dir.path().toStdString());
    for (const char* name : AllImages) {
        // Skipping one name leaves exactly one file missing, so exactly one message is expected.
        if (std::string(name) == "Loupe.png")
            continue;
        ASSERT_TRUE(FourStates(8).save(QString::fromStdString(folder + name)));
    }
    TMessageLog log;
    TGui gui(folder);
    gui.LoadImages();
    ASSERT_EQ(log.Texts.size(), 1u);
    EXPECT_EQ(log.Texts[0], "File " + folder + "Loupe.png could not be found.");
    EXPECT_EQ(gui.Image(TGui::giLoupe).Width(), 0);
    // The other images still load: an 8-pixel four-state image is 4 * 8 = 32 wide.
    EXPECT_EQ(gui.Image(TGui::giMystery).Width(), 32);
}

TEST(GuiImages, DamagedFileIsReportedAndPaintingGoesOn) {
    QTemporaryDir dir;
    const std::string folder = Folders::WithSeparator(dir.path().toStdString());
    for (const char* name : AllImages) {
        QFile file(QString::fromStdString(folder + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file starts with the PNG signature but stops right after it, so none can be
        // decoded.
        file.write("\x89PNG\r\n\x1a\n truncated");
    }
    TMessageLog log;
    TGui gui(folder);
    gui.LoadImages();
    // Twelve damaged files give 13 messages, because the tray file is read for both the tray and
    // its highlighted form.
    EXPECT_EQ(log.Texts.size(), 13u); // the tray is read twice
    TMyBitmap target;
    MakeFilled(target, 40, 40, Bgra(1, 2, 3));
    TButtonLook button;
    button.Bounds = Rect(0, 0, 30, 30);
    button.Tag = 3;
    gui.DrawButton(target, button);
    gui.DrawTray(target, 0, 0, 40, 40, RGB(10, 20, 30), false, TBlitMode::Blend);
    // Every image is empty, yet DrawButton and DrawTray return normally and the tray's fill colour
    // still reaches the centre.
    EXPECT_EQ(target.Pixel(20, 30), Opaque(RGB(10, 20, 30))); // the fill still shows
}

TEST(GuiImages, TrayFollowsTheSkinColourAndTheHighlightHasItsOwn) {
    QTemporaryDir dir;
    const std::string folder = Folders::WithSeparator(dir.path().toStdString());
    QImage grey(4, 4, QImage::Format_ARGB32);
    grey.fill(QColor(200, 200, 200));
    for (const char* name : AllImages)
        ASSERT_TRUE(grey.save(QString::fromStdString(folder + name)));
    TMessageLog log;
    TGui gui(folder);
    struct Case {
        TColor Skin;
    } cases[] = {{RGB(200, 60, 60)}, {RGB(40, 90, 200)}};
    for (const Case& c : cases) {
        // Images are reloaded after each skin change, which shows that tinting uses the skin in
        // force when they load.
        gui.SetSkinColour(c.Skin);
        gui.LoadImages();
        TMyBitmap expected;
        // The expected pixel comes from the same LoadFromRaster tint, so the test does not depend
        // on the tint formula itself.
        expected.LoadFromRaster(grey, c.Skin);
        EXPECT_EQ(gui.Image(TGui::giTray).Pixel(1, 1), expected.Pixel(1, 1));
        // The highlighted tray uses the fixed RGB(192, 220, 192) whatever the skin is.
        expected.LoadFromRaster(grey, RGB(192, 220, 192));
        EXPECT_EQ(gui.Image(TGui::giTrayHighlighted).Pixel(1, 1), expected.Pixel(1, 1));
        // Untinted images keep their own pixels.
        EXPECT_EQ(gui.Image(TGui::giFolder).Pixel(1, 1), Bgra(200, 200, 200));
    }
}

// A 20 x 30 frame from a 8 x 8 image (quarters 4 x 4): bevel 1, border 2, title 3.
TEST(GuiFrame, PartsComeFromTheirImagePixels) {
    TMyBitmap frame, target;
    MakeFrameImage(frame, 8, 8);
    MakeFilled(target, 40, 50, Bgra(0, 0, 0, 0));
    const int L = 5, T = 6, W = 20, H = 30, b = 1, e = 2, t = 3;
    const TColor fill = RGB(100, 150, 200);
    // Columns: 5..6 border, 7 left bevel, 8..21 fill, 22 right bevel, 23..24 border. Rows: 6..8
    // title, 9 top bevel, 10..32 fill, 33 bottom bevel, 34..35 bottom border. Corners and strips
    // take their pixels from the matching quarter of the 8 x 8 image, with the last target column
    // or row mapped to image column or row 7.
    TGui::DrawFrame(target, frame, L, T, W, H, b, e, t, fill, false, TBlitMode::Copy);
    struct Case {
        int X, Y;
        uint32_t Expected;
        const char* What;
    } cases[] = {
        {L, T, FramePixel(0, 0), "top-left corner"},
        {L + W - 1, T, FramePixel(7, 0), "top-right corner"},
        {L + 3, T + H - 1, FramePixel(3, 7), "bottom-left corner"},
        {L + W - 1, T + H - 1, FramePixel(7, 7), "bottom-right corner"},
        {L + 10, T + 2, FramePixel(3, 2), "title strip"},
        {L + 10, T + H - 1, FramePixel(3, 7), "bottom strip, last row"},
        {L + 10, T + H - 2, FramePixel(3, 6), "bottom strip, first row"},
        {L + 1, T + 15, FramePixel(1, 3), "left strip"},
        {L + W - 1, T + 15, FramePixel(7, 3), "right strip"},
        {L + W - 2, T + 15, FramePixel(6, 3), "right strip, inner column"},
        {L + 10, T + t, Opaque(RGB(130, 130, 130)), "top bevel"},
        {L + e, T + 15, Opaque(RGB(130, 130, 130)), "left bevel"},
        {L + 10, T + H - b - e, Opaque(RGB(210, 210, 210)), "bottom bevel"},
        {L + W - b - e, T + 15, Opaque(RGB(210, 210, 210)), "right bevel"},
        {L + b + e, T + t + b, Opaque(fill), "fill, first pixel"},
        {L + W - b - e - 1, T + H - b - e - 1, Opaque(fill), "fill, last pixel"},
        {L - 1, T, Bgra(0, 0, 0, 0), "outside on the left"},
        {L + W, T + H - 1, Bgra(0, 0, 0, 0), "outside on the right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(target.Pixel(c.X, c.Y), c.Expected) << c.What;
}

TEST(GuiFrame, TallTitleRepeatsTheMiddleRowAcrossTheWidth) {
    TMyBitmap frame, target;
    MakeFrameImage(frame, 8, 8);
    MakeFilled(target, 30, 30, 0);
    TGui::DrawFrame(target, frame, 0, 0, 20, 25, 1, 2, 7, RGB(0, 0, 0), false, TBlitMode::Copy);
    // Rows 4..6 take image row 4: column x while below 4, 4 in the middle,
    // x - 20 + 8 in the last four columns.
    EXPECT_EQ(target.Pixel(2, 5), FramePixel(2, 4));
    EXPECT_EQ(target.Pixel(10, 6), FramePixel(4, 4));
    // Column 17 falls in the last four columns, 16..19, so it takes image column 17 - 20 + 8 = 5.
    EXPECT_EQ(target.Pixel(17, 4), FramePixel(5, 4));
}

TEST(GuiFrame, GradientDarkensEachRowByAQuarterOfItsDepth) {
    TMyBitmap frame, target;
    MakeFrameImage(frame, 8, 8);
    MakeFilled(target, 40, 100, 0);
    const int H = 80;
    // Each fill row d below the fill top is scaled by (H - d / 4) / H using integer division. For
    // example, d = 40 gives red 200 * 70 / 80 = 175.
    TGui::DrawFrame(target, frame, 0, 0, 30, H, 1, 2, 3, RGB(200, 100, 40), true, TBlitMode::Copy);
    // The fill starts below the title of 3 and the bevel of 1.
    const int first = 3 + 1;
    for (int d : {0, 4, 40, 72}) {
        const uint32_t p = target.Pixel(10, first + d);
        EXPECT_EQ((p >> 16) & 0xFF, uint32_t(200 * (H - d / 4) / H)) << d;
        EXPECT_EQ((p >> 8) & 0xFF, uint32_t(100 * (H - d / 4) / H)) << d;
        EXPECT_EQ(p & 0xFF, uint32_t(40 * (H - d / 4) / H)) << d;
    }
}

TEST(GuiFrame, BlendingModesBlendTranslucentStripPixels) {
    TMyBitmap frame, target;
    MakeFilled(frame, 8, 8, Bgra(200, 200, 200, 128));
    MakeFilled(target, 20, 20, Bgra(0, 0, 0));
    // Grey 200 at alpha 128 blended over opaque black gives 100 in each channel, and the result
    // stays opaque.
    TGui::DrawFrame(target, frame, 0, 0, 20, 20, 1, 2, 3, 0, false, TBlitMode::Blend);
    EXPECT_EQ(target.Pixel(10, 0), Bgra(100, 100, 100)); // title strip: half way
    MakeFilled(target, 20, 20, Bgra(0, 0, 0));
    TGui::DrawFrame(target, frame, 0, 0, 20, 20, 1, 2, 3, 0, false, TBlitMode::CopyOpaque);
    EXPECT_EQ(target.Pixel(10, 0), Bgra(200, 200, 200, 128)); // written as it is
}

TEST(GuiFrame, FrameRunningOffTheTargetIsClipped) {
    TMyBitmap frame, target;
    MakeFrameImage(frame, 8, 8);
    MakeFilled(target, 10, 10, 0);
    // Worked through: the fill top is at frame row 3 + 1 = 4, so 21 - 4 = 17 and 17 / 4 = 4. Then
    // 9 * (30 - 4) / 30 = 7 by integer division.
    TGui::DrawFrame(target, frame, -15, -12, 30, 30, 1, 2, 3, RGB(9, 9, 9), true, TBlitMode::Blend);
    // (24, 21) of the frame: fill row 17 below its top, darkened by 17 div 4.
    EXPECT_EQ(target.Pixel(9, 9), Opaque(RGB(7, 7, 7)));
}

TEST(GuiFrame, TrayIsRedrawnOnlyWhenSizeColourOrHighlightChange) {
    TGui gui;
    TMessageLog log;
    gui.LoadImages();
    TMyBitmap target;
    MakeFilled(target, 200, 200, 0);
    // Redraws counts how often the cached tray is rendered again. An unchanged size, colour and
    // highlight reuse the cache, while any change to one of them renders it once more.
    struct Step {
        int W, H;
        TColor Colour;
        bool Highlight;
        int Redraws;
    } steps[] = {
        {100, 80, RGB(1, 2, 3), false, 1}, {100, 80, RGB(1, 2, 3), false, 1},
        {101, 80, RGB(1, 2, 3), false, 2}, {101, 81, RGB(1, 2, 3), false, 3},
        {101, 81, RGB(1, 2, 4), false, 4}, {101, 81, RGB(1, 2, 4), true, 5},
        {101, 81, RGB(1, 2, 4), true, 5},
    };
    for (const Step& s : steps) {
        gui.DrawTray(target, 10, 10, s.W, s.H, s.Colour, s.Highlight, TBlitMode::Copy);
        EXPECT_EQ(gui.TrayRedraws(), s.Redraws);
        // The centre pixel must always show the current fill colour, whether the tray was drawn
        // again or taken from the cache.
        EXPECT_EQ(target.Pixel(10 + s.W / 2, 10 + s.H / 2), Opaque(s.Colour));
    }
}

TEST(GuiCells, CellIsCentredAndOutOfRangeCellsAreIgnored) {
    TMyBitmap strip, target;
    // A 12 x 4 strip holds three 4 x 4 cells, and cell 2 is columns 8..11.
    MakeFrameImage(strip, 12, 4); // three 4 x 4 cells
    MakeFilled(target, 10, 10, 0);
    // A 4 x 4 cell centred in 10 x 10 starts at (10 - 4) / 2 = 3 and covers 3..6, so (2, 3) stays
    // empty.
    TGui::DrawCell(target, Rect(0, 0, 10, 10), 2, TBlitMode::Copy, strip);
    EXPECT_EQ(target.Pixel(3, 3), FramePixel(8, 0));
    EXPECT_EQ(target.Pixel(6, 6), FramePixel(11, 3));
    EXPECT_EQ(target.Pixel(2, 3), 0u);
    MakeFilled(target, 10, 10, 0);
    // Index 3 is past the last cell and -1 is before the first; neither may draw a pixel.
    TGui::DrawCell(target, Rect(0, 0, 10, 10), 3, TBlitMode::Copy, strip);
    TGui::DrawCell(target, Rect(0, 0, 10, 10), -1, TBlitMode::Copy, strip);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(target.Pixel(x, y), 0u);
}

TEST(GuiCells, ScaledDrawsTheAskedStateOverTheRectangle) {
    TMyBitmap image, target;
    // LoadFromRaster keeps pixels in BGRA order, so the red state reads as Bgra(0, 0, 255).
    image.LoadFromRaster(FourStates(8));
    const uint32_t colours[4] = {Bgra(0, 0, 255), Bgra(0, 255, 0), Bgra(255, 0, 0),
                                 Bgra(255, 255, 255)};
    for (int state = 0; state < 4; ++state) {
        MakeFilled(target, 20, 20, 0);
        // Rect(2, 3, 14, 9) excludes its right and bottom edges: (8, 9) is just below it and must
        // stay empty.
        TGui::DrawScaled(target, image, TBlitMode::Copy, state, Rect(2, 3, 14, 9));
        EXPECT_EQ(target.Pixel(2, 3), colours[state]) << state;
        EXPECT_EQ(target.Pixel(8, 6), colours[state]) << state;
        EXPECT_EQ(target.Pixel(1, 3), 0u) << state;
        EXPECT_EQ(target.Pixel(8, 9), 0u) << state;
    }
}

class GuiButton : public ::testing::Test {
  protected:
    void SetUp() override {
        Folder = Folders::WithSeparator(Dir.path().toStdString());
        for (const char* name : AllImages)
            ASSERT_TRUE(FourStates(16).save(QString::fromStdString(Folder + name)));
        Gui = std::make_unique<TGui>(Folder);
        Gui->LoadImages();
        MakeFilled(Target, 40, 40, Bgra(9, 9, 9));
        Button.Bounds = Rect(4, 4, 21, 21); // 16 x 16 once the last row and column go
    }
    // Pixel (12, 12) lies inside the button image whether the button is pressed or not.
    uint32_t Centre() const { return Target.Pixel(12, 12); }

    QTemporaryDir Dir;
    std::string Folder;
    std::unique_ptr<TGui> Gui;
    TMyBitmap Target;
    TButtonLook Button;
};

TEST_F(GuiButton, StateChoosesTheImageColumn) {
    struct Case {
        bool Enabled, Down, Hot;
        // States map to image columns: normal to column 0 (red), disabled to column 1 (green)
        // whatever Down and Hot say, pressed to column 3 (white) and hot to column 2 (blue).
        uint32_t Expected;
    } cases[] = {
        {true, false, false, Bgra(0, 0, 255)},
        {false, true, true, Bgra(0, 255, 0)}, // disabled wins
        {true, true, true, Bgra(255, 255, 255)},
        {true, false, true, Bgra(255, 0, 0)},
    };
    for (const Case& c : cases) {
        MakeFilled(Target, 40, 40, Bgra(9, 9, 9));
        Button.Enabled = c.Enabled;
        Button.Down = c.Down;
        Button.Hot = c.Hot;
        Gui->DrawButton(Target, Button);
        EXPECT_EQ(Centre(), c.Expected);
    }
}

TEST_F(GuiButton, PressedButtonMovesByOnePixel) {
    Button.Down = true;
    Gui->DrawButton(Target, Button);
    // Pressing shifts the image one pixel right and down: (4, 4) keeps the background, and the
    // image covers (5, 5)..(20, 20).
    EXPECT_EQ(Target.Pixel(4, 4), Bgra(9, 9, 9));
    EXPECT_EQ(Target.Pixel(5, 5), Bgra(255, 255, 255));
    EXPECT_EQ(Target.Pixel(20, 20), Bgra(255, 255, 255));
}

TEST_F(GuiButton, WithoutBackgroundTheImageShowsOnlyWhenHotOrPressed) {
    Button.DrawBkGnd = false;
    // With no background, an enabled button that is neither hot nor pressed leaves the target as
    // it was, and so does a disabled one.
    Gui->DrawButton(Target, Button);
    EXPECT_EQ(Centre(), Bgra(9, 9, 9));
    Button.Enabled = false;
    Gui->DrawButton(Target, Button);
    EXPECT_EQ(Centre(), Bgra(9, 9, 9));
    Button.Enabled = true;
    Button.Hot = true;
    Gui->DrawButton(Target, Button);
    EXPECT_EQ(Centre(), Bgra(255, 0, 0));
}

TEST_F(GuiButton, NothingForInvisibleOrOffTargetOrNoGlyph) {
    // Each look differs from the fixture button in one way only, and none may change any pixel of
    // the target.
    TButtonLook cases[3] = {Button, Button, Button};
    cases[0].Visible = false;
    // This rectangle starts at x 40, the target's right edge, so nothing of it lies on the target.
    cases[1].Bounds = Rect(40, 0, 60, 20);
    cases[2].BkGlyph = TBkGlyph::MB_None;
    for (const TButtonLook& look : cases) {
        Gui->DrawButton(Target, look);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(Target.Pixel(x, y), Bgra(9, 9, 9));
    }
}

TEST_F(GuiButton, TagDrawsItsSymbolAndCaptionShowsInWhite) {
    // Symbols strip of 16 x 16 cells: cell 2 is the blue state column.
    Button.BkGlyph = TBkGlyph::MB_None;
    Button.Tag = 3;
    Gui->DrawButton(Target, Button);
    EXPECT_EQ(Centre(), Bgra(255, 0, 0));
    MakeFilled(Target, 120, 40, Bgra(9, 9, 9));
    TButtonLook caption;
    caption.Bounds = Rect(0, 0, 120, 40);
    caption.BkGlyph = TBkGlyph::MB_None;
    caption.Caption = "WWWW";
    Gui->DrawButton(Target, caption);
    // Counting white pixels only shows that some caption text was drawn in white; it does not
    // check the shapes of the letters.
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            white += Target.Pixel(x, y) == Bgra(255, 255, 255);
    EXPECT_GT(white, 20);
}

TEST(GuiAverage, SamplesEveryTenthPixelInBothDirections) {
    // Sample points red, everything else blue: the average is pure red.
    QImage picture(25, 35, QImage::Format_RGB32);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 25; ++x)
            picture.setPixelColor(x, y, x % 10 == 0 && y % 10 == 0 ? QColor(200, 0, 0) : Qt::blue);
    // Rows 20 and 30 green at the sample points: only the row limit keeps them out.
    for (int x = 0; x < 25; x += 10) {
        picture.setPixelColor(x, 20, QColor(0, 90, 0));
        picture.setPixelColor(x, 30, QColor(0, 90, 0));
    }
    // The samples sit at x 0, 10, 20 and y 0, 10, 20, 30, and only rows below RowLimit count, with
    // 0 meaning all rows. With all four rows: 6 red of 12 give 200 * 6 / 12 = 100 red and 90 * 6 /
    // 12 = 45 green. With limit 21: 6 of 9 give 133 red and 3 of 9 give 30 green.
    struct Case {
        bool Invert;
        int32_t RowLimit;
        TColor Expected;
    } cases[] = {
        {false, 20, RGB(200, 0, 0)},           {false, 0, RGB(100, 45, 0)}, // all four sample rows
        {false, 1000, RGB(100, 45, 0)},        // beyond the picture: all rows
        {false, 21, RGB(133, 30, 0)},          // rows 0, 10, 20
        {true, 20, 16777215 - RGB(200, 0, 0)}, // the contrasting colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(AverageColour(picture, c.Invert, c.RowLimit), c.Expected) << c.RowLimit;
}

TEST(GuiAverage, EmptyPictureGivesBlack) {
    // An empty picture gives black, or white when inverted.
    EXPECT_EQ(AverageColour(QImage(), false, 0), 0u);
    EXPECT_EQ(AverageColour(QImage(), true, 0), 16777215u);
}

TEST(GuiAverage, ColoursNearComparesEachChannel) {
    // Each channel may differ by up to the tolerance of 5; a gap of 6 in any one channel fails.
    EXPECT_TRUE(ColoursNear(RGB(10, 20, 30), RGB(15, 15, 35), 5));
    EXPECT_FALSE(ColoursNear(RGB(10, 20, 30), RGB(10, 20, 36), 5));
    EXPECT_FALSE(ColoursNear(RGB(10, 20, 30), RGB(10, 26, 30), 5));
    EXPECT_FALSE(ColoursNear(RGB(0, 20, 30), RGB(6, 20, 30), 5));
}
