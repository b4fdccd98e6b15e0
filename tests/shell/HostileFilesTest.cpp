// The opening screen over files it did not make: folder and file names that
// are not UTF-8, damaged jigsaws, files that vanish or cannot be read while
// shown. Real files in a temporary folder; none of it may crash, and what
// the player sees is readable.
#include "game/base/Random.h"
#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/shell/JigFolders.h"
#include "game/shell/OpeningScreen.h"
#include "game/shell/ShownText.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/OpeningMenus.h"
#include "game/shell/ui/PaintBox.h"
#include "game/widgets/Gui.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Cafe = "Caf\xE9";          // CP1252 bytes, not UTF-8
const std::string CafeShown = "Caf\xC3\xA9"; // "Café"
const std::string Summer = "\xE9t\xE9.jsm";  // "été.jsm" in CP1252
const std::string SummerShown = "\xC3\xA9t\xC3\xA9.jsm";

class HostileFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Root = Dir.path().toStdString() + "/Jigsaws/";
        Data = Dir.path().toStdString() + "/";
        fs::create_directories(Root);
        Rng::SetSeed(5);
        Gui.LoadImages();
        Settings.BoxExplode = false;
    }
    void TearDown() override {
        // QTemporaryDir cannot remove names that are not UTF-8.
        fs::remove_all(Root);
    }

    // One real jigsaw made once per test and copied where it is wanted.
    void PutJigsaw(const std::string& path) {
        if (!fs::exists(Data + "model.jsm")) {
            ASSERT_OK(
                Samples::MakeJigsaw(Data + "model.jsm", Samples::Cut(6, 0, "Cat"), 64, 48, 46000));
        }
        fs::copy_file(Data + "model.jsm", path);
    }

    void Open() {
        Screen.reset(); // it refers to the tree
        Folders = std::make_unique<TJigFolders>(Root, Data, Host);
        Folders->AreaWidth = 900;
        Folders->AreaHeight = 600;
        Folders->Panel.Width = 200;
        Folders->Panel.Height = 165;
        Folders->JigsawDeleted = [this](const std::string& path) { Forgotten.push_back(path); };
        Folders->Create();
        Folders->SizeIcons(96, 80);
        Folders->FirstLayout();
        Screen = std::make_unique<TOpeningScreen>(*Folders, Host, Settings);
        Screen->Gui = &Gui;
        Image.SetPixelFormat(TPixelFormat::pf32bit);
        Image.SetSize(900, 600);
        Screen->BoardImage = &Image;
        Screen->Play = [this](TJigNode& node) { Played.push_back(node.FullPath()); };
    }

    // Draws, then tells what was found broken, as the main window does.
    void DrawAll() {
        Screen->Draw(Image, Image.BoundsRect());
        Screen->TellBroken();
    }

    // Selects the nodes alone and deletes them, answering Yes.
    void Delete(std::initializer_list<TJigNode*> nodes) {
        bool first = true;
        for (TJigNode* node : nodes) {
            Folders->SelectNode(*node, first);
            first = false;
        }
        Folders->DeleteJigsaws();
    }

    bool Mentions(const std::string& text) const {
        for (const std::string& told : Log.Texts)
            if (told.find(text) != std::string::npos)
                return true;
        return false;
    }

    QTemporaryDir Dir;
    std::string Root, Data;
    TRecordingHost Host;
    TPlaySettings Settings;
    TGui Gui;
    std::unique_ptr<TJigFolders> Folders;
    std::unique_ptr<TOpeningScreen> Screen;
    TMyBitmap Image;
    TMessageLog Log;
    std::vector<std::string> Played, Forgotten;
};

const char* const DeleteFailed =
    "The delete failed for some reason. Check that you have write access for this folder.";

} // namespace

TEST(ShownText, Utf8StaysAndOtherBytesReadAsTheWindowsCodePage) {
    const struct {
        std::string bytes, shown;
    } cases[] = {
        {"plain", "plain"},
        {CafeShown, CafeShown},
        {Cafe, CafeShown},
        {"\x80 5", "\xE2\x82\xAC 5"},                     // the euro sign of CP1252
        {"a\xC3", "a\xC3\x83"},                           // a cut UTF-8 sequence is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // nor an encoded surrogate
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // nor an overlong form
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},       // four bytes are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ShownText(c.bytes), c.shown);
    }
}

TEST_F(HostileFilesTest, NonUtf8FolderIsListedCaptionedOpenedPlayedAndKeptInTheStateFile) {
    fs::create_directories(Root + Cafe);
    PutJigsaw(Root + Cafe + "/" + Summer);
    Open();
    TJigFolder* cafe = Folders->FindFolder(Cafe + "\\");
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->Path(), Root + Cafe + "/");
    EXPECT_EQ(cafe->Caption(), CafeShown + "  (1 jigsaw)");
    EXPECT_EQ(cafe->ShownName(), CafeShown);
    ASSERT_TRUE(cafe->Open); // new folders open at the first start
    ASSERT_EQ(cafe->Nodes.size(), 1u);
    TJigNode& summer = *cafe->Nodes[0];
    EXPECT_EQ(summer.Name, Summer);
    EXPECT_EQ(summer.Title, "Cat");
    DrawAll();
    EXPECT_GT(summer.Thumbnail.Width(), 0);
    EXPECT_TRUE(Log.Texts.empty());

    // Closed and opened again by its icon; a double click plays the file
    // by its own bytes.
    Folders->OpenFolder(*cafe, false);
    Screen->DoubleClick({}, cafe->Icon->Left + cafe->Icon->Width / 2, cafe->Icon->Top + 10);
    ASSERT_TRUE(cafe->Open);
    Folders->BringToFront(*cafe);
    Screen->LayoutGrid(*cafe);
    TJigNode& shown = *cafe->Nodes[0];
    Screen->DoubleClick({}, shown.Left + 10, shown.Top + 10);
    ASSERT_EQ(Played, std::vector<std::string>{Root + Cafe + "/" + Summer});
    TJigsawHeader header;
    EXPECT_OK(ReadJigsawHeader(Played[0], header));

    // Its line in "Folders.ini" starts with the name's own bytes and brings
    // the folder back where it was, closed.
    cafe->SetPosition(300, 120, 900, 600);
    Folders->OpenFolder(*cafe, false);
    Folders->SaveState();
    EXPECT_EQ(ReadWholeFile(Data + "Folders.ini").rfind(Cafe + "\\\xC2\xA6", 0), 0u);
    Open();
    TJigFolder* again = Folders->FindFolder(Cafe + "\\");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Left, 300);
    EXPECT_EQ(again->Top, 120);
    EXPECT_FALSE(again->Open);
}

TEST_F(HostileFilesTest, NonUtf8JigsawAndFolderAreDeletedAndRenamedByTheirBytes) {
    fs::create_directories(Root + Cafe);
    PutJigsaw(Root + Cafe + "/" + Summer);
    PutJigsaw(Root + Summer);
    Open();
    // A root jigsaw with such a name: the question shows it readably, the
    // file and the history entry go by its bytes.
    Delete({Folders->Root().FindNode(Summer)});
    ASSERT_EQ(Host.Questions.size(), 1u);
    EXPECT_NE(Host.Questions[0].find("(file: " + SummerShown + ")"), std::string::npos);
    EXPECT_FALSE(fs::exists(Root + Summer));
    EXPECT_EQ(Forgotten, std::vector<std::string>{Root + Summer});
    EXPECT_TRUE(Folders->Root().Nodes.empty());

    TJigFolder& cafe = *Folders->FindFolder(Cafe + "\\");
    ASSERT_TRUE(cafe.Loaded);
    Delete({cafe.FindNode(Summer)});
    EXPECT_FALSE(fs::exists(Root + Cafe + "/" + Summer));
    EXPECT_TRUE(cafe.Nodes.empty());

    // Renamed to another name that is not UTF-8 either, then deleted.
    const std::string bar = "Bar\xE9";
    ASSERT_TRUE(Folders->RenameFolder(cafe, bar));
    EXPECT_TRUE(fs::is_directory(Root + bar));
    EXPECT_FALSE(fs::exists(Root + Cafe));
    EXPECT_EQ(cafe.Caption(), "Bar\xC3\xA9  (0 jigsaws)");
    ASSERT_TRUE(Folders->DeleteFolder(cafe));
    EXPECT_EQ(Host.Questions.back(),
              "You are about to delete the empty folder Bar\xC3\xA9. This action cannot be "
              "undone.\n\nPress Ok to delete this folder.");
    EXPECT_FALSE(fs::exists(Root + bar));
    EXPECT_TRUE(Folders->Subfolders().empty());
    EXPECT_TRUE(Log.Texts.empty());
}

TEST_F(HostileFilesTest, DamagedJigsawsShowBrokenTitledByFileNameAndToldOnce) {
    PutJigsaw(Data + "whole.jsm");
    const std::string whole = ReadWholeFile(Data + "whole.jsm");
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"empty.jsm", ""},
        {"garbage.jsm", std::string(3000, '\x7F')},
        {"cut-early.jsm", whole.substr(0, 12)},
        {"cut-in-header.jsm", whole.substr(0, 200)},
        {Summer, "not a jigsaw"},
    };
    for (const auto& c : cases)
        WriteWholeFile(Root + c.name, c.bytes);
    Open();
    int found = 0;
    Screen->BrokenFound = [&found] { ++found; };
    Screen->Draw(Image, Image.BoundsRect());
    EXPECT_TRUE(Log.Texts.empty()); // nothing in front of a half-drawn screen
    EXPECT_EQ(found, int(std::size(cases)));
    DrawAll();
    DrawAll();
    ASSERT_EQ(Log.Texts.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJigNode* node = Folders->Root().FindNode(c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Title, c.name);
        EXPECT_EQ(node->Thumbnail.Width(), Gui.Image(TGui::giBroken).Width());
        EXPECT_TRUE(Mentions("Unable to read " + ShownText(Root + c.name) +
                             " which is not a valid jigsaw or perhaps has not been installed "
                             "correctly."));
    }

    // The next start remembers them; a file replaced since is told again.
    WriteWholeFile(Root + "empty.jsm",
                   "now three thousand bytes of nothing" + std::string(3000, 0));
    Log.Clear();
    Open();
    DrawAll();
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_TRUE(Mentions("Unable to read " + Root + "empty.jsm"));
    Log.Clear();
    Open();
    DrawAll();
    EXPECT_TRUE(Log.Texts.empty());
}

TEST_F(HostileFilesTest, DamagedJigsawWithDamagedSaveCanBeStartedOverAndDeleted) {
    WriteWholeFile(Root + "bad.jsm", "garbage");
    WriteWholeFile(Root + "bad.jss", "garbage too");
    Open();
    DrawAll();
    TJigNode* bad = Folders->Root().FindNode("bad.jsm");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->Title, "bad.jsm");
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_NE(Log.Texts[0].find(Root + "bad.jss"), std::string::npos); // the file that failed

    Folders->SelectNode(*bad, true);
    Folders->StartOver();
    EXPECT_FALSE(fs::exists(Root + "bad.jss"));
    EXPECT_TRUE(fs::exists(Root + "bad.jsm"));
    DrawAll(); // the jigsaw itself is read now, and told about once
    EXPECT_EQ(Log.Texts.size(), 2u);

    Delete({bad});
    EXPECT_FALSE(fs::exists(Root + "bad.jsm"));
    EXPECT_TRUE(Folders->Root().Nodes.empty());
    EXPECT_EQ(Folders->CurrentNode, nullptr);
    EXPECT_FALSE(Mentions(DeleteFailed));
}

TEST_F(HostileFilesTest, JigsawsDeletedBehindTheGamesBackAreDrawnBrokenDeletedAndNotMoved) {
    fs::create_directories(Root + "Box");
    for (const char* name : {"a.jsm", "b.jsm", "c.jsm", "kept.jsm"})
        PutJigsaw(Root + name);
    WriteWholeFile(Root + "a.jss", "a saved game");
    Open();
    for (const char* name : {"a.jsm", "b.jsm", "c.jsm"})
        fs::remove(Root + name);
    TJigFolder& root = Folders->Root();

    // Drawn: the broken picture and the file name, no crash.
    DrawAll();
    EXPECT_EQ(root.FindNode("a.jsm")->Title, "a.jsm");
    EXPECT_EQ(root.FindNode("b.jsm")->Thumbnail.Width(), Gui.Image(TGui::giBroken).Width());

    // Deleted: it is gone already, so the node just goes, with its saved game
    // and its history entry, and without a false "delete failed".
    Delete({root.FindNode("a.jsm"), root.FindNode("b.jsm")});
    EXPECT_FALSE(Mentions(DeleteFailed));
    EXPECT_EQ(root.FindNode("a.jsm"), nullptr);
    EXPECT_EQ(root.FindNode("b.jsm"), nullptr);
    EXPECT_FALSE(fs::exists(Root + "a.jss"));
    EXPECT_EQ(Forgotten, (std::vector<std::string>{Root + "a.jsm", Root + "b.jsm"}));

    // Moved into a folder together with a file that is there: the vanished
    // one leaves the screen, the other moves.
    TJigFolder& box = *Folders->FindFolder("Box\\");
    Folders->MoveJigsaws({root.FindNode("c.jsm"), root.FindNode("kept.jsm")}, box, 50, 50);
    EXPECT_TRUE(root.Nodes.empty());
    ASSERT_EQ(box.Nodes.size(), 1u);
    EXPECT_EQ(box.Nodes[0]->Name, "kept.jsm");
    EXPECT_TRUE(fs::exists(Root + "Box/kept.jsm"));
    EXPECT_FALSE(fs::exists(Root + "Box/c.jsm"));
    EXPECT_FALSE(fs::exists(Root + "Box/c.jsm.part"));
}

TEST_F(HostileFilesTest, UnreadableJigsawShowsBrokenIsNotMovedAndCanBeDeleted) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads any file";
    fs::create_directories(Root + "Box");
    PutJigsaw(Root + "locked.jsm");
    ASSERT_EQ(::chmod((Root + "locked.jsm").c_str(), 0), 0);
    Open();
    DrawAll();
    TJigNode* locked = Folders->Root().FindNode("locked.jsm");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->Title, "locked.jsm");
    EXPECT_EQ(locked->Thumbnail.Width(), Gui.Image(TGui::giBroken).Width());
    EXPECT_EQ(Log.Texts.size(), 1u);

    // A copy that cannot be made skips the jigsaw; it stays where it was.
    Folders->MoveJigsaws({locked}, *Folders->FindFolder("Box\\"), 50, 50);
    EXPECT_EQ(Folders->Root().FindNode("locked.jsm"), locked);
    EXPECT_TRUE(fs::exists(Root + "locked.jsm"));
    EXPECT_TRUE(fs::is_empty(Root + "Box"));

    Delete({locked});
    EXPECT_FALSE(fs::exists(Root + "locked.jsm"));
    EXPECT_FALSE(Mentions(DeleteFailed));
}

namespace {

// The main window over the same kind of files: a jigsaw that vanished after
// the opening screen was built, and one in a folder whose name is not UTF-8,
// both double-clicked through BoardView.
class HostileWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        const std::string root = Folders::JigsawsFolder();
        fs::create_directories(root + Cafe);
        gone = root + "gone.jsm";
        summer = root + Cafe + "/" + Summer;
        ASSERT_OK(Samples::MakeJigsaw(gone, Samples::Cut(6, 0, "Harbour"), 120, 90, 46000));
        fs::copy_file(gone, summer);
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        // After the window, which sets up its own message boxes: never a modal box.
        Log.Listen();
        form->FirstRunInstall = false;
        form->show();
        QApplication::processEvents();
        view = form->findChild<TPaintBox*>("PaintBox1");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(form->JigFolders(), nullptr);
    }
    void TearDown() override {
        if (form)
            form->close();
        fs::remove_all(Folders::JigsawsFolder());
    }

    void DoubleClick(const QPoint& at) {
        const QPointF global(view->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                          Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                            Qt::NoButton, {});
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        QApplication::sendEvent(view, &twice);
        QApplication::sendEvent(view, &release);
        QApplication::processEvents();
    }

    static QPoint Middle(const TJigItem& item) {
        return QPoint(item.Left + item.Width / 2, item.Top + item.Height / 2);
    }

    QTemporaryDir temp;
    TEnvGuard env;
    std::unique_ptr<TMainForm> form;
    TPaintBox* view = nullptr;
    TMessageLog Log;
    std::string gone, summer;
};

} // namespace

TEST_F(HostileWindowTest, AVanishedJigsawKeepsTheOpeningScreenAndAJigsawInANonUtf8FolderPlays) {
    TJigFolders& tree = *form->JigFolders();
    TJigFolder& cafe = *tree.FindFolder(Cafe + "\\");
    tree.OpenFolder(cafe, false); // its box would lie over the root's jigsaw
    TJigNode* node = tree.Root().FindNode("gone.jsm");
    ASSERT_NE(node, nullptr);
    fs::remove(gone);
    view->repaint();
    DoubleClick(Middle(*node));
    EXPECT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModeOpening);
    // Drawn broken with its message; playing it leaves the screen as it is.
    EXPECT_NE(std::find(Log.Texts.begin(), Log.Texts.end(),
                        "Unable to read " + gone +
                            " which is not a valid jigsaw or perhaps has not been installed "
                            "correctly."),
              Log.Texts.end());
    EXPECT_NE(
        std::find(Log.Texts.begin(), Log.Texts.end(), "File " + gone + " could not be found."),
        Log.Texts.end());
    EXPECT_EQ(node->Title, "gone.jsm");

    // The folder opens from its icon; its jigsaw plays from its bytes.
    DoubleClick(Middle(*cafe.Icon));
    ASSERT_TRUE(cafe.Open);
    tree.BringToFront(cafe);
    form->OpeningScreen()->LayoutGrid(cafe);
    ASSERT_EQ(cafe.Nodes.size(), 1u);
    DoubleClick(Middle(*cafe.Nodes[0]));
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModePlaying)
        << (Log.Texts.empty() ? "" : Log.Texts.back());
    EXPECT_EQ(form->Jigsaw()->JigsawPath(), summer);
}

TEST_F(HostileWindowTest, RenamingANonUtf8FolderKeepsItsBytesUnlessANewNameIsTyped) {
    TJigFolders& tree = *form->JigFolders();
    TJigFolder* cafe = tree.FindFolder(Cafe + "\\");
    ASSERT_NE(cafe, nullptr);
    form->OpeningScreen()->MenuItem = cafe;
    QString offered;
    QString answer;
    form->OpeningMenus()->SetInputBox([&](const std::string&, QString& text) {
        offered = text;
        if (!answer.isEmpty())
            text = answer;
        return true;
    });
    QAction* rename = form->findChild<QAction*>("FolderRenameItem");
    ASSERT_NE(rename, nullptr);

    rename->trigger(); // OK on the name as shown
    EXPECT_EQ(offered, QString::fromUtf8("Caf\u00e9"));
    EXPECT_TRUE(fs::is_directory(Folders::JigsawsFolder() + Cafe));
    EXPECT_EQ(cafe->Name, Cafe + "\\");

    answer = "Coffee";
    rename->trigger();
    EXPECT_FALSE(fs::exists(Folders::JigsawsFolder() + Cafe));
    EXPECT_TRUE(fs::is_directory(Folders::JigsawsFolder() + "Coffee"));
}
