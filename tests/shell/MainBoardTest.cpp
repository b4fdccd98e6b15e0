// The main window driving the board: a real jigsaw played through real mouse,
// wheel and key events on BoardView, the status panels after a clock tick,
// the tray bar, the board's popup menus, going back and resuming.
#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/board/ui/SolveDlg.h"
#include "game/format/JigsawReader.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/SignalWatcher.h"
#include "game/shell/ui/BoardMenus.h"
#include "game/shell/ui/CongratsDlg.h"
#include "game/shell/ui/Demonstration.h"
#include "game/shell/ui/HardLuckDlg.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/TrayBar.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <csignal>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds one piece's place and turn, as States() copies it; the defaulted == lets whole snapshots
// be compared with EXPECT_EQ.
struct TPieceState {
    int32_t Tray, Left, Top, Chunk;
    int Rotation;
    bool operator==(const TPieceState&) const = default;
};

// An item of a menu or of its sub-menus.
class MainBoardTest : public ::testing::Test {
  protected:
    // XDG_DATA_HOME is pointed into the test's temporary folder before the window exists, so the
    // configuration and saved games it writes land there.
    void SetUp() override {
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        Log.Listen();
        // Every question the window asks is recorded with its buttons. Answers are taken from the
        // front of the queue, and an empty queue answers Yes, so a test queues only the answers
        // that differ.
        form->Host().SetAskBox([this](const QString& text, TAskButtons buttons) {
            questions.emplace_back(text.toStdString(), buttons);
            if (answers.empty())
                return TAnswer::Yes;
            const TAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        // A menu "shows" by triggering the item the test chose.
        form->Menus().SetMenuRunner([this](QMenu* menu, const QPoint&) {
            shownMenus.push_back(menu->objectName().toStdString());
            if (choose.empty())
                return;
            QAction* item = FindItem(menu, QString::fromStdString(choose));
            ASSERT_NE(item, nullptr) << choose;
            item->trigger();
        });
        // The input box always reports OK and hands back whatever typed holds.
        form->Menus().SetInputBox([this](const QString&, QString& text) {
            text = QString::fromStdString(typed);
            return true;
        });
        form->FirstRunInstall = false;
        // Showing the window and running the event queue once lets it finish its first layout and
        // configuration read before any test looks at it.
        form->show();
        QApplication::processEvents();
        // Trays only where a test asks for them (after the first showing has
        // read the configuration).
        form->Settings().BoxCreate = 0;
        // PaintBox1 is the board view that all mouse and wheel events are sent to.
        view = form->findChild<TPaintBox*>("PaintBox1");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(form->Jigsaw(), nullptr);
    }

    // A test may already have destroyed the window with form.reset(), hence the check.
    void TearDown() override {
        if (form)
            form->close();
    }

    // name: in the test's folder, or a full path.
    std::string MakeJigsaw(const std::string& name = "play.jsm") {
        // A name starting with '/' is used as a full path; any other name goes under the temporary
        // folder. Missing parent folders are created, so names like Demo/a.jsm work.
        const std::string path = name.starts_with('/') ? name : PathOf(temp, name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Every jigsaw made here has the same cut and the title Harbour, which the window title
        // and the Solved 0 of 12 status later show.
        const TFileResult made = Samples::MakeJigsaw(path, Samples::Cut(12, 4242, "Harbour"));
        EXPECT_OK(made);
        return path;
    }

    // A jigsaw opened for a new game in the window.
    std::string Play(const std::string& name = "play.jsm") {
        const std::string path = MakeJigsaw(name);
        // Seeding right before PlayJigsaw makes a new game scatter its pieces the same way each
        // run, so the loose piece found and the snapshots taken repeat.
        Rng::SetSeed(99);
        EXPECT_TRUE(form->PlayJigsaw(path));
        QApplication::processEvents();
        return path;
    }

    TJigsaw& Board() { return *form->Jigsaw(); }

    // A point of BoardView where the piece shows (an opaque pixel on top).
    bool PointOn(TFormPiece& piece, QPoint& at) {
        // Scans the piece's bounding box row by row and keeps the first pixel where a hit test in
        // the tray under that point returns this very piece. Pixels covered by another piece or
        // outside its shape are therefore skipped. When it returns false, at is left unchanged.
        for (int y = piece.Top; y < piece.Top + piece.Height; ++y)
            for (int x = piece.Left; x < piece.Left + piece.Width; ++x)
                if (Board().Pointer().HitTest(Board().Trays().TrayAt(x, y), x, y, true) == &piece) {
                    at = QPoint(x, y);
                    return true;
                }
        return false;
    }

    // The first loose board piece that can be hit.
    TFormPiece* LoosePiece(QPoint& at) {
        // Takes only pieces lying on the board that form a chunk of one, not yet joined to others,
        // and that show at least one pixel.
        for (TFormPiece* piece : Board().Trays().Board().Pieces)
            if (Board().Pieces().ChunkSize(*piece) == 1 && PointOn(*piece, at))
                return piece;
        return nullptr;
    }

    // A point of the board with no piece and no tray.
    QPoint FreePoint() {
        // Samples a grid every 7 pixels from (2,2), as (2,2), (9,2), (16,2), and takes the first
        // point that lies on the board, not on a tray, and hits no piece. If none does, the test
        // is marked failed and (0,0) comes back.
        for (int y = 2; y < view->height(); y += 7)
            for (int x = 2; x < view->width(); x += 7)
                if (Board().Trays().TrayAt(x, y).IsBoard() &&
                    !Board().Pointer().HitTest(Board().Trays().Board(), x, y, false))
                    return QPoint(x, y);
        ADD_FAILURE() << "no free point";
        return {};
    }

    // Sends one mouse event with its local point and the matching global one; button is the one
    // that changed and buttons those held afterwards.
    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = {}) {
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons, keys);
        QApplication::sendEvent(view, &event);
    }

    // Sends eight moves along the straight line with the left button held, then the release. From
    // (10,10) to (50,90), the first move goes to (10,10)+(40,80)*1/8 = (15,20) and the last
    // reaches (50,90).
    void Drag(const QPoint& from, const QPoint& to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / 8, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // Indexes by piece number, so two snapshots line up piece by piece.
    std::vector<TPieceState> States() {
        std::vector<TPieceState> states;
        for (int i = 0; i < Board().Pieces().Count(); ++i) {
            const TFormPiece& p = Board().Pieces().Piece(i);
            states.push_back({p.Tray, p.Left, p.Top, p.Chunk, p.Rotation});
        }
        return states;
    }

    // Finds a child of the window at any depth by object name; the result is null when there is
    // none or it has another type.
    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }

    // Lets the window's timers run for up to ms, or until the board's
    // animation is over; true when it is.
    bool RunAnimation(int ms) {
        // Polls in 5 ms slices while the board's assistant is busy. A false result after a short
        // wait, as RunAnimation(60), is how a test proves that work is still going on.
        QElapsedTimer clock;
        clock.start();
        while (Board().Assist().Busy() && clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return !Board().Assist().Busy();
    }

    // Declared first, temp is destroyed last, after the window and env, so the folder still exists
    // while the window is destroyed.
    QTemporaryDir temp;
    TEnvGuard env;
    std::unique_ptr<TMainForm> form;
    TPaintBox* view = nullptr;
    TMessageLog Log;
    std::vector<std::pair<std::string, TAskButtons>> questions;
    std::deque<TAnswer> answers;
    std::vector<std::string> shownMenus;
    std::string choose; // the item a shown menu triggers
    std::string typed;  // what the input box answers
};

// Before any game the mode is opening and NewTray is disabled. A played jigsaw switches the mode
// to playing, shows both bars, hides the opening's control panel and becomes history entry 1.
TEST_F(MainBoardTest, PlayingShowsTheBoardWithItsBarsAndRemembersTheJigsaw) {
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_FALSE(Child<QAction>("NewTray")->isEnabled());
    const std::string path = Play();
    ASSERT_EQ(Board().Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(form->windowTitle(), "Harbour - Tesserama");
    EXPECT_TRUE(Child<QWidget>("SpeedBar")->isVisible());
    EXPECT_TRUE(Child<QWidget>("BoxBar")->isVisible());
    EXPECT_FALSE(Child<QWidget>("CtrlPanel")->isVisible());
    EXPECT_TRUE(Child<QAction>("NewTray")->isEnabled());
    EXPECT_TRUE(Child<QAction>("Hint2")->isEnabled());
    EXPECT_EQ(form->History().Entry(1).File, path);

    // BoardView shows the board image, which has its size.
    const TMyBitmap& image = Board().Trays().Drawing().BoardImage();
    // Compares every 11th pixel of the view's grab with the board image; a full alpha byte is ORed
    // into the image pixel so that only colours are compared.
    ASSERT_EQ(image.Width(), view->width());
    ASSERT_EQ(image.Height(), view->height());
    const QImage screen = view->grab().toImage();
    for (int y = 0; y < image.Height(); y += 11)
        for (int x = 0; x < image.Width(); x += 11)
            ASSERT_EQ(screen.pixel(x, y), image.Pixel(x, y) | 0xFF000000u) << x << "," << y;
}

// With the toolbar and status bar switched off, the speed bar and status line stay hidden while
// the tray bar shows, and the view moves up to the top.
TEST_F(MainBoardTest, TheBarsFollowTheirSettingsWhilePlaying) {
    form->ConfigValues().Toolbar = false;
    form->ConfigValues().Statusbar = false;
    Play();
    EXPECT_FALSE(Child<QWidget>("SpeedBar")->isVisible());
    EXPECT_TRUE(Child<QWidget>("BoxBar")->isVisible());
    EXPECT_FALSE(Child<QWidget>("StatusLine")->isVisible());
    EXPECT_EQ(view->geometry().top(), 0); // the board takes the room
    // SpeedButton1 leaves the game for the opening screen, as the resume test shows, and there the
    // status line shows again.
    Child<QAbstractButton>("SpeedButton1")->click();
    EXPECT_TRUE(Child<QWidget>("StatusLine")->isVisible());

    // A second Play from the opening screen picks up the changed settings: the speed bar is back
    // and the tray bar is gone.
    form->ConfigValues().Toolbar = true;
    form->ConfigValues().Traybar = false;
    Play();
    EXPECT_TRUE(Child<QWidget>("SpeedBar")->isVisible());
    EXPECT_FALSE(Child<QWidget>("BoxBar")->isVisible());
}

TEST_F(MainBoardTest, DraggingAPieceWithTheMouseMovesItOnTheBoard) {
    Play();
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    const int32_t left = piece->Left, top = piece->Top;
    // Into the top-left corner, away from the ghost picture and its homes.
    const QPoint to = at + QPoint(4 - left, 4 - top);
    // The drop point is chosen so the piece's top-left lands on (4,4); a piece at (200,150)
    // grabbed at (230,170) goes to (34,24). Afterwards it stays on the board (tray 0), the pointer
    // is idle again and the trays are marked modified.
    Drag(at, to);
    EXPECT_EQ(piece->Left, 4);
    EXPECT_EQ(piece->Top, 4);
    EXPECT_EQ(piece->Tray, 0);
    EXPECT_EQ(Board().Pointer().Action(), TAction::Idle);
    EXPECT_TRUE(Board().Trays().Modified());
}

// Undo has Ctrl+Z and redo has two shortcuts. Both stay disabled until a move is made, and their
// texts then name the step.
TEST_F(MainBoardTest, UndoAndRedoInTheToolsMenuNameTheirStepAndTakeItBack) {
    QAction* undo = Child<QAction>("UndoItem");
    QAction* redo = Child<QAction>("RedoItem");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(redo->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_FALSE(undo->isEnabled());
    Play();
    EXPECT_FALSE(undo->isEnabled());
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    const int32_t left = piece->Left, top = piece->Top;
    Drag(at, at + QPoint(4 - left, 4 - top));
    ASSERT_EQ(piece->Left, 4);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "Undo move pieces");

    // Undo puts the piece back where it lay and makes the step available to redo; redo repeats it
    // and leaves nothing more to redo.
    undo->trigger();
    EXPECT_EQ(piece->Left, left);
    EXPECT_EQ(piece->Top, top);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo move pieces");
    redo->trigger();
    EXPECT_EQ(piece->Left, 4);
    EXPECT_FALSE(redo->isEnabled());

    // Back on the opening screen neither can act.
    form->BackBtnClick();
    // The event loop runs once so the return to the opening screen completes before both items are
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(MainBoardTest, TheCheatMenuFollowsAllowCheatingAndTurnsPiecesUpright) {
    QAction* allow = Child<QAction>("AllowCheating");
    QAction* rightWayUp = Child<QAction>("RightWayUp1");
    ASSERT_NE(allow, nullptr);
    ASSERT_NE(rightWayUp, nullptr);
    EXPECT_EQ(allow->isChecked(), form->Settings().Config.CheatingAllowed);
    // Setting the item checked first fixes its state whatever the configuration held, so the next
    // trigger, which toggles a checkable action, turns cheating off.
    allow->setChecked(true);
    allow->trigger(); // a checkable item toggles: now off
    EXPECT_FALSE(form->Settings().Config.CheatingAllowed);
    allow->trigger();
    EXPECT_TRUE(form->Settings().Config.CheatingAllowed);

    // RightWayUp1 acts only during a game. The piece is given Rotation 2 by hand, and the item
    // turns it back to 0, counting one cheat.
    EXPECT_FALSE(rightWayUp->isEnabled());
    Play();
    EXPECT_TRUE(rightWayUp->isEnabled());
    Board().Pieces().Piece(0).PendingTurn = 2;
    Board().Pieces().ApplyPendingTurns({&Board().Pieces().Piece(0)}, 0, false);
    ASSERT_EQ(Board().Pieces().Piece(0).Rotation, 2);
    rightWayUp->trigger();
    EXPECT_EQ(Board().Pieces().Piece(0).Rotation, 0);
    EXPECT_EQ(Board().Pieces().Header().CheatCount, 1);
}

// The hint animates on the window's own timers. While RunAnimation lets them run, the host reports
// animating; when it ends, every piece is back exactly as before and one cheat is counted.
TEST_F(MainBoardTest, HintFromTheCheatMenuRunsOnTheWindowTimer) {
    form->Settings().Config.CheatingAllowed = true;
    Play();
    const auto before = States();
    Child<QAction>("Hint1")->trigger();
    EXPECT_TRUE(form->Host().Animating());
    ASSERT_TRUE(RunAnimation(10000));
    EXPECT_FALSE(form->Host().Animating());
    EXPECT_EQ(Board().Pieces().Header().CheatCount, 1);
    EXPECT_EQ(States(), before);
}

// Solve2 opens the speed window at its default speed. The solve is still running 60 ms later, and
// Stop ends it, hides the window and counts one automatic solve.
TEST_F(MainBoardTest, AutoSolveShowsItsSpeedWindowAndStopEndsIt) {
    form->Settings().Config.CheatingAllowed = true;
    Play();
    Child<QAction>("Solve2")->trigger();
    auto* dialog = form->findChild<TSolveDlg*>("SolveDlg");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Speed(), TSolveDlg::DefaultSpeed);
    EXPECT_FALSE(RunAnimation(60)); // still at work
    dialog->StopButton->click();
    ASSERT_TRUE(RunAnimation(10000));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Board().Pointer().SolvingAuto);
    EXPECT_EQ(Board().Pieces().Header().AutoSolved, 1);
}

TEST_F(MainBoardTest, AutoSolveRunsToTheEndAndTheGameIsSolved) {
    form->Settings().Config.CheatingAllowed = true;
    form->Settings().ZoomDone = false;
    Play();
    // The congratulation comes when the last piece is in: it is answered.
    bool congratulated = false;
    // The congratulation window is modal and opens in the middle of the solve, so a 20 ms timer
    // keeps looking for it and clicks OK from inside its loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<TCongratsDlg*>(QApplication::activeModalWidget())) {
            congratulated = true;
            dialog->OKButton->click();
        }
    });
    answer.start(20);
    Child<QAction>("Solve2")->trigger();
    // The speed bar is set to 10 before waiting up to a minute. At the end every piece is joined
    // and the gauge shows 100.
    form->findChild<TSolveDlg*>("SolveDlg")->SpeedBar->setValue(10);
    ASSERT_TRUE(RunAnimation(60000));
    EXPECT_EQ(Board().Pieces().Header().JoinedCount, Board().Pieces().Header().PieceCount);
    EXPECT_EQ(form->findChild<TSolveDlg*>("SolveDlg")->SolveGauge->value(), 100);
    Board().ClockTick(); // the clock finds the jigsaw complete
    EXPECT_EQ(Board().Pieces().Header().Completed, 1);
    EXPECT_TRUE(congratulated);
}

// The window goes while a piece is on its way: the board is put back whole,
// the game saved, and nothing runs on into the freed window.
TEST_F(MainBoardTest, ClosingTheWindowDuringAutoSolveEndsCleanly) {
    // The window is closed after 200 ms of solving, while the assistant is still busy, and the
    // close must stop the animation at once.
    form->Settings().Config.CheatingAllowed = true;
    const std::string path = Play();
    Child<QAction>("Solve2")->trigger();
    RunAnimation(200);
    ASSERT_TRUE(Board().Assist().Busy());
    form->close();
    EXPECT_FALSE(form->Host().Animating());
    // The window is destroyed and then queued events run, the case in which nothing may reach the
    // freed window; the game file must already be on disk.
    form.reset();
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(SavedGamePath(path)));
}

// The folder's jigsaws are solved one after the other as new games; Stop!
// ends it on the opening screen with nothing saved or remembered.
TEST_F(MainBoardTest, TheDemonstrationSolvesTheFolderUntilStopped) {
    form->Settings().Config.CheatingAllowed = false; // the demonstration needs no cheating
    // Makes two jigsaws in a Demo subfolder of the jigsaws folder; Rebuild rereads the tree so
    // that the folder and its two nodes appear.
    const std::string first = MakeJigsaw(Folders::JigsawsFolder() + "Demo/a.jsm");
    const std::string second = MakeJigsaw(Folders::JigsawsFolder() + "Demo/b.jsm");
    TJigFolders& tree = *form->JigFolders();
    tree.Rebuild(true, true);
    TJigFolder* folder = nullptr;
    // The folder is found as the subfolder holding exactly two nodes; if several match, the last
    // one wins.
    for (TJigFolder* f : tree.Subfolders())
        if (f->Nodes.size() == 2)
            folder = f;
    ASSERT_NE(folder, nullptr);
    // Demonstrate starts on the first jigsaw as a new game with automatic solving, although
    // cheating is off.
    form->Demonstrate(folder);
    ASSERT_EQ(Board().Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(Board().JigsawPath(), first);
    EXPECT_TRUE(Board().Pointer().SolvingAuto);
    auto* dialog = form->findChild<TSolveDlg*>("SolveDlg");
    ASSERT_NE(dialog, nullptr);
    dialog->SpeedBar->setValue(10);
    // One clock serves both waits: up to 30 s for the second jigsaw to come up, and the stop must
    // then finish before 40 s in total.
    QElapsedTimer clock;
    clock.start();
    while (Board().JigsawPath() != second && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(Board().JigsawPath(), second);
    EXPECT_TRUE(dialog->isVisible());
    dialog->StopButton->click();
    while (form->Demonstration().Running() && clock.elapsed() < 40000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(form->Demonstration().Running());
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Board().Demonstrating);
    // Neither jigsaw leaves a saved game behind.
    EXPECT_FALSE(std::filesystem::exists(SavedGamePath(first)));
    EXPECT_FALSE(std::filesystem::exists(SavedGamePath(second)));
    EXPECT_FALSE(form->History().Entry(1).Visible); // nothing played is remembered
}

// F5 toggles the ghost picture. Here it turns the ghost off in the settings, on the mural and in
// the check mark.
TEST_F(MainBoardTest, TheGhostPictureItemTogglesTheGhostAndLeavesMysteryModeOnlyOnYes) {
    Play();
    QAction* ghost = Child<QAction>("Ghostpicture");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->shortcut(), QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(ghost->isChecked());
    ghost->trigger();
    EXPECT_FALSE(form->Settings().Config.Ghost);
    EXPECT_FALSE(Board().Trays().Mural().GhostPicture);
    EXPECT_FALSE(ghost->isChecked());

    form->Settings().MysteryMode = true;
    // In mystery mode, turning the ghost on asks first. The first answer, No, keeps everything
    // off; the second, Yes, leaves mystery mode and shows the ghost.
    answers = {TAnswer::No, TAnswer::Yes};
    ghost->trigger();
    EXPECT_FALSE(form->Settings().Config.Ghost);
    EXPECT_FALSE(ghost->isChecked());
    ghost->trigger();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].first, "You are in Mystery Mode and the picture is hidden!\n\nPress Yes "
                                  "to exit Mystery Mode and reveal the jigsaw.");
    EXPECT_FALSE(form->Settings().MysteryMode);
    EXPECT_TRUE(form->Settings().Config.Ghost);
    EXPECT_TRUE(Board().Trays().Mural().GhostPicture);
    EXPECT_TRUE(ghost->isChecked());
}

// A left press with the right button also held starts nothing: there is no action, nothing moving
// and nothing held.
TEST_F(MainBoardTest, APressWithBothButtonsDownIsIgnored) {
    Play();
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(Board().Pointer().Action(), TAction::Idle);
    EXPECT_TRUE(Board().Pointer().MovingList.empty());
    EXPECT_FALSE(Board().Pointer().Holding);
}

// Shift down alone shows the neighbour hint in the status line, and Shift up replaces it.
TEST_F(MainBoardTest, KeysAndAChangedShiftOnAMoveReachTheKeyHint) {
    Play();
    const QString hint = "Mouse: Left=Fetch neighbor, Right=Show neighbor";
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &shiftDown);
    EXPECT_EQ(form->Host().StatusText(), hint);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(form.get(), &shiftUp);
    EXPECT_NE(form->Host().StatusText(), hint);

    // No key event at all: the move carries the new modifier state.
    const QPoint free = FreePoint();
    // The first move sets a plain baseline. The second, one pixel on, carries Shift with no key
    // event before it, so the hint must come from the move's modifiers alone.
    Mouse(QEvent::MouseMove, free, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, free + QPoint(1, 0), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(form->Host().StatusText(), hint);
}

TEST_F(MainBoardTest, TheWheelAndThePieceMenuTurnAPiece) {
    Play();
    // Rotation is switched on after the game started, so only the change from the piece's current
    // turn is checked.
    form->Settings().Config.Rotation = true;
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    const int before = piece->Rotation;

    // A step towards the player turns clockwise.
    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One wheel notch of -120 over the piece turns it a quarter, for example from 3 to (3+1)%4 =
    // 0.
    QApplication::sendEvent(view, &wheel);
    EXPECT_EQ(piece->Rotation, (before + 1) % 4);

    // The turned piece may cover other pixels, so a point on it is found again before the right
    // click.
    ASSERT_TRUE(PointOn(*piece, at));
    choose = "RotateLeft";
    // A right press and release open the piece menu, and its RotateLeft item undoes the wheel's
    // turn.
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(shownMenus, std::vector<std::string>{"PopupPiece"});
    EXPECT_EQ(piece->Rotation, before);
    // The piece floated only while its menu was open.
    EXPECT_TRUE(Board().Pointer().MovingList.empty());
    EXPECT_EQ(Board().Pointer().Action(), TAction::Idle);
}

TEST_F(MainBoardTest, ARightClickOnTheBackgroundOrATrayShowsItsMenu) {
    // One tray is created. A right click on a free point shows only the background menu, with no
    // item chosen.
    form->Settings().BoxCreate = 1;
    Play();
    const QPoint free = FreePoint();
    Mouse(QEvent::MouseButtonPress, free, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, free, Qt::RightButton, Qt::NoButton);

    TBox* tray = Board().Trays().FindTray(1);
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(tray->Open);
    const TRect inner = tray->InnerRect();
    // A spot of the tray's inner area; the new tray holds no pieces.
    const QPoint inTray((inner.Left + inner.Right) / 2, (inner.Top + inner.Bottom) / 2);
    // The tray's inner area gets the tray menu, whose send-to-back item gives the tray order 1.
    choose = "TraySendToBack";
    Mouse(QEvent::MouseButtonPress, inTray, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, inTray, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(shownMenus, (std::vector<std::string>{"PopupPlay", "PopupTray"}));
    EXPECT_EQ(tray->Order, 1);
}

TEST_F(MainBoardTest, TheBoardColourMenuRecoloursTheBoard) {
    Play();
    // Matching is the average colour of the board picture and Contrasting its complement;
    // 0x204060, for example, gives 0xDFBF9F.
    const TColor matching = TMural::AverageColour(Board().Open().BoardPicture());
    const QPoint free = FreePoint();
    // Each pass right-clicks the same free point and lets the menu runner pick one item.
    for (const std::string item : {"Matching", "Contrasting"}) {
        choose = item;
        Mouse(QEvent::MouseButtonPress, free, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, free, Qt::RightButton, Qt::NoButton);
        const TColor expected = item == "Matching" ? matching : 0xFFFFFF - matching;
        EXPECT_EQ(Board().Trays().Mural().BoardColour(), expected) << item;
    }
    // Before the menu opens, the current colour's item is checked.
    QMenu* colours = Child<QMenu>("ColorPopup");
    // Invoking aboutToShow directly runs what happens before the colour menu appears, which checks
    // the item of the colour now in use: Contrasting after the loop.
    QMetaObject::invokeMethod(colours, "aboutToShow", Qt::DirectConnection);
    EXPECT_TRUE(colours->findChild<QAction*>("Contrasting")->isChecked());
    EXPECT_FALSE(colours->findChild<QAction*>("Matching")->isChecked());
}

TEST_F(MainBoardTest, StatusPanelsShowWhatTheBoardSaysAfterAClockTick) {
    Play();
    QLabel* solved = Child<QLabel>("SolvedStatus");
    QLabel* timer = Child<QLabel>("TimerStatus");
    QWidget* alarm = Child<QWidget>("AlarmPanel");
    // The one-second timer ticks the board's clock.
    QTimer* timer1 = form->findChild<QTimer*>("Timer1", Qt::FindDirectChildrenOnly);
    // The panel shows the time before the tick counts its second.
    std::string shown = Board().TimerText();
    // Invoking the timer's timeout signal directly runs the tick synchronously.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer1, "timeout", Qt::DirectConnection));
    EXPECT_TRUE(solved->isVisible());
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(solved->text().toStdString(), "Solved 0 of 12");
    EXPECT_EQ(timer->text().toStdString(), shown);
    EXPECT_FALSE(timer->text().isEmpty());
    EXPECT_FALSE(alarm->isVisible());
    // Without an alarm the time panel is 102 pixels wide.
    EXPECT_EQ(timer->width(), 102);

    // A time limit shows the alarm clock beside the text, the panel wider.
    Board().Info().TimerOn = 1;
    Board().Info().CountDown = 1;
    Board().Info().TimeLimit = 600;
    shown = Board().TimerText();
    Board().ClockTick();
    EXPECT_EQ(form->Host().AlarmState(), TAlarmState::Set);
    EXPECT_TRUE(alarm->isVisible());
    EXPECT_EQ(timer->width(), 126);
    EXPECT_EQ(timer->text().toStdString(), shown);
    const QPixmap set = Child<QLabel>("TimPaintBox")->pixmap();
    EXPECT_EQ(set.toImage(), Child<QLabel>("AlarmImg")->pixmap().toImage());
    EXPECT_NE(set.toImage(), Child<QLabel>("AlarmRingImg")->pixmap().toImage());
    EXPECT_EQ(timer->statusTip().toStdString(), "Time in hours, minutes and seconds before alarm");

    // At the limit the alarm rings once and the time's-up window shows how
    // far the jigsaw got.
    Board().Pieces().Header().PlaySeconds = 600;
    // Setting the play time to the limit makes the next tick expire the alarm and open the modal
    // time's-up window once. WhenModal reads its caption and status, then closes it with OK.
    int windows = 0;
    QString caption, status;
    WhenModal<THardLuckDlg>([&](THardLuckDlg& dialog) {
        ++windows;
        caption = dialog.windowTitle();
        status = dialog.JigStatus->text();
        dialog.OKButton->click();
    });
    Board().ClockTick();
    EXPECT_EQ(form->Host().AlarmState(), TAlarmState::Expired);
    EXPECT_EQ(Child<QLabel>("TimPaintBox")->pixmap().toImage(),
              Child<QLabel>("AlarmRingImg")->pixmap().toImage());
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(caption, "Time limit");
    EXPECT_EQ(status.toStdString(), Board().SolvedText());
    // No message was logged along the way.
    EXPECT_TRUE(Log.Texts.empty());

    // Going back clears the panels away.
    form->BackBtnClick();
    EXPECT_FALSE(solved->isVisible());
    EXPECT_FALSE(timer->isVisible());
}

// Three trays give three buttons numbered 1 to 3, each with a Tray n tooltip, none marked Full and
// all checked because their trays are open. Everything fits, so the left scroll button is
// disabled.
TEST_F(MainBoardTest, TheTrayBarHasOneButtonPerTrayAndTogglesThem) {
    form->Settings().BoxCreate = 3;
    Play();
    TTrayBar& bar = form->TrayBar();
    ASSERT_EQ(bar.ButtonCount(), 3);
    for (int32_t number = 1; number <= 3; ++number) {
        TMyButton* button = bar.Button(number);
        ASSERT_NE(button, nullptr) << number;
        EXPECT_EQ(button->text(), QString::number(number));
        EXPECT_EQ(button->toolTip(), QString("Tray %1").arg(number));
        EXPECT_FALSE(button->property("Full").toBool());
        EXPECT_TRUE(button->isChecked());
    }
    EXPECT_NE(bar.ScrollLeft(), nullptr);
    EXPECT_FALSE(bar.ScrollLeft()->isEnabled()); // all fit: nowhere to scroll

    // Clicking a tray button closes its tray and unchecks the button; a second click opens the
    // tray again.
    bar.Button(2)->click();
    EXPECT_FALSE(Board().Trays().FindTray(2)->Open);
    EXPECT_FALSE(bar.Button(2)->isChecked());
    bar.Button(2)->click();
    EXPECT_TRUE(Board().Trays().FindTray(2)->Open);

    // The icon's menu: get the loose pieces, then describe the tray.
    choose = "GetAllPieces1";
    // A context-menu event on button 1 opens its tray menu. GetAllPieces1 moves the loose pieces
    // into tray 1, which is then marked Full.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           bar.Button(1)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar.Button(1), &menu);
    EXPECT_EQ(shownMenus, std::vector<std::string>{"PopupTrayIcon"});
    EXPECT_FALSE(Board().Trays().FindTray(1)->Empty());
    EXPECT_TRUE(bar.Button(1)->property("Full").toBool());
    // The same menu's description item takes typed as the tray's name, and the tooltip then shows
    // that name after a colon.
    choose = "TrayDescription1";
    typed = "Sky";
    QApplication::sendEvent(bar.Button(1), &menu);
    EXPECT_EQ(Board().Trays().FindTray(1)->Name, "Sky");
    EXPECT_EQ(bar.Button(1)->toolTip(), "Tray 1: Sky");

    // A new tray from the menu gets the next number and its own button.
    Child<QAction>("NewTray")->trigger();
    // NewTray adds tray 4 and a fourth button.
    EXPECT_NE(Board().Trays().FindTray(4), nullptr);
    ASSERT_NE(bar.Button(4), nullptr);
    EXPECT_EQ(bar.ButtonCount(), 4);

    // Deleting all trays asks for the one with pieces; No keeps it.
    answers = {TAnswer::No};
    // Only tray 1 holds pieces, so it alone brings a question, with the YesNoCancelAll buttons.
    // The No answer keeps it while the three empty trays go, leaving one button.
    Child<QAction>("DeleteAllTrays")->trigger();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, "Tray 1 contains pieces which will be\nplaced on the "
                                  "background.\n\nOk to delete this tray?");
    EXPECT_EQ(questions[0].second, TAskButtons::YesNoCancelAll);
    EXPECT_EQ(bar.ButtonCount(), 1);
    EXPECT_NE(bar.Button(1), nullptr);
}

// With 99 trays the bar shows only some of them. The count shown lies strictly between 0 and 99,
// and each button is named BoxBtn plus its tray number.
TEST_F(MainBoardTest, TheScrollButtonsMoveTheRowOfTrayButtons) {
    form->Settings().BoxCreate = 99; // more than any bar holds
    Play();
    TTrayBar& bar = form->TrayBar();
    const int shown = bar.ButtonCount();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 99);
    EXPECT_EQ(bar.Button(1), bar.findChild<TMyButton*>("BoxBtn1"));
    EXPECT_FALSE(bar.ScrollLeft()->isEnabled());
    ASSERT_TRUE(bar.ScrollRight()->isEnabled());

    // Scrolling right moves the first tray shown from 1 to 2: button 1 goes and button shown+1
    // comes in, so with 8 shown the row becomes trays 2 to 9. Scrolling left brings it back.
    bar.ScrollRight()->click();
    EXPECT_EQ(Board().Info().FirstTrayShown, 2);
    EXPECT_EQ(bar.Button(1), nullptr);
    EXPECT_NE(bar.Button(2), nullptr);
    EXPECT_NE(bar.Button(shown + 1), nullptr);
    EXPECT_TRUE(bar.ScrollLeft()->isEnabled());
    bar.ScrollLeft()->click();
    EXPECT_EQ(Board().Info().FirstTrayShown, 1);
    EXPECT_NE(bar.Button(1), nullptr);
}

TEST_F(MainBoardTest, BackSavesTheGameAndPlayingAgainResumesIt) {
    form->Settings().BoxCreate = 2;
    // The jigsaw is played from the jigsaws folder so that the history and the tree can find it
    // again.
    const std::string path = Play(Folders::JigsawsFolder() + "play.jsm");
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    Drag(at, at + QPoint(4 - piece->Left, 4 - piece->Top));
    ASSERT_TRUE(Board().Trays().Modified());
    // Tray 2 is closed too, so resuming must also restore which trays are open.
    Board().Trays().ToggleTray(*Board().Trays().FindTray(2));
    const std::vector<TPieceState> before = States();

    // SpeedButton1 leaves the game: the opening screen returns, the board drawing is gone and the
    // game file is on disk.
    Child<QAbstractButton>("SpeedButton1")->click();
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(form->windowTitle(), "Tesserama");
    EXPECT_FALSE(Child<QWidget>("BoxBar")->isVisible());
    EXPECT_TRUE(Child<QWidget>("CtrlPanel")->isVisible());
    EXPECT_EQ(form->BoardDrawing(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(SavedGamePath(path)));

    // The history item plays its file again: the saved game.
    Child<QAction>("MRU1")->trigger();
    // The history item opens the saved game, which brings back every piece's place as well as the
    // closed tray and its unchecked button.
    QApplication::processEvents();
    ASSERT_EQ(Board().Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(States(), before);
    EXPECT_FALSE(Board().Trays().FindTray(2)->Open);
    EXPECT_FALSE(form->TrayBar().Button(2)->isChecked());
}

TEST_F(MainBoardTest, AHistoryItemPlaysItsJigsawFromItsFolderOrSaysWhatIsMissing) {
    // Made after the tree was read: the item finds it all the same.
    const std::string path = MakeJigsaw(Folders::JigsawsFolder() + "Boats/harbour.jsm");
    // The file was made after the tree was read and then added to history, and its history item
    // still plays it.
    form->AddToHistory(path, "Harbour");
    Child<QAction>("MRU1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Board().Mode(), TJigsaw::ModePlaying) << (Log.Texts.empty() ? "" : Log.Texts[0]);
    EXPECT_EQ(Board().JigsawPath(), path);
    // Going back selects the jigsaw's node in the tree, opens its folder and makes that folder
    // current.
    Child<QAbstractButton>("SpeedButton1")->click();
    TJigFolders& tree = *form->JigFolders();
    ASSERT_NE(tree.CurrentNode, nullptr);
    EXPECT_EQ(tree.CurrentNode->FullPath(), path);
    EXPECT_TRUE(tree.CurrentNode->Selected);
    EXPECT_TRUE(tree.CurrentNode->Parent->Open);
    EXPECT_EQ(tree.CurrentFolder, tree.CurrentNode->Parent);

    // A jigsaw outside the jigsaws folder and the now-deleted first one are added to history. The
    // later addition takes item 1, so MRU1 is the outside jigsaw and MRU2 the missing file, which
    // matches the order of the two logged messages; no game starts.
    const std::string outside = MakeJigsaw("elsewhere/away.jsm");
    std::filesystem::remove(path);
    form->AddToHistory(path, "Harbour");
    form->AddToHistory(outside, "Away");
    Log.Clear();
    Child<QAction>("MRU1")->trigger();
    Child<QAction>("MRU2")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(Log.Texts,
              (std::vector<std::string>{
                  "Couldn't find folder " + outside + ". Folders need to be in the path " +
                      Folders::JigsawsFolder() + " for the game to find them.",
                  "File " + path + " could not be found."}));
}

TEST_F(MainBoardTest, ClosingTheWindowSavesTheOpenGame) {
    const std::string path = Play();
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    Drag(at, at + QPoint(4 - piece->Left, 4 - piece->Top));
    // Moving a piece does not by itself save the game; closing the window writes it.
    ASSERT_FALSE(std::filesystem::exists(SavedGamePath(path)));
    form->close();
    EXPECT_TRUE(std::filesystem::exists(SavedGamePath(path)));
}

TEST_F(MainBoardTest, ADamagedJigsawLeavesTheOpeningScreen) {
    const std::string path = PathOf(temp, "broken.jsm");
    // A file that is not a jigsaw fails to play, leaving the window on its opening screen with no
    // drawing and the plain title.
    WriteWholeFile(path, "not a jigsaw at all");
    EXPECT_FALSE(form->PlayJigsaw(path));
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(form->BoardDrawing(), nullptr);
    EXPECT_FALSE(Child<QWidget>("BoxBar")->isVisible());
    EXPECT_TRUE(Child<QWidget>("CtrlPanel")->isVisible());
    EXPECT_EQ(form->windowTitle(), "Tesserama");
}

} // namespace

// With rotation on before the game, the new game starts with turned pieces, and switching rotation
// off during the game asks to turn them all upright.
TEST_F(MainBoardTest, RotatingPiecesOffAsksToTurnEveryPieceUpright) {
    QAction* rotation = Child<QAction>("Rotation");
    rotation->trigger(); // on: a new game starts with turned pieces
    ASSERT_TRUE(form->Settings().Config.Rotation);
    Play();
    // Counts the pieces whose rotation is not 0.
    const auto turned = [this] {
        int n = 0;
        for (int i = 0; i < Board().Pieces().Count(); ++i)
            n += Board().Pieces().Piece(i).Rotation != 0;
        return n;
    };
    ASSERT_GT(turned(), 0);

    // Answering No keeps rotation on, the item checked and the pieces turned.
    answers = {TAnswer::No};
    rotation->trigger();
    EXPECT_EQ(questions.back().first, "Press 'Yes' to turn all pieces the right way up.");
    EXPECT_TRUE(form->Settings().Config.Rotation);
    EXPECT_TRUE(rotation->isChecked());
    EXPECT_GT(turned(), 0);

    // With the answer queue empty the question gets Yes: rotation goes off and every piece stands
    // upright.
    rotation->trigger(); // Yes
    EXPECT_FALSE(form->Settings().Config.Rotation);
    EXPECT_FALSE(rotation->isChecked());
    EXPECT_EQ(turned(), 0);
}

// Every popup menu of the window opens for real, so that what runs before it
// shows runs too; the tray button's menu says which way its toggle goes.
TEST_F(MainBoardTest, EveryPopupMenuOpensAndTheTrayButtonMenuNamesItsToggle) {
    // Two trays are made and tray 2 is closed, so the two tray buttons' menus must differ.
    form->Settings().BoxCreate = 2;
    Play();
    TTrayBar& bar = form->TrayBar();
    bar.Button(2)->click(); // tray 2 closed
    ASSERT_FALSE(Board().Trays().FindTray(2)->Open);
    std::vector<QString> toggles;
    // This runner opens each menu for real. Because exec blocks in its own loop, a zero-delay
    // timer posted to the menu reads the TrayHide1 text and closes the menu from inside that loop.
    form->Menus().SetMenuRunner([&toggles](QMenu* menu, const QPoint& global) {
        QTimer::singleShot(0, menu, [&toggles, menu] {
            if (QAction* toggle = FindItem(menu, "TrayHide1"))
                toggles.push_back(toggle->text());
            menu->close();
        });
        menu->exec(global);
    });
    for (const int32_t number : {1, 2}) {
        TMyButton* button = bar.Button(number);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &click);
    }
    // Tray 1 is open and tray 2 closed, so the toggle reads Hide and then Show.
    EXPECT_EQ(toggles, (std::vector<QString>{"&Hide Tray", "&Show Tray"}));

    // Every menu the window owns, at least five of them, then pops up and must be visible after
    // one pass of the event loop.
    const QList<QMenu*> menus = form->findChildren<QMenu*>();
    EXPECT_GE(menus.size(), 5);
    for (QMenu* menu : menus) {
        menu->popup(QPoint(20, 20));
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
        menu->hide();
    }
}

namespace {

// What is open when the session ends.
enum class TMoment { Drag, Dialog, MessageBox };

// Gives each moment the name used in test names and printed values; any value outside the enum
// gives ?.
const char* MomentName(TMoment moment) {
    switch (moment) {
    case TMoment::Drag:
        return "Drag";
    case TMoment::Dialog:
        return "Dialog";
    case TMoment::MessageBox:
        return "MessageBox";
    }
    return "?";
}
// GoogleTest uses this overload to print the parameter in its messages.
void PrintTo(TMoment moment, std::ostream* os) {
    *os << MomentName(moment);
}

// Runs the main fixture once for each moment, which GetParam() returns.
class MainBoardEndTest : public MainBoardTest, public ::testing::WithParamInterface<TMoment> {};

} // namespace

// SIGTERM reaches the window through the signal watcher and the running event
// loop: the loop ends within seconds, the game is stored and "Config.ini"
// written, whatever was open; pieces being dragged go back where they lay.
TEST_P(MainBoardEndTest, SigtermEndsTheGameWithItsStateStored) {
    // The piece is first dropped at (4,4), and the configuration file is removed so that finding
    // it afterwards proves it was written.
    const std::string path = Play();
    QPoint at;
    TFormPiece* piece = LoosePiece(at);
    ASSERT_NE(piece, nullptr);
    const QPoint held = at + QPoint(4 - piece->Left, 4 - piece->Top);
    Drag(at, held);
    ASSERT_EQ(piece->Left, 4);
    const std::string config = PathOf(temp, "data/Tesserama/Config.ini");
    std::filesystem::remove(config);

    // The watcher's Terminate signal is connected to CloseGame, so the raised signal has to reach
    // the window through the event loop.
    TSignalWatcher watcher;
    QObject::connect(&watcher, &TSignalWatcher::Terminate, form.get(), &TMainForm::CloseGame);
    watcher.Watch();
    // If nothing ends the loop within 5 s, the watchdog ends it with 1 and records the timeout.
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    // This runs once the loop has started. Drag picks the piece up again and moves it 30 pixels
    // before raising SIGTERM. The other two moments queue the raise and then open the Timelimit
    // dialog or a message box, so the signal arrives while that is open.
    QTimer::singleShot(0, form.get(), [&] {
        switch (GetParam()) {
        case TMoment::Drag:
            Mouse(QEvent::MouseButtonPress, held, Qt::LeftButton, Qt::LeftButton);
            Mouse(QEvent::MouseMove, held + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(Board().Pointer().Action(), TAction::DragPiece);
            ::raise(SIGTERM);
            break;
        case TMoment::Dialog:
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            Child<QAction>("Timelimit")->trigger();
            break;
        case TMoment::MessageBox:
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            QMessageBox::information(form.get(), "Tesserama", "Waiting for a click");
            break;
        }
    });
    // exec must return 0, meaning the close ended the loop rather than the watchdog. The piece
    // that was being dragged must be back at (4,4), with the pointer idle.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::exists(SavedGamePath(path)));
    EXPECT_TRUE(std::filesystem::exists(config));
    EXPECT_EQ(Board().Pointer().Action(), TAction::Idle);
    EXPECT_EQ(piece->Left, 4);
    EXPECT_EQ(piece->Top, 4);
}

// Runs the test for each moment, each case named Drag, Dialog or MessageBox by MomentName.
INSTANTIATE_TEST_SUITE_P(AnyMoment, MainBoardEndTest,
                         ::testing::Values(TMoment::Drag, TMoment::Dialog, TMoment::MessageBox),
                         [](const ::testing::TestParamInfo<TMoment>& info) {
                             return std::string(MomentName(info.param));
                         });
