// The main window's own commands driven in the real window: the Options
// toggles reaching the board and the settings, web pages and help, printing
// to a PDF file, docking the bars by dropping them on the board, the last
// jigsaw reselected at start and the colour dialog's own colours.
#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/format/JigsawReader.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/platform/IniFile.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolders.h"
#include "game/shell/JigNode.h"
#include "game/shell/ui/CustomDlg.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/Printing.h"
#include "game/shell/ui/TrayBar.h"
#include "game/shell/ui/WindowLayout.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// Fixture that shows the real main window and records what it asks of the outside world. URLs the
// window wants opened are collected in opened, and questions are collected in questions. Answers
// to questions come from the answers queue.
class MainCommandsTest : public MainWindowFixture {
  public:
    // Every URL the window hands to the desktop opener is appended to opened, and the opener
    // reports success by returning true, so the window behaves as if the page had opened.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Desktop::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The opener is reset to an empty function at the end, because the recording lambda captures
    // this and must not outlive the fixture.
    void TearDown() override {
        if (form)
            form->close();
        Desktop::SetUrlOpener({});
    }

    // Shows the window and installs the question box. The first processEvents lets the window's
    // start-up work run, such as opening an update page or reselecting the last jigsaw. Tests that
    // check start-up effects inspect the window only after that work has run.
    void Start() {
        form = Show();
        // Answers are taken front-first from the queue, and the answer is Yes once it is empty.
        // Example: with answers = {No}, the first question gets No and every later one gets Yes.
        // Every question text is logged in order.
        form->Host().SetAskBox([this](const QString& text, TAskButtons) {
            questions.push_back(text.toStdString());
            const TAnswer answer = answers.empty() ? TAnswer::Yes : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        });
        QApplication::processEvents();
        form->Settings().BoxCreate = 0;
    }
    // The window is closed before it is destroyed, so it goes through its normal close path. The
    // persistence checks in the tests rely on that close path to write the settings the next
    // window reads.
    void Restart() {
        form->close();
        form.reset();
        Start();
    }

    // A new game of a small jigsaw in the window.
    void Play(const std::string& path) {
        // The directories are created first because callers pass paths in folders that may not
        // exist yet, such as Animals/cat.jsm under the jigsaws folder.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A fatal assertion inside this void helper only leaves Play. The calling test goes on
        // after a failure here, so the failure itself is what marks the test.
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(12, 4242, "Harbour")));
        // The random seed is fixed right before each game starts, so the random choices PlayJigsaw
        // makes repeat from run to run.
        Rng::SetSeed(99);
        ASSERT_TRUE(form->PlayJigsaw(path));
        QApplication::processEvents();
    }
    void Play() { Play(PathOf(temp, "play.jsm")); }

    // Only usable once form->Jigsaw() returns an object, which in these tests means after Start().
    TJigsaw& Board() { return *form->Jigsaw(); }
    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }
    // Uses EXPECT rather than ASSERT, so a missing name is reported with the name attached. Null
    // is still returned to the caller.
    QAction* Item(const char* name) {
        QAction* item = Child<QAction>(name);
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    // The object names of a menu's items, in order (sub-menus by their
    // menu's name, separators left out).
    std::vector<std::string> Names(const char* menu) {
        // Example: for the File menu this yields OpenItem, FileSaveGiftItem, and so on, followed
        // by the recent-file entries starting at MRU1.
        std::vector<std::string> names;
        for (QAction* item : Child<QMenu>(menu)->actions())
            if (!item->isSeparator())
                names.push_back(item->menu() ? item->menu()->objectName().toStdString()
                                             : item->objectName().toStdString());
        return names;
    }
    // The board's drawing is converted to a QImage, so tests can compare two drawings of the same
    // game for a redraw.
    QImage BoardImage() { return Board().Trays().Drawing().BoardImage().ToImage(); }

    // A bar dropped on the board view at `at`; whether the view took it.
    bool DropBar(const QString& bar, const QPoint& at) {
        // The mime data carries the bar's object name, UTF-8 encoded, under the layout's own bar
        // type. When the enter event is refused, no drop is sent and false is returned. The
        // processEvents after the drop lets the re-layout finish before the caller measures widget
        // geometry.
        QWidget* view = Child<QWidget>("PaintBox1");
        QMimeData data;
        data.setData(TWindowLayout::BarMimeType, bar.toUtf8());
        // The view takes the rest of a drag only when it takes its entering.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }

    // The window under test, owned here. Restart replaces it, and TearDown closes it when it is
    // still present.
    std::unique_ptr<TMainForm> form;
    std::vector<QUrl> opened;
    std::vector<std::string> questions;
    // Queued replies for the question box, consumed one per question. An empty queue means Yes.
    std::deque<TAnswer> answers;
};

} // namespace

TEST_F(MainCommandsTest, TheFileAndOptionsMenusHoldTheirItemsInOrder) {
    Start();
    const std::vector<std::string> file = Names("FileMenu");
    // Only the first six File items are fixed. From the seventh item on, the recent-file list
    // follows, starting with MRU1.
    const std::vector<std::string> fileStart(file.begin(), file.begin() + 6);
    EXPECT_EQ(fileStart,
              (std::vector<std::string>{"OpenItem", "FileSaveGiftItem", "FileSaveSaverItem",
                                        "FilePrintItem", "FilePrintSetupItem", "FileExitItem"}));
    EXPECT_EQ(file[6], "MRU1");
    // Saving as a screen saver is for developers only; the gift is yet to come.
    EXPECT_FALSE(Item("FileSaveSaverItem")->isVisible());
    EXPECT_FALSE(Item("FileSaveGiftItem")->isEnabled());
    EXPECT_EQ(Names("OptionMenu"),
              (std::vector<std::string>{"Music", "Sound", "Outlines", "AntiAlias", "AutoOutline",
                                        "Shadows", "SortByShape", "SortByColor", "ShowTimer",
                                        "ShowNum", "Rotation", "Mystery", "AdvOptions"}));
    EXPECT_EQ(Names("Online"),
              (std::vector<std::string>{"WebLink", "JigSearch", "ChkUpdate", "ChkMailbox"}));
    EXPECT_EQ(Item("WebLink")->text(), "Visit www.tesserama.example");
    EXPECT_EQ(Item("FilePrintItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(Item("FileExitItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MainCommandsTest, ExitClosesTheWindowAndKeepsTheGame) {
    Start();
    const std::string path = PathOf(temp, "play.jsm");
    Play(path);
    // The game is marked modified so that exiting has something to keep. The saved game file and
    // the Config.ini on disk are what show it was kept.
    Board().Trays().SetModified(true);
    Item("FileExitItem")->trigger();
    QApplication::processEvents(); // after the menu has closed
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::exists(SavedGamePath(path)));
    EXPECT_TRUE(std::filesystem::exists(DataFile("Config.ini")));
}

// Each toggle changes its setting, what the open game draws with, and is
// the same after the game starts again.
TEST_F(MainCommandsTest, OptionsTogglesReachTheBoardAndTheSettingsAndSurviveARestart) {
    struct TCase {
        const char* item;
        std::function<bool(const TPlaySettings&)> setting;
        std::function<bool(MainCommandsTest&)> board; // null: only read when used
    };
    // The board checks read what the open game actually draws with. The two sort toggles have no
    // board check, so for them only the setting and the check mark are compared.
    const TCase cases[] = {
        {"AntiAlias", [](const TPlaySettings& s) { return s.Config.Smooth; },
         [](MainCommandsTest& t) { return t.Board().Open().Images().Smooth(); }},
        {"AutoOutline", [](const TPlaySettings& s) { return s.Config.AutoOutline; },
         [](MainCommandsTest& t) { return t.Board().Open().Images().AutoHide(); }},
        {"Shadows", [](const TPlaySettings& s) { return s.Config.Shadows; },
         [](MainCommandsTest& t) { return t.Board().Trays().Drawing().Shadows; }},
        {"ShowTimer", [](const TPlaySettings& s) { return s.ShowTimer; },
         [](MainCommandsTest& t) { return t.Child<QWidget>("TimerStatus")->isVisible(); }},
        {"ShowNum", [](const TPlaySettings& s) { return s.ShowNum; },
         [](MainCommandsTest& t) { return t.Child<QWidget>("SolvedStatus")->isVisible(); }},
        {"SortByShape", [](const TPlaySettings& s) { return s.SortByShape; }, nullptr},
        {"SortByColor", [](const TPlaySettings& s) { return s.SortByColor; }, nullptr},
    };
    Start();
    Play();
    std::vector<bool> chosen;
    // Each item's check mark must match its setting before the click. chosen records the flipped
    // value for the later checks. Example: if AntiAlias starts true, chosen[0] is false, and after
    // the restart the setting, the check mark and the game's smoothing must all be false.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = Item(c.item);
        const bool before = c.setting(form->Settings());
        ASSERT_EQ(item->isChecked(), before);
        item->trigger();
        EXPECT_EQ(c.setting(form->Settings()), !before);
        EXPECT_EQ(item->isChecked(), !before);
        if (c.board) {
            EXPECT_EQ(c.board(*this), !before);
        }
        chosen.push_back(!before);
    }

    // The settings and check marks are checked right after the restart, before any game exists.
    // Only then is a new game played, to see the restored values reach the board.
    Restart();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].item);
        EXPECT_EQ(cases[i].setting(form->Settings()), chosen[i]);
        EXPECT_EQ(Item(cases[i].item)->isChecked(), chosen[i]);
    }
    // A fresh game is needed here, because the board lambdas read the current game, which the
    // restart discarded.
    Play();
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].board) {
            EXPECT_EQ(cases[i].board(*this), chosen[i]) << cases[i].item;
        }
}

// Wood is outline index 4 and None is index 0. Comparing the board image against the paper one
// shows the open game was redrawn, not just the setting changed. The restart shows the last
// choice, None, was saved.
TEST_F(MainCommandsTest, AnOutlineMaterialRedrawsTheOpenGameAndIsKept) {
    Start();
    Play();
    ASSERT_TRUE(Item("OutlinesPaper")->isChecked());
    const QImage paper = BoardImage();
    Item("OutlinesWood")->trigger();
    EXPECT_EQ(form->Settings().Config.OutlineIndex, 4);
    EXPECT_EQ(Board().Open().Outlines(), 4);
    EXPECT_TRUE(Board().Pieces().WoodOutlines);
    EXPECT_FALSE(Item("OutlinesPaper")->isChecked());
    EXPECT_NE(BoardImage(), paper);
    Item("OutlinesNone")->trigger();
    EXPECT_EQ(Board().Open().Outlines(), 0);
    EXPECT_FALSE(Board().Pieces().WoodOutlines);

    Restart();
    EXPECT_TRUE(Item("OutlinesNone")->isChecked());
    EXPECT_EQ(form->Settings().Config.OutlineIndex, 0);
}

TEST_F(MainCommandsTest, WebPagesAreAskedForThenOpenedOverHttps) {
    const struct {
        const char* item;
        const char* question;
        const char* page;
    } cases[] = {
        {"WebLink", "Press 'Yes' to visit the Tesserama web site.",
         "https://www.tesserama.example"},
        {"JigSearch", "Press 'Yes' to search for more jigsaws at the Tesserama web site.",
         "https://www.tesserama.example/jigs.htm"},
    };
    // Each page item is triggered twice. The first trigger gets the queued No, so nothing may
    // open. The second finds the queue empty, gets Yes by default, and must open exactly one https
    // URL.
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        opened.clear();
        answers = {TAnswer::No};
        Item(c.item)->trigger();
        EXPECT_EQ(questions.back(), c.question);
        EXPECT_TRUE(opened.empty());
        Item(c.item)->trigger(); // Yes
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], QUrl(c.page));
    }
}

TEST_F(MainCommandsTest, HelpItemsAndF1OpenTheirPagesButNotDuringAHint) {
    Start();
    const struct {
        const char* item;
        const char* page;
    } cases[] = {
        {"HelpSearchItem", "100.html"}, {"WhatsNewItem", "100.html"}, {"HelpFAQ", "106.html"}};
    // The help items open local HTML files, checked by path suffix. Search and What's New share
    // 100.html. What's New is hidden in the menu, yet triggering it still opens its page.
    for (const auto& c : cases) {
        opened.clear();
        Item(c.item)->trigger();
        ASSERT_EQ(opened.size(), 1u) << c.item;
        EXPECT_TRUE(opened[0].toLocalFile().endsWith(QString("/Help/HtmlHelp/") + c.page));
    }
    EXPECT_FALSE(Item("WhatsNewItem")->isVisible());

    opened.clear();
    EXPECT_EQ(Item("HelpKey")->shortcut(), QKeySequence(Qt::Key_F1));
    Item("HelpKey")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Help/HtmlHelp/100.html"));

    // The toolbar's hint button gives a hint; while it flashes help waits.
    Play();
    Child<QAbstractButton>("SpeedHint")->click();
    ASSERT_TRUE(Board().Assist().Busy());
    opened.clear();
    Item("HelpKey")->trigger();
    Item("HelpFAQ")->trigger();
    EXPECT_TRUE(opened.empty());
}

TEST_F(MainCommandsTest, TheFirstStartAfterAnUpdateShowsItsPageAndTheNewLook) {
    // The data folder must exist before Config.ini is written into it. NewUpgrade=1 marks a first
    // start after an update, and OutlinesIndex=0 sets outlines to none.
    std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
    WriteWholeFile(DataFile("Config.ini"), "[History]\nNewUpgrade=1\n[Options]\nOutlinesIndex=0\n");
    Start();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Help/HtmlHelp/54.html"));
    // The update start overrides the saved outline index 0 with 2, the paper material, and turns
    // skins on.
    EXPECT_EQ(form->Settings().Config.OutlineIndex, 2);
    EXPECT_TRUE(Item("OutlinesPaper")->isChecked());
    EXPECT_TRUE(form->ConfigValues().SkinsEnabled);

    // opened is not cleared across the restart, so a size still of 1 shows the second start opened
    // no page.
    Restart(); // once only
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MainCommandsTest, F1InADialogOpensThatDialogsPage) {
    Start();
    // The dialog is shown and activated, and the active window is asserted before F1 is sent. That
    // rules out the main window's F1 shortcut answering in the dialog's place.
    TCustomDlg dialog(form.get());
    dialog.show();
    // The main window's F1 is for the main window alone: the dialog is up.
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Help/HtmlHelp/3100.html"))
        << opened[0].toString().toStdString();
}

TEST_F(MainCommandsTest, PrintingPutsThePlainBoardOnThePageAndPutsTheBoardBack) {
    Start();
    Play();
    const std::string pdf = PathOf(temp, "board.pdf");
    bool plainWhileAsked = false;
    QSize viewWhileAsked;
    bool answer = false;
    form->Printing().SetPrintDialog([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageOrientation(QPageLayout::Portrait);
        const TMural& mural = Board().Trays().Mural();
        plainWhileAsked = !Child<QWidget>("SpeedBar")->isVisible() &&
                          !Child<QWidget>("StatusLine")->isVisible() && !mural.Gradient &&
                          !mural.TextureEnabled && !mural.GhostPicture;
        viewWhileAsked = Child<QWidget>("PaintBox1")->size();
        return answer;
    });

    QPrinter* setUp = nullptr;
    // The setup dialog must receive the same printer object that later prints, checked by address.
    form->Printing().SetSetupDialog([&](QPrinter& printer) {
        setUp = &printer;
        return true;
    });
    Item("FilePrintSetupItem")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(setUp, &form->Printing().Printer()); // the printer that prints

    // The first print is cancelled, since answer is still false. No PDF may appear, and the bars
    // and mural effects must be back afterwards.
    Item("FilePrintItem")->trigger();
    QApplication::processEvents(); // the command runs after the menu closed
    EXPECT_TRUE(plainWhileAsked);
    EXPECT_FALSE(std::filesystem::exists(pdf)); // cancelled: nothing printed
    EXPECT_TRUE(Child<QWidget>("SpeedBar")->isVisible());
    EXPECT_TRUE(Board().Trays().Mural().Gradient);
    EXPECT_TRUE(Board().Trays().Mural().GhostPicture);

    answer = true;
    Item("FilePrintItem")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(Child<QWidget>("SpeedBar")->isVisible());
    EXPECT_TRUE(Child<QWidget>("StatusLine")->isVisible());

    // Checking the printed page needs pdftoppm. Without it, the test stops as skipped after the
    // file checks above.
    const QString render = QStandardPaths::findExecutable("pdftoppm");
    if (render.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString png = QString::fromStdString(PathOf(temp, "page"));
    // The page is rendered at 30 dpi to a single PNG. With -singlefile, pdftoppm adds only .png to
    // the given name, hence png + ".png".
    ASSERT_EQ(QProcess::execute(
                  render, {"-r", "30", "-png", "-singlefile", QString::fromStdString(pdf), png}),
              0);
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // The picture fills the page's width from its top left, in proportion;
    // below it the page stays white.
    QRect printed;
    // printed grows to the bounding box of every non-white pixel on the page.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != Qt::white)
                printed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(printed.isEmpty());
    // The printed area's width-to-height ratio must be within 0.08 of the view's ratio while the
    // dialog was up. It must span over 80% of the page width and stay under 75% of its height, as
    // a landscape board filling a portrait page's width would.
    const double board = double(viewWhileAsked.width()) / viewWhileAsked.height();
    EXPECT_NEAR(double(printed.width()) / printed.height(), board, 0.08);
    EXPECT_GT(printed.width(), page.width() * 8 / 10);
    EXPECT_LT(printed.height(), page.height() * 3 / 4);
    std::set<QRgb> colours;
    // Sampling every third pixel inside the printed box, more than 20 distinct colours show real
    // pieces were drawn.
    for (int y = printed.top(); y <= printed.bottom(); y += 3)
        for (int x = printed.left(); x <= printed.right(); x += 3)
            colours.insert(page.pixel(x, y));
    EXPECT_GT(colours.size(), 20u); // pieces, not a plain area
}

TEST_F(MainCommandsTest, PrintClearOffPrintsTheBoardAsItIs) {
    std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
    // PrintClear=0 turns off clearing the board for printing. The toolbar and the mural gradient
    // must then still be present while the print dialog is up.
    WriteWholeFile(DataFile("Config.ini"), "[Advanced options]\nPrintClear=0\n");
    Start();
    Play();
    bool barsWhileAsked = false;
    form->Printing().SetPrintDialog([&](QPrinter&) {
        barsWhileAsked =
            Child<QWidget>("SpeedBar")->isVisible() && Board().Trays().Mural().Gradient;
        return false;
    });
    Item("FilePrintItem")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(barsWhileAsked);
}

TEST_F(MainCommandsTest, DraggingTheToolbarToASideTurnsItIntoAColumnAndBackToARow) {
    Start();
    Play();
    QWidget* bar = Child<QWidget>("SpeedBar");
    QWidget* view = Child<QWidget>("PaintBox1");
    const auto buttons = [&] {
        return std::pair(Child<QWidget>("SpeedButton1")->pos(),
                         Child<QWidget>("SpeedPicture")->pos());
    };
    // Away from the edges nothing docks.
    EXPECT_FALSE(DropBar("SpeedBar", view->rect().center()));
    EXPECT_EQ(form->Layout().BarSide(bar), TWindowLayout::SideTop);

    // A drop 10 pixels from the left edge docks the toolbar on the left as a 41-pixel-wide column.
    // Its buttons are then stacked: same x, with the second below the first.
    ASSERT_TRUE(DropBar("SpeedBar", QPoint(10, view->height() / 2)));
    EXPECT_EQ(form->Layout().BarSide(bar), TWindowLayout::SideLeft);
    EXPECT_EQ(bar->width(), 41);
    EXPECT_LE(bar->geometry().right(), view->geometry().left());
    auto [first, second] = buttons();
    EXPECT_EQ(first.x(), second.x());
    EXPECT_GT(second.y(), first.y());

    // A drop 10 pixels from the top edge turns the column back into a 41-pixel-high row. The
    // buttons then share a y, with the second to the right.
    ASSERT_TRUE(DropBar("SpeedBar", QPoint(view->width() / 2, 10)));
    EXPECT_EQ(form->Layout().BarSide(bar), TWindowLayout::SideTop);
    EXPECT_EQ(bar->height(), 41);
    std::tie(first, second) = buttons();
    EXPECT_EQ(first.y(), second.y());
    EXPECT_GT(second.x(), first.x());

    // The tray bar docks at the right and the sides are kept.
    ASSERT_TRUE(DropBar("BoxBar", QPoint(view->width() - 5, view->height() / 2)));
    EXPECT_TRUE(form->TrayBar().Vertical());
    form->close();
    const TIniFile config(DataFile("Config.ini"));
    EXPECT_EQ(config.ReadInteger("Options", "ToolBarAlign", -1), TWindowLayout::SideTop);
    EXPECT_EQ(config.ReadInteger("Options", "BoxBarAlign", -1), TWindowLayout::SideRight);
}

TEST(BarDockingTest, TheEdgesAreTestedLeftTopRightBottom) {
    // DropSide on a 400 by 300 area. The cases show each edge band is 41 pixels: y 40 is top but
    // 41 is not, x 359 is right but 358 is not, and y 259 is bottom. Where bands overlap, the
    // earlier side in the order left, top, right, bottom wins: (5,5) goes left, (395,5) goes top
    // and (395,295) goes right. A point outside the area, such as x = -1, docks nowhere.
    const QSize area(400, 300);
    const struct {
        QPoint at;
        int side;
    } cases[] = {
        {{5, 5}, TWindowLayout::SideLeft}, // the corner goes to the left
        {{200, 40}, TWindowLayout::SideTop},
        {{200, 41}, 0},
        {{395, 5}, TWindowLayout::SideTop},
        {{359, 150}, TWindowLayout::SideRight},
        {{358, 150}, 0},
        {{395, 295}, TWindowLayout::SideRight},
        {{200, 259}, TWindowLayout::SideBottom},
        {{200, 150}, 0},
        {{-1, 150}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWindowLayout::DropSide(c.at, area), c.side) << c.at.x() << "," << c.at.y();
}

TEST_F(MainCommandsTest, TheLastPlayedJigsawIsSelectedInItsFolderAtStart) {
    Start();
    const std::string path = Folders::JigsawsFolder() + "Animals/cat.jsm";
    Play(path);
    // Playing cat, then a jigsaw outside the tree, then cat again leaves cat as the latest game.
    Play(PathOf(temp, "elsewhere.jsm")); // not in the tree: history entry 1 then
    Play(path);
    // After going back, the tree is moved to its root with no current node. Any selection seen
    // after the restart then comes from start-up, not from this window's state.
    form->BackBtnClick();
    TJigFolders& tree = *form->JigFolders();
    tree.SetCurrentFolder(&tree.Root());
    tree.CurrentNode = nullptr;

    Restart();
    TJigFolders* folders = form->JigFolders();
    ASSERT_NE(folders->CurrentFolder, nullptr);
    EXPECT_EQ(folders->CurrentFolder->DisplayName(), "Animals");
    ASSERT_NE(folders->CurrentNode, nullptr);
    EXPECT_EQ(folders->CurrentNode->FullPath(), path);
    EXPECT_TRUE(folders->CurrentNode->Selected);
    // The reselected jigsaw is only opened for choosing, in ModeOpening, not resumed as a game.
    EXPECT_EQ(Board().Mode(), TJigsaw::ModeOpening);

    // Deleted since: nothing is selected and nothing is said.
    form->close();
    form.reset();
    std::filesystem::remove(path);
    Start();
    EXPECT_EQ(form->JigFolders()->CurrentNode, nullptr);
    EXPECT_TRUE(log.Shown.empty());
}

TEST_F(MainCommandsTest, TheColourDialogsOwnColoursComeFromTheSettingsAndGoBack) {
    std::filesystem::create_directories(PathOf(temp, "data/Tesserama"));
    // Colours are stored as six hex digits in blue, green, red order, and the letter after Color
    // gives the slot: A is 0, B is 1, C is 2. Example: ColorB=0000FF is slot 1 and reads back as
    // red (255,0,0).
    WriteWholeFile(DataFile("Config.ini"),
                   "[CustomColors]\nColorA=000000\nColorB=0000FF\nColorQ=123456\n");
    Start();
    QColor second;
    // WhenModal is set up before ChooseColour, because the colour dialog is modal and would block
    // the test. The handler reads slot 1, sets slot 2, and accepts the dialog.
    WhenModal<QColorDialog>([&](QColorDialog& dialog) {
        second = QColorDialog::customColor(1);
        QColorDialog::setCustomColor(2, QColor(0x11, 0x22, 0x33));
        dialog.accept();
    });
    TColor colour = 0x808080;
    form->Host().ChooseColour(colour);
    EXPECT_EQ(second, QColor(255, 0, 0)); // stored blue, green, red
    // Custom colours are written back when the window closes. Slot 2, set to red 0x11, green 0x22,
    // blue 0x33, is stored as ColorC=332211, and ColorQ must be left as it was.
    form->close();
    const TIniFile config(DataFile("Config.ini"));
    EXPECT_EQ(config.ReadString("CustomColors", "ColorB", ""), "0000FF");
    EXPECT_EQ(config.ReadString("CustomColors", "ColorC", ""), "332211");
    EXPECT_EQ(config.ReadString("CustomColors", "ColorQ", ""), "123456");
}

TEST_F(MainCommandsTest, TheStyleItemsOfTheChooseMenuShowTheirPieces) {
    Start();
    const char* names[] = {"StyleClassicItem", "StyleBlipItem",    "StyleSquaresItem",
                           "StyleStarsItem",   "StyleBubblesItem", "StyleMixtureItem"};
    std::set<qint64> pictures;
    // Each style item's icon is taken at 24 by 24 and must have more than a fifth of its pixels
    // non-transparent. That is more than 576 / 5 = 115 pixels.
    for (const char* name : names) {
        const QImage picture = Item(name)->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(picture.isNull()) << name;
        int covered = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                covered += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(covered, picture.width() * picture.height() / 5) << name;
        // The icons' raw bytes are hashed into a set, so six distinct hashes show that no two
        // style items share a picture. The default style item must have no icon at all.
        pictures.insert(qint64(qHashBits(picture.constBits(), picture.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), std::size(names)); // six different shapes
    EXPECT_TRUE(Item("StyleDefaultItem")->icon().isNull());
}
