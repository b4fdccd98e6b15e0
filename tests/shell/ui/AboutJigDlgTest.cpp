/*
 * Tests TAboutJigDlg, which gets its texts from the Read callback through Fill. Edit1 calls
 * EditInformation and then fills the window again. Copy1 is enabled only while text is selected in
 * the read-only memo.
 */
#include "game/shell/ui/AboutJigDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(AboutJigDlg, CopyIsOfferedForSelectedTextAndEditFillsTheWindowAgain) {
    TAboutJigDlg dialog;
    TAboutJigDlg::TInfo info{"Harbour",
                             "Ann",
                             "12 pieces 4x3 (240x180)",
                             "Created 2026-01-02 by version v1.0",
                             "You have solved 3 out of 12 pieces without cheating!",
                             "Boats at dawn."};
    // Both callbacks capture info by reference, so the title changed by EditInformation is what
    // the next Read returns.
    dialog.Read = [&info] { return info; };
    dialog.EditInformation = [&info] { info.Title = "Lighthouse"; };
    dialog.Fill();
    EXPECT_EQ(dialog.TitleName->text(), "Harbour");
    EXPECT_EQ(dialog.CreatorName->text(), "Ann");
    EXPECT_EQ(dialog.PuzzleStats->text(), "12 pieces 4x3 (240x180)");
    EXPECT_EQ(dialog.JigStatus->text(), info.SolvedText);
    EXPECT_TRUE(dialog.Memo1->isReadOnly());
    EXPECT_FALSE(dialog.Copy1->isEnabled());

    dialog.Selectall1->trigger();
    EXPECT_TRUE(dialog.Copy1->isEnabled());
    // The clipboard is cleared first, so the copied notes can only come from Copy1.
    QApplication::clipboard()->clear();
    dialog.Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Boats at dawn.");

    dialog.Edit1->trigger();
    EXPECT_EQ(dialog.TitleName->text(), "Lighthouse");
    EXPECT_FALSE(dialog.Copy1->isEnabled()); // the memo was filled again
}

} // namespace
