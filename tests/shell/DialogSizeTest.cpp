// Every dialog of the game opened offscreen: it takes at least the size its
// contents ask for with this machine's fonts, and its title bar has room for
// the whole title.
#include "game/base/MyBitmap.h"
#include "game/board/ui/TimerDlg.h"
#include "game/install/ui/InstallForm.h"
#include "game/making/ui/PieceSizeDlg.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/AboutBox.h"
#include "game/shell/ui/AboutJigDlg.h"
#include "game/shell/ui/CongratsDlg.h"
#include "game/shell/ui/GiftMessageDlg.h"
#include "game/shell/ui/HardLuckDlg.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/NewFolderDlg.h"
#include "game/shell/ui/PicFoldersDlg.h"
#include "game/shell/ui/QuickHelpDlg.h"
#include "game/shell/ui/TrayDlg.h"
#include "game/widgets/ui/DialogFit.h"
#include "tests/support/ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

void ExpectFits(QDialog& dialog) {
    dialog.show(); // the fitting happens on the way to the screen
    const std::string name = dialog.objectName().toStdString();
    const QSize hint = dialog.sizeHint();
    const QSize least = dialog.minimumSizeHint();
    EXPECT_GE(dialog.width(), hint.width()) << name;
    EXPECT_GE(dialog.height(), hint.height()) << name;
    EXPECT_GE(dialog.width(), least.width()) << name;
    EXPECT_GE(dialog.height(), least.height()) << name;
    EXPECT_GE(dialog.width(), DialogFit::TitleBarWidth(dialog))
        << name << ": \"" << dialog.windowTitle().toStdString() << "\" is cut";
    dialog.hide();
}

} // namespace

TEST(DialogSize, EveryDialogTakesWhatItsContentsAndTitleNeed) {
    QTemporaryDir temp;
    TEnvGuard env;
    env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
    TMainForm form(QStringList{"jigsawgame"});
    form.FirstRunInstall = false;
    form.show();
    Messages::SetHandler([](TMsgKind, const std::string&) {});
    ASSERT_NE(form.Jigsaw(), nullptr);

    // The dialogs the window keeps for its whole run.
    std::set<std::string> kept;
    for (QDialog* dialog : form.findChildren<QDialog*>()) {
        kept.insert(dialog->objectName().toStdString());
        ExpectFits(*dialog);
    }
    for (const char* name :
         {"CustomDlg", "CustomScaleDlg", "GenerateDlg", "NewDlg", "ChooseDlg", "TipDlg"})
        EXPECT_TRUE(kept.count(name)) << name;

    // The ones made for each use.
    TTimerDlg timer(&form);
    ExpectFits(timer);
    TPieceSizeDlg pieceSize(*form.Jigsaw(), RGB(200, 180, 150), &form);
    ExpectFits(pieceSize);
    TInstallForm install(PathOf(temp, "pack/"), PathOf(temp, "jigsaws/"), &form);
    install.setObjectName("InstallForm");
    ExpectFits(install);
    TQuickHelpDlg quickHelp(&form);
    ExpectFits(quickHelp);
    TNewFolderDlg newFolder(&form);
    ExpectFits(newFolder);
    TPicFoldersDlg places(&form);
    ExpectFits(places);
    TTrayDlg tray(&form);
    ExpectFits(tray);
    TAboutBox about(&form);
    ExpectFits(about);
    TAboutJigDlg aboutJigsaw(&form);
    ExpectFits(aboutJigsaw);
    TCongratsDlg solved(&form);
    ExpectFits(solved);
    THardLuckDlg timeUp(&form);
    ExpectFits(timeUp);
    // A gift's message, captioned with the longest title a jigsaw holds.
    TGiftMessageDlg giftMessage(&form, QString(64, 'W'),
                                TGiftMessage{"Happy birthday", {}, "clWindow", 2});
    ExpectFits(giftMessage);
    form.close();
}
