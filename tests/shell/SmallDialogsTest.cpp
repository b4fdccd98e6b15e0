// The small windows of the main window where the game uses them: the choose
// toolbar around playing, the tips when a jigsaw opens, the end-of-game
// windows, the Help menu's windows and the new-folder command.
#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/making/ui/NewDlg.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/platform/Product.h"
#include "game/shell/Config.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/ui/AboutBox.h"
#include "game/shell/ui/AboutJigDlg.h"
#include "game/shell/ui/ChooseDlg.h"
#include "game/shell/ui/CongratsDlg.h"
#include "game/shell/ui/DialogCommands.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/NewFolderDlg.h"
#include "game/shell/ui/QuickHelpDlg.h"
#include "game/shell/ui/SplashForm.h"
#include "game/shell/ui/TipDlg.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Each test gets a temp data folder through XDG_DATA_HOME, with harbour.jsm, a 12-piece jigsaw, in
// its jigsaws folder; Start builds the main window over it.
class SmallDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable is set before any Folders call, so DataFolder and JigsawsFolder resolve
        // inside the temp folder.
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        jigsaw = Folders::JigsawsFolder() + "harbour.jsm";
        ASSERT_OK(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 4242, "Harbour")));
    }
    // The URL opener is reset so that one test's recorder does not outlive that test.
    void TearDown() override {
        if (form)
            form->close();
        Desktop::SetUrlOpener({});
    }

    // The window over a "Config.ini" whose Options section holds options.
    void Start(const std::string& options = {}) {
        // Config.ini is written before TMainForm is built, and any options passed in land in its
        // Options section.
        WriteWholeFile(Folders::DataFolder() + "Config.ini",
                       "[History]\nNewInstallv722=0\n[Options]\n" + options);
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        Log.Listen();
        // Every question is answered Yes, so no ask box waits for a click.
        form->Host().SetAskBox([](const QString&, TAskButtons) { return TAnswer::Yes; });
        form->FirstRunInstall = false;
        form->show();
        QApplication::processEvents();
        ASSERT_NE(form->JigFolders(), nullptr);
        form->Settings().BoxCreate = 0;
    }

    void Play() {
        // Events are processed after opening, so the windows that come with a game, such as the
        // tip, are shown before the test looks at them.
        ASSERT_TRUE(form->PlayJigsaw(jigsaw));
        QApplication::processEvents();
    }

    TJigsaw& Board() { return *form->Jigsaw(); }
    QAction* Item(const char* name) { return form->findChild<QAction*>(name); }
    TTipDlg& Tips() { return form->Dialogs().TipWindow(); }

    QTemporaryDir temp;
    TEnvGuard env;
    TMessageLog Log;
    std::unique_ptr<TMainForm> form;
    std::string jigsaw;
};

TEST_F(SmallDialogsTest, TheChooseToolbarComesAfterTheSplashAndKeepsOffTheBoard) {
    // The options switch the toolbar on at 150, 160, but it waits for the splash to go.
    Start("Choose toolbar On=1\nChoose toolbar X=150\nChoose toolbar Y=160\n");
    TChooseDlg& bar = form->Dialogs().ChooseBar();
    ASSERT_TRUE(form->Splash()->isVisible());
    EXPECT_FALSE(bar.isVisible());
    auto* splashTimer = form->Splash()->findChild<QTimer*>("Timer1");
    // The splash timer's timeout is invoked directly rather than waiting for it to fire.
    ASSERT_TRUE(QMetaObject::invokeMethod(splashTimer, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(form->Splash()->isVisible());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.pos(), QPoint(150, 160));

    // Playing hides the bar without switching ChooseToolbarOn off, and going back shows it again.
    Play();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(form->ConfigValues().ChooseToolbarOn);
    form->BackBtnClick();
    EXPECT_TRUE(bar.isVisible());

    // Closed by the player, it stays away after the next game too.
    bar.close();
    EXPECT_FALSE(form->ConfigValues().ChooseToolbarOn);
    Play();
    form->BackBtnClick();
    EXPECT_FALSE(bar.isVisible());

    // "Choose..." brings it back at the pointer when the player prefers it.
    form->ConfigValues().UseToolbarForChoose = true;
    // With UseToolbarForChoose set, the bar opens at the given point, 300, 220, and is switched on
    // again.
    form->Dialogs().ChooseClick(QPoint(300, 220));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.pos(), QPoint(300, 220));
    EXPECT_TRUE(form->ConfigValues().ChooseToolbarOn);
}

TEST_F(SmallDialogsTest, ATipShowsWhenAJigsawOpensAndGoesWithTheGame) {
    Start("");
    QAction* moreTips = Item("MoreTips");
    ASSERT_TRUE(moreTips->isEnabled());
    // The tip shown on opening is number first. Leaving the game advances TipNumber by one and
    // enables "Jigsaw tips..." again.
    const int first = form->ConfigValues().TipNumber;
    Play();
    ASSERT_TRUE(Tips().isVisible());
    EXPECT_FALSE(moreTips->isEnabled());
    EXPECT_EQ(Tips().TipLabel->text().toStdString(), Tips().Tips().Tip(first));
    form->BackBtnClick();
    EXPECT_FALSE(Tips().isVisible());
    EXPECT_TRUE(moreTips->isEnabled());
    EXPECT_EQ(form->ConfigValues().TipNumber, first + 1);

    // Switched off, no tip comes with a jigsaw; "Jigsaw tips..." still shows one.
    form->ConfigValues().TipDisplay = false;
    Play();
    EXPECT_FALSE(Tips().isVisible());
    // The command shows first + 1, the number stored when the previous game ended.
    moreTips->trigger();
    EXPECT_TRUE(Tips().isVisible());
    EXPECT_EQ(Tips().TipLabel->text().toStdString(), Tips().Tips().Tip(first + 1));
}

TEST_F(SmallDialogsTest, SolvingTheJigsawShowsTheCongratulationWithTheFinishText) {
    Start("");
    form->ConfigValues().TipDisplay = false;
    form->Settings().ZoomDone = false;
    Play();
    TPieces& pieces = Board().Pieces();
    const int columns = pieces.Header().Columns;
    TRect dirty;
    // Every piece but 0 is joined to its left neighbour, or at the start of a row to the piece
    // above, which chains all of them to piece 0. With 4 columns, piece 4 joins 0 and piece 5
    // joins 4.
    for (int i = 1; i < pieces.Count(); ++i)
        pieces.JoinPiece(pieces.Piece(i), pieces.Piece(i % columns == 0 ? i - columns : i - 1),
                         dirty);
    // The message expects 76 seconds, that is 1 minute and 16, so ClockTick counts one more second
    // before the message appears.
    pieces.Header().PlaySeconds = 75;
    QString shown, caption;
    // The handler reads the congratulation dialog and presses OK when it comes up during
    // ClockTick.
    WhenModal<TCongratsDlg>([&](TCongratsDlg& dialog) {
        shown = dialog.JigStatus->text();
        caption = dialog.windowTitle();
        dialog.OKButton->click();
    });
    Board().ClockTick();
    EXPECT_EQ(pieces.Header().Completed, 1);
    EXPECT_EQ(caption, "You solved it!");
    EXPECT_EQ(shown.toStdString(),
              "You solved all 12 pieces in 1 minutes and 16 seconds without cheating!");
    EXPECT_TRUE(Log.Texts.empty());
}

// The information edited while playing is the game's too: saved and opened
// again, the game keeps the new title and description.
TEST_F(SmallDialogsTest, EditingTheJigsawsInformationWhilePlayingOutlivesTheNextSave) {
    Start("");
    form->ConfigValues().TipDisplay = false;
    QAction* about = Item("HelpAboutJigItem");
    // The command is shown only while a jigsaw is being played, and is hidden before and after.
    EXPECT_FALSE(about->isVisible());
    Play();
    ASSERT_TRUE(about->isVisible());
    ASSERT_TRUE(about->isEnabled());
    QString before, after, status;
    WhenModal<TAboutJigDlg>([&](TAboutJigDlg& dialog) {
        before = dialog.TitleName->text();
        status = dialog.JigStatus->text();
        // The nested handler answers the information dialog that Edit1 opens from inside the about
        // dialog.
        WhenModal<TNewDlg>([](TNewDlg& info) {
            info.EditTitle->setText("Lighthouse");
            info.NotesEdit->setPlainText("Painted at dusk.");
            info.OKBtn->click();
        });
        dialog.Edit1->trigger();
        after = dialog.TitleName->text();
        EXPECT_EQ(dialog.Memo1->toPlainText(), "Painted at dusk.");
        dialog.OKBtn->click();
    });
    about->trigger();
    EXPECT_EQ(before, "Harbour");
    EXPECT_EQ(status.toStdString(), Board().SolvedText());
    EXPECT_EQ(after, "Lighthouse");
    EXPECT_EQ(form->windowTitle(), QString("Lighthouse - ") + Product::Name);

    // The board is marked modified so that BackBtnClick saves the game to the file.
    Board().Trays().SetModified(true);
    form->BackBtnClick(); // saves the game
    EXPECT_FALSE(about->isVisible());
    Play(); // resumes the saved game
    EXPECT_EQ(Board().Pieces().Header().Title, "Lighthouse");
    EXPECT_EQ(Board().Pieces().Header().Notes, "Painted at dusk.");
    TJigsawHeader file;
    // The new title is in the file's header too, not only in the resumed game.
    ASSERT_OK(ReadJigsawHeader(jigsaw, file));
    EXPECT_EQ(file.Title, "Lighthouse");
}

TEST_F(SmallDialogsTest, TheHelpMenuShowsQuickHelpAndTheAboutBox) {
    Start("");
    // With ActionKeyCtrl and BandInclude both off, the quick-help texts must contain the two
    // strings checked below.
    form->Settings().ActionKeyCtrl = false;
    form->Settings().BandInclude = false;
    QStringList texts;
    WhenModal<TQuickHelpDlg>([&](TQuickHelpDlg& dialog) {
        texts = dialog.Texts();
        dialog.OKBtn->click();
    });
    Item("HelpQuickItem")->trigger();
    EXPECT_TRUE(texts.contains("Alt+Shift+left mouse"));
    EXPECT_TRUE(texts.contains("(hold Alt to Omit chunks)"));

    std::vector<QUrl> opened;
    // The opener records each URL instead of opening it, and returning true reports success.
    Desktop::SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    QString copyright, version;
    WhenModal<TAboutBox>([&](TAboutBox& dialog) {
        copyright = dialog.Copyrite->text();
        version = dialog.Version->text();
        // The about box takes the size of the splash picture.
        EXPECT_EQ(dialog.size(), QPixmap(TSplashForm::PicturePath()).size());
        // A left-button release on WebLab, at its (2, 2), is what opens the web address.
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2),
                          QPointF(dialog.WebLab->mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                          Qt::NoButton, {});
        QApplication::sendEvent(dialog.WebLab, &click);
        dialog.OKButton->click();
    });
    Item("HelpAboutItem")->trigger();
    EXPECT_EQ(copyright, "Copyright \u00a9 2026 the Tesserama developers");
    EXPECT_EQ(version, Product::Version);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QString("https://") + Product::WebHost));
}

TEST_F(SmallDialogsTest, NewFolderAsksForTheNameWithTheNewFolderDialog) {
    Start("");
    // Boats exists already, so the first name is refused with a message and the dialog stays open.
    fs::create_directories(Folders::JigsawsFolder() + "Boats");
    WhenModal<TNewFolderDlg>([](TNewFolderDlg& dialog) {
        EXPECT_EQ(dialog.Edit1->text(), "New Folder");
        dialog.Edit1->setText("Boats");
        dialog.OkBtn->click(); // exists: refused
        EXPECT_TRUE(dialog.isVisible());
        dialog.Edit1->setText("Ships");
        dialog.OkBtn->click();
    });
    Item("NewFolderItem")->trigger();
    EXPECT_TRUE(fs::is_directory(Folders::JigsawsFolder() + "Ships"));
    // The folder list knows the new folder under its name with a trailing backslash.
    EXPECT_NE(form->JigFolders()->FindFolder("Ships\\"), nullptr);
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0], "A folder with that name already exists, please choose another name.");
}

} // namespace
