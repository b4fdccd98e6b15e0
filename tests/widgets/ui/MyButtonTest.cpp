/*
 * Checks TMyButton's painting for each state, and TMyPanel's skin tiling, on a real shown window.
 * The fixture writes every widget image as a 64 x 16 strip of four 16-pixel blocks (red, green,
 * blue and white), loads them into a TGui and installs it as TMyButton's static GUI. TearDown
 * clears that static pointer before the fixture's TGui is destroyed. The window's (1, 2, 3)
 * background marks pixels the button did not paint, and each test reads the result by grabbing the
 * widget.
 */
#include "game/widgets/ui/MyButton.h"
#include "game/widgets/Gui.h"
#include "game/widgets/Skin.h"
#include "game/widgets/ui/MyPanel.h"

#include "game/platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Widget images whose four states are solid red, green, blue and white.
class WidgetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string folder = Folders::WithSeparator(Dir.path().toStdString());
        // x / 16 picks the block, so x 0..15 is red, 16..31 green, 32..47 blue and 48..63 white.
        // The tests map these to the normal, disabled, hot and down states.
        QImage states(64, 16, QImage::Format_ARGB32);
        const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 16; ++y)
                states.setPixelColor(x, y, colours[x / 16]);
        for (const char* name : {"Tray.png", "JigFolder.png", "Scrollbar.png", "CircleGreen.png",
                                 "CircleGreenV.png", "SquareGreen.png", "Symbols.png", "Loupe.png",
                                 "Watermark.png", "Mystery.png", "Broken.png", "WinMinimize.png"})
            ASSERT_TRUE(states.save(QString::fromStdString(folder + name)));
        Gui = std::make_unique<TGui>(folder);
        Gui->LoadImages();
        // The GUI is static, so it must be set before the button first paints and cleared in
        // TearDown.
        TMyButton::SetGui(Gui.get());
        Window.resize(100, 100);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Window, QColor(1, 2, 3));
        Window.setPalette(palette);
        // Window is the Qt parent, so the window deletes the button and the fixture keeps only a
        // raw pointer.
        Button = new TMyButton(&Window);
        // The spare pixel leaves room for the (1, 1) shift of the down image that the first test
        // checks.
        Button->setGeometry(10, 10, 17, 17); // 16 x 16 painted
        Window.show();
    }
    void TearDown() override { TMyButton::SetGui(nullptr); }
    // (8, 8) lies inside the 16 x 16 image in every state.
    QColor Centre() { return Button->grab().toImage().pixelColor(8, 8); }

    QTemporaryDir Dir;
    std::unique_ptr<TGui> Gui;
    QWidget Window;
    TMyButton* Button = nullptr;
};

} // namespace

TEST_F(WidgetFixture, ButtonPaintsTheImageOfItsState) {
    EXPECT_EQ(Centre(), QColor(Qt::red));
    Button->setEnabled(false);
    EXPECT_EQ(Centre(), QColor(Qt::green));
    Button->setEnabled(true);
    // The enter event is delivered synchronously, so Hot() is already set on the next line.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(Button, &enter);
    EXPECT_TRUE(Button->Hot());
    EXPECT_EQ(Centre(), QColor(Qt::blue));
    Button->setDown(true);
    // The down image moves by (1, 1), so (9, 9) is the pixel that was (8, 8) before, and the
    // vacated corner shows the window colour.
    EXPECT_EQ(Button->grab().toImage().pixelColor(9, 9), QColor(Qt::white));
    EXPECT_EQ(Button->grab().toImage().pixelColor(0, 0), QColor(1, 2, 3)); // moved by (1, 1)
}

// Without its background drawn, the button shows the window colour until it is hot and again after
// the leave event.
TEST_F(WidgetFixture, ButtonWithoutBackgroundShowsItOnlyWhenHot) {
    Button->DrawBkGnd = false;
    EXPECT_EQ(Centre(), QColor(1, 2, 3));
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(Button, &enter);
    EXPECT_EQ(Centre(), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Button, &leave);
    EXPECT_EQ(Centre(), QColor(1, 2, 3));
}

// Tile pixel (x, y) is (10x, 10y, 99). The panel sits at (5, 6) and tiles in window coordinates,
// so panel (0, 0) is window (5, 6), which is tile (1, 2), giving (10, 20, 99). Panel (3, 1) is
// window (8, 7), which is tile (0, 3), giving (0, 30, 99).
TEST_F(WidgetFixture, PanelTilesTheSkinInWindowCoordinates) {
    QImage tile(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixel(x, y, qRgb(x * 10, y * 10, 99));
    ASSERT_TRUE(tile.save(Dir.path() + "/tile.png"));
    TSkin skin(nullptr, Dir.path().toStdString());
    skin.Apply(Dir.path().toStdString() + "/tile.png", Dir.path().toStdString() + "/tile.png");
    TMyPanel* panel = new TMyPanel(&Window);
    panel->setGeometry(5, 6, 20, 20);
    panel->show();
    // The skin is static and local to this test, so it is reset to nullptr after each grab.
    TMyPanel::SetSkin(&skin);
    const QImage shot = panel->grab().toImage();
    TMyPanel::SetSkin(nullptr);
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(10, 20, 99)); // window (5, 6) -> tile (1, 2)
    EXPECT_EQ(shot.pixelColor(3, 1), QColor(0, 30, 99));
    // With skins off, the panel fills itself with its own Colour instead of tiling.
    skin.SkinsOn = false;
    panel->Colour = RGB(7, 8, 9);
    TMyPanel::SetSkin(&skin);
    EXPECT_EQ(panel->grab().toImage().pixelColor(10, 10), QColor(7, 8, 9));
    TMyPanel::SetSkin(nullptr);
}
