/*
 * Checks TSkin, which loads a background picture and a texture, derives a panel colour from the
 * background, tints the GUI's widget images with that colour and tiles the background onto bitmaps
 * and painters. It also checks that the supplied skin files load, and that
 * Wallpaper::WallpaperFile reads the desktop picture. The fixture builds a temporary program
 * folder holding grey widget images and the default skin files, so each fallback inside TSkin
 * resolves there. Each test calls Apply first and then reads PanelColour, Texture, the GUI's
 * images or TileBackground's output. Log lets a test assert that no message, or exactly one, was
 * reported.
 */
#include "game/widgets/Skin.h"
#include "game/widgets/Gui.h"

#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/platform/Wallpaper.h"
#include "tests/support/MessageLog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One flat colour, used both for the files written to disk and as the reference image when
// computing an expected tinted pixel.
QImage Solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each pixel names its place: red = x, green = y.
QImage Pattern(int w, int h) {
    // Blue stays at 50. The coordinates are only encoded faithfully while w and h are at most 256,
    // because qRgb keeps just the low byte of each channel.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 50));
    return image;
}

// A program folder with grey widget images and the default skin files.
class SkinFixture : public ::testing::Test {
  protected:
    // Program ends with a separator, so relative names such as "Gui/" can be appended directly. A
    // failed save stops SetUp through ASSERT_TRUE.
    void SetUp() override {
        Program = Folders::WithSeparator(Dir.path().toStdString());
        QDir(Dir.path()).mkpath("Gui");
        QDir(Dir.path()).mkpath("Skins/Textures");
        const QImage grey = Solid(4, 4, QColor(200, 200, 200));
        for (const char* name : {"Tray.png", "JigFolder.png", "Scrollbar.png", "CircleGreen.png",
                                 "CircleGreenV.png", "SquareGreen.png", "Symbols.png", "Loupe.png",
                                 "Watermark.png", "Mystery.png", "Broken.png", "WinMinimize.png"})
            ASSERT_TRUE(grey.save(Path(std::string("Gui/") + name)));
        // JPEG data under the names the settings use, as a real installation has.
        ASSERT_TRUE(Solid(40, 40, QColor(30, 60, 90)).save(Path("Skins/misty.jpg"), "JPG", 100));
        // These 8 x 6 dimensions are what the tests later expect from Texture(). Quality 100 keeps
        // the JPEG colour close to the source, though not exact; that is why the fallback test
        // compares with a tolerance.
        ASSERT_TRUE(Solid(8, 6, QColor(220, 220, 220))
                        .save(Path("Skins/Textures/cloth001.jpg"), "JPG", 100));
        // Only tests that check tinting pass this GUI to TSkin; the others pass nullptr.
        Gui = std::make_unique<TGui>(Program + "Gui/");
    }
    QString Path(const std::string& relative) const {
        return QString::fromStdString(Program + relative);
    }
    // Tints the same grey 4 x 4 used for Tray.png, so the tests compare against TMyBitmap's own
    // tinting instead of hand-computed channel values. Pixel (1, 1) is an interior pixel.
    TColor TintedTrayPixel(TColor tint) const {
        TMyBitmap expected;
        expected.LoadFromRaster(Solid(4, 4, QColor(200, 200, 200)), tint);
        return expected.Pixel(1, 1);
    }

    // The folder and everything written into it are removed when the fixture is destroyed.
    QTemporaryDir Dir;
    std::string Program;
    std::unique_ptr<TGui> Gui;
    // The tests read Texts to check for either no messages or exactly one.
    TMessageLog Log;
};

} // namespace

// A 30 x 30 solid PNG is lossless, so the average of the background is exactly (120, 40, 200).
// That single colour must reach the panel, the callback, the GUI and the tint of the tray image.
TEST_F(SkinFixture, ApplyColoursPanelsAndTraysWithTheBackgroundAverage) {
    ASSERT_TRUE(Solid(30, 30, QColor(120, 40, 200)).save(Path("own.png")));
    TSkin skin(Gui.get(), Program);
    std::vector<TColor> told;
    // Records each notification; the expected one-element vector shows that Apply notifies exactly
    // once.
    skin.OnPanelColour = [&](TColor c) { told.push_back(c); };
    skin.Apply(Program + "own.png", Program + "Skins/Textures/cloth001.jpg");
    EXPECT_TRUE(Log.Texts.empty());
    EXPECT_EQ(skin.PanelColour(), RGB(120, 40, 200));
    EXPECT_EQ(told, std::vector<TColor>{RGB(120, 40, 200)});
    EXPECT_EQ(Gui->SkinColour(), RGB(120, 40, 200));
    EXPECT_EQ(Gui->Image(TGui::giTray).Pixel(1, 1), TintedTrayPixel(RGB(120, 40, 200)));
    EXPECT_EQ(skin.Texture().Width(), 8);
    EXPECT_EQ(skin.Texture().Height(), 6);
}

// The background does not exist and the texture is empty, so both fall back to the supplied files
// in the program folder, and no message is reported.
TEST_F(SkinFixture, MissingFilesFallBackToTheSuppliedSkin) {
    TSkin skin(Gui.get(), Program);
    skin.Apply(Program + "gone.jpg", "");
    EXPECT_TRUE(Log.Texts.empty());
    EXPECT_EQ(skin.BackgroundFile(), Program + "Skins/misty.jpg");
    EXPECT_EQ(skin.TextureFile(), Program + "Skins/Textures/cloth001.jpg");
    // The tolerance of 3 allows for JPEG shifting the solid (30, 60, 90) slightly.
    EXPECT_TRUE(ColoursNear(skin.PanelColour(), RGB(30, 60, 90), 3));
    EXPECT_EQ(skin.Texture().Width(), 8);
}

// With skins off, the panel takes the system button face colour, the tray is tinted with it, and
// tiling leaves the target untouched.
TEST_F(SkinFixture, SkinsOffTakeTheButtonFaceAndTileNothing) {
    TSkin skin(Gui.get(), Program);
    skin.SkinsOn = false;
    skin.Apply("", "");
    EXPECT_EQ(skin.PanelColour(), ButtonFaceColour());
    EXPECT_EQ(Gui->Image(TGui::giTray).Pixel(1, 1), TintedTrayPixel(ButtonFaceColour()));
    TMyBitmap target;
    target.SetSize(5, 5);
    // A sentinel pixel; if it is still there afterwards, TileBackground drew nothing.
    target.SetPixel(2, 2, 0x12345678);
    skin.TileBackground(target, 0, 0);
    EXPECT_EQ(target.Pixel(2, 2), 0x12345678u);
}

// Row 0 is red and rows 1 to 29 are blue. If any blue row were counted, red would fall below 255
// and blue would rise above 0, so pure red proves that only row 0 was averaged under this view
// size.
TEST_F(SkinFixture, AverageLooksOnlyAtRowsWithinTheSmallerViewSide) {
    QImage background = Solid(30, 30, QColor(0, 0, 255));
    for (int x = 0; x < 30; ++x)
        background.setPixel(x, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(background.save(Path("halves.png")));
    // A null GUI is allowed: the colour is still computed, and nothing is tinted.
    TSkin skin(nullptr, Program);
    skin.ViewWidth = 200;
    skin.ViewHeight = 10; // rows below 10: row 0 only
    skin.Apply(Program + "halves.png", "");
    EXPECT_EQ(skin.PanelColour(), RGB(255, 0, 0));
}

// An 8-bit indexed texture triggers exactly one colour-depth message, yet the texture is still
// loaded and usable.
TEST_F(SkinFixture, TextureOfTheWrongDepthIsReportedAndKept) {
    QImage indexed = Solid(6, 4, QColor(10, 20, 30)).convertToFormat(QImage::Format_Indexed8);
    const QString path = Path("indexed.bmp");
    ASSERT_TRUE(indexed.save(path, "BMP"));
    // Confirms the saved BMP really is 8-bit, so the depth case is actually exercised.
    ASSERT_EQ(QImage(path).depth(), 8);
    TSkin skin(nullptr, Program);
    skin.Apply("", path.toStdString());
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0],
              "Please switch your desktop to 24-bit or 32-bit color to run this game correctly.");
    EXPECT_EQ(skin.Texture().Width(), 6);
    // The mask drops the alpha byte. 0x0A141E is (10, 20, 30) written in hex.
    EXPECT_EQ(skin.Texture().Pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
}

// Overwrites the fallback background with a few header bytes followed by text, so the file is
// present but cannot be decoded.
TEST_F(SkinFixture, DamagedSkinIsReportedWithoutACrash) {
    QFile bad(Path("Skins/misty.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("\xFF\xD8\xFF not really");
    bad.close();
    TSkin skin(Gui.get(), Program);
    // Both names are empty, so Apply falls back to the damaged file. The test expects one message
    // naming it, a panel colour of 0, and tiling that leaves the target's pixel 7 unchanged.
    skin.Apply("", "");
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_NE(Log.Texts[0].find("misty.jpg"), std::string::npos);
    EXPECT_EQ(skin.PanelColour(), 0u);
    TMyBitmap target;
    target.SetSize(3, 3);
    target.SetPixel(1, 1, 7);
    skin.TileBackground(target, 2, 2);
    EXPECT_EQ(target.Pixel(1, 1), 7u);
}

// Target pixel (x, y) must show source pixel ((x + X) mod 4, (y + Y) mod 3), through both the
// bitmap overload and the painter overload.
TEST_F(SkinFixture, TilesStartAtMinusTheOffset) {
    ASSERT_TRUE(Pattern(4, 3).save(Path("tile.png")));
    TSkin skin(nullptr, Program);
    skin.Apply(Program + "tile.png", "");
    struct Case {
        int X, Y;
    } offsets[] = {{0, 0}, {5, 7}, {-3, -1}, {400, 3}};
    for (const Case& o : offsets) {
        TMyBitmap bits;
        bits.SetSize(11, 9);
        skin.TileBackground(bits, o.X, o.Y);
        // Source pixel (0, 0) has red 0 and green 0, so the black fill cannot be told apart from
        // the tile at those places.
        QImage canvas(11, 9, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            // The inner braces end the painter before the canvas is read.
            QPainter painter(&canvas);
            skin.TileBackground(painter, o.X, o.Y);
        }
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x) {
                // Adding the period again corrects C++'s signed remainder. For the offset (-3, -1)
                // at x = 0, y = 0: (-3 % 4 + 4) % 4 = 1 and (-1 % 3 + 3) % 3 = 2. For X = 400, 400
                // % 4 = 0, so the columns are unshifted.
                const int sx = ((x + o.X) % 4 + 4) % 4, sy = ((y + o.Y) % 3 + 3) % 3;
                ASSERT_EQ(qRed(canvas.pixel(x, y)), sx) << o.X << "," << o.Y;
                ASSERT_EQ(qGreen(canvas.pixel(x, y)), sy) << o.X << "," << o.Y;
                // The bitmap pixels are read as 0xAARRGGBB, so red sits in bits 16 to 23 and green
                // in bits 8 to 15.
                ASSERT_EQ((bits.Pixel(x, y) >> 16) & 0xFF, uint32_t(sx)) << o.X << "," << o.Y;
                ASSERT_EQ((bits.Pixel(x, y) >> 8) & 0xFF, uint32_t(sy)) << o.X << "," << o.Y;
            }
    }
}

// Every pairing of the three supplied backgrounds with the three textures, nine in all, must load
// from the real program folder. The background must be kept with no fallback, the panel colour
// must be non-zero, and no message may be reported.
TEST(SkinSupplied, SuppliedSkinsAndTexturesLoad) {
    TMessageLog log;
    const std::string program = Folders::ProgramFolder();
    for (const char* background : {"Skins/misty.jpg", "Skins/misc046.jpg", "Skins/meadow.jpg"})
        for (const char* texture : {"Skins/Textures/cloth001.jpg", "Skins/Textures/cloth002.jpg",
                                    "Skins/Textures/cloth003.jpg"}) {
            TSkin skin(nullptr, program);
            skin.Apply(program + background, program + texture);
            EXPECT_EQ(skin.BackgroundFile(), program + background);
            EXPECT_GT(skin.Background().width(), 0) << background;
            EXPECT_GT(skin.Texture().Width(), 0) << texture;
            EXPECT_NE(skin.PanelColour(), 0u);
        }
    EXPECT_TRUE(log.Texts.empty());
}

// The settings name them ".jpg", and the texture goes through the same JPEG
// reader as a player's own skin picture: the supplied files are JPEG data.
TEST(SkinSupplied, SuppliedSkinsAreJpegData) {
    const std::string program = Folders::ProgramFolder();
    for (const char* name :
         {"Skins/misty.jpg", "Skins/misc046.jpg", "Skins/meadow.jpg", "Skins/Textures/cloth001.jpg",
          "Skins/Textures/cloth002.jpg", "Skins/Textures/cloth003.jpg"}) {
        QImageReader reader(QString::fromStdString(program + name));
        // The format is taken from the bytes rather than from the .jpg suffix, so a PNG saved
        // under a .jpg name would fail this check.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format().toStdString(), "jpeg") << name;
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_FALSE(image.hasAlphaChannel()) << name;
    }
}

// The command runner is replaced, so gsettings never actually runs. Every case, including the one
// where the runner fails, must ask the same command. Only a plain path or a file URI naming an
// existing file is kept; a missing file, an empty answer, an https URL or a failed run give an
// empty result.
TEST(WallpaperFile, ReadsTheDesktopSettingAndKeepsOnlyExistingFiles) {
    QTemporaryDir dir;
    // The space in the name becomes %20 in the fully encoded URI, so the first case also checks
    // percent-decoding back to the path.
    const std::string picture = dir.path().toStdString() + "/my picture.png";
    ASSERT_TRUE(Solid(2, 2, Qt::red).save(QString::fromStdString(picture)));
    const std::string uri = QUrl::fromLocalFile(QString::fromStdString(picture))
                                .toString(QUrl::FullyEncoded)
                                .toStdString();
    struct Case {
        bool Runs;
        std::string Answer, Expected;
    } cases[] = {
        {true, "'" + uri + "'\n", picture},
        {true, "'" + picture + "'\n", picture},
        {true, "'file:///no/such/picture.jpg'\n", ""},
        {true, "''\n", ""},
        {true, "'https://example.org/x.jpg'\n", ""},
        {false, "", ""}, // no gsettings, or no such schema
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // Records the program followed by its arguments. The answer is returned as output, and
        // c.Runs reports whether the command ran.
        Wallpaper::SetCommandRunner([&](const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::string& output) {
            asked = arguments;
            asked.insert(asked.begin(), program);
            output = c.Answer;
            return c.Runs;
        });
        EXPECT_EQ(Wallpaper::WallpaperFile(), c.Expected) << c.Answer;
        EXPECT_EQ(asked, (std::vector<std::string>{"gsettings", "get",
                                                   "org.gnome.desktop.background", "picture-uri"}));
    }
    // Clears the runner, because the lambda refers to locals (asked and the loop's case) that are
    // about to go out of scope.
    Wallpaper::SetCommandRunner({});
}
