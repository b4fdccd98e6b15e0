#include "game/shell/ui/TrayDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(TrayDlg, ShowsTheDescriptionAndTakesTheTypedOneOnOkOnly) {
    TTrayDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Tray Description");
    EXPECT_EQ(dialog.HelpContext(), 3500);
    QString text = "Sky";
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.Descrip->selectedText(), "Sky");
        dialog.Descrip->setText(QString(200, 'e'));
        dialog.OKBtn->click();
    });
    ASSERT_TRUE(dialog.Execute(text));
    EXPECT_EQ(text, QString(128, 'e'));

    QTimer::singleShot(0, &dialog, [&] {
        dialog.Descrip->setText("Sea");
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(dialog.Execute(text));
    EXPECT_EQ(text, QString(128, 'e'));
}

} // namespace
