/*
 * Tests the main window's gift commands. One test exports the open jigsaw as a gift file and plays
 * it again with the same cut. Others cover a failed export, the refusal of a damaged gift, the
 * gift dialog's input checks, the choices kept across runs, the folder where the file chooser
 * starts, and the text written for a gift colour. The fixture makes a sample jigsaw and a player
 * file in the temporary folder, and stubs out URL opening.
 */
#include "game/shell/ui/GiftCommands.h"
#include "game/shell/ui/GiftDlg.h"
#include "game/shell/ui/GiftMessageDlg.h"

#include "game/board/Gift.h"
#include "game/board/GiftWriter.h"
#include "game/board/Jigsaw.h"
#include "game/format/ByteWriter.h"
#include "game/format/JigsawReader.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/shell/Config.h"
#include "game/shell/ui/MainHost.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class GiftCommandsTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // URL requests report success without opening anything.
        Desktop::SetUrlOpener([](const QUrl&) { return true; });
        jigsaw = PathOf(temp, "Sunset.old.jsm");
        ASSERT_TRUE(Samples::MakeJigsaw(jigsaw, Samples::Cut(30, 4242, "Sunset")).Ok());
        player = PathOf(temp, "player");
        // The player is an arbitrary 3000-byte file that ExportGift is pointed at.
        std::ofstream(player, std::ios::binary) << std::string(3000, 'P');
    }
    void TearDown() override { Desktop::SetUrlOpener({}); }

    std::string jigsaw, player;
};

TEST_F(GiftCommandsTest, SavedGiftPlaysInTheGameWithTheSameCut) {
    auto form = ShowForPlay();
    form->OpenFile(jigsaw);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    TGiftCommands& gifts = *form->Gifts();
    // Sets the export's player file to the one written in SetUp.
    gifts.PlayerPath = player;
    gifts.Dialog()->Memo1->setPlainText("Happy birthday");
    gifts.Dialog()->Mystery->setChecked(true);
    const std::string folder = PathOf(temp, "My Gifts");
    fs::create_directories(folder);
    log.Clear();
    // The gift is named after the jigsaw title "Sunset", with no suffix, and placed in the chosen
    // folder. Exactly one success message is logged.
    const std::string gift = gifts.ExportGift(folder);
    ASSERT_EQ(gift, folder + "/Sunset");
    ASSERT_EQ(log.Texts.size(), 1u);
    EXPECT_EQ(log.Texts[0], "Jigsaw Gift file successfully saved as " + gift);
    const TJigsawHeader played = form->Jigsaw()->Pieces().Header();

    // The introduction comes once the jigsaw is cut (which lets events run).
    std::string introduction;
    // OpenFile does not return while the gift's modal introduction is up, so this timer checks
    // every 20 ms for that dialog, records its message and clicks OK.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<TGiftMessageDlg*>(QApplication::activeModalWidget())) {
            introduction = dialog->Message->toPlainText().toStdString();
            dialog->OKBtn->click();
        }
    });
    answer.start(20);
    form->OpenFile(gift);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    // Opening the gift plays the jigsaw copied to Jigsaws/Gifts under the data folder, not the
    // gift file itself.
    EXPECT_EQ(form->Jigsaw()->JigsawPath(), DataFile("Jigsaws/Gifts/Sunset.jsm"));
    EXPECT_EQ(introduction, "Happy birthday");
    const TJigsawHeader& h = form->Jigsaw()->Pieces().Header();
    // The same seed, columns, rows and style mean the gift reproduces the cut of the exported
    // game.
    EXPECT_EQ(h.Seed, played.Seed);
    EXPECT_EQ(h.Columns, played.Columns);
    EXPECT_EQ(h.Rows, played.Rows);
    EXPECT_EQ(h.Style, played.Style);
    form->close();
}

TEST_F(GiftCommandsTest, AFailedGiftIsToldAndLeavesNoFile) {
    auto form = ShowForPlay();
    form->OpenFile(jigsaw);
    TGiftCommands& gifts = *form->Gifts();
    // No file exists at this player path, so the export must fail.
    gifts.PlayerPath = PathOf(temp, "no-player");
    const std::string folder = PathOf(temp, "My Gifts");
    fs::create_directories(folder);
    log.Clear();
    // An empty result means no gift was made. The single error shown and the empty folder show
    // that no partial file stayed.
    EXPECT_EQ(gifts.ExportGift(folder), "");
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0].first, TMsgKind::Error);
    EXPECT_TRUE(fs::is_empty(folder));
    form->close();
}

TEST_F(GiftCommandsTest, ADamagedGiftIsRefusedWithAMessage) {
    auto form = ShowForPlay();
    const std::string gift = PathOf(temp, "Broken");
    TGiftTrailer trailer; // a trailer whose picture block lies outside the file
    // The picture block is said to start 1 MiB in, far beyond the file, which holds only the
    // encoded trailer.
    trailer.PictureStart = 1 << 20;
    trailer.PictureLength = 10;
    trailer.PieceCount = 4;
    std::vector<uint8_t> bytes;
    TByteWriter w(bytes);
    EncodeGiftTrailer(trailer, w);
    std::ofstream(gift, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    log.Clear();
    form->OpenFile(gift);
    EXPECT_NE(form->Jigsaw()->Mode(), TJigsaw::ModePlaying);
    ASSERT_EQ(log.Shown.size(), 1u);
    // The shown message names the picture block, so the user learns which part of the gift is bad.
    EXPECT_NE(log.Texts[0].find("picture block"), std::string::npos) << log.Texts[0];
    form->close();
}

TEST_F(GiftCommandsTest, OkRunsEveryCheckAndLinksStopAtTheIntroduction) {
    auto form = ShowForPlay();
    TGiftDlg& dialog = *form->Gifts()->Dialog();
    const std::string missing = PathOf(temp, "nothing.jpg");
    const std::string links =
        "Gift jigsaws are for personal use only, web links not allowed. Please read the "
        "important terms and conditions.";
    // Told lists the messages expected in order, and Selected is what the introduction should have
    // selected afterwards.
    struct TCase {
        std::string Skin, Intro, Ending;
        std::vector<std::string> Told;
        std::string Selected = {}; // the whole line of the link, in the introduction
    };
    const TCase cases[] = {
        {"", "Enjoy", "Well done", {}},
        {missing, "", "see www.example", {"File " + missing + " could not be found.", links}},
        {"", "line one\nvisit shop.com now", "and a.net", {links}, "visit shop.com now"},
        {"", "Mixed WWW.CASE", "", {}}, // the search is case-sensitive
    };
    for (const TCase& c : cases) {
        dialog.SkinEdit->setText(QString::fromStdString(c.Skin));
        dialog.MusicEdit->clear();
        dialog.Memo1->setPlainText(QString::fromStdString(c.Intro));
        dialog.Memo2->setPlainText(QString::fromStdString(c.Ending));
        log.Clear();
        // CheckInput returns true only when it reported nothing.
        EXPECT_EQ(dialog.CheckInput(), c.Told.empty()) << c.Intro;
        EXPECT_EQ(log.Texts, c.Told) << c.Intro;
        EXPECT_EQ(dialog.Memo1->textCursor().selectedText().toStdString(), c.Selected);
    }
    form->close();
}

TEST_F(GiftCommandsTest, TheGiftSkinAndTheEmailChoiceAreKeptAcrossRuns) {
    const std::string mine = PathOf(temp, "mine.jpg"), other = PathOf(temp, "other.jpg");
    for (const std::string& skin : {mine, other})
        std::ofstream(skin) << "picture";
    struct TSeen {
        std::string Skin;
        bool Email = false;
    } seen;
    // Shows the dialog; what it started with is noted, then the choices
    // are changed and the dialog cancelled.
    auto saveAsGift = [&](TMainForm& form, const std::string& skin, bool email) {
        WhenModal<TGiftDlg>([&, skin, email](TGiftDlg& dialog) {
            seen = {dialog.SkinEdit->text().toStdString(), dialog.Email->isChecked()};
            dialog.SkinEdit->setText(QString::fromStdString(skin));
            dialog.Email->setChecked(email);
            dialog.reject();
        });
        form.Gifts()->SaveAsGift();
    };
    {
        auto form = ShowForPlay();
        form->OpenFile(jigsaw);
        // Values set in the config before the dialog opens are what it first shows.
        form->ConfigValues().GiftSkinFile = mine;
        form->ConfigValues().EmailGift = true;
        // Choices changed in the dialog are remembered even though it is then cancelled.
        saveAsGift(*form, other, false);
        EXPECT_EQ(seen.Skin, mine);
        EXPECT_TRUE(seen.Email);
        form->close();
    }
    // A second window reads back the other skin and Email off, so these choices outlive the first
    // form.
    auto form = ShowForPlay();
    form->OpenFile(jigsaw);
    saveAsGift(*form, PathOf(temp, "gone.jpg"), true);
    EXPECT_EQ(seen.Skin, other);
    EXPECT_FALSE(seen.Email);
    // A remembered skin that has gone gives the supplied one.
    saveAsGift(*form, "", true);
    // "gone.jpg" was remembered in the previous call but does not exist, so the supplied default
    // skin is shown, while Email stays on.
    EXPECT_EQ(seen.Skin, Config::DefaultGiftSkinFile());
    EXPECT_TRUE(seen.Email);
    form->close();
}

TEST_F(GiftCommandsTest, FileDialogsStartAtTheChosenFileElseInTheProgramFolder) {
    auto form = ShowForPlay();
    TGiftDlg& dialog = *form->Gifts()->Dialog();
    const std::string tunes = PathOf(temp, "tunes");
    fs::create_directories(tunes);
    std::ofstream(tunes + "/song.wav") << "RIFF";
    // An empty music field starts the chooser in the program folder. A chosen file starts it in
    // that file's folder.
    const std::pair<std::string, std::string> cases[] = {
        {"", Folders::ProgramFolder()},
        {tunes + "/song.wav", tunes + "/"},
    };
    for (const auto& [music, folder] : cases) {
        dialog.MusicEdit->setText(QString::fromStdString(music));
        std::string started;
        WhenModal<QFileDialog>([&started](QFileDialog& chooser) {
            // The folder gets a trailing separator so that it can be compared with the expected
            // paths.
            started = Folders::WithSeparator(chooser.directory().absolutePath().toStdString());
            chooser.reject();
        });
        dialog.findChild<QPushButton*>("MusicBrowseBtn")->click();
        EXPECT_EQ(started, folder) << music;
        EXPECT_EQ(dialog.MusicEdit->text().toStdString(), music); // cancelled: kept
    }
    form->close();
}

TEST(GiftColour, WindowColourByNameOthersAsHex) {
    // A colour equal to the second argument is written by name. Others are written as "$00" plus
    // blue, green and red in hex, so (0x40, 0x80, 0xFF) gives "$00FF8040".
    EXPECT_EQ(GiftColourText(Qt::white, Qt::white), "clWindow");
    EXPECT_EQ(GiftColourText(QColor(0x40, 0x80, 0xFF), Qt::white), "$00FF8040");
}

} // namespace
