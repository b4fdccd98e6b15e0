// The import dialogs as the player uses them, with their message boxes
// answered by the test.
#include "game/install/ui/ImportDialogs.h"
#include "game/format/ByteWriter.h"
#include "game/format/JigsawHeader.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Writes a file holding only an encoded header titled "Owl", creating any missing parent folders
// first, so a test can place a jigsaw anywhere in a fresh tree with one call.
void WriteJigsaw(const fs::path& path) {
    TJigsawHeader header;
    header.Title = "Owl";
    std::vector<uint8_t> data;
    TByteWriter out(data);
    EncodeJigsawHeader(header, out);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

// Each test gets its own temporary folder as Root. Jigsaws sits inside it and keeps a trailing
// slash because the tests join names onto it by plain string appending.
class ImportDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Root = fs::path(Dir.path().toStdString());
        Jigsaws = (Root / "Jigsaws").string() + "/";
        // Every prompt is recorded in Shown instead of being shown, and Ask always answers yes.
        // The dialogs therefore run without a window waiting, and a test can compare Shown with
        // the exact messages in the order they came.
        Prompts.Inform = [this](QWidget*, const QString& text) { Shown << text; };
        Prompts.Warn = Prompts.Inform;
        Prompts.Ask = [this](QWidget*, const QString& text) {
            Shown << text;
            return true;
        };
    }

    // The older game under a Wine prefix, with or without its marker.
    std::string WinePrefix(bool marker) {
        const fs::path game = Root / "wine" / "drive_c" / "Program Files" / "Jigsaws";
        fs::create_directories(game);
        // The marker is written empty; the tests depend only on the file existing.
        if (marker)
            std::ofstream(game / Import::OlderGameMarker);
        // Returns the prefix root, not the game folder, so the dialog has to find drive_c/Program
        // Files/Jigsaws below it on its own.
        return (Root / "wine").string();
    }

    QTemporaryDir Dir;
    fs::path Root;
    std::string Jigsaws;
    TImportPrompts Prompts;
    QStringList Shown;
};

TEST_F(ImportDialogsTest, TheOlderGameIsOfferedOnlyWithItsMarker) {
    TImportJigsawsDlg without(Jigsaws, {WinePrefix(false)}, Prompts);
    EXPECT_FALSE(without.CheckBox1->isEnabled());
    EXPECT_EQ(without.CheckBox1->text(), "Search an older game");

    // The second call makes the same folders again and only adds the marker; the dialog built
    // above had already looked without it.
    TImportJigsawsDlg with(Jigsaws, {WinePrefix(true)}, Prompts);
    EXPECT_TRUE(with.CheckBox1->isEnabled());
    EXPECT_TRUE(with.CheckBox1->isChecked());
    EXPECT_EQ(with.CheckBox1->text(), "Search older game found at:");
    EXPECT_EQ(with.GamePathLabel->text().toStdString(),
              (Root / "wine/drive_c/Program Files/Jigsaws/").string());
}

TEST_F(ImportDialogsTest, TheFolderChooserStartsAtTheTypedFolderAndTicksTheBoxForAChoice) {
    const fs::path start = Root / "start", chosen = Root / "chosen";
    fs::create_directories(start);
    fs::create_directories(chosen);
    TImportJigsawsDlg dialog(Jigsaws, {}, Prompts);
    dialog.ImportEdit->setText(QString::fromStdString(start.string()));
    dialog.CheckBox2->setChecked(false);
    // A folder chosen fills the edit and ticks the box; cancelling unticks it.
    for (const bool choose : {true, false}) {
        QString startedIn;
        // The zero-delay timer fires inside the modal loop that the button click starts, so at
        // that moment the active modal widget is the folder chooser itself.
        QTimer::singleShot(0, [&] {
            auto* chooser = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            startedIn = chooser->directory().absolutePath();
            if (!choose) {
                chooser->reject();
                return;
            }
            chooser->setDirectory(QString::fromStdString(chosen.string()));
            static_cast<QDialog*>(chooser)->accept(); // the chooser's own, protected there
        });
        dialog.FolderBtn1->click();
        SCOPED_TRACE(choose);
        // In the first round the chooser opens at the typed start folder. The second round opens
        // at chosen because the first round already wrote it into the edit, and cancelling leaves
        // that text in place but unticks the box.
        EXPECT_EQ(startedIn.toStdString(), (choose ? start : chosen).string());
        EXPECT_EQ(dialog.ImportEdit->text().toStdString(), chosen.string());
        EXPECT_EQ(dialog.CheckBox2->isChecked(), choose);
    }
}

TEST_F(ImportDialogsTest, AMissingTypedFolderFindsNothing) {
    TImportJigsawsDlg dialog(Jigsaws, {}, Prompts);
    bool copied = false;
    // Replacing RunCopy keeps the copy dialog from opening; the flag shows whether the search got
    // as far as asking for a copy.
    dialog.RunCopy = [&](TCopyJigsawsDlg&) { copied = true; };
    dialog.CheckBox2->setChecked(true);
    dialog.ImportEdit->setText(QString::fromStdString((Root / "nowhere").string()));
    dialog.OKBtn->click();
    EXPECT_EQ(Shown, QStringList{"Sorry, no jigsaws were found."});
    EXPECT_FALSE(copied);
    // The search made the folder the jigsaws will go to.
    EXPECT_TRUE(fs::is_directory(Jigsaws + "Imported jigsaws"));
}

TEST_F(ImportDialogsTest, SearchShowsThePlanAndStartCopiesIt) {
    const std::string prefix = WinePrefix(true);
    WriteJigsaw(Root / "wine/drive_c/Program Files/Jigsaws/Zoo_1a/owl.jsm");
    WriteJigsaw(Root / "typed/cat.jsm");
    int rebuilt = 0;
    TImportJigsawsDlg dialog(Jigsaws, {prefix}, Prompts);
    dialog.RebuildTree = [&] { ++rebuilt; };
    dialog.CheckBox2->setChecked(true);
    dialog.ImportEdit->setText(QString::fromStdString((Root / "typed").string()));
    QString label, memo;
    // The hook receives the copy dialog before it runs, reads its label and its read-only plan
    // text, then presses Start, which does the whole copy before the hook returns.
    dialog.RunCopy = [&](TCopyJigsawsDlg& copy) {
        label = copy.Label1->text();
        memo = copy.Memo1->toPlainText();
        EXPECT_TRUE(copy.Memo1->isReadOnly());
        copy.StartBtn->click();
    };
    dialog.OKBtn->click();
    // There are two jigsaws. owl.jsm in the older game's Zoo_1a folder goes to zoo1, and cat.jsm,
    // sitting straight in the typed folder, goes to Imported jigsaws. The older game is searched
    // because its box starts ticked when the marker is there.
    EXPECT_EQ(label, "Press Start to import the following 2 jigsaws:");
    EXPECT_EQ(memo.count(" --> "), 2);
    EXPECT_TRUE(memo.contains(" --> zoo1/Zoo_1a_owl.jsm"));
    EXPECT_EQ(Shown, QStringList{"Import operation completed."});
    EXPECT_EQ(rebuilt, 1);
    EXPECT_TRUE(fs::exists(Jigsaws + "zoo1/Zoo_1a_owl.jsm"));
    EXPECT_TRUE(fs::exists(Jigsaws + "Imported jigsaws/cat.jsm"));
}

TEST_F(ImportDialogsTest, CancelStopsTheCopy) {
    WriteJigsaw(Root / "typed/a.jsm");
    WriteJigsaw(Root / "typed/b.jsm");
    Import::TPlan plan;
    ASSERT_TRUE(Import::SearchFolder((Root / "typed").string(), Jigsaws, plan));
    TCopyJigsawsDlg copy(plan, Jigsaws, Prompts);
    // Pressed while the copy runs: the run lets the window work before each file.
    QTimer::singleShot(0, copy.StopBtn, &QPushButton::click);
    copy.StartBtn->click();
    EXPECT_FALSE(copy.StartBtn->isEnabled());
    EXPECT_EQ(Shown, QStringList{"Import operation has been stopped."});
    EXPECT_EQ(copy.Result().Copied, 0u);
    // A stopped copy still closes the dialog as accepted; only the Start button is left disabled.
    EXPECT_EQ(copy.result(), QDialog::Accepted);
}

} // namespace
