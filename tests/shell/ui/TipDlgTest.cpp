/*
 * Tests the tip dialog against two tip files written into a temporary folder: five beginner tips
 * and two expert tips. Each test sets the stored tip number, calls ShowTips, drives the buttons,
 * and checks both the label's text and what closing writes back into the configuration values. The
 * fixture hands the dialog a "more tips" action, so the tests can check that it is disabled while
 * tips show and enabled again after closing. A last test counts the non-blank lines of the real
 * tip files beside the program.
 */
#include "game/shell/ui/TipDlg.h"
#include "game/platform/Folders.h"
#include "game/shell/Config.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TipDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Five beginner tips, so a stored number of 7 lies past the end and 2 names "Tip 3": the
        // number is a zero-based index.
        WriteWholeFile(PathOf(temp, "tips.txt"), "Tip 1\nTip 2\nTip 3\nTip 4\nTip 5\n");
        WriteWholeFile(PathOf(temp, "tipsexp.txt"), "Expert 1\nExpert 2\n");
        dialog = std::make_unique<TTipDlg>(nullptr, values, &moreTips);
        // The empty-file test rewrites tips.txt after this point and the dialog still sees the
        // change, so the files are read when ShowTips runs, not when the dialog is built.
        dialog->TipsFolder = PathOf(temp, "");
    }

    QString Shown() const { return dialog->TipLabel->text(); }

    QTemporaryDir temp;
    TConfigValues values;
    QAction moreTips{"&Jigsaw tips..."};
    // Collects any message the dialog shows; the empty-file test expects none.
    TMessageLog log;
    std::unique_ptr<TTipDlg> dialog;
};

TEST_F(TipDlgTest, ANumberPastTheEndShowsTheFirstTipAndPreviousTheLast) {
    values.TipNumber = 7;
    dialog->ShowTips();
    EXPECT_EQ(Shown(), "Tip 1");
    dialog->PrevBtn->click();
    EXPECT_EQ(Shown(), "Tip 5");
    dialog->NextBtn->click();
    EXPECT_EQ(Shown(), "Tip 1");
    dialog->NextBtn->click();
    EXPECT_EQ(Shown(), "Tip 2");
}

TEST_F(TipDlgTest, ClosingKeepsTheNextTipAndWhetherTipsShow) {
    // Both passes use one dialog, so the second one also checks that closing cleared the "don't
    // show" box.
    for (const bool noShow : {false, true}) {
        values.TipNumber = 2;
        values.TipDisplay = true;
        dialog->ShowTips();
        EXPECT_FALSE(moreTips.isEnabled());
        EXPECT_EQ(Shown(), "Tip 3");
        dialog->NoShow->setChecked(noShow);
        dialog->OKBtn->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(values.TipDisplay, !noShow) << noShow;
        EXPECT_EQ(values.TipNumber, 3);
        EXPECT_FALSE(dialog->NoShow->isChecked());
        EXPECT_TRUE(moreTips.isEnabled());
    }
}

TEST_F(TipDlgTest, SwitchingToExpertStartsAtItsFirstTip) {
    values.TipNumber = 3;
    dialog->ShowTips();
    EXPECT_TRUE(dialog->TipBeg->isChecked());
    dialog->TipExp->click();
    EXPECT_FALSE(values.TipBeginner);
    EXPECT_EQ(Shown(), "Expert 1");
    dialog->PrevBtn->click();
    EXPECT_EQ(Shown(), "Expert 2");
    dialog->close();
    // Showing the second of two expert tips stores 2, one past the last index.
    EXPECT_EQ(values.TipNumber, 2); // past the end: the first tip next time
}

TEST_F(TipDlgTest, AnEmptyTipsFileShowsNoTipAndSaysNothing) {
    WriteWholeFile(PathOf(temp, "tips.txt"), "");
    values.TipNumber = 4;
    dialog->ShowTips();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(dialog->NextBtn->isEnabled());
    EXPECT_FALSE(dialog->PrevBtn->isEnabled());
    dialog->Step(1);
    dialog->Step(-1);
    EXPECT_EQ(Shown(), "");
    dialog->close();
    EXPECT_TRUE(log.Texts.empty());
    // With no tips at all, closing still stores 1.
    EXPECT_EQ(values.TipNumber, 1);
}

// The game's own tips lie beside the program, one per line.
TEST(SuppliedTips, BothListsBesideTheProgramHoldThirtyTipsOrMore) {
    for (const char* name : {"tips.txt", "tipsexp.txt"}) {
        std::ifstream file(Folders::ProgramFolder() + name);
        ASSERT_TRUE(file) << name;
        int tips = 0;
        for (std::string line; std::getline(file, line);)
            tips += line.find_first_not_of(" \t\r") != std::string::npos;
        EXPECT_GE(tips, 30) << name;
    }
}

} // namespace
