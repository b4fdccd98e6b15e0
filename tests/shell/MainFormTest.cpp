/*
 * Tests the game's main window through its public members and the child objects it names: the
 * layout, window bounds read from and written to Config.ini, files from the command line or handed
 * over later, the status line, history items, bar docking, reaction to installs, messages about
 * damaged jigsaws, help, exception handling, the splash and questions. The fixture points
 * XDG_DATA_HOME into a temporary directory so every test's configuration and jigsaw folders live
 * there. It also swaps the URL opener and the error box for recorders. Each test builds a form
 * with Make, usually turns off FirstRunInstall before show, and closes the form, which writes the
 * configuration that later checks read back.
 */
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/WindowLayout.h"

#include "game/board/Jigsaw.h"
#include "game/install/InstallMarker.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/platform/IniFile.h"
#include "game/platform/Messages.h"
#include "game/platform/Progress.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/SplashForm.h"
#include "game/shell/ui/TrayBar.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/install/PackFixture.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Fixture shared by every test: a fresh temporary data home, a record of opened URLs, captured
// messages and captured error boxes, with answerAbort choosing how the error box replies.
class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Redirecting the data home makes ConfigPath (data/Tesserama/Config.ini) and the jigsaw
        // folders resolve inside temp, so no test sees another's files.
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        // URLs the form asks the desktop to open are only recorded, and true reports success;
        // HelpOpensThePageOfItsContext reads them from opened.
        Desktop::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // An empty opener is put back so nothing outside this fixture calls a lambda that captured a
    // destroyed fixture.
    void TearDown() override { Desktop::SetUrlOpener({}); }

    // The default argument list holds only the program name, so no file is played at start.
    std::unique_ptr<TMainForm> Make(const QStringList& arguments = {"jigsawgame"}) {
        auto form = std::make_unique<TMainForm>(arguments);
        // Never a modal box in a test.
        Log.Listen();
        // The error box becomes a recorder whose reply is answerAbort: false answers OK and true
        // answers Abort, as AnExceptionInAnEventAsksOkOrAbort relies on.
        form->ErrorHandler().SetErrorBox([this](const QString& text) {
            errorBoxes.push_back(text);
            return answerAbort;
        });
        return form;
    }

    std::string ConfigPath() const { return PathOf(temp, "data/Tesserama/Config.ini"); }
    // The folder is created first because a fresh temporary directory has no data/Tesserama yet.
    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
        WriteWholeFile(ConfigPath(), text);
    }
    // The primary screen is the reference for centring, the 90% first-run size and bringing stray
    // bounds back.
    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

    QTemporaryDir temp;
    TEnvGuard env;
    std::vector<QUrl> opened;
    TMessageLog Log;
    std::vector<QString> errorBoxes;
    bool answerAbort = false;
};

// Throws from event() only for QEvent::User and passes every other event to QObject::event, so a
// test can send an exception up through Qt's event delivery.
class TThrower : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("The disk is on fire");
        return QObject::event(event);
    }
};

} // namespace

TEST_F(MainFormTest, HasTheComponentsOfTheLayout) {
    auto form = Make();
    // Turned off before show so the pack install that otherwise starts on the first clock tick
    // does not run during the test.
    form->FirstRunInstall = false;
    form->show();
    EXPECT_EQ(form->windowTitle(), "Tesserama");
    EXPECT_EQ(form->minimumSize(), QSize(500, 350));
    // A width or height of -1 skips that check, because the size follows the window.
    const struct {
        const char* name;
        int width, height; // -1: follows the window
        bool visible;
    } components[] = {
        {"SpeedBar", -1, 41, false},
        {"PaintBox1", -1, -1, true},
        {"BoxBar", -1, 30, false},
        {"StatusLine", -1, 30, true},
        // The play panels show only while a jigsaw is played.
        {"ProgBar", 140, -1, false},
        {"SolvedStatus", 140, -1, false},
        {"TimerStatus", 102, -1, false},
        {"AlarmPanel", 24, 22, false},
        {"TimPaintBox", 24, 22, false},
        {"CtrlPanel", 346, 165, true}, // collapsed: "JigPanel description visible" is off
        {"LensPanel", 208, 208, false},
        {"AlarmImg", 24, 24, false},
        {"AlarmRingImg", 24, 24, false},
        {"BoxEmptyImg", 16, 16, false},
        {"BoxFullImg", 16, 16, false},
    };
    // ASSERT stops the test when a name is missing, since the lines below use the widget.
    for (const auto& c : components) {
        const QWidget* widget = form->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        if (c.width >= 0) {
            EXPECT_EQ(widget->width(), c.width) << c.name;
        }
        if (c.height >= 0) {
            EXPECT_EQ(widget->height(), c.height) << c.name;
        }
        EXPECT_EQ(widget->isVisible(), c.visible) << c.name;
    }
    const QWidget* paintBox = form->findChild<QWidget*>("PaintBox1");
    EXPECT_TRUE(paintBox->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(form->testAttribute(Qt::WA_OpaquePaintEvent));
    // On the opening screen the drawing surface takes all but the status line.
    EXPECT_EQ(paintBox->geometry(),
              QRect(0, 0, form->centralWidget()->width(), form->centralWidget()->height() - 30));
    // The control panel is a child of the drawing surface, so it lies over the board and not
    // beside it.
    EXPECT_EQ(form->findChild<QWidget*>("CtrlPanel")->parentWidget(), paintBox);
    EXPECT_EQ(form->findChild<QWidget*>("SolvedStatus")->toolTip(),
              "Number of pieces solved out of total");
    EXPECT_EQ(form->findChild<QWidget*>("TimerStatus")->statusTip(),
              "Time in hours and minutes since jigsaw started");
    // FindDirectChildrenOnly requires the timer to belong to the form itself; its 1000 ms interval
    // is the one-second clock that the install and first-run tests wait on.
    const QTimer* timer = form->findChild<QTimer*>("Timer1", Qt::FindDirectChildrenOnly);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    form->close();
}

// Ready follows the window: false after construction, true once shown, false again after close.
TEST_F(MainFormTest, FirstRunOpensCentredAndMaximisedAndCloseWritesConfig) {
    auto form = Make();
    EXPECT_FALSE(form->Ready());
    form->FirstRunInstall = false;
    form->show();
    EXPECT_TRUE(form->Ready());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    const QRect normal = form->normalGeometry();
    // With no configuration the normal size is 90% of the screen each way, e.g. 1920x1080 gives
    // 1728x972, centred on it.
    EXPECT_EQ(normal.size(), QSize(Screen().width() * 90 / 100, Screen().height() * 90 / 100));
    EXPECT_EQ(normal.center(), Screen().center());
    // Showing writes nothing; only closing writes the configuration.
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));

    form->close();
    EXPECT_FALSE(form->Ready());
    const TIniFile config(ConfigPath());
    // The normal bounds are saved, not the maximised ones, and WindowState 2 marks maximised, as
    // the next test's cases confirm.
    EXPECT_EQ(config.ReadInteger("Options", "WindowState", -1), 2);
    EXPECT_EQ(config.ReadInteger("Options", "Left", -1), normal.left());
    EXPECT_EQ(config.ReadInteger("Options", "Top", -1), normal.top());
    EXPECT_EQ(config.ReadInteger("Options", "Width", -1), normal.width());
    EXPECT_EQ(config.ReadInteger("Options", "Height", -1), normal.height());
}

// Stored state 0 and 1 both open neither maximised nor minimised and are written back as 0; only 2
// opens maximised and round-trips as 2.
TEST_F(MainFormTest, StoredBoundsAndStateAreRestoredAndMinimisedComesBackNormal) {
    const struct {
        int stored;
        bool maximised;
        int written;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 2}};
    for (const auto& c : cases) {
        // The History entry checks that writing Options leaves the other sections of the file in
        // place.
        WriteConfig("[History]\nFile1=/j/a.jsm\n[Options]\nLeft=100\nTop=80\nWidth=600\n"
                    "Height=400\nWindowState=" +
                    std::to_string(c.stored) + "\n");
        auto form = Make();
        form->FirstRunInstall = false;
        form->show();
        EXPECT_EQ(bool(form->windowState() & Qt::WindowMaximized), c.maximised) << c.stored;
        EXPECT_FALSE(form->windowState() & Qt::WindowMinimized) << c.stored;
        EXPECT_EQ(form->normalGeometry(), QRect(100, 80, 600, 400)) << c.stored;
        form->close();

        const TIniFile config(ConfigPath());
        EXPECT_EQ(config.ReadInteger("Options", "WindowState", -1), c.written);
        EXPECT_EQ(config.ReadInteger("Options", "Left", -1), 100);
        EXPECT_EQ(config.ReadInteger("Options", "Width", -1), 600);
        // What this window does not own stays.
        EXPECT_EQ(config.ReadString("History", "File1", ""), "/j/a.jsm");
    }
}

TEST_F(MainFormTest, StoredBoundsOffTheScreenOrTooLargeAreBroughtBack) {
    // Left=5000 and Top=-3000 lie off the screen; the window is expected flush with the screen's
    // right and top edges and keeps its stored 600x400.
    WriteConfig("[Options]\nLeft=5000\nTop=-3000\nWidth=600\nHeight=400\nWindowState=0\n");
    auto form = Make();
    form->FirstRunInstall = false;
    form->show();
    // Moved the shortest way: flush with the right and top edges.
    EXPECT_EQ(form->frameGeometry().right(), Screen().right());
    EXPECT_EQ(form->frameGeometry().top(), Screen().top());
    EXPECT_EQ(form->size(), QSize(600, 400));
    form->close();

    // Extreme values: INT_MAX width must end no wider than the screen, Height=-5 is raised to the
    // 350 minimum height, and the INT_MAX and INT_MIN position still lands the top-left corner on
    // the screen.
    WriteConfig("[Options]\nLeft=2147483647\nTop=-2147483648\nWidth=2147483647\nHeight=-5\n"
                "WindowState=0\n");
    auto huge = Make();
    huge->show();
    EXPECT_LE(huge->width(), Screen().width());
    EXPECT_EQ(huge->height(), 350);
    EXPECT_TRUE(Screen().contains(huge->frameGeometry().topLeft()));
    huge->close();
}

TEST_F(MainFormTest, AFailedConfigurationWriteDoesNotStopTheClose) {
    // A folder at the file's path makes writing the configuration fail; close must still return
    // true, hide the window and show no message.
    std::filesystem::create_directories(ConfigPath()); // a folder: cannot be replaced
    auto form = Make();
    form->FirstRunInstall = false;
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Log.Shown.empty());
}

TEST_F(MainFormTest, AFileOnTheCommandLineIsPlayedAndBadOnesAreTold) {
    const std::string jigsaw = PathOf(temp, "Sunset.jsm");
    ASSERT_OK(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 777, "Sunset")));
    const std::string missing = PathOf(temp, "Gone.jsm");
    const std::string picture = PathOf(temp, "photo.jpg");
    // Cases: a valid jigsaw plays; a missing file, here with an extra argument, tells one message
    // starting "File <path>"; a picture tells one starting "... is neither"; with -d before the
    // file nothing plays and nothing is told.
    const struct {
        QStringList arguments;
        bool plays;
        std::string message; // the start of the one message shown, if any
    } cases[] = {
        {{"jigsawgame", QString::fromStdString(jigsaw)}, true, ""},
        {{"jigsawgame", QString::fromStdString(missing), "b"}, false, "File " + missing},
        {{"jigsawgame", QString::fromStdString(picture)}, false, "File " + picture + " is neither"},
        {{"jigsawgame", "-d", QString::fromStdString(jigsaw)}, false, ""},
    };
    for (const auto& c : cases) {
        Log.Clear();
        auto form = Make(c.arguments);
        form->FirstRunInstall = false;
        form->show();
        const std::string shown = c.arguments.join(' ').toStdString();
        ASSERT_EQ(Log.Shown.size(), c.message.empty() ? 0u : 1u) << shown;
        if (!c.message.empty()) {
            // rfind with position 0 is a starts-with test: it returns 0 only if the text begins
            // with the expected message.
            EXPECT_EQ(Log.Shown[0].second.rfind(c.message, 0), 0u) << Log.Shown[0].second;
        }
        // Every case has a jigsaw object; only its mode tells whether a game is playing.
        ASSERT_TRUE(form->Jigsaw());
        EXPECT_EQ(form->Jigsaw()->Mode() == TJigsaw::ModePlaying, c.plays) << shown;
        if (c.plays) {
            EXPECT_EQ(form->Jigsaw()->JigsawPath(), jigsaw);
        }
        form->close();
    }
}

TEST_F(MainFormTest, AFileHandedOverWhilePlayingReplacesTheGame) {
    const std::string first = PathOf(temp, "First.jsm"), second = PathOf(temp, "Second.jsm");
    ASSERT_OK(Samples::MakeJigsaw(first, Samples::Cut(12, 777, "First")));
    ASSERT_OK(Samples::MakeJigsaw(second, Samples::Cut(12, 778, "Second")));
    auto form = Make({"jigsawgame", QString::fromStdString(first)});
    form->FirstRunInstall = false;
    form->show();
    ASSERT_EQ(form->Jigsaw()->JigsawPath(), first);

    // Handing a second file to a running game replaces the first without a message.
    form->OpenFile(second);
    EXPECT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(form->Jigsaw()->JigsawPath(), second);
    EXPECT_TRUE(Log.Shown.empty());
    form->close();
    // Both went into the history, the later one first.
    const std::string config = ReadWholeFile(ConfigPath());
    ASSERT_NE(config.find("First.jsm"), std::string::npos) << config;
    EXPECT_LT(config.find("Second.jsm"), config.find("First.jsm")) << config;
}

TEST_F(MainFormTest, StatusLineShowsTheLongHintAndProgress) {
    auto form = Make();
    form->FirstRunInstall = false;
    form->show();
    QWidget* solved = form->findChild<QWidget*>("SolvedStatus");
    // A status-tip event from a panel puts that panel's statusTip on the status line.
    QStatusTipEvent tip(solved->statusTip());
    QApplication::sendEvent(solved, &tip);
    EXPECT_EQ(form->Host().StatusText(), "Number of pieces solved out of total");
    // ShowHint shows only the text after '|', the long hint.
    form->Host().ShowHint("Back|Go back to the opening screen");
    EXPECT_EQ(form->Host().StatusText(), "Go back to the opening screen");

    const QProgressBar* bar = form->findChild<QProgressBar*>("ProgBar");
    // Ending first clears any progress left from before the test.
    EndProgress();
    // Progress(done, total, caption) shows the caption and the bar; 2 of 4 sets the bar to 50, and
    // reaching 4 of 4 hides it.
    Progress(0, 4, "Drawing: ");
    EXPECT_EQ(form->Host().StatusText(), "Drawing: ");
    EXPECT_TRUE(bar->isVisible());
    Progress(2, 4, "Drawing: ");
    EXPECT_EQ(bar->value(), 50);
    Progress(4, 4, "Drawing: ");
    EXPECT_FALSE(bar->isVisible());
    // EndProgress also empties the status text.
    EndProgress();
    EXPECT_EQ(form->Host().StatusText(), "");
    form->close();
}

TEST_F(MainFormTest, HistoryItemsFollowTheHistory) {
    // Without show: the history items are there from construction and stay hidden while the
    // history is empty.
    auto form = Make();
    const std::string file = Folders::JigsawsFolder() + "tiger.jsm";
    const QAction* first = form->findChild<QAction*>("MRU1");
    const QAction* second = form->findChild<QAction*>("MRU2");
    const QAction* separator = form->findChild<QAction*>("MRUBreak");
    ASSERT_TRUE(first && second && separator);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(separator->isVisible());

    form->AddToHistory(file, "Tiger");
    EXPECT_TRUE(first->isVisible());
    // The caption is "&" plus the position, then the title; the status tip carries the full path.
    EXPECT_EQ(first->text(), "&1 Tiger");
    EXPECT_EQ(first->statusTip().toStdString(), file);
    EXPECT_FALSE(second->isVisible());
    // The separator is visible while at least one history item is.
    EXPECT_TRUE(separator->isVisible());

    form->RemoveFromHistory(file);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(separator->isVisible());
    form->close();
}

TEST_F(MainFormTest, BarsDockOnTheSidesTheConfigurationNamesAndAreWrittenBack) {
    // Side numbers follow check below: 1 above the board, 2 below, 3 left of it and 4 right;
    // ToolBarAlign places SpeedBar and BoxBarAlign the tray bar.
    const struct { int tool, trays; } cases[] = {{3, 4}, {2, 1}, {4, 4}};
    for (const auto& c : cases) {
        WriteConfig("[Options]\nWindowState=0\nToolBarAlign=" + std::to_string(c.tool) +
                    "\nBoxBarAlign=" + std::to_string(c.trays) + "\n");
        auto form = Make();
        form->FirstRunInstall = false;
        form->show();
        // BoxCreate is set before PlayJigsaw so the game opens with the tray buttons whose
        // positions are checked below.
        form->Settings().BoxCreate = 3;
        const std::string path = PathOf(temp, "docked.jsm");
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(12, 77)));
        ASSERT_TRUE(form->PlayJigsaw(path));
        // Lets pending layout run so the geometries read below are final.
        QApplication::processEvents();

        const QRect board = form->findChild<QWidget*>("PaintBox1")->geometry();
        const QWidget* tool = form->findChild<QWidget*>("SpeedBar");
        const TTrayBar& trays = form->TrayBar();
        // Where a bar lies against the board, and that a side bar is a column.
        const auto check = [&](const QWidget* bar, int side, int thickness) {
            const QRect r = bar->geometry();
            SCOPED_TRACE(bar->objectName().toStdString() + " side " + std::to_string(side));
            switch (side) {
            case 1:
                EXPECT_LE(r.bottom(), board.top());
                break;
            case 2:
                EXPECT_GE(r.top(), board.bottom());
                break;
            case 3:
                EXPECT_LE(r.right(), board.left());
                break;
            case 4:
                EXPECT_GE(r.left(), board.right());
                break;
            }
            // A side bar (3 or 4) is a column, so its thickness is its width; a top or bottom
            // bar's is its height.
            EXPECT_EQ(side >= 3 ? r.width() : r.height(), thickness);
            EXPECT_EQ(form->Layout().BarSide(bar), side);
        };
        check(tool, c.tool, 41);
        check(&trays, c.trays, TTrayBar::Height);
        ASSERT_GE(trays.ButtonCount(), 2);
        const QPoint first = trays.Button(1)->pos(), second = trays.Button(2)->pos();
        EXPECT_EQ(trays.Vertical(), c.trays >= 3);
        // Buttons 1 and 2 line up along the bar: a vertical bar keeps x and advances y, a
        // horizontal one keeps y and advances x.
        EXPECT_EQ(c.trays >= 3 ? second.x() : second.y(), c.trays >= 3 ? first.x() : first.y());
        EXPECT_GT(c.trays >= 3 ? second.y() : second.x(), c.trays >= 3 ? first.y() : first.x());
        // Setting TESSERAMA_LOOK_DIR saves a picture of each docking for a person to look at.
        if (const char* look = std::getenv("TESSERAMA_LOOK_DIR"))
            form->grab().save(QString("%1/docked-%2-%3.png").arg(look).arg(c.tool).arg(c.trays));
        // With both bars on the right, the tray bar is the inner one, so its left edge lies left
        // of the tool bar's.
        if (c.tool == 4 && c.trays == 4) { // the tray bar lies nearer the board
            EXPECT_LT(trays.geometry().left(), tool->geometry().left());
        }

        form->close();
        const TIniFile config(ConfigPath());
        EXPECT_EQ(config.ReadInteger("Options", "ToolBarAlign", -1), c.tool);
        EXPECT_EQ(config.ReadInteger("Options", "BoxBarAlign", -1), c.trays);
    }
}

TEST_F(MainFormTest, JigsawsThatJiginstallWritesAppearOnTheOpeningScreenWithinASecondOrTwo) {
    auto form = Make();
    form->FirstRunInstall = false;
    form->show();
    const std::string pack = PathOf(temp, "pack/");
    PackFixture::AddPictures(pack, {"Heron"}, 120, 90);
    PackFixture::WriteText(pack + "jiglist.txt",
                           PackFixture::Record("Heron", "30 3 77 1 Grey heron"));
    // The built jiginstall program runs as a separate process from the pack folder, with the same
    // data home and the offscreen platform, so it writes into this test's jigsaw folder.
    std::filesystem::copy_file(TESSERAMA_BUILD_DIR "/jiginstall", pack + "jiginstall");
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(PathOf(temp, "data")));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    install.setProcessEnvironment(environment);
    install.start(QString::fromStdString(pack + "jiginstall"), {"0", "5", "jiglist.txt", "silent"});
    // Sixty seconds is the limit for the install to finish; a nonzero exit shows its error output.
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const std::string heron = Folders::JigsawsFolder() + "Heron.jsm";
    ASSERT_TRUE(std::filesystem::exists(heron));

    // The one-second clock finds the marker, reads the tree again and takes
    // the marker away.
    TJigFolders& tree = *form->JigFolders();
    // Right after the install the form's tree does not know the new jigsaw yet.
    EXPECT_EQ(tree.Root().FindNode("Heron.jsm"), nullptr);
    QEventLoop wait;
    QTimer poll;
    // Polls every 50 ms and stops as soon as the node appears; the 2500 ms single shot caps the
    // wait if it never does.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tree.Root().FindNode("Heron.jsm"))
            wait.quit();
    });
    poll.start(50);
    QTimer::singleShot(2500, &wait, &QEventLoop::quit);
    wait.exec();
    TJigNode* node = tree.Root().FindNode("Heron.jsm");
    ASSERT_NE(node, nullptr);
    // The title comes from the jiglist record, so the tree was read from the new files.
    EXPECT_EQ(node->Title, "Grey heron");
    EXPECT_FALSE(InstallMarker::Present());
    form->close();
}

TEST_F(MainFormTest, DamagedJigsawsAreToldOverTheShownWindowOnceAcrossStarts) {
    const std::string jigsaws = PathOf(temp, "data/Tesserama/Jigsaws/");
    std::filesystem::create_directories(jigsaws);
    WriteWholeFile(jigsaws + "empty.jsm", "");
    WriteWholeFile(jigsaws + "text.jsm", "just some words");
    // Two starts over the same two damaged files: the first start tells two messages, the second
    // tells none.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Log.Clear();
        auto form = Make();
        bool overShownWindow = true;
        // Each message checks that the window is visible and exposed at that moment; one failure
        // leaves overShownWindow false.
        Messages::SetHandler([&](TMsgKind kind, const std::string& text) {
            const QWindow* window = form->windowHandle();
            overShownWindow = overShownWindow && form->isVisible() && window && window->isExposed();
            Log.Shown.emplace_back(kind, text);
        });
        form->FirstRunInstall = false;
        form->show();
        // Nothing is told during show itself; the messages come once the event loop runs.
        EXPECT_TRUE(Log.Shown.empty()); // not while the window is being set up
        QEventLoop wait;
        QTimer::singleShot(400, &wait, &QEventLoop::quit);
        wait.exec();
        EXPECT_EQ(Log.Shown.size(), start == 0 ? 2u : 0u);
        EXPECT_TRUE(overShownWindow);
        // A damaged file still appears in the tree.
        EXPECT_NE(form->JigFolders()->Root().FindNode("text.jsm"), nullptr);
        form->close();
    }
}

TEST_F(MainFormTest, HelpOpensThePageOfItsContext) {
    auto form = Make();
    // Context 106 opens its local HTML help page; 4242 opens nothing, so only one URL is recorded.
    form->ShowHelp(106);
    form->ShowHelp(4242);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Help/HtmlHelp/106.html"));
    form->close();
}

TEST_F(MainFormTest, AnExceptionInAnEventAsksOkOrAbort) {
    for (const bool abort : {false, true}) {
        // The configuration is removed each round so its existence afterwards shows whether this
        // round's close wrote it.
        std::filesystem::remove(ConfigPath());
        errorBoxes.clear();
        answerAbort = abort;
        auto form = Make();
        form->FirstRunInstall = false;
        form->show();
        // Showing the form installs its error handler as the one used for events.
        ASSERT_EQ(TErrorHandler::Installed(), &form->ErrorHandler());

        TThrower thrower;
        QEvent event(QEvent::User);
        // Deliver runs the sending lambda; the exception thrown inside reaches the error box as
        // its text plus the OK/Abort question.
        form->ErrorHandler().Deliver([&] { return QCoreApplication::sendEvent(&thrower, &event); });

        ASSERT_EQ(errorBoxes.size(), 1u);
        EXPECT_EQ(errorBoxes[0], "The disk is on fire\n\nPress OK to ignore this.\nPress Abort to "
                                 "close the game.");
        // OK leaves the form shown and ready; Abort closes it.
        EXPECT_EQ(form->isVisible(), !abort);
        EXPECT_EQ(form->Ready(), !abort);
        // Abort closes the normal way, so the configuration is written.
        EXPECT_EQ(std::filesystem::exists(ConfigPath()), abort);
        form->close();
    }
}

TEST_F(MainFormTest, SplashShowsItsPictureCentredThenClosesItself) {
    auto form = Make();
    // The splash exists and is shown from construction, without a call to show.
    TSplashForm* splash = form->Splash();
    ASSERT_TRUE(splash->HasPicture()) << splash->PicturePath().toStdString();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(480, 300));
    EXPECT_EQ(splash->geometry().center(), Screen().center());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);

    QEventLoop loop;
    // After 2.3 seconds the splash must have closed itself.
    QTimer::singleShot(2300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(splash->isVisible());
    form->close();
}

TEST_F(MainFormTest, FirstRunInstallsTheSuppliedPackOntoTheOpeningScreen) {
    // FirstRunInstall keeps its default here, so the supplied pack installs.
    auto form = Make();
    form->show();
    // The installation starts at the first clock tick and ends by itself.
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_NE(form->JigFolders(), nullptr);
    // At least 12 nodes at the root show the pack reached the opening screen, and the new-install
    // flag is cleared.
    EXPECT_GE(form->JigFolders()->Root().Nodes.size(), 12u);
    EXPECT_FALSE(form->ConfigValues().NewInstallv722);
    form->close();
    // The next start does not install again.
    EXPECT_EQ(TIniFile(ConfigPath()).ReadString("History", "NewInstallv722", ""), "0");
}

// A question's buttons are the ones its text names: the warnings before a
// destructive step say "Press Ok", so they offer OK and Cancel.
TEST_F(MainFormTest, QuestionsOfferTheButtonsTheirTextsName) {
    // Each case: the buttons asked for, the standard buttons the box must offer, the one clicked
    // and the answer Ask must return; OK on a warning maps to Yes.
    const struct {
        TAskButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton click;
        TAnswer answer;
    } cases[] = {
        {TAskButtons::WarningYesCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
         TAnswer::Yes},
        {TAskButtons::WarningYesCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         TAnswer::Cancel},
        {TAskButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, TAnswer::No},
        {TAskButtons::YesNoCancelAll,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
         QMessageBox::YesToAll, TAnswer::YesToAll},
    };
    auto form = Make();
    form->FirstRunInstall = false;
    form->show();
    for (const auto& c : cases) {
        QMessageBox::StandardButtons shown;
        // The callback records the box's buttons and clicks the case's button, or rejects the box
        // if it lacks one, so Ask always returns.
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.standardButtons();
            if (QAbstractButton* button = box.button(c.click))
                button->click();
            else
                box.reject();
        });
        EXPECT_EQ(form->Host().Ask("Press Ok to delete this folder.", c.buttons), c.answer);
        EXPECT_EQ(shown, c.shown);
    }
    form->close();
}
