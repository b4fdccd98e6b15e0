/*
 * Tests the tray description dialog and the help pages of the small dialogs. Execute runs the
 * dialog modally, so each case queues a zero-delay timer that acts once the dialog's loop is
 * running; Execute returns whether OK closed it and writes the typed text back only in that case.
 */
#include "game/shell/ui/TrayDlg.h"
#include "game/platform/Help.h"
#include "game/shell/ui/ChooseDlg.h"
#include "game/shell/ui/PicFoldersDlg.h"
#include "game/shell/ui/QuickHelpDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(TrayDlg, ShowsTheDescriptionAndTakesTheTypedOneOnOkOnly) {
    TTrayDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Tray Description");
    QString text = "Sky";
    // Fires inside Execute's modal loop, after the old text is shown selected.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.Descrip->selectedText(), "Sky");
        dialog.Descrip->setText(QString(200, 'e'));
        dialog.OKBtn->click();
    });
    ASSERT_TRUE(dialog.Execute(text));
    // Two hundred typed characters come back cut to 128.
    EXPECT_EQ(text, QString(128, 'e'));

    QTimer::singleShot(0, &dialog, [&] {
        dialog.Descrip->setText("Sea");
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(dialog.Execute(text));
    // Cancel leaves the text from the OK round untouched.
    EXPECT_EQ(text, QString(128, 'e'));
}

// Help buttons and F1 of the small dialogs open pages that are there.
TEST(SmallDialogHelp, EveryContextHasItsPage) {
    // Temporary dialogs are built just to read their contexts; TChooseDlg's is read from the class
    // itself.
    const int contexts[] = {TTrayDlg().HelpContext(), TPicFoldersDlg().HelpContext(),
                            TQuickHelpDlg().HelpContext(), TChooseDlg::HelpContext};
    for (const int context : contexts)
        EXPECT_NE(Help::PageFor(context), "") << context;
}

} // namespace
