// A gift played in the game window: the giver's messages in their looks,
// the skin, the board colour, the music and mystery mode, and all of it
// gone again once the gift's jigsaw leaves the board.
#include "game/shell/ui/GiftShow.h"

#include "game/board/GiftWriter.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/format/JigsawReader.h"
#include "game/shell/ui/CongratsDlg.h"
#include "game/shell/ui/GiftCommands.h"
#include "game/shell/ui/GiftMessageDlg.h"
#include "game/shell/ui/MainHost.h"
#include "game/sound/Music.h"
#include "game/widgets/Skin.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleJigsaw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>

namespace {

// What a message window showed.
struct TShown {
    std::string Caption, Text;
    // Pixels is the font's pixel size, so a stored height of -24 reads back as 24.
    int Pixels = 0;
    bool Bold = false, Italic = false;
    // Ink is the editor's Text palette colour and Paper its Base colour, the two colours a gift
    // message sets.
    QColor Ink, Paper;
    Qt::Alignment Alignment;
};

// Look copies what the open dialog's Message editor shows, including its caption, text, font,
// colours and default alignment. AnswerAll calls it before clicking OK, while the dialog still
// exists.
TShown Look(TGiftMessageDlg& dialog) {
    const QPlainTextEdit& m = *dialog.Message;
    return {dialog.windowTitle().toStdString(),
            m.toPlainText().toStdString(),
            m.font().pixelSize(),
            m.font().bold(),
            m.font().italic(),
            m.palette().color(QPalette::Text),
            m.palette().color(QPalette::Base),
            m.document()->defaultTextOption().alignment()};
}

// Each test fills in more of the shared request, writes the gift with WriteGiftFile and opens it
// through a form from Start. The answer timer records and closes the modal windows the gift raises
// along the way.
class GiftShowTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        // The base setup runs first because temp, ShowForPlay and DataFile all come from
        // MainWindowFixture.
        MainWindowFixture::SetUp();
        const std::string jigsaw = PathOf(temp, "Sunset.jsm");
        ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(12, 4242, "Sunset")).Ok());
        // The header is read back from the jigsaw just made, so the gift carries the same title;
        // "Sunset" later appears as the intro's caption.
        ASSERT_TRUE(ReadJigsawHeader(jigsaw, request.Header).Ok());
        const std::string player = PathOf(temp, "player");
        // Any bytes serve as the player here, because these tests open the gift in the game window
        // rather than starting it.
        std::ofstream(player, std::ios::binary) << std::string(3000, 'P');
        request.JigsawPath = jigsaw;
        request.PlayerPath = player;
        request.OutputPath = PathOf(temp, "Sunset");
        // This colour is expected back unchanged from the mural's BoardColour once the gift plays.
        request.BoardColour = 0x00405060;
        request.Now = 46000.5;
    }

    // Start shows the form and then begins answering modal windows. Each call connects one more
    // handler to the same answer timer.
    std::unique_ptr<TMainForm> Start() {
        auto form = ShowForPlay();
        AnswerAll();
        return form;
    }
    // Tune writes a small wave file built by WaveBytes into temp and returns its path, for use as
    // the gift's MusicPath.
    std::string Tune(const std::string& name) {
        const std::string path = PathOf(temp, name);
        const WaveBytes::TBytes wave = WaveBytes::Riff(
            {WaveBytes::Format(1, 16, 11025), WaveBytes::Chunk("data", WaveBytes::Samples(44100))});
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
        return path;
    }
    // Every message window and congratulation is noted and closed as it
    // comes, so that none waits for an answer.
    void AnswerAll() {
        // Every 20 ms the handler looks only at the active modal widget. Gift messages are
        // recorded and then closed; congratulations are closed without being recorded. So shown
        // holds gift messages only, in the order they came.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* message = dynamic_cast<TGiftMessageDlg*>(modal)) {
                shown.push_back(Look(*message));
                message->OKBtn->click();
            } else if (auto* congrats = dynamic_cast<TCongratsDlg*>(modal))
                congrats->OKButton->click();
        });
        answer.start(20);
    }
    // Wait keeps the event loop running for ms milliseconds, at most 10 ms per pass, so timers
    // such as the music step can fire meanwhile.
    static void Wait(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTimer answer;
    TGiftRequest request;
    // shown collects the messages that were shown, oldest first; tests clear it to count afresh.
    std::vector<TShown> shown;
};

TEST_F(GiftShowTest, AGiftPlaysWithEverythingTheGiverChose) {
    // The colour is stored with red in the low byte: 0x000000FF reads as red (255, 0, 0), and
    // "$00FF8040" gives (0x40, 0x80, 0xFF). The style value 3 sets bold and italic, and alignment
    // 0 is left.
    request.Intro = {
        "Happy birthday,\nAnna", {0x000000FF, -24, 0, 3, "DejaVu Sans"}, "$00FF8040", 0};
    // "clWindow" names the palette's Base colour. Alignment 1 is right, height -18 gives 18
    // pixels, and style 0 is plain.
    request.Ending = {"Well done!", {0x00008000, -18, 0, 0, "DejaVu Sans"}, "clWindow", 1};
    request.MusicPath = Tune("tune.wav");
    request.SkinPath = PathOf(temp, "skin.png");
    QImage skin(32, 32, QImage::Format_RGB32);
    skin.fill(Qt::blue);
    ASSERT_TRUE(skin.save(QString::fromStdString(request.SkinPath)));
    request.Mystery = true;
    ASSERT_TRUE(WriteGiftFile(request).Ok());

    auto form = Start();
    // The player's own skin is noted before the gift is opened, so the test can check that leaving
    // the board restores it.
    const std::string ownSkin = form->Skin().BackgroundFile();
    form->OpenFile(request.OutputPath);
    TJigsaw& board = *form->Jigsaw();
    ASSERT_EQ(board.Mode(), TJigsaw::ModePlaying);

    // OpenFile shows the intro as a modal window, and AnswerAll records it; exactly one entry
    // means the ending has not come yet.
    ASSERT_EQ(shown.size(), 1u);
    const TShown& intro = shown[0];
    EXPECT_EQ(intro.Caption, "Sunset");
    EXPECT_EQ(intro.Text, "Happy birthday,\nAnna");
    EXPECT_EQ(intro.Pixels, 24);
    EXPECT_TRUE(intro.Bold);
    EXPECT_TRUE(intro.Italic);
    EXPECT_EQ(intro.Ink, QColor(255, 0, 0));
    EXPECT_EQ(intro.Paper, QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(intro.Alignment, Qt::AlignLeft);

    // Mystery: no ghost, no picture.
    EXPECT_TRUE(board.Mystery);
    EXPECT_FALSE(board.Trays().Mural().GhostPicture);
    EXPECT_EQ(board.Trays().Mural().BoardColour(), 0x00405060u);
    // The skin was saved as PNG, but the gift lays it down in the data folder under the jigsaw's
    // name with a .skin.jpg ending.
    EXPECT_EQ(form->Skin().BackgroundFile(), DataFile("Jigsaws/Gifts/Sunset.skin.jpg"));
    TMusic& music = form->Gifts()->Show().Music();
    EXPECT_TRUE(music.Playing());
    // The music is laid down next to it as Sunset.music.wav: the jigsaw's name followed by the
    // stored extension.
    EXPECT_EQ(music.File(), DataFile("Jigsaws/Gifts/Sunset.music.wav"));

    // Solved: the congratulation, then the ending.
    form->Host().ShowCongratulation("Solved");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Text, "Well done!");
    EXPECT_EQ(shown[1].Pixels, 18);
    EXPECT_FALSE(shown[1].Bold);
    EXPECT_EQ(shown[1].Ink, QColor(0, 0x80, 0));
    EXPECT_EQ(shown[1].Alignment, Qt::AlignRight);

    // Back on the opening screen the player's own look returns.
    form->BackBtnClick();
    EXPECT_FALSE(music.Playing());
    EXPECT_EQ(form->Skin().BackgroundFile(), ownSkin);
    form->close();
}

// Handed to the game at its start, the gift's introduction comes once the
// window is on the screen behind it, not over an empty screen.
TEST_F(GiftShowTest, AGiftGivenAtTheStartIntroducesItselfOverTheWindow) {
    request.Intro.Text = "Hello";
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    // The gift's path is passed as a command-line argument, so the form opens it while it starts
    // up.
    TMainForm form({"jigsawgame", QString::fromStdString(request.OutputPath)});
    form.FirstRunInstall = false;
    int intros = 0;
    bool overTheWindow = false;
    // Replacing ShowMessage keeps any modal window out of the way. It notes whether the window is
    // visible and exposed, and the board is already playing, at the moment the intro would appear.
    form.Gifts()->Show().ShowMessage = [&](const std::string&, const TGiftMessage&) {
        ++intros;
        const QWindow* window = form.windowHandle();
        overTheWindow = form.isVisible() && window && window->isExposed() &&
                        form.Jigsaw()->Mode() == TJigsaw::ModePlaying;
    };
    form.show();
    QElapsedTimer clock;
    clock.start();
    // The loop gives up after 5 seconds; intros then stays 0 and the first expectation fails.
    while (intros == 0 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(intros, 1);
    EXPECT_TRUE(overTheWindow);
    form.close();
}

// The friend stops, closes the game and comes back another day: the gift's
// jigsaw from the history still has the giver's looks and ending, and the
// introduction is not shown again. A damaged kept trailer plays it plain.
TEST_F(GiftShowTest, AGiftPlayedAgainLaterKeepsItsLooksAndEnding) {
    request.Intro.Text = "Hello";
    request.Ending.Text = "Well done!";
    request.MusicPath = Tune("tune.wav");
    request.SkinPath = PathOf(temp, "skin.png");
    QImage skin(32, 32, QImage::Format_RGB32);
    skin.fill(Qt::blue);
    ASSERT_TRUE(skin.save(QString::fromStdString(request.SkinPath)));
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    {
        auto form = Start();
        form->OpenFile(request.OutputPath);
        ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
        form->close();
    }
    ASSERT_EQ(shown.size(), 1u);
    shown.clear();

    auto form = Start();
    const std::string ownSkin = form->Skin().BackgroundFile();
    // History entry 1 is the newest one, which is the gift's jigsaw as laid down under
    // Jigsaws/Gifts rather than the gift file itself.
    form->MRU1Click(1);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(form->Jigsaw()->JigsawPath(), DataFile("Jigsaws/Gifts/Sunset.jsm"));
    EXPECT_TRUE(shown.empty()) << "the introduction was seen the first time";
    EXPECT_EQ(form->Skin().BackgroundFile(), DataFile("Jigsaws/Gifts/Sunset.skin.jpg"));
    EXPECT_EQ(form->Jigsaw()->Trays().Mural().BoardColour(), 0x00405060u);
    EXPECT_TRUE(form->Gifts()->Show().Music().Playing());
    form->Host().ShowCongratulation("Solved");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "Well done!");
    form->BackBtnClick();
    EXPECT_EQ(form->Skin().BackgroundFile(), ownSkin);

    // The kept Sunset.gift file holds what the gift added. Once it is overwritten, replaying gives
    // the jigsaw with the player's own skin and no music.
    std::ofstream(DataFile("Jigsaws/Gifts/Sunset.gift"), std::ios::binary) << "not a trailer";
    form->MRU1Click(1);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(form->Skin().BackgroundFile(), ownSkin);
    EXPECT_FALSE(form->Gifts()->Show().Music().Playing());
    form->close();
}

TEST_F(GiftShowTest, APlainGiftShowsNoMessagesAndAnotherJigsawGetsNoEnding) {
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    auto form = Start();
    const std::string ownSkin = form->Skin().BackgroundFile();
    form->OpenFile(request.OutputPath);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(form->Jigsaw()->Mystery);
    EXPECT_EQ(form->Skin().BackgroundFile(), ownSkin);
    EXPECT_FALSE(form->Gifts()->Show().Music().Playing());
    // With no skin chosen, no skin file is laid down at all.
    EXPECT_FALSE(std::filesystem::exists(DataFile("Jigsaws/Gifts/Sunset.skin.jpg")));

    // The gift's ending belongs to the gift's jigsaw only.
    request.Ending.Text = "Well done!";
    // A second gift whose ending is set is opened and then left. After that, the plain jigsaw file
    // is opened directly, and solving it must not bring up that ending.
    request.OutputPath = PathOf(temp, "Other");
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    form->OpenFile(request.OutputPath);
    form->BackBtnClick();
    form->OpenFile(request.JigsawPath);
    form->Host().ShowCongratulation("Solved");
    EXPECT_TRUE(shown.empty());
    form->close();
}

TEST_F(GiftShowTest, MusicThatCannotPlayHereIsSaidOnTheStatusLine) {
    // A kind no decoder takes, and a MIDI file that is damaged.
    const std::pair<std::string, std::string> cases[] = {
        {".ogg", "The gift's music (.ogg) cannot be played: only wave, MP3 and MIDI files can."},
        {".mid", "Unable to play the MIDI file " + DataFile("Jigsaws/Gifts/Sunset.music.mid") +
                     ": it is no MIDI file"},
    };
    // Each case writes the same output path again and opens it in a fresh form. The file bytes are
    // never a real tune.
    for (const auto& [extension, status] : cases) {
        request.MusicPath = PathOf(temp, "tune" + extension);
        std::ofstream(request.MusicPath, std::ios::binary) << "no tune";
        ASSERT_TRUE(WriteGiftFile(request).Ok());
        auto form = Start();
        form->OpenFile(request.OutputPath);
        ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
        EXPECT_FALSE(form->Gifts()->Show().Music().Playing());
        // The status line is found by its object name; the .ogg case fails by extension alone, and
        // the .mid case fails when the file is read.
        EXPECT_EQ(form->findChild<QLabel*>("StatusLine")->text().toStdString(), status);
        // Laid down all the same, under its own extension.
        EXPECT_TRUE(std::filesystem::exists(DataFile("Jigsaws/Gifts/Sunset.music" + extension)));
        form->close();
    }
}

TEST_F(GiftShowTest, TheMusicFollowsTheSoundSetting) {
    request.MusicPath = Tune("tune.wav");
    ASSERT_TRUE(WriteGiftFile(request).Ok());
    auto form = Start();
    form->OpenFile(request.OutputPath);
    TMusic& music = form->Gifts()->Show().Music();
    ASSERT_TRUE(music.Playing());
    form->Settings().Config.Sound = false;
    // Three music steps are allowed for each change of the Sound setting to take effect.
    Wait(3 * TGiftShow::MusicStepMilliseconds);
    EXPECT_FALSE(music.Playing());
    form->Settings().Config.Sound = true;
    Wait(3 * TGiftShow::MusicStepMilliseconds);
    EXPECT_TRUE(music.Playing());
    form->close();
}

TEST(GiftLooks, StoredLooksBecomeTheToolkitsOwn) {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // Every unreadable or unknown text falls back to the palette's Base colour, here white. That
    // covers a system colour, bad hex digits, a lone "$", too many digits and an unknown colour
    // name. A six-digit form is accepted and reads red in the low byte, as with eight digits.
    const std::pair<std::string, QColor> backs[] = {
        {"clWindow", Qt::white},         {"$00FF8040", QColor(0x40, 0x80, 0xFF)},
        {"$0000FF", QColor(0xFF, 0, 0)}, {"$80000005", Qt::white}, // a system colour
        {"$00GG0000", Qt::white},        {"$", Qt::white},
        {"$0000000000", Qt::white},      {"clTeal", Qt::white},
    };
    for (const auto& [text, colour] : backs)
        EXPECT_EQ(GiftBackColour(text, palette), colour) << text;
    // Text colours use the same byte order: 0x00FF0000 becomes blue, and a system colour falls
    // back to the palette's Text colour.
    EXPECT_EQ(GiftTextColour(0x00FF0000, palette), QColor(0, 0, 255));
    EXPECT_EQ(GiftTextColour(int32_t(0x80000008), palette), QColor(Qt::black));

    const struct {
        TGiftFont Font;
        int Pixels;
        bool Bold, Italic, Underline, StrikeOut, Fixed;
    } fonts[] = {
        {{0, -20, 0, 0, "Serif"}, 20, false, false, false, false, false},
        {{0, 25, 0, 15, "Serif"}, 20, true, true, true, true, false}, // a cell height
        {{0, -5000, 2, 0, "Mono"}, 160, false, false, false, false, true},
        {{0, -1, 1, 4, "Serif"}, 6, false, false, true, false, false},
    };
    for (const auto& f : fonts) {
        const QFont font = GiftQFont(f.Font);
        SCOPED_TRACE(f.Font.Height);
        EXPECT_EQ(font.pixelSize(), f.Pixels);
        EXPECT_EQ(font.bold(), f.Bold);
        EXPECT_EQ(font.italic(), f.Italic);
        EXPECT_EQ(font.underline(), f.Underline);
        EXPECT_EQ(font.strikeOut(), f.StrikeOut);
        EXPECT_EQ(font.fixedPitch(), f.Fixed);
    }
    EXPECT_EQ(GiftAlignment(0), Qt::AlignLeft);
    EXPECT_EQ(GiftAlignment(1), Qt::AlignRight);
    EXPECT_EQ(GiftAlignment(2), Qt::AlignHCenter);
    // Any alignment value other than 0 or 1, such as 77, centres the text.
    EXPECT_EQ(GiftAlignment(77), Qt::AlignHCenter);
}

TEST(GiftMusicExtension, OnlyADotAndUpToThreeLettersOrDigits) {
    // Only a dot followed by up to three letters or digits passes. Path parts, spaces, a missing
    // dot, a lone dot and an empty string all give "", so no music extension is used.
    const std::pair<const char*, const char*> cases[] = {
        {".wav", ".wav"}, {".mp3", ".mp3"}, {".", ""},    {"wav", ""},
        {"./x", ""},      {"../a", ""},     {". av", ""}, {"", ""},
    };
    for (const auto& [stored, used] : cases)
        EXPECT_EQ(SafeMusicExtension(stored), used) << stored;
}

} // namespace
