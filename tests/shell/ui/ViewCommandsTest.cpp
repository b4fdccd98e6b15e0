// The View menu in the real main window: the bars, the picture window, the
// loupe window and the lens, the ghost and its brightness, the zoom view,
// mystery mode's questions, and what of it all outlives the window.
#include "game/shell/ui/ViewCommands.h"

#include "game/base/Random.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/shell/ui/LensPanel.h"
#include "game/shell/ui/LoupeForm.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/OptionsDlg.h"
#include "game/shell/ui/OverlayForm.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/PictureBox.h"
#include "game/shell/ui/ZoomForm.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The exact question each picture item asks in mystery mode; the mystery test compares the whole
// recorded list against this one text.
constexpr const char* LeaveMysteryQuestion =
    "You are in Mystery Mode and the picture is hidden!\n\nPress Yes to exit Mystery Mode and "
    "reveal the jigsaw.";

// Runs a real main window whose data folder lies in a temporary directory, so the configuration
// written on close is read back by the next window. Questions never reach the screen: a
// replacement ask box records their texts and answers them from a queue.
class ViewCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The configuration ends up under data/Tesserama/Config.ini in this folder, which is where
        // the off-screen test writes its own file.
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        Open();
    }
    void TearDown() override {
        if (form)
            form->close();
    }

    void Open() {
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        log.Listen();
        // Each question is recorded, then answered from the front of the queue.
        form->Host().SetAskBox([this](const QString& text, TAskButtons) {
            questions.push_back(text.toStdString());
            // An empty queue answers Yes, so tests that queue nothing still get past any question.
            const TAnswer answer = answers.empty() ? TAnswer::Yes : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        });
        form->FirstRunInstall = false;
        form->show();
        // Lets showing finish before children are looked up and settings are changed.
        QApplication::processEvents();
        form->Settings().BoxCreate = 0;
        // The board's paint box; mouse positions and the lens's place are measured in its
        // coordinates.
        view = form->findChild<TPaintBox*>("PaintBox1");
    }

    // Closing writes the configuration; the new window reads it.
    void Reopen() {
        form->close();
        form.reset();
        Open();
    }

    std::string MakeJigsaw(bool senderMystery = false) {
        const std::string path = PathOf(temp, "play.jsm");
        EXPECT_OK(Samples::MakeJigsaw(path, Samples::Cut(12, 4242, "Harbour")));
        // Marking the header as the sender's mystery makes a jigsaw whose pictures stay hidden
        // whatever the player chooses.
        if (senderMystery) {
            TJigsawHeader header;
            EXPECT_OK(ReadJigsawHeader(path, header));
            header.MysteryMark = TJigsawHeader::MysteryValue;
            EXPECT_OK(UpdateJigsawHeader(path, header));
        }
        return path;
    }

    std::string Play(bool senderMystery = false) {
        const std::string path = MakeJigsaw(senderMystery);
        // Seeded before each play so every run starts the game from the same random state.
        Rng::SetSeed(99);
        EXPECT_TRUE(form->PlayJigsaw(path));
        QApplication::processEvents();
        return path;
    }

    // Dereferences the window's jigsaw, so it is only valid after Play.
    TJigsaw& Board() { return *form->Jigsaw(); }
    // findChild matches object names; Loupe, Overlay and Lens dereference the result, so those
    // children have to exist.
    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }
    QAction* Item(const char* name) { return Child<QAction>(name); }
    TLoupeForm& Loupe() { return *Child<TLoupeForm>("LoupeForm"); }
    TOverlayForm& Overlay() { return *Child<TOverlayForm>("OverlayForm"); }
    TLensPanel& Lens() { return *Child<TLensPanel>("LensPanel"); }

    // Runs act on the zoom view once it is up; a view still up a second
    // later is closed and counted as a failure.
    void WhenZoomed(std::function<void(TZoomForm&)> act) {
        // Cleared on each call, so a later check proves that this zoom view came up, not an
        // earlier one.
        zoomShown = false;
        WhenModal<TZoomForm>([this, act](TZoomForm& zoom) {
            zoomShown = true;
            act(zoom);
            // The timer is parented to the view, so it goes with the view if act closes it in
            // time; otherwise it fails the test and rejects the view, which ends the modal loop
            // and lets the test continue.
            QTimer::singleShot(1000, &zoom, [&zoom] {
                ADD_FAILURE() << "the zoom view stayed up";
                zoom.reject();
            });
        });
    }

    QTemporaryDir temp;
    TEnvGuard env;
    TMessageLog log;
    std::unique_ptr<TMainForm> form;
    TPaintBox* view = nullptr;
    std::vector<std::string> questions;
    std::deque<TAnswer> answers;
    bool zoomShown = false;
};

TEST_F(ViewCommandsTest, TheMenuHasItsItemsAndTheToolbarItsButtons) {
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checkable;
    } items[] = {{"Toolbar", "&Tool bar", {}, true},
                 {"Statusbar", "&Status bar", {}, true},
                 {"Traybar", "T&ray bar", {}, true},
                 {"Picture", "&Picture", Qt::Key_F3, true},
                 {"Loupe", "&Loupe", Qt::Key_F4, true},
                 {"Ghostpicture", "&Ghost picture", Qt::Key_F5, true},
                 {"Zoompicture", "&Zoom picture", Qt::Key_F2, false}};
    // Bars have no shortcut, and zooming is a one-off action, so it is the only item that isn't
    // checkable.
    for (const auto& c : items) {
        SCOPED_TRACE(c.name);
        QAction* item = Item(c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.caption);
        EXPECT_EQ(item->shortcut(), c.shortcut);
        EXPECT_EQ(item->isCheckable(), c.checkable);
    }
    // Zooming needs a jigsaw.
    EXPECT_FALSE(Item("Zoompicture")->isEnabled());
    // Playing enables zooming and the four view buttons of the toolbar.
    Play();
    EXPECT_TRUE(Item("Zoompicture")->isEnabled());
    for (const char* name : {"SpeedPicture", "SpeedLoupe", "SpeedGhost", "SpeedZoom"})
        EXPECT_TRUE(Child<QAbstractButton>(name)->isEnabled()) << name;
    // The toolbar button acts through the same item, so the item's tick and the picture window
    // follow it.
    Child<QAbstractButton>("SpeedPicture")->click();
    EXPECT_TRUE(Item("Picture")->isChecked());
    EXPECT_TRUE(Overlay().isVisible());
}

TEST_F(ViewCommandsTest, BarTogglesChangeTheBarsAndSurviveARestart) {
    const struct {
        const char* item;
        const char* bar;
    } toggles[] = {{"Toolbar", "SpeedBar"}, {"Statusbar", "StatusLine"}, {"Traybar", "BoxBar"}};
    // Each bar is switched off through its menu item; the tick, the widget and the configuration
    // flag must all agree.
    const std::string path = Play();
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.item);
        ASSERT_TRUE(Item(t.item)->isChecked());
        Item(t.item)->trigger();
        EXPECT_FALSE(Item(t.item)->isChecked());
        EXPECT_FALSE(Child<QWidget>(t.bar)->isVisible());
    }
    EXPECT_FALSE(form->ConfigValues().Toolbar || form->ConfigValues().Statusbar ||
                 form->ConfigValues().Traybar);
    // The board takes the room the bars left.
    QApplication::processEvents();
    // With the toolbar gone, the board starts at the very top of the window.
    EXPECT_EQ(view->geometry().top(), 0);

    Reopen();
    // Bar visibility is checked while playing, after the reopened window has read the stored
    // flags.
    ASSERT_TRUE(form->PlayJigsaw(path));
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.item);
        EXPECT_FALSE(Item(t.item)->isChecked());
        EXPECT_FALSE(Child<QWidget>(t.bar)->isVisible());
        Item(t.item)->trigger();
        EXPECT_TRUE(Child<QWidget>(t.bar)->isVisible());
    }
}

TEST_F(ViewCommandsTest, TheLoupeRunsItsClockOnlyWhileShownAndMagnifiesAtTheMouse) {
    // Chooses the loupe window over the lens; with MagLens on, the Loupe item shows the lens
    // instead.
    form->ConfigValues().MagLens = false;
    Play();
    TLoupeForm& loupe = Loupe();
    // The smallest loupe size, which a stored size that is too small is raised to.
    EXPECT_EQ(loupe.minimumSize(), QSize(177, 158));
    EXPECT_FALSE(loupe.Timer1->isActive());
    Item("Loupe")->trigger();
    ASSERT_TRUE(loupe.isVisible());
    EXPECT_FALSE(Lens().isVisible());
    // The loupe refreshes on a 25 ms clock that runs only while it is shown, restarting on every
    // show.
    EXPECT_TRUE(loupe.Timer1->isActive());
    EXPECT_EQ(loupe.Timer1->interval(), 25);
    loupe.hide();
    EXPECT_FALSE(loupe.Timer1->isActive());
    loupe.show();
    EXPECT_TRUE(loupe.Timer1->isActive());
    EXPECT_EQ(loupe.Timer1->interval(), 25);

    // Twice the size at the default ratio: the board point under the mouse
    // lies in the middle of the loupe, its neighbour two pixels further.
    loupe.resize(200, 200);
    QApplication::processEvents();
    ASSERT_EQ(loupe.Image1->size(), QSize(200, 200));
    const QPoint at(view->width() / 2, view->height() / 2);
    // The loupe samples under the real cursor, so the cursor is moved, and the clock's handler is
    // called directly rather than waited for.
    QCursor::setPos(view->mapToGlobal(at));
    loupe.Timer1Timer();
    const QImage shown = loupe.Image1->Picture();
    ASSERT_EQ(shown.size(), QSize(200, 200));
    const TMyBitmap& board = Board().Trays().Drawing().BoardImage();
    for (int dx : {0, 1, 7})
        EXPECT_EQ(shown.pixel(100 + 2 * dx, 100), board.Pixel(at.x() + dx, at.y()) | 0xFF000000u)
            << dx;

    // Back on the opening screen it goes, and the player's closing unticks it.
    form->BackBtnClick();
    EXPECT_FALSE(loupe.isVisible());
    EXPECT_FALSE(loupe.Timer1->isActive());
    EXPECT_TRUE(Item("Loupe")->isChecked());
    Play();
    ASSERT_TRUE(loupe.isVisible());
    loupe.close();
    EXPECT_FALSE(Item("Loupe")->isChecked());
    EXPECT_FALSE(form->ConfigValues().Loupe);
}

TEST_F(ViewCommandsTest, TheFloatingWindowsKeepTheirPlacesAndTheirItems) {
    form->ConfigValues().MagLens = false;
    const std::string path = Play();
    Item("Picture")->trigger();
    Item("Loupe")->trigger();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Placed relative to the primary screen's origin, so the test also holds when that screen
    // doesn't start at (0, 0).
    Loupe().move(screen.left() + 300, screen.top() + 120);
    Loupe().resize(260, 190);
    Overlay().move(screen.left() + 40, screen.top() + 350);
    Overlay().resize(200, 150);
    QApplication::processEvents();
    const QRect loupe(Loupe().pos(), Loupe().size());
    const QRect overlay(Overlay().pos(), Overlay().size());

    Reopen();
    EXPECT_TRUE(Item("Picture")->isChecked());
    EXPECT_TRUE(Item("Loupe")->isChecked());
    EXPECT_FALSE(Overlay().isVisible()); // only while playing
    ASSERT_TRUE(form->PlayJigsaw(path));
    ASSERT_TRUE(Overlay().isVisible());
    ASSERT_TRUE(Loupe().isVisible());
    // Both windows come back at the same position and size once the reopened window plays.
    EXPECT_EQ(QRect(Loupe().pos(), Loupe().size()), loupe);
    EXPECT_EQ(QRect(Overlay().pos(), Overlay().size()), overlay);
    // The picture window shows the picture, scaled into it.
    const QImage picture = Overlay().PaintBox1->Picture();
    EXPECT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), Overlay().width());
    EXPECT_LE(picture.height(), Overlay().height());
}

TEST_F(ViewCommandsTest, FloatingWindowsStoredFarOffScreenComeBack) {
    form->close();
    form.reset();
    // Coordinates far off every screen and a size below the minimum, written before the window
    // reads its configuration.
    WriteWholeFile(PathOf(temp, "data/Tesserama/Config.ini"),
                   "[Options]\nLoupeX=-90000\nLoupeY=90000\nOverlayX=70000\nOverlayY=-5\n"
                   "Loupe width=10\nLoupe height=10\n");
    Open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (QWidget* window : {static_cast<QWidget*>(&Loupe()), static_cast<QWidget*>(&Overlay())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Only overlap with the screen is required, not an exact position.
        EXPECT_TRUE(screen.intersects(window->frameGeometry()));
    }
    // The stored 10×10 is raised to the loupe's minimum size.
    EXPECT_EQ(Loupe().size(), QSize(177, 158));
}

// Looking through the picture or the loupe window is still playing: the
// clock goes on.
TEST_F(ViewCommandsTest, TheGameGoesOnWhileAViewWindowIsTheActiveOne) {
    form->ConfigValues().MagLens = false;
    Play();
    Item("Picture")->trigger();
    Item("Loupe")->trigger();
    QWidget other;
    other.show();
    QApplication::processEvents();
    for (QWidget* window :
         {static_cast<QWidget*>(&Overlay()), static_cast<QWidget*>(&Loupe()), &other}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Each window in turn becomes the active one; only an unrelated window counts as leaving
        // the game.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window);
        EXPECT_EQ(form->Host().WindowActive(), window != &other);
    }
}

TEST_F(ViewCommandsTest, TheZoomViewCoversTheScreenAndClosesOnAnyKeyOrClick) {
    Play();
    const struct {
        const char* name;
        // Each case closes the view a different way: the key event goes to the view itself, the
        // click to its picture.
        std::function<void(TZoomForm&)> close;
    } closings[] = {
        {"a key",
         [](TZoomForm& zoom) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&zoom, &key);
         }},
        {"a click on the picture",
         [](TZoomForm& zoom) {
             const QPointF at(zoom.PaintBox1->width() / 2, zoom.PaintBox1->height() / 2);
             QMouseEvent click(QEvent::MouseButtonPress, at, zoom.PaintBox1->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(zoom.PaintBox1, &click);
         }},
    };
    // The screen the main window is on, which the zoom view is expected to fill.
    const QRect screen = form->screen()->geometry();
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        QRect covered;
        QSize picture;
        // Registered before triggering, because the trigger only returns once the modal view has
        // closed.
        WhenZoomed([&](TZoomForm& zoom) {
            covered = zoom.geometry();
            picture = zoom.PaintBox1->Picture().size();
            c.close(zoom);
        });
        Item("Zoompicture")->trigger();
        EXPECT_TRUE(zoomShown);
        // The view's geometry is read while it is up and has to cover the whole screen.
        EXPECT_EQ(covered, screen);
        // The 4:3 picture as large as the screen allows.
        EXPECT_TRUE(picture.width() == screen.width() || picture.height() == screen.height())
            << picture.width() << " x " << picture.height();
    }
}

TEST_F(ViewCommandsTest, TheFinishedPictureIsZoomedStretchedOrAtItsOwnSize) {
    Play();
    const struct {
        bool stretch;
        QSize picture;
    } cases[] = {{false, QSize(240, 180)}, {true, QSize()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stretch);
        QSize shown;
        WhenZoomed([&](TZoomForm& zoom) {
            shown = zoom.PaintBox1->Picture().size();
            zoom.accept();
        });
        // What the board asks for when the last piece joins with "ZoomDone" on.
        form->Host().ShowZoomedPicture(c.stretch);
        ASSERT_TRUE(zoomShown);
        if (c.stretch)
            EXPECT_GT(shown.width(), 240);
        else
            EXPECT_EQ(shown, c.picture);
    }
}

TEST_F(ViewCommandsTest, ZoomingAJigsawWhoseFileIsGoneSaysWhyAndShowsNothing) {
    const std::string path = Play();
    // The jigsaw's file is deleted while the game stays open, so zooming has nothing to read.
    std::filesystem::remove(path);
    // Cleared so the only message counted is the zoom's own.
    log.Clear();
    // A view that came up all the same is closed, and counted.
    QTimer::singleShot(0, [] {
        if (auto* zoom = dynamic_cast<TZoomForm*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the zoom view came up";
            zoom->reject();
        }
    });
    Item("Zoompicture")->trigger();
    // Exactly one message, and it is an error.
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0].first, TMsgKind::Error);
    EXPECT_TRUE(log.Texts[0].starts_with("Jigsaw Harbour could not be zoomed. ")) << log.Texts[0];
    // A reason must follow the fixed opening.
    EXPECT_GT(log.Texts[0].size(), std::string("Jigsaw Harbour could not be zoomed. ").size());
}

TEST_F(ViewCommandsTest, InMysteryModeThePictureItemsAskAndNoChangesNothing) {
    Play();
    form->SetMysteryMode(true);
    const char* items[] = {"Picture", "Ghostpicture", "Zoompicture"};
    for (const char* name : items) {
        SCOPED_TRACE(name);
        questions.clear();
        // Each item gets its own No, and exactly one question is recorded for it.
        answers = {TAnswer::No};
        Item(name)->trigger();
        EXPECT_EQ(questions, std::vector<std::string>{LeaveMysteryQuestion});
        // Answering No leaves the item unticked and mystery mode on, and the picture window stays
        // hidden.
        EXPECT_FALSE(Item(name)->isChecked());
        EXPECT_TRUE(form->Settings().MysteryMode);
        EXPECT_TRUE(Item("Mystery")->isChecked());
    }
    EXPECT_FALSE(Overlay().isVisible());

    // Yes leaves mystery mode and shows the picture.
    answers = {TAnswer::Yes};
    // The single Yes leaves mystery mode and turns on both the picture window and the ghost.
    Item("Picture")->trigger();
    EXPECT_FALSE(form->Settings().MysteryMode);
    EXPECT_FALSE(Item("Mystery")->isChecked());
    EXPECT_TRUE(Item("Picture")->isChecked());
    EXPECT_TRUE(Overlay().isVisible());
    EXPECT_TRUE(Item("Ghostpicture")->isChecked());
}

TEST_F(ViewCommandsTest, EnteringMysteryModeClosesThePictureAndUnticksThePictures) {
    Play();
    Item("Picture")->trigger();
    ASSERT_TRUE(Overlay().isVisible());
    ASSERT_TRUE(Item("Ghostpicture")->isChecked());
    // Should entering mystery mode ask, the answer is Yes; the empty queue would answer the same.
    answers = {TAnswer::Yes};
    Item("Mystery")->trigger();
    EXPECT_FALSE(Overlay().isVisible());
    EXPECT_FALSE(Item("Picture")->isChecked());
    EXPECT_FALSE(form->ConfigValues().Picture);
    EXPECT_FALSE(Item("Ghostpicture")->isChecked());
}

TEST_F(ViewCommandsTest, AJigsawItsSenderHidKeepsItsPicturesHidden) {
    // The player's stored wish to see the picture is overruled by the sender's mark.
    form->ConfigValues().Picture = true;
    Play(true);
    EXPECT_FALSE(Overlay().isVisible());
    EXPECT_FALSE(Item("Picture")->isChecked());
    EXPECT_FALSE(Item("Ghostpicture")->isChecked());
    log.Clear();
    Item("Picture")->trigger();
    // No question is asked: the player can't leave the sender's mystery, and only this message is
    // shown.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(log.Texts,
              std::vector<std::string>{"This jigsaw was set to Mystery Mode by the person "
                                       "who sent it to you and the preview pictures "
                                       "have been deliberately hidden!"});
    EXPECT_FALSE(Overlay().isVisible());
    // Brightness buttons are ignored too.
    const int ghost = form->Settings().GhostValue;
    // The brighten button changes neither the stored brightness nor the hidden ghost.
    Child<QAbstractButton>("SpeedGhostOn")->click();
    EXPECT_EQ(form->Settings().GhostValue, ghost);
    EXPECT_FALSE(Board().Trays().Mural().GhostPicture);
}

TEST_F(ViewCommandsTest, GhostBrightnessStopsAtItsEndsAndBringsAHiddenGhostBack) {
    form->Settings().GhostValue = 2;
    Play();
    auto* brighten = Child<QAbstractButton>("SpeedGhostOn");
    auto* fade = Child<QAbstractButton>("SpeedGhostOff");
    const TMural& mural = Board().Trays().Mural();
    ASSERT_TRUE(fade->isEnabled());
    // Fading from 2 reaches 1, the bottom: fading is disabled there and a further click changes
    // nothing.
    fade->click();
    EXPECT_EQ(form->Settings().GhostValue, 1);
    EXPECT_EQ(mural.GhostValue, 1);
    EXPECT_FALSE(fade->isEnabled());
    fade->click();
    EXPECT_EQ(form->Settings().GhostValue, 1);

    // Set to 9 directly, so one click reaches the top value of 10, where brightening is disabled.
    form->Settings().GhostValue = 9;
    brighten->click();
    EXPECT_EQ(mural.GhostValue, 10);
    EXPECT_FALSE(brighten->isEnabled());
    EXPECT_TRUE(fade->isEnabled());

    // With the ghost hidden either button shows it again, as bright as it was.
    Item("Ghostpicture")->trigger();
    ASSERT_FALSE(mural.GhostPicture);
    EXPECT_TRUE(brighten->isEnabled());
    // The click only brings the ghost back; the brightness stays at 10.
    brighten->click();
    EXPECT_TRUE(mural.GhostPicture);
    EXPECT_TRUE(Item("Ghostpicture")->isChecked());
    EXPECT_EQ(form->Settings().GhostValue, 10);

    // Stored as "Ghost value".
    Reopen();
    EXPECT_EQ(form->Settings().GhostValue, 10);
}

TEST_F(ViewCommandsTest, TheLensFollowsThePointerAndShowsTheBoardChangingUnderIt) {
    // The lens is the default, so the Loupe item shows the lens and not the loupe window.
    ASSERT_TRUE(form->ConfigValues().MagLens);
    Play();
    TLensPanel& lens = Lens();
    Item("Loupe")->trigger();
    ASSERT_TRUE(lens.isVisible());
    EXPECT_FALSE(Loupe().isVisible());
    EXPECT_EQ(lens.pos(), QPoint(50, 50)); // its stored place
    // The lens lets mouse events through to the board underneath.
    EXPECT_TRUE(lens.testAttribute(Qt::WA_TransparentForMouseEvents));

    const QPoint at(view->width() / 2, view->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // The lens is centred on the pointer.
    EXPECT_EQ(lens.pos(), at - QPoint(lens.width() / 2, lens.height() / 2));
    // Grabbing paints the lens, so its glass is filled before it is read.
    lens.grab();
    TMyBitmap& board = Board().Trays().Drawing().BoardImage();
    const QPoint middle(lens.width() / 2, lens.height() / 2);
    EXPECT_EQ(lens.Glass().pixel(middle), board.Pixel(at.x(), at.y()) | 0xFF000000u);

    // The board repaints under the lens: the lens shows it, magnified in
    // the glass and as it is in a corner around the glass.
    const TRect changed = Rect(at.x() - 3, at.y() - 3, at.x() + 3, at.y() + 3);
    const QPoint corner = lens.geometry().topLeft();
    const TRect cornerArea = Rect(corner.x(), corner.y(), corner.x() + 4, corner.y() + 4);
    for (const TRect& r : {changed, cornerArea})
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                board.SetPixel(x, y, 0xFF123456u);
    // Writing pixels alone repaints nothing; the board has to be told which areas changed before
    // the lens can show them.
    form->Host().InvalidateBoard(changed);
    form->Host().InvalidateBoard(cornerArea);
    QApplication::processEvents();
    EXPECT_EQ(lens.Glass().pixel(middle), 0xFF123456u);
    const QImage screen = form->grab().toImage();
    // The main window's own picture at the lens's (1, 1) shows the unmagnified board there.
    EXPECT_EQ(screen.pixel(lens.mapTo(form.get(), QPoint(1, 1))), 0xFF123456u);

    // Near an edge it stays inside the view.
    const QPoint edge(3, 4);
    QMouseEvent toCorner(QEvent::MouseMove, QPointF(edge), QPointF(view->mapToGlobal(edge)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &toCorner);
    // Centring on (3, 4) would put the lens's corner at negative coordinates, so it is clamped to
    // (0, 0).
    EXPECT_EQ(lens.pos(), QPoint(0, 0));

    // Choosing the loupe window in the preferences swaps them at once.
    WhenModal<TOptionsDlg>([](TOptionsDlg& options) {
        options.MagWindow->setChecked(true);
        options.OKBtn->click();
    });
    // The option takes effect as soon as the dialog is accepted, without a replay.
    Item("AdvOptions")->trigger();
    EXPECT_FALSE(lens.isVisible());
    EXPECT_TRUE(Loupe().isVisible());

    // Its place is kept for the next time.
    Reopen();
    // The last clamped position, (0, 0), is stored and read back instead of the earlier (50, 50).
    EXPECT_EQ(form->ConfigValues().LensX, 0);
    EXPECT_EQ(form->ConfigValues().LensY, 0);
}

} // namespace
