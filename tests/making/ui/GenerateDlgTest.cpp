/*
 * Tests drive the make-a-jigsaw dialog through its widgets and check the results on a
 * TJigsawMaker, the shared Header and the board image. The fixture builds the maker over the
 * fixture's jigsaw and templates, then builds the dialog over that maker. Start makes a sample
 * picture, fixes the seed at 12345 and starts the maker on a 640 x 480 view, and only then
 * prepares the dialog, so each test begins with one finished cut. Errors the dialog would show are
 * gathered in Shown, and cut lines are counted as pure-yellow preview pixels. A last test checks
 * the static size rule on its own, with no dialog.
 */
#include "game/making/ui/GenerateDlg.h"

#include "game/base/Random.h"
#include "game/making/JigsawMaker.h"
#include "game/pieces/Cutter.h"
#include "tests/board/JigsawFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The board in mode 1 with a 400 x 300 picture on a 640 x 480 view, and the
// make-a-jigsaw dialog over it.
class GenerateDlgTest : public JigsawFixture {
  protected:
    GenerateDlgTest() {
        // A fixed value for Today keeps every run independent of the real clock.
        Maker.Today = [] { return 46000.5; };
        // Collecting error texts instead of showing them lets tests assert on them without a modal
        // box.
        Dialog.ShowError = [this](const QString& text) { Shown.push_back(text.toStdString()); };
    }
    // The defaults give the 400 x 300 picture. Prepare comes after Maker.Start, the order the
    // tests rely on for the dialog to match a finished cut.
    void Start(int width = 400, int height = 300) {
        TMyBitmap picture;
        Samples::FillPicture(picture, width, height);
        Maker.SetPicture(picture);
        Maker.Seed = 12345;
        Maker.Start(640, 480);
        Dialog.Prepare();
    }
    // Cut-line pixels: pure yellow in the preview.
    int YellowPixels() const {
        const TMyBitmap& p = Maker.PreviewPicture();
        int n = 0;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                n += (p.Pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
        return n;
    }

    // Maker must be declared before Dialog, because members are built in declaration order and
    // Dialog is given Maker.
    TJigsawMaker Maker{Jigsaw, Templates};
    TGenerateDlg Dialog{Maker};
    std::vector<std::string> Shown;
};

TEST_F(GenerateDlgTest, FirstCutWritesHeaderAndShowsLinesOnTheBoard) {
    // Before Start there is no cut, so OK must still be off.
    EXPECT_FALSE(Dialog.OKBtn->isEnabled());
    Start();
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModeMaking);
    EXPECT_TRUE(Dialog.OKBtn->isEnabled());
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Header.Version, 5);
    EXPECT_EQ(Header.Scale, 100);
    EXPECT_EQ(Header.Seed, 12345);
    EXPECT_EQ(Header.PictureWidth, 400);
    // Requested and actual counts agree because the count comes from the offered list.
    EXPECT_EQ(Header.RequestedPieces, Maker.Count);
    EXPECT_EQ(Header.PieceCount, Maker.Count);
    const std::vector<int> counts = TCutter::AchievableCounts(400, 300);
    // The slider has one position per achievable count for 400 x 300, indexed from zero, so its
    // value indexes counts.
    EXPECT_EQ(Dialog.NumScrollBar->maximum(), int(counts.size()) - 1);
    EXPECT_EQ(counts[Dialog.NumScrollBar->value()], Maker.Count);
    EXPECT_EQ(Dialog.SpinEditPieces->text().toInt(), Maker.Count);
    EXPECT_GT(YellowPixels(), 1000);
    // The picture lies centred on the board image, with the cut lines.
    const TRect at = Maker.CutRect();
    // Centring gives (640 - 400) / 2 = 120 and (480 - 300) / 2 = 90, so the picture spans 120..520
    // across and 90..390 down.
    EXPECT_EQ(at, Rect(120, 90, 520, 390));
    const TMyBitmap& board = Jigsaw.Trays().Drawing().BoardImage();
    int yellow = 0;
    for (int y = at.Top; y < at.Bottom; ++y)
        for (int x = at.Left; x < at.Right; ++x)
            yellow += (board.Pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    // Equal counts show that every yellow preview pixel was copied into the cut rectangle on the
    // board.
    EXPECT_EQ(yellow, YellowPixels());
    EXPECT_EQ(Host.Status, Jigsaw.PiecesText());
}

TEST_F(GenerateDlgTest, TypedCountsGoToTheNearestOfferedCount) {
    Start();
    const std::vector<int>& counts = Maker.Counts();
    struct {
        const char* typed;
        int expected;
    } cases[] = {{"3", 4}, {"", 4}, {"0", 4}, {"99999", counts.back()}};
    for (const auto& c : cases) {
        const int32_t seedBefore = Maker.Seed;
        Dialog.SpinEditPieces->setText(c.typed);
        Dialog.NewCutButton->click();
        EXPECT_EQ(Maker.Count, c.expected) << c.typed;
        EXPECT_EQ(Header.PieceCount, c.expected) << c.typed;
        // Each press of the new-cut button draws a new seed, even when the count comes out the
        // same.
        EXPECT_NE(Maker.Seed, seedBefore) << "a new random cut";
    }
    // Between two offered counts the first of equal distances wins.
    ASSERT_GE(counts.size(), 3u);
    // This is the integer midpoint and rounds down. For counts 6 and 9 it is 7, at distance 1 from
    // 6 and 2 from 9.
    const int between = (counts[1] + counts[2]) / 2;
    Dialog.SpinEditPieces->setText(QString::number(between));
    Dialog.NewCutButton->click();
    // The <= sends an exact tie to the lower count, counts[1].
    const int expected = between - counts[1] <= counts[2] - between ? counts[1] : counts[2];
    EXPECT_EQ(Maker.Count, expected);
}

TEST_F(GenerateDlgTest, SliderKeepsTheSeedStylesDrawANewOne) {
    Start();
    const int32_t seed = Maker.Seed;
    // Moving the slider cuts again with the same seed, so only the count changes.
    Dialog.NumScrollBar->setValue(2);
    EXPECT_EQ(Maker.Count, Maker.Counts()[2]);
    EXPECT_EQ(Header.Seed, seed);

    // Button index 3 gives style 4, because styles count from one. Its LED turns on and the first
    // turns off.
    Dialog.StyleButtons[3]->click();
    EXPECT_EQ(Maker.Style, 4);
    EXPECT_EQ(Header.Style, 4);
    EXPECT_TRUE(Dialog.LEDs[3]->isChecked());
    EXPECT_FALSE(Dialog.LEDs[0]->isChecked());
    // Choosing a style draws a new seed, unlike the slider.
    EXPECT_NE(Header.Seed, seed);

    Dialog.OddScrollBar->setValue(8);
    EXPECT_EQ(Header.Oddness, 8);
    EXPECT_EQ(Dialog.OddLabel->text(), "8");
    Dialog.CustScrollBar->setValue(3);
    EXPECT_EQ(Header.FunPieces, 3);
    // The fun-piece slider steps in tenths, so 3 shows as 30%.
    EXPECT_EQ(Dialog.Custlabel->text(), "30%");
}

TEST_F(GenerateDlgTest, SameSeedAndSettingsGiveTheSamePreview) {
    Start();
    const QImage first = Maker.PreviewPicture().ToImage();
    // Oddness starts at 5 here. Going to 9 and back restores the very same preview, so the cut
    // depends only on the seed and the settings.
    Dialog.OddScrollBar->setValue(9);
    EXPECT_NE(Maker.PreviewPicture().ToImage(), first);
    Dialog.OddScrollBar->setValue(5);
    EXPECT_EQ(Maker.PreviewPicture().ToImage(), first);
}

TEST_F(GenerateDlgTest, OptionsRotateCropAndSizeTheCut) {
    Start();
    Dialog.RotateItem->trigger();
    EXPECT_EQ(Header.PictureWidth, 300);
    EXPECT_EQ(Header.PictureHeight, 400);
    // Rotated to 300 x 400 and centred: (640 - 300) / 2 = 170 and (480 - 400) / 2 = 40.
    EXPECT_EQ(Maker.CutRect(), Rect(170, 40, 470, 440));

    Dialog.StretchItem->trigger();
    // Stretch fills the whole view and ignores the aspect ratio.
    EXPECT_EQ(Header.PictureWidth, 640);
    EXPECT_EQ(Header.PictureHeight, 480);
    Dialog.FitItem->trigger(); // 300 x 400 fits 480 high
    // The scale is 480 / 400 = 1.2, so the width is 300 x 1.2 = 360.
    EXPECT_EQ(Header.PictureWidth, 360);
    EXPECT_EQ(Header.PictureHeight, 480);

    Dialog.CropItem->trigger();
    ASSERT_TRUE(Maker.Cropping());
    const TRect crop = Jigsaw.Trays().CropFrame.BoundsRect();
    // While cropping, the cut covers exactly the bounds of the crop frame.
    EXPECT_EQ(Maker.CutRect(), crop);
    EXPECT_EQ(Header.PictureWidth, crop.Width());
    EXPECT_EQ(Header.PictureHeight, crop.Height());

    // Dragging the frame by its inside moves it; the release cuts again.
    const TShiftState none;
    const int32_t x = crop.Left + crop.Width() / 2, y = crop.Top + crop.Height() / 2;
    // Hover, press, drag and release come in the order a real pointer gives them.
    Jigsaw.BoardMouseMove(none, x, y);
    Jigsaw.BoardMouseDown(TMouseButton::Left, none, x, y);
    Jigsaw.BoardMouseMove(none, x + 10, y - 10);
    Jigsaw.BoardMouseUp(TMouseButton::Left, none, x + 10, y - 10);
    // The frame moves by the drag offset, 10 right and 10 up, keeping its size.
    EXPECT_EQ(Maker.CutRect(),
              Rect(crop.Left + 10, crop.Top - 10, crop.Right + 10, crop.Bottom - 10));
    EXPECT_TRUE(Maker.CutDone());
}

TEST_F(GenerateDlgTest, CountAboveTheLargestOfferedIsReducedOnTheNextCut) {
    // A larger picture offers more counts, so its top count can exceed anything the crop offers.
    Start(800, 600);
    Dialog.NumScrollBar->setValue(Dialog.NumScrollBar->maximum());
    const int large = Maker.Count;
    Dialog.CropItem->trigger(); // a smaller area offers fewer pieces
    EXPECT_LT(Maker.Counts().back(), large);
    // The kept count is cut down to the largest count the smaller area offers, and the header
    // follows it.
    EXPECT_EQ(Maker.Count, Maker.Counts().back());
    EXPECT_EQ(Header.PieceCount, Maker.Count);
}

TEST_F(GenerateDlgTest, PictureTooSmallToCutSaysSoAndCannotBeSaved) {
    Start(10, 10);
    // A 10 x 10 picture gives exactly one error, and no cut is made.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("too small"), std::string::npos);
    EXPECT_FALSE(Dialog.OKBtn->isEnabled());
    // Without a cut there is nothing to save, so Save reports failure.
    EXPECT_FALSE(Maker.Save(Path("small.jsm"), {}).Ok());
}

TEST_F(GenerateDlgTest, OkAndCancelEndTheDialogOnce) {
    int saves = 0, cancels = 0;
    Dialog.OnSave = [&] { ++saves; };
    Dialog.OnCancel = [&] { ++cancels; };
    Start();
    Dialog.OKBtn->click();
    // Closing after OK must not also fire the cancel callback.
    Dialog.close();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(cancels, 0);
    // After Resume, closing the window counts as one cancel.
    Dialog.Resume();
    Dialog.close();
    EXPECT_EQ(cancels, 1);
    // Stopping the maker returns the board to opening mode and detaches the maker from the jigsaw.
    Maker.Stop();
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(Jigsaw.Maker, nullptr);
}

TEST(PictureSizeRule, SizesForTheCut) {
    struct {
        TPictureSize rule;
        int32_t pw, ph, bw, bh, w, h;
    } cases[] = {{TPictureSize::Original, 1000, 500, 640, 480, 1000, 500},
                 {TPictureSize::FitToWindow, 1000, 500, 640, 480, 640, 320}, // width first
                 {TPictureSize::FitToWindow, 500, 1000, 640, 480, 240, 480}, // too tall: height
                 {TPictureSize::FitToWindow, 100, 75, 640, 480, 640, 480},   // grows too
                 {TPictureSize::StretchToWindow, 100, 300, 640, 480, 640, 480}};
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        // Fit keeps both sides inside the board. 1000 x 500 scales by 640 / 1000 to 640 x 320. 500
        // x 1000 would be too tall that way, so 480 / 1000 gives 240 x 480. 100 x 75 grows by 6.4
        // to 640 x 480.
        TJigsawMaker::RuleSize(c.rule, c.pw, c.ph, c.bw, c.bh, w, h);
        EXPECT_EQ(w, c.w) << c.pw << "x" << c.ph;
        EXPECT_EQ(h, c.h) << c.pw << "x" << c.ph;
    }
}

} // namespace
