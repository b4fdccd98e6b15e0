/*
 * Tests the screen-saver path. ParseSaverLaunch turns the arguments and an environment value into
 * a TSaverLaunch holding a target, a window id, a gift name or an error. RunsAsSaver weighs that
 * launch against a gift trailer's board colour, and TSaverWindow opens a gift and plays it by
 * itself. The SaverGiftTest fixture writes a 12-piece jigsaw and a 2000-byte player file into its
 * temp folder; MakeGift builds gift files from both through WriteGiftFile, and TrailerOf reads one
 * back with ReadGift. The window tests drive the Qt event loop by hand, and RunUntil polls until a
 * condition holds or time runs out.
 */
#include "game/shell/SaverLaunch.h"
#include "game/shell/ui/SaverCommands.h"
#include "game/shell/ui/SaverWindow.h"

#include "game/board/Gift.h"
#include "game/board/GiftWriter.h"
#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/making/GiftJigsaw.h"
#include "game/shell/ui/GiftCommands.h"
#include "game/shell/ui/GiftDlg.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleJigsaw.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using TTarget = TSaverLaunch::TTarget;

TEST(SaverLaunch, OptionsAndTheEnvironmentChooseWhereTheSaverDraws) {
    // Env is passed as given, so nullptr means the variable is unset; a non-empty Error means the
    // launch must fail, and only that part of its message is checked.
    struct TCase {
        std::vector<std::string> Args;
        const char* Env; // XSCREENSAVER_WINDOW
        TTarget Target;
        uint64_t Id;
        std::string Gift, Error; // Error: a part of the message
    };
    // The cases fix the precedence: -window beats the environment (with "77" it stays OwnWindow),
    // the environment beats -root, and -window-id beats both. Ids may be decimal or hex with
    // either case of prefix ("0X1F" gives 31). They must be non-zero, carry no sign and fit in 32
    // bits: 0xFFFFFFFF passes and 0x100000000 fails.
    const TCase cases[] = {
        {{}, nullptr, TTarget::None, 0, "", ""},
        {{"Sunset"}, nullptr, TTarget::None, 0, "Sunset", ""},
        {{"-window"}, nullptr, TTarget::OwnWindow, 0, "", ""},
        {{"-root"}, nullptr, TTarget::RootWindow, 0, "", ""},
        {{"-root"}, "0x2a00007", TTarget::ForeignWindow, 0x2a00007, "", ""},
        {{}, "4194311", TTarget::ForeignWindow, 4194311, "", ""},
        {{}, "", TTarget::None, 0, "", ""}, // empty counts as unset
        {{"-window"}, "77", TTarget::OwnWindow, 0, "", ""},
        {{"-window-id", "0X1F", "gift"}, "77", TTarget::ForeignWindow, 31, "gift", ""},
        {{"-root", "-window-id", "123"}, nullptr, TTarget::ForeignWindow, 123, "", ""},
        {{"-window-id", "0xFFFFFFFF"}, nullptr, TTarget::ForeignWindow, 0xFFFFFFFF, "", ""},
        {{"-window-id", "12abc"}, nullptr, TTarget::None, 0, "", "not \"12abc\""},
        {{"-window-id", "0x"}, nullptr, TTarget::None, 0, "", "-window-id wants"},
        {{"-window-id", "0"}, nullptr, TTarget::None, 0, "", "not \"0\""},
        {{"-window-id", "-5"}, nullptr, TTarget::None, 0, "", "not \"-5\""},
        {{"-window-id", "+5"}, nullptr, TTarget::None, 0, "", "not \"+5\""},
        {{"-window-id", "0x100000000"}, nullptr, TTarget::None, 0, "", "0x100000000"},
        {{"-window-id", "99999999999999999999999"}, nullptr, TTarget::None, 0, "", "wants"},
        {{"-window-id"}, nullptr, TTarget::None, 0, "", "not \"\""},
        {{"-window-id", "1", "-window-id", "2"}, nullptr, TTarget::None, 0, "", "twice"},
        {{"-root"}, "junk", TTarget::None, 0, "", "XSCREENSAVER_WINDOW wants"},
        {{"-fullscreen"}, nullptr, TTarget::None, 0, "", "Unknown option -fullscreen"},
        {{"a", "b"}, nullptr, TTarget::None, 0, "", "one gift"},
    };
    // The label lists the arguments and the environment value, so a failing expectation names its
    // case.
    for (const TCase& c : cases) {
        std::string label;
        for (const std::string& a : c.Args)
            label += a + " ";
        label += c.Env ? std::string("env=") + c.Env : "no env";
        const TSaverLaunch launch = ParseSaverLaunch(c.Args, c.Env);
        // Failing cases check only the message; the target, id and gift of a failed launch are not
        // looked at.
        if (!c.Error.empty()) {
            EXPECT_NE(launch.Error.find(c.Error), std::string::npos)
                << label << ": " << launch.Error;
            continue;
        }
        EXPECT_EQ(launch.Error, "") << label;
        EXPECT_EQ(launch.Target, c.Target) << label;
        EXPECT_EQ(launch.WindowId, c.Id) << label;
        EXPECT_EQ(launch.Gift, c.Gift) << label;
    }
}

// A file started plainly is a screen saver when its trailer's board colour
// is 0; options make any gift one.
TEST(SaverLaunch, TheTrailersBoardColourOrAnOptionMakesASaver) {
    // With no options and no environment only the trailer's colour decides: 0 makes a saver and 1
    // does not.
    const TSaverLaunch plain = ParseSaverLaunch({}, nullptr);
    EXPECT_TRUE(RunsAsSaver(plain, 0));
    EXPECT_FALSE(RunsAsSaver(plain, 1));
    // With -window the colour no longer matters, even a non-zero one.
    EXPECT_TRUE(RunsAsSaver(ParseSaverLaunch({"-window"}, nullptr), 0xAA9877));
}

// A jigsaw made into a gift with a stand-in player.
class SaverGiftTest : public MainWindowFixture {
  protected:
    // Each test starts with Dusk.jsm, cut by Samples::Cut, and a player file of 2000 'P' bytes,
    // both in the fixture's temp folder.
    void SetUp() override {
        MainWindowFixture::SetUp();
        jigsaw = PathOf(temp, "Dusk.jsm");
        ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 777, "Dusk")).Ok());
        player = PathOf(temp, "player");
        std::ofstream(player, std::ios::binary) << std::string(2000, 'P');
    }
    // A gift of the jigsaw; screenSaver keeps its board colour 0.
    std::string MakeGift(uint32_t boardColour, bool screenSaver) {
        // The request carries the jigsaw's header as read from the file. Output names are fixed,
        // so a second call with the same screenSaver overwrites the first.
        TGiftRequest request;
        EXPECT_TRUE(ReadJigsawHeader(jigsaw, request.Header).Ok());
        request.JigsawPath = jigsaw;
        request.PlayerPath = player;
        request.OutputPath = PathOf(temp, screenSaver ? "saver" : "gift");
        request.BoardColour = boardColour;
        request.ScreenSaver = screenSaver;
        // A failed write is recorded, but the path is still returned.
        EXPECT_TRUE(WriteGiftFile(request).Ok());
        return request.OutputPath;
    }
    // A read failure is reported together with the reader's error text.
    static TGiftTrailer TrailerOf(const std::string& path) {
        TGift gift;
        std::string error;
        EXPECT_TRUE(ReadGift(path, gift, error)) << error;
        return gift.Trailer;
    }

    std::string jigsaw, player;
};

// In developer mode "Save As Screensaver" writes "Somnilux" into the data
// folder without a dialog: the gift dialog's texts, board colour 0,
// executable; the board's own colour is not black.
TEST_F(SaverGiftTest, SaveAsScreensaverWritesSomniluxWithBoardColourZero) {
    // The data folder is created first, so that Config.ini can be written into it before the
    // window is shown.
    fs::create_directories(DataFile(""));
    WriteWholeFile(DataFile("Config.ini"), "[Options]\nBDOption=KestrelOn\n");
    auto form = ShowForPlay();
    form->OpenFile(jigsaw);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    // The board gets a non-black colour, so a trailer colour of 0 can only come from the
    // screen-saver export.
    form->SetPlayBoardColour(0x204080);
    auto* item = form->findChild<QAction*>("FileSaveSaverItem");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    // The export takes its player from Savers() and its intro and ending texts from the gift
    // dialog's two memos.
    form->Savers()->PlayerPath = player;
    form->Gifts()->Dialog()->Memo1->setPlainText("Sleep well");
    form->Gifts()->Dialog()->Memo2->setPlainText("Good morning");
    // The log is cleared so that the single success line is the only text the export leaves.
    log.Clear();
    item->trigger();
    const std::string saver = DataFile("Somnilux");
    ASSERT_EQ(log.Texts,
              std::vector<std::string>{"Jigsaw Gift file successfully saved as " + saver});
    const TGiftTrailer t = TrailerOf(saver);
    // The trailer colour is 0 even though the board was set to 0x204080.
    EXPECT_EQ(t.BoardColour, 0u);
    EXPECT_EQ(t.IntroText, "Sleep well");
    EXPECT_EQ(t.EndingText, "Good morning");
    EXPECT_EQ(t.PieceCount, form->Jigsaw()->Pieces().Header().PieceCount);
    // The saver is written executable for its owner, and its first 2000 bytes are the player
    // file's.
    EXPECT_NE(fs::status(saver).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ReadWholeFile(saver).substr(0, 2000), std::string(2000, 'P'));

    // On the opening screen the command is off.
    form->BackBtnClick();
    // BackBtnClick leaves playing for the opening screen, where the command is disabled.
    EXPECT_FALSE(item->isEnabled());
    form->close();
}

TEST_F(SaverGiftTest, AFailedScreenSaverIsToldAndLeavesTheOldOne) {
    // The window is opened with Show rather than ShowForPlay, and the export is called directly
    // rather than through the menu item.
    auto form = Show();
    QApplication::processEvents();
    form->Settings().BoxCreate = 0;
    form->OpenFile(jigsaw);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    const std::string folder = PathOf(temp, "out");
    fs::create_directories(folder);
    WriteWholeFile(folder + "/Somnilux", "old");
    // A player path that does not exist makes the export fail. ExportScreenSaver then returns an
    // empty string, shows one error message and leaves the old file's "old" content in place.
    form->Savers()->PlayerPath = PathOf(temp, "no-player");
    log.Clear();
    EXPECT_EQ(form->Savers()->ExportScreenSaver(folder), "");
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0].first, TMsgKind::Error);
    EXPECT_EQ(ReadWholeFile(folder + "/Somnilux"), "old");
    form->close();
}

// A gift of a black board must not turn into a screen saver.
TEST_F(SaverGiftTest, AGiftOfABlackBoardIsNoScreenSaver) {
    // A plain gift asked for colour 0 stores some non-zero colour instead, so a plain launch
    // cannot take it for a saver. Other colours, such as 0x123456, are stored unchanged.
    const uint32_t colour = TrailerOf(MakeGift(0, false)).BoardColour;
    EXPECT_NE(colour, 0u);
    EXPECT_FALSE(RunsAsSaver(ParseSaverLaunch({}, nullptr), colour));
    EXPECT_EQ(TrailerOf(MakeGift(0x123456, false)).BoardColour, 0x123456u);
}

// A large picture is cut for the screen saver from a smaller copy: the same
// grid and seed, so the same pieces, only smaller.
TEST_F(SaverGiftTest, ALargePictureIsCutFromACopyThatFitsTheSaver) {
    // The fixture's jigsaw is rewritten with 150 pieces over a 2600x1950 picture before the gift
    // is made.
    ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(150, 4711, "Wide"), 2600, 1950).Ok());
    TJigsawHeader original;
    ASSERT_TRUE(ReadJigsawHeader(jigsaw, original).Ok());
    const std::string gift = MakeGift(0, true);
    // Side 0 keeps the picture's own size. TSaverWindow::PictureSide brings it to 2048 wide and,
    // keeping the ratio, 1950 * 2048 / 2600 = 1536 high. Columns, rows, seed and piece count match
    // the original either way.
    for (const int32_t side : {0, TSaverWindow::PictureSide}) {
        TGift read;
        const std::string again = PathOf(temp, "again.jsm");
        ASSERT_TRUE(MakeJigsawFromGift(gift, again, read, side).Ok());
        TJigsawHeader h;
        ASSERT_TRUE(ReadJigsawHeader(again, h).Ok());
        EXPECT_EQ(h.PictureWidth, side ? 2048 : 2600);
        EXPECT_EQ(h.PictureHeight, side ? 1536 : 1950);
        EXPECT_EQ(h.PieceCount, original.PieceCount);
        EXPECT_EQ(h.Columns, original.Columns);
        EXPECT_EQ(h.Rows, original.Rows);
        EXPECT_EQ(h.Seed, original.Seed);
    }
}

// Runs the event loop until done() or the time is up.
template <typename TDone> bool RunUntil(TDone done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // Events are processed in slices of at most 5 ms. done() is asked once more at the end, so a
    // condition met right at the deadline still counts.
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// In a window of its own the saver solves the jigsaw to the last piece,
// keeps the picture a while and starts over scattered afresh; it saves
// nothing.
TEST_F(SaverGiftTest, TheSaverSolvesTheJigsawAndStartsOver) {
    const std::string gift = MakeGift(0, true);
    // Passing true gives the saver a window of its own.
    TSaverWindow window(true);
    window.Speed = 10;
    window.Pause = 300;
    // Holds one sorted list of piece positions per round, filled by the RoundStarted handler
    // below.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> scattered; // per round
    // The handler is connected before OpenGift, so the first round is recorded too. Sorting makes
    // the comparison between rounds independent of piece order.
    QObject::connect(&window, &TSaverWindow::RoundStarted, [&] {
        scattered.emplace_back();
        for (const TFormPiece* p : window.Board()->Trays().Board().Pieces)
            scattered.back().emplace_back(p->Left, p->Top);
        std::sort(scattered.back().begin(), scattered.back().end());
    });
    ASSERT_TRUE(window.OpenGift(gift).Ok());
    window.resize(640, 480);
    window.show();
    // The first round may take up to 5 s to start. At that point the board is auto-solving on a
    // black mural and is not yet solved.
    ASSERT_TRUE(RunUntil([&] { return window.Rounds() == 1; }, 5000));
    TJigsaw& board = *window.Board();
    EXPECT_EQ(board.Mode(), TJigsaw::ModePlaying);
    EXPECT_TRUE(board.Assist().AutoSolving());
    EXPECT_EQ(board.Trays().Mural().BoardColour(), 0u);
    EXPECT_LT(board.Pieces().Header().JoinedCount, board.Pieces().Header().PieceCount);
    // Solving may take up to 60 s, and at least one frame must have been drawn by then.
    ASSERT_TRUE(RunUntil([&] { return window.Solved() == 1; }, 60000));
    EXPECT_EQ(board.Pieces().Header().JoinedCount, board.Pieces().Header().PieceCount);
    EXPECT_GT(window.Frames(), 0);
    // The next round begins by itself, with the pieces scattered differently from the first round.
    ASSERT_TRUE(RunUntil([&] { return window.Rounds() == 2; }, 5000));
    EXPECT_TRUE(window.Board()->Assist().AutoSolving());
    ASSERT_EQ(scattered.size(), 2u);
    EXPECT_NE(scattered[0], scattered[1]) << "the second round lies as the first did";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(log.Shown.empty());
    // No message is shown and no Jigsaws/Gifts folder appears in the data folder, so the saver
    // writes nothing.
    EXPECT_FALSE(fs::exists(DataFile("Jigsaws/Gifts")));
}

// Input ends a saver only in its own window; a mouse drifting a little
// from where it rested when the window appeared does not.
TEST_F(SaverGiftTest, InputEndsOnlyASaverInItsOwnWindow) {
    const std::string gift = MakeGift(0, true);
    struct TCase {
        bool Own;
        int Input; // 0 a key, 1 a click, 2 a small drift, 3 a real move
        bool Ends;
    };
    // In its own window a key, a click or a 40-pixel move ends the saver, while a (3, 2) drift
    // does not; in a foreign window no input ends it.
    const TCase cases[] = {{true, 0, true},   {true, 1, true},   {true, 2, false}, {true, 3, true},
                           {false, 0, false}, {false, 1, false}, {false, 3, false}};
    for (const TCase& c : cases) {
        // Each case gets a fresh window, so one case's closing does not carry over to the next.
        TSaverWindow window(c.Own);
        ASSERT_TRUE(window.OpenGift(gift).Ok());
        window.resize(320, 240);
        window.show();
        QApplication::processEvents();
        const QPointF rest(100, 100);
        auto move = [&](QPointF at) {
            QMouseEvent e(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &e);
        };
        // The window appears under the mouse, which tells where it rests.
        QEnterEvent enter(rest, rest, rest);
        // The enter event records (100, 100) as where the mouse rests, and the moves below are
        // judged against it.
        QApplication::sendEvent(&window, &enter);
        if (c.Input == 0) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QApplication::sendEvent(&window, &key);
        } else if (c.Input == 1) {
            QMouseEvent click(QEvent::MouseButtonPress, rest, rest, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&window, &click);
        } else {
            move(rest + QPointF(c.Input == 2 ? 3 : 40, c.Input == 2 ? 2 : 0));
        }
        // A saver that has ended shows as a window that is no longer visible.
        EXPECT_EQ(!window.isVisible(), c.Ends) << "own " << c.Own << " input " << c.Input;
    }
}

TEST_F(SaverGiftTest, AFileThatIsNoGiftIsRefusedWithTheReadersMessage) {
    TSaverWindow window(true);
    // The plain jigsaw is not a gift, so opening fails with a message naming the file, and no
    // board is created.
    const TFileResult opened = window.OpenGift(jigsaw);
    EXPECT_FALSE(opened.Ok());
    EXPECT_NE(opened.Message.find(jigsaw), std::string::npos) << opened.Message;
    EXPECT_EQ(window.Board(), nullptr);
}

} // namespace
