// Making a jigsaw from a picture through the main window: the create menu,
// the make-a-jigsaw dialog with its preview on the board, the information
// dialog saving into the jigsaw tree, then playing the new jigsaw; the piece
// size dialog's Apply and Cancel on a game being played.
#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/JigsawMaker.h"
#include "game/making/ui/GenerateDlg.h"
#include "game/making/ui/NewDlg.h"
#include "game/making/ui/PieceSizeDlg.h"
#include "game/platform/Messages.h"
#include "game/platform/Wallpaper.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/JigsawMaking.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/PicFoldersDlg.h"
#include "game/widgets/Gui.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a new main form for each test over a temporary data folder. The environment, folders,
// Config.ini and picture are set up before the form is constructed, because the form reads them
// then. The hooks are set after the form is shown, once the maker and its dialogs exist.
class MakeJigsawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points the game's data at the temporary folder so Config.ini and the Jigsaws tree live
        // there; TEnvGuard restores the variable afterwards.
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
        std::filesystem::create_directories(PathOf(temp, "pics"));
        // No first-run pack installation here; one place to look for pictures.
        WriteWholeFile(PathOf(temp, "data/Tesserama/Config.ini"),
                       "[History]\nNewInstallv722=0\n[Options]\nCreator name=Ann\n"
                       "[Picture Folders]\nPicFolder1=" +
                           PathOf(temp, "pics") + "\n");
        // A 480 by 360 picture of 40-pixel squares, 12 across and 9 down; the square at x=40, y=40
        // gets the colour (120, 200, 160). The width 480 is checked later as PictureWidth and in
        // the board width.
        picture = PathOf(temp, "pics/Sunny.day.png");
        QImage image(480, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int y = 0; y < 360; y += 40)
            for (int x = 0; x < 480; x += 40)
                painter.fillRect(x, y, 40, 40, QColor((x * 3) % 256, (y * 5) % 256, 160));
        painter.end();
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));

        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        Log.Listen();
        // Every question is answered Yes, so no question box blocks a test.
        form->Host().SetAskBox([](const QString&, TAskButtons) { return TAnswer::Yes; });
        // Stands in for the file chooser: it records the folder it was offered and hands back the
        // test picture as if the user had picked it.
        form->Making().ChoosePictureFile = [this](const QString& folder, QString& file) {
            lookedIn = folder.toStdString();
            file = QString::fromStdString(picture);
            return true;
        };
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
        // Checked after the first processEvents; the dialog hooks below need the maker's dialogs
        // to exist.
        ASSERT_NE(form->Making().Maker(), nullptr);
        // Errors and messages from both dialogs go into Log instead of message boxes, so tests
        // read them and nothing blocks.
        form->Making().GenerateDlg()->ShowError = [this](const QString& text) {
            Log.Texts.push_back(text.toStdString());
        };
        form->Making().NewDlg()->ShowMessage = [this](const QString& text) {
            Log.Texts.push_back(text.toStdString());
        };
    }
    // The wallpaper command runner is set through Wallpaper itself rather than the form, so it is
    // reset here to keep one test's runner from reaching the next.
    void TearDown() override {
        if (form)
            form->close();
        Wallpaper::SetCommandRunner({});
    }

    // Ends in a slash; targets are built by appending a file name.
    std::string JigsawsFolder() const { return PathOf(temp, "data/Tesserama/Jigsaws/"); }
    TJigsaw& Board() { return *form->Jigsaw(); }

    // Place items are named PicItem plus a number; place 1 is the pics folder set as PicFolder1 in
    // Config.ini.
    void CreateFromPlace(int place) {
        form->findChild<QAction*>(QString("PicItem%1").arg(place))->trigger();
    }

    // OK in the make-a-jigsaw dialog; the information dialog saves as
    // `file` with filter, typing title and description first.
    void Save(const std::string& file, int filter = 1, const QString& title = {}) {
        // Records the path the information dialog proposes, then replaces it with `file` and the
        // filter index; filter 4 is used to ask for an older format.
        form->Making().NewDlg()->ChooseFile = [this, file, filter](QString& path, int& chosen) {
            offered.push_back(path.toStdString());
            path = QString::fromStdString(file);
            chosen = filter;
            return true;
        };
        // WhenModal must be armed before the click below, because the information dialog becomes
        // modal inside that click.
        WhenModal<TNewDlg>([title](TNewDlg& dialog) {
            if (!title.isEmpty())
                dialog.EditTitle->setText(title);
            dialog.NotesEdit->setPlainText("Squares of colour.");
            dialog.OKBtn->click();
            if (dialog.isVisible()) // the folder message: once more, then give up
                dialog.reject();
        });
        // OK in the make-a-jigsaw dialog opens the information dialog modally, so this returns
        // only after the hook above has closed it.
        form->Making().GenerateDlg()->OKBtn->click();
    }

    // Members are destroyed in reverse order, so the form goes first, then the environment is
    // restored, and the temporary folder is removed last.
    QTemporaryDir temp;
    TEnvGuard env;
    std::unique_ptr<TMainForm> form;
    std::string picture, lookedIn;
    TMessageLog Log;
    std::vector<std::string> offered;
};

TEST_F(MakeJigsawTest, PictureFileBecomesAJigsawThatPlays) {
    QAction* place = form->findChild<QAction*>("PicItem1");
    ASSERT_NE(place, nullptr);
    form->findChild<QAction*>("PicItem0"); // the pictures folder is always there
    EXPECT_EQ(place->text().toStdString(), "Look in " + PathOf(temp, "pics"));
    EXPECT_TRUE(place->isVisible());
    // Only PicFolder1 is set in Config.ini, so the next place item stays hidden.
    EXPECT_FALSE(form->findChild<QAction*>("PicItem2")->isVisible());

    // The chooser hook supplies the picture; the board switches to making and the File menu is
    // disabled until making ends.
    CreateFromPlace(1);
    EXPECT_EQ(lookedIn, PathOf(temp, "pics"));
    ASSERT_EQ(Board().Mode(), TJigsaw::ModeMaking);
    TGenerateDlg& generate = *form->Making().GenerateDlg();
    EXPECT_TRUE(generate.isVisible());
    EXPECT_EQ(generate.windowTitle(), "Make a jigsaw");
    EXPECT_FALSE(form->findChild<QMenu*>("FileMenu")->isEnabled());
    EXPECT_TRUE(generate.OKBtn->isEnabled());
    // The title is taken from the file name up to its first dot ("Sunny.day.png" gives "Sunny");
    // the creator comes from "Creator name" in Config.ini.
    EXPECT_EQ(form->Making().NewDlg()->EditTitle->text(), "Sunny");
    EXPECT_EQ(form->Making().NewDlg()->EditCreator->text(), "Ann");

    // Pick a count from the slider; the board shows its cut.
    const std::vector<int>& counts = form->Making().Maker()->Counts();
    generate.NumScrollBar->setValue(5);
    const int count = counts[5];
    EXPECT_EQ(Board().Pieces().Header().PieceCount, count);
    QApplication::processEvents();
    // Pictures of the window and dialog are saved only when this environment variable names a
    // folder.
    if (const char* look = std::getenv("TESSERAMA_LOOK_DIR")) {
        form->grab().save(QString(look) + "/make-a-jigsaw.png");
        generate.grab().save(QString(look) + "/make-a-jigsaw-dialog.png");
    }

    const std::string target = JigsawsFolder() + "Sunny.jsm";
    Save(target);
    // The recorded path is the one the dialog proposed before the hook replaced it, so equality
    // shows it suggested the jigsaws folder plus the title plus ".jsm".
    EXPECT_EQ(offered, std::vector<std::string>{target});
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_FALSE(generate.isVisible());
    EXPECT_TRUE(form->findChild<QMenu*>("FileMenu")->isEnabled());
    // Any message logged during a save that should succeed is reported as a failure.
    for (const std::string& m : Log.Texts)
        ADD_FAILURE() << m;

    TJigsawHeader header;
    ASSERT_OK(ReadJigsawHeader(target, header));
    EXPECT_EQ(header.Title, "Sunny");
    EXPECT_EQ(header.Creator, "Ann");
    EXPECT_EQ(header.Notes, "Squares of colour.");
    EXPECT_EQ(header.PieceCount, count);
    EXPECT_EQ(header.PictureWidth, 480);
    EXPECT_EQ(header.Seed, form->Making().Maker()->Seed);
    TJigsawHeader readHeader;
    TBoardInfo info;
    ASSERT_OK(ReadJigsawRecords(target, readHeader, info, 0));
    QImage sample(QString::fromStdString(picture));
    // The saved board colour matches AverageColour on the same picture with true and 0.
    EXPECT_EQ(info.BoardColour, AverageColour(sample, true, 0)); // "Contrasting"
    // The new jigsaw is on the opening screen, and it plays.
    EXPECT_NE(form->JigFolders()->FindNodeOfPath(target), nullptr);
    ASSERT_TRUE(form->PlayJigsaw(target));
    EXPECT_EQ(Board().Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(Board().Pieces().Count(), count);
}

// Runs twice, once pressing Enter and once moving focus away; each round starts making and ends
// with Cancel back on the opening screen, so the second round starts fresh.
TEST_F(MakeJigsawTest, ATypedPieceCountAppliesOnEnterAndOnLeavingTheField) {
    enum class TWay { Enter, Leave };
    for (const TWay way : {TWay::Enter, TWay::Leave}) {
        SCOPED_TRACE(way == TWay::Enter ? "Enter" : "leaving the field");
        bool saved = false;
        CreateFromPlace(1);
        ASSERT_EQ(Board().Mode(), TJigsaw::ModeMaking);
        TGenerateDlg& generate = *form->Making().GenerateDlg();
        // OnSave is swapped for a flag to show that Enter does not act as OK, and the original
        // hook is put back before Cancel.
        const auto saveHook = generate.OnSave;
        generate.OnSave = [&saved] { saved = true; };
        // The dialog must be the active window, or the focus changes below would not deliver focus
        // events to the field.
        QApplication::setActiveWindow(&generate);
        generate.SpinEditPieces->setFocus();
        QApplication::processEvents();
        const std::vector<int>& counts = form->Making().Maker()->Counts();
        // 60 need not be one of the counts; the maker snaps it to the nearest entry in Counts, and
        // the field then shows the snapped value. The assert makes sure the change can be seen on
        // the board.
        const int wanted = counts[form->Making().Maker()->NearestCountIndex(60)];
        ASSERT_NE(Board().Pieces().Header().PieceCount, wanted);
        generate.SpinEditPieces->setText("60");
        if (way == TWay::Enter) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(generate.SpinEditPieces, &press);
        } else {
            // Moving focus to another control ends editing of the count field, which applies the
            // typed value.
            generate.OddScrollBar->setFocus();
            QApplication::processEvents();
        }
        EXPECT_EQ(form->Making().Maker()->Count, wanted);
        EXPECT_EQ(Board().Pieces().Header().PieceCount, wanted);
        EXPECT_EQ(generate.SpinEditPieces->text(), QString::number(wanted));
        EXPECT_FALSE(saved); // Enter is not OK
        EXPECT_TRUE(generate.isVisible());
        generate.OnSave = saveHook;
        generate.CancelBtn->click();
        ASSERT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    }
}

TEST_F(MakeJigsawTest, AnotherFolderIsRefusedAndOlderVersionsAreWritten) {
    // A path outside the jigsaws folder is refused with the folder message and nothing is written.
    // Save's hook then rejects the dialog, which leaves the maker open.
    CreateFromPlace(1);
    Save(PathOf(temp, "pics/Elsewhere.jsm"));
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0], "Please do not change the folder. Jigsaws should be saved in the "
                            "game's jigsaw folder so that the game can find them.\n\nPlease save "
                            "again.");
    EXPECT_FALSE(std::filesystem::exists(PathOf(temp, "pics/Elsewhere.jsm")));
    // Cancelling the information dialog goes back to making.
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeMaking);
    EXPECT_TRUE(form->Making().GenerateDlg()->isVisible());

    const std::string target = JigsawsFolder() + "Old.jsm";
    // Filter 4 with a typed title; the version written must be whatever ChooseWriteVersion picks
    // for that path and filter.
    Save(target, 4, "Old style");
    TJigsawHeader header;
    ASSERT_OK(ReadJigsawHeader(target, header));
    EXPECT_EQ(header.Version, ChooseWriteVersion(target, 4));
    EXPECT_EQ(header.Title, "Old style");
    ASSERT_TRUE(form->PlayJigsaw(target));
}

// A progress file left from an earlier jigsaw at the same path is deleted without a message when a
// new jigsaw is saved there, so the node no longer counts as started.
TEST_F(MakeJigsawTest, ANewJigsawSavedOverAStartedOneDropsTheOldProgress) {
    const std::string target = JigsawsFolder() + "Sunny.jsm";
    CreateFromPlace(1);
    Save(target);
    ASSERT_TRUE(std::filesystem::exists(target));
    // A game of the old jigsaw: it no longer fits the file it belonged to.
    WriteWholeFile(SavedGamePath(target), "progress of the jigsaw that was here");
    CreateFromPlace(1);
    Save(target);
    EXPECT_TRUE(Log.Texts.empty()) << Log.Texts[0];
    EXPECT_FALSE(std::filesystem::exists(SavedGamePath(target)));
    TJigNode* node = form->JigFolders()->FindNodeOfPath(target);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->Started());
}

// A missing file, an unreadable file, a failed screen capture and a missing desktop picture each
// log one message and leave the opening screen in place; rfind(..., 0) == 0 tests that a message
// starts with the given text.
TEST_F(MakeJigsawTest, BadPicturesLeaveTheOpeningScreen) {
    const std::string missing = PathOf(temp, "pics/none.png");
    form->Making().MakeJigsaw(missing, "none");
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0], "File " + missing + " could not be found.");
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);

    const std::string broken = PathOf(temp, "pics/broken.png");
    WriteWholeFile(broken, "not a picture at all");
    form->Making().MakeJigsaw(broken, "broken");
    ASSERT_EQ(Log.Texts.size(), 2u);
    EXPECT_EQ(Log.Texts[1].rfind("The picture " + broken + " could not be read", 0), 0u)
        << Log.Texts[1];
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);

    // A capture hook that returns false stands for a failed capture; the form must be visible
    // again afterwards.
    form->Making().CaptureScreen = [](QImage&) { return false; };
    form->Making().CreateCaptureItemClick();
    EXPECT_EQ(Log.Texts.back(), "I'm sorry, the screen capture failed.");
    EXPECT_TRUE(form->isVisible());

    // A runner that returns false means the command asking the desktop for its picture failed.
    Wallpaper::SetCommandRunner(
        [](const std::string&, const std::vector<std::string>&, std::string&) { return false; });
    form->Making().CreateWallpaperClick();
    EXPECT_EQ(Log.Texts.back().rfind("That's odd, you don't appear to have a background", 0), 0u);
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
}

// Each case sets what the desktop query returns: whether it could be read, and its output. Only a
// quoted file URL enables the item. A disabled item explains why in its status tip and shows the
// same text as its tooltip; an enabled item has no status tip.
TEST_F(MakeJigsawTest, TheWallpaperItemIsOfferedOnlyWhenTheDesktopNamesAPicture) {
    const struct {
        const char* name;
        bool readable;
        std::string answer;
        bool enabled;
    } cases[] = {
        {"no setting", false, "", false},
        {"empty setting", true, "''", false},
        {"a picture", true, "'file://" + picture + "'", true},
    };
    QAction* item = form->findChild<QAction*>("CreateWallpaper");
    ASSERT_NE(item, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wallpaper::SetCommandRunner(
            [&c](const std::string&, const std::vector<std::string>&, std::string& output) {
                output = c.answer;
                return c.readable;
            });
        // The control panel's "Create..." button opens the menu.
        form->findChild<TMyButton*>("NewBtn")->click();
        form->Making().PopupCreate->close();
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->statusTip().isEmpty(), c.enabled);
        if (!c.enabled) {
            EXPECT_EQ(item->toolTip(), item->statusTip());
        }
    }
    // The last case leaves the runner naming the test picture, so triggering the item starts
    // making from it.
    item->trigger();
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeMaking);
    EXPECT_TRUE(Log.Texts.empty());
}

// The places dialog edits all eight folders; a "..." button takes the
// folder of the picture chosen, starting where its line points.
TEST_F(MakeJigsawTest, ThePlacesDialogSetsThePictureItems) {
    const std::string more = PathOf(temp, "more/");
    picture = more + "boats.png";
    for (const bool ok : {false, true}) {
        WhenModal<TPicFoldersDlg>([&](TPicFoldersDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Places to look for pictures");
            EXPECT_EQ(dialog.PicEdit[0]->text().toStdString(), PathOf(temp, "pics"));
            EXPECT_EQ(dialog.PicEdit[1]->text(), "");
            dialog.PicEdit[0]->clear();
            dialog.PicEdit[2]->setText("/srv/photos/");
            dialog.PicEdit[3]->setText(QString::fromStdString(PathOf(temp, "pics")));
            // Browse starts in the folder its line already holds and replaces the line with the
            // folder of the picture chosen.
            dialog.BrowseBtn[3]->click();
            EXPECT_EQ(lookedIn, PathOf(temp, "pics"));
            EXPECT_EQ(dialog.PicEdit[3]->text().toStdString(), more);
            ok ? dialog.OKBtn->click() : dialog.CancelBtn->click();
        });
        form->findChild<QAction*>("PicItemAdd")->trigger();
        QAction* first = form->findChild<QAction*>("PicItem1");
        QAction* third = form->findChild<QAction*>("PicItem3");
        QAction* fourth = form->findChild<QAction*>("PicItem4");
        EXPECT_EQ(first->isVisible(), !ok);
        EXPECT_EQ(third->isVisible(), ok);
        EXPECT_EQ(fourth->isVisible(), ok);
        if (ok) {
            EXPECT_EQ(third->text(), "Look in /srv/photos/");
            EXPECT_EQ(fourth->text().toStdString(), "Look in " + more);
        }
        EXPECT_FALSE(form->findChild<QAction*>("PicItem2")->isVisible());
        EXPECT_EQ(form->ConfigValues().PicFolders[3], ok ? more : "");
    }
}

TEST_F(MakeJigsawTest, CaptureAndCancelGoBackToTheOpeningScreen) {
    bool hiddenWhileCapturing = false;
    // The hook records whether the form was hidden while the capture was still in progress, then
    // hands back a plain 320 by 200 image.
    form->Making().CaptureScreen = [this, &hiddenWhileCapturing](QImage& screen) {
        hiddenWhileCapturing = !form->isVisible() && form->Making().CaptureInProgress();
        screen = QImage(320, 200, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        return true;
    };
    form->Making().CreateCaptureItemClick();
    EXPECT_TRUE(hiddenWhileCapturing);
    EXPECT_FALSE(form->Making().CaptureInProgress());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(Board().Mode(), TJigsaw::ModeMaking);
    // A captured screen has no file name to take a title from, so the title is "Untitled".
    EXPECT_EQ(form->Making().NewDlg()->EditTitle->text(), "Untitled");
    form->Making().GenerateDlg()->CancelBtn->click();
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    // The control panel either does not exist or is visible again.
    EXPECT_TRUE(form->findChild<QWidget*>("CtrlPanel") == nullptr ||
                form->findChild<QWidget*>("CtrlPanel")->isVisible());
}

// Oddness is set to 8 before saving; editing the current node reopens the maker titled "Edit
// jigsaw" with the same seed, count and oddness, so it starts from the saved cut.
TEST_F(MakeJigsawTest, EditingAJigsawStartsFromItsOwnCut) {
    CreateFromPlace(1);
    form->Making().GenerateDlg()->OddScrollBar->setValue(8);
    const int32_t seed = form->Making().Maker()->Seed;
    const int count = form->Making().Maker()->Count;
    const std::string target = JigsawsFolder() + "Sunny.jsm";
    Save(target);
    TJigNode* node = form->JigFolders()->FindNodeOfPath(target);
    ASSERT_NE(node, nullptr);
    form->JigFolders()->CurrentNode = node;

    QAction* edit = form->findChild<QAction*>("NodeEditItem");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled());
    edit->trigger();
    ASSERT_EQ(Board().Mode(), TJigsaw::ModeMaking);
    EXPECT_EQ(form->Making().GenerateDlg()->windowTitle(), "Edit jigsaw");
    EXPECT_EQ(form->Making().Maker()->Seed, seed);
    EXPECT_EQ(form->Making().Maker()->Count, count);
    EXPECT_EQ(form->Making().Maker()->Oddness, 8);
    EXPECT_EQ(form->Making().GenerateDlg()->OddScrollBar->value(), 8);
    // The file itself is offered again.
    form->Making().GenerateDlg()->StyleButtons[4]->click();
    Save(target);
    EXPECT_EQ(offered.back(), target);
    TJigsawHeader header;
    ASSERT_OK(ReadJigsawHeader(target, header));
    EXPECT_EQ(header.Style, 5);
}

// Once a jigsaw has been started, editing it only opens the information dialog, without its colour
// choice. It logs one message and writes the new title and creator into both the jigsaw and its
// progress file, keeping the notes.
TEST_F(MakeJigsawTest, AStartedJigsawGetsItsInformationEditedOnly) {
    CreateFromPlace(1);
    const std::string target = JigsawsFolder() + "Sunny.jsm";
    Save(target);
    ASSERT_TRUE(form->PlayJigsaw(target));
    // Marking the trays modified makes going back save progress, which makes the node count as
    // started.
    Board().Trays().SetModified(true);
    form->BackBtnClick();
    TJigNode* node = form->JigFolders()->FindNodeOfPath(target);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->Started());
    form->JigFolders()->CurrentNode = node;
    Log.Clear();

    WhenModal<TNewDlg>([](TNewDlg& dialog) {
        EXPECT_FALSE(dialog.ColorRadio->isVisible());
        EXPECT_EQ(dialog.EditTitle->text(), "Sunny");
        dialog.EditTitle->setText("Sunny squares");
        dialog.EditCreator->setText("Bob");
        dialog.OKBtn->click();
    });
    form->Making().EditJigsawClick();
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0].rfind("This jigsaw has already been started", 0), 0u);
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    for (const std::string& file : {target, node->ProgressPath()}) {
        TJigsawHeader header;
        ASSERT_OK(ReadJigsawHeader(file, header)) << file;
        EXPECT_EQ(header.Title, "Sunny squares") << file;
        EXPECT_EQ(header.Creator, "Bob") << file;
        EXPECT_EQ(header.Notes, "Squares of colour.") << file;
    }
    EXPECT_EQ(node->Title, "Sunny squares");
    // The game still resumes.
    ASSERT_TRUE(form->PlayJigsaw(target));
}

// Apply changes the game being played at once, and Cancel then restores its scale, board width and
// style; OK keeps the change.
TEST_F(MakeJigsawTest, PieceSizeCancelPutsTheOldSizeBack) {
    CreateFromPlace(1);
    const std::string target = JigsawsFolder() + "Sunny.jsm";
    Save(target);
    ASSERT_TRUE(form->PlayJigsaw(target));
    TJigsawHeader& h = Board().Pieces().Header();
    const int16_t scale = h.Scale;
    const uint16_t width = h.BoardWidth;
    const int32_t style = h.Style;

    // Apply changes the game at once; Cancel then puts it back.
    WhenModal<TPieceSizeDlg>([&](TPieceSizeDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Piece Size and Shape");
        dialog.UpDownScale->setValue(scale + 20);
        // As in the making dialog, button 1 selects style 2.
        dialog.StyleButtons[1]->click();
        dialog.ApplyBtn->click();
        EXPECT_EQ(h.Scale, scale + 20);
        EXPECT_EQ(h.Style, 2);
        dialog.CancelBtn->click();
    });
    Board().EditPieceSize();
    EXPECT_EQ(h.Scale, scale);
    EXPECT_EQ(h.BoardWidth, width);
    EXPECT_EQ(h.Style, style);
    EXPECT_EQ(Board().BoardPicture().Width(), width);

    // OK keeps the change.
    WhenModal<TPieceSizeDlg>([&](TPieceSizeDlg& dialog) {
        dialog.UpDownScale->setValue(scale + 10);
        dialog.OKBtn->click();
    });
    Board().EditPieceSize();
    EXPECT_EQ(h.Scale, scale + 10);
    // The board width follows the scale as a percentage of the 480-pixel picture; a scale of 110,
    // for example, gives 110 * 480 / 100 = 528.
    EXPECT_EQ(Board().BoardPicture().Width(), (scale + 10) * 480 / 100);
}

} // namespace
