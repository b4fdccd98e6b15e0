/*
 * Tests the piece-size dialog over a game opened for play from a 12-piece sample. It checks that
 * the dialog shows the header's scale, oddness, fun-piece share and style, and that it paints a
 * sample piece. Apply writes changes to the header and the board picture. The scale refuses values
 * whose cells get too narrow, and OK without changes leaves the game unmodified. SetUp opens the
 * game before FormShow, and errors are gathered in Shown.
 */
#include "game/making/ui/PieceSizeDlg.h"

#include "tests/board/JigsawFixture.h"
#include "tests/support/Printers.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A game of a 320 x 240 picture in 12 pieces, played with the size dialog.
class PieceSizeDlgTest : public JigsawFixture {
  protected:
    void SetUp() override {
        ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(12), {}));
        Dialog.ShowError = [this](const QString& text) { Shown.push_back(text.toStdString()); };
        Dialog.FormShow();
    }
    // The colour given here is the skin the sample piece is painted over, checked at pixel (0, 0)
    // below.
    TPieceSizeDlg Dialog{Jigsaw, RGB(10, 20, 30)};
    std::vector<std::string> Shown;
};

TEST_F(PieceSizeDlgTest, ShowsTheJigsawsValues) {
    EXPECT_EQ(Dialog.UpDownScale->value(), Header.Scale);
    EXPECT_EQ(Dialog.LabelScale->text(), QString::number(Header.Scale) + "%");
    EXPECT_EQ(Dialog.UpDownOdd->value(), 5);
    EXPECT_EQ(Dialog.LabelOdd->text(), "5");
    EXPECT_EQ(Dialog.LabelCust->text(), QString::number(Header.FunPieces * 10) + "%");
    EXPECT_TRUE(Dialog.LEDs[0]->isChecked());
    EXPECT_FALSE(Dialog.Changed());
    // The sample piece is painted over the skin colour.
    const QImage& sample = Dialog.Sample();
    // Pixel (107, 98) is at the centre of the 215 x 196 sample, where the piece colour shows
    // instead of the skin.
    ASSERT_EQ(sample.size(), QSize(215, 196));
    EXPECT_EQ(sample.pixel(0, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(sample.pixel(107, 98) & 0xFFFFFF, qRgb(160, 90, 255) & 0xFFFFFF);
}

TEST_F(PieceSizeDlgTest, ApplyRescalesAndChangesTheShape) {
    Dialog.UpDownScale->setValue(150);
    Dialog.UpDownOdd->setValue(8);
    Dialog.StyleButtons[2]->click();
    EXPECT_TRUE(Dialog.Changed());
    Dialog.ApplyBtn->click();
    EXPECT_EQ(Header.Scale, 150);
    // 320 x 240 at 150 % gives 480 x 360.
    EXPECT_EQ(Header.BoardWidth, 480);
    EXPECT_EQ(Header.BoardHeight, 360);
    EXPECT_EQ(Header.Oddness, 8);
    EXPECT_EQ(Header.Style, 3);
    EXPECT_EQ(Jigsaw.BoardPicture().Width(), 480);
    // After Apply the dialog counts as unchanged again.
    EXPECT_FALSE(Dialog.Changed());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(PieceSizeDlgTest, ScaleStopsAtTheLastValidOne) {
    // Cells of a 30 x 20 grid on 320 x 240 are 10 x 12 pixels at 100 %:
    // at 70 % they would be 7 pixels wide, under the 8 a piece needs.
    Header.Columns = 30;
    Header.Rows = 20;
    Dialog.UpDownScale->setValue(75);
    Dialog.UpDownScale->setValue(70);
    // The refused value snaps back to the last valid one, 75, which still counts as a change from
    // the original.
    EXPECT_EQ(Dialog.UpDownScale->value(), 75);
    EXPECT_EQ(Dialog.LabelScale->text(), "75%");
    EXPECT_TRUE(Dialog.Changed());
}

TEST_F(PieceSizeDlgTest, OkWithoutChangesLeavesTheGame) {
    const int16_t scale = Header.Scale;
    // The flag is cleared first, so the check below shows that OK itself set nothing.
    Jigsaw.Trays().SetModified(false);
    Dialog.OKBtn->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Header.Scale, scale);
    EXPECT_FALSE(Jigsaw.Trays().Modified());
}

} // namespace
