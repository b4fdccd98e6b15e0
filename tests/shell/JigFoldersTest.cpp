/*
 * Tests TJigFolders, the opening screen: scanning the jigsaws root and its direct subfolders,
 * laying out jigsaw nodes, folder icons and open folder boxes, saving and restoring that layout,
 * and the file commands (start over, delete, move, new, rename and delete folder, the Trash). Each
 * test builds a fresh tree under a temporary folder with Make, which sets the area and panel
 * sizes, then calls Create and SizeIcons. Host.Answers queues replies to the commands' questions,
 * which are gathered in Host.Questions, and Log.Texts gathers the messages shown. The layout
 * checks take every rectangle in root coordinates with Shoot and assert with ExpectNothingHidden
 * that nothing leaves the area or overlaps.
 */
#include "game/shell/JigFolders.h"

#include "game/base/Random.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class JigFoldersTest : public ::testing::Test {
  protected:
    // Root ends in a slash because the tests build paths by concatenation, as Root + "a.jsm"; Data
    // is the temporary folder itself, where state files such as Nodes.ini, Folders.ini and
    // InstJig.txt live. The fixed seed makes random choices repeat from run to run.
    void SetUp() override {
        Root = PathOf(Dir, "Jigsaws") + "/";
        Data = Dir.path().toStdString() + "/";
        fs::create_directories(Root);
        Rng::SetSeed(7);
    }

    // A real jigsaw; made once and copied, with its title patched in.
    void MakeJigsaw(const std::string& path, const std::string& title) {
        // A fatal assertion inside a void helper ends only this helper, not the calling test.
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(6, 0, title), 64, 48, 46000));
    }

    // The area and panel sizes are set before Create runs; unless a test passes other sizes, its
    // expected positions assume a 1000 x 700 area and a 250 x 365 panel.
    std::unique_ptr<TJigFolders> Make(int32_t width = 1000, int32_t height = 700) {
        auto folders = std::make_unique<TJigFolders>(Root, Data, Host);
        folders->AreaWidth = width;
        folders->AreaHeight = height;
        folders->Panel.Width = 250;
        folders->Panel.Height = 365;
        folders->Create();
        folders->SizeIcons(96, 30);
        return folders;
    }

    // Members are destroyed in reverse order, so the temporary folder is removed last, after Host
    // and Log.
    QTemporaryDir Dir;
    std::string Root, Data;
    TRecordingHost Host;
    TMessageLog Log;
};

} // namespace

// Only files in the root and its direct subfolders count: Animals/Nested and .hidden are not
// listed, notes.txt is not a node, but the unreadable broken.jsm is.
TEST_F(JigFoldersTest, ScansRootJigsawsAndDirectSubfoldersOnly) {
    MakeJigsaw(Root + "b.jsm", "Boats");
    MakeJigsaw(Root + "a.jsm", "Zebra");
    WriteWholeFile(Root + "broken.jsm", "not a jigsaw");
    WriteWholeFile(Root + "notes.txt", "x");
    fs::create_directories(Root + "Animals/Nested");
    fs::create_directories(Root + ".hidden");
    fs::create_directories(Root + "Empty");
    MakeJigsaw(Root + "Animals/cat.jsm", "Cat");

    auto f = Make();
    ASSERT_EQ(f->Root().Nodes.size(), 3u);
    std::vector<std::string> titles;
    // Titles sort without regard to case: "broken.jsm" falls between "Boats" and "Zebra", where a
    // plain byte order would put it last.
    for (TJigNode* node : f->Root().SortedNodes())
        titles.push_back(node->Title);
    // Sorted by title; the broken file shows its file name.
    EXPECT_EQ(titles, (std::vector<std::string>{"Boats", "broken.jsm", "Zebra"}));

    const auto subfolders = f->Subfolders();
    ASSERT_EQ(subfolders.size(), 2u);
    // A folder's Name ends in a backslash, while Path() gives the real path with a forward slash.
    EXPECT_EQ(subfolders[0]->Name, "Animals\\");
    EXPECT_EQ(subfolders[0]->Path(), Root + "Animals/");
    // New boxes cascade: the first spans (20, 0) to (670, 450), a box 650 by 450, and the next is
    // moved 20 right and 20 down.
    EXPECT_EQ(subfolders[0]->BoundsRect(), Rect(20, 0, 670, 450));
    EXPECT_EQ(subfolders[1]->BoundsRect(), Rect(40, 20, 690, 470));
    // Five items: the root, then an icon and a box for each of the two subfolders.
    EXPECT_EQ(f->Items().size(), 5u); // root, then icon and folder per subfolder

    // Only Animals has its jigsaws loaded here, and the caption counts them; the count takes the
    // singular for 1 and the plural for 0.
    subfolders[0]->LoadJigsaws();
    EXPECT_EQ(subfolders[0]->Caption(), "Animals  (1 jigsaw)");
    EXPECT_EQ(subfolders[1]->Caption(), "Empty  (0 jigsaws)");
}

TEST_F(JigFoldersTest, ThumbnailSizesFollowTheZoomTable) {
    struct TCase {
        int Zoom;
        int32_t CellWidth, CellHeight, Spacing;
    };
    // A folder with no parent is enough for the zoom table.
    TJigFolder folder(Root, nullptr);
    // Zooms past 10 and below 0 give the sizes of 10 and 0.
    for (const TCase& c : {TCase{0, 66, 67, 13}, TCase{5, 166, 138, 33}, TCase{10, 226, 181, 45},
                           TCase{15, 226, 181, 45}, TCase{-3, 66, 67, 13}}) {
        folder.SetZoom(c.Zoom);
        EXPECT_EQ(folder.CellWidth(), c.CellWidth) << c.Zoom;
        EXPECT_EQ(folder.CellHeight(), c.CellHeight) << c.Zoom;
        EXPECT_EQ(folder.Spacing(), c.Spacing) << c.Zoom;
    }
}

// Seven subfolders and no state files: five of them open, and the icons fill a row from near the
// middle of the 1000-wide area.
TEST_F(JigFoldersTest, WithoutStateFilesFiveFoldersOpenAndIconsLineUpFromTheMiddle) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
        fs::create_directories(Root + name);
    auto f = Make();
    f->LoadState(); // before the layout settles what meets the panel
    int open = 0;
    for (TJigFolder* folder : f->Subfolders())
        open += folder->Open;
    EXPECT_EQ(open, 5);
    // The first icon starts between 490 and 510, and the next one sits flush to its right on the
    // same row.
    const TJigFolderIcon* first = f->Subfolders()[0]->Icon;
    EXPECT_GE(first->Left, 490);
    EXPECT_LT(first->Left, 510);
    EXPECT_EQ(f->Subfolders()[1]->Icon->Top, first->Top);
    EXPECT_EQ(f->Subfolders()[1]->Icon->Left, first->Left + first->Width);
    // The row that would pass the right edge starts again one icon higher.
    const TJigFolderIcon* last = f->Subfolders()[6]->Icon;
    // The seventh icon would pass the right edge, so it begins a new row at the left, one icon
    // height above the first.
    EXPECT_EQ(last->Left, 0);
    EXPECT_EQ(last->Top, first->Top - first->Height);
}

// Positions are saved in proportion to the area, while zoom and stacking are saved as they are.
TEST_F(JigFoldersTest, StateRestoresProportionallyOnAnotherAreaSize) {
    fs::create_directories(Root + "Animals");
    MakeJigsaw(Root + "a.jsm", "A");
    {
        auto f = Make(1000, 700);
        f->FirstLayout();
        TJigFolder& folder = *f->Subfolders()[0];
        // SetPosition takes the area size along with the position, so it can be kept as a
        // proportion: (500, 350) in 1000 x 700 comes back as (1000, 700) in 2000 x 1400.
        folder.SetPosition(500, 350, 1000, 700);
        folder.SetZoom(8);
        f->Root().Nodes[0]->SetPosition(100, 70, 1000, 700);
        f->Root().Nodes[0]->Stacking = 9;
        f->SaveState();
    }
    auto f = Make(2000, 1400);
    f->LoadState();
    const TJigFolder& folder = *f->Subfolders()[0];
    EXPECT_EQ(folder.Left, 1000);
    EXPECT_EQ(folder.Top, 700);
    EXPECT_EQ(folder.Zoom(), 8);
    // The node's (100, 70) doubles in the same way to (200, 140).
    EXPECT_EQ(f->Root().Nodes[0]->Left, 200);
    EXPECT_EQ(f->Root().Nodes[0]->Top, 140);
    EXPECT_EQ(f->Root().Nodes[0]->Stacking, 9);

    // A small area keeps the box whole inside; the large one again brings
    // everything back where it was.
    f->KeepInside();
    // The rectangles are taken before shrinking, so that the later check can show that shrinking
    // does not lose where things were put.
    const TRect box = f->Subfolders()[0]->BoundsRect();
    const TRect node = f->Root().Nodes[0]->BoundsRect();
    f->AreaWidth = 400;
    f->AreaHeight = 300;
    f->KeepInside();
    const TRect small = f->Subfolders()[0]->BoundsRect();
    EXPECT_TRUE(small.Left >= 0 && small.Top >= 0 && small.Right <= 400 && small.Bottom <= 300)
        << small.Left << "," << small.Top << " " << small.Right << "," << small.Bottom;
    f->AreaWidth = 2000;
    f->AreaHeight = 1400;
    f->KeepInside();
    // After growing back, KeepInside returns both rectangles exactly to where they were before the
    // 400 x 300 area.
    EXPECT_EQ(f->Subfolders()[0]->BoundsRect(), box);
    EXPECT_EQ(f->Root().Nodes[0]->BoundsRect(), node);
}

// A .jss beside the .jsm marks the jigsaw as started.
TEST_F(JigFoldersTest, StartOverDeletesOnlyTheSavedGame) {
    MakeJigsaw(Root + "a.jsm", "A");
    fs::copy_file(Root + "a.jsm", Root + "a.jss");
    auto f = Make();
    TJigNode& node = *f->Root().Nodes[0];
    EXPECT_TRUE(node.Started());
    f->SelectNode(node, true);
    // Cancel to the first question keeps the saved game; the second call has no answer queued,
    // goes ahead, and removes only the .jss.
    Host.Answers = {TAnswer::Cancel};
    f->StartOver();
    EXPECT_TRUE(fs::exists(Root + "a.jss"));
    f->StartOver();
    ASSERT_EQ(Host.Questions.size(), 2u);
    EXPECT_NE(Host.Questions[1].find("make this jigsaw un-started"), std::string::npos);
    EXPECT_FALSE(fs::exists(Root + "a.jss"));
    EXPECT_TRUE(fs::exists(Root + "a.jsm"));
    // Once the saved game is gone the jigsaw is no longer started, so the third call asks nothing
    // and shows the message instead.
    f->StartOver();
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0], "You have not selected any started jigsaws. Select one or more jigsaws "
                            "that you have already started and try again.");
}

// The question names the jigsaw selected last and counts the others. The saved game goes with its
// jigsaw, and JigsawDeleted is called once for each deleted jigsaw.
TEST_F(JigFoldersTest, DeletingJigsawsAsksRemovesBothFilesAndClearsTheCurrentNode) {
    MakeJigsaw(Root + "a.jsm", "Alpha");
    MakeJigsaw(Root + "b.jsm", "Beta");
    fs::copy_file(Root + "a.jsm", Root + "a.jss");
    auto f = Make();
    std::vector<std::string> forgotten;
    f->JigsawDeleted = [&](const std::string& path) { forgotten.push_back(path); };
    f->SelectNode(*f->Root().FindNode("b.jsm"), true);
    // With false, Alpha joins Beta in the selection, since both are deleted.
    f->SelectNode(*f->Root().FindNode("a.jsm"), false);
    f->DeleteJigsaws();
    ASSERT_EQ(Host.Questions.size(), 1u);
    EXPECT_EQ(Host.Questions[0],
              "You are about to delete the jigsaw entitled \"Alpha\"\n(file: a.jsm).\nAND 1 OTHER "
              "SELECTED JIGSAW(S)!\n\nThis action cannot be undone.\n\nPress Ok if you are "
              "ABSOLUTELY SURE you wish to delete these jigsaws.");
    EXPECT_TRUE(f->Root().Nodes.empty());
    EXPECT_EQ(f->CurrentNode, nullptr);
    EXPECT_FALSE(fs::exists(Root + "a.jss"));
    EXPECT_EQ(forgotten.size(), 2u);
}

// The desktop's Trash of a home inside the test folder, as the file
// manager would show it for restoring.
class RecycleBinTest : public JigFoldersTest {
  protected:
    // HOME and XDG_DATA_HOME point into the test folder, so the desktop Trash is looked for at
    // home/share/Trash inside it.
    void SetUp() override {
        JigFoldersTest::SetUp();
        env.Set("HOME", Data + "home");
        env.Set("XDG_DATA_HOME", Data + "home/share");
        fs::create_directories(Data + "home/share");
    }
    std::string Trash() const { return Data + "home/share/Trash/"; }
    // A trashed item is in files/, and its .trashinfo in info/ holds a Path= line with the
    // original full path, which a file manager needs to restore it.
    bool Trashed(const std::string& name, const std::string& from) const {
        return fs::exists(Trash() + "files/" + name) &&
               ReadWholeFile(Trash() + "info/" + name + ".trashinfo").find("Path=" + from) !=
                   std::string::npos;
    }
    TEnvGuard env;
};

// Deleting a jigsaw trashes both its files; StartOver trashes only b.jss; deleting the folder
// trashes the directory as a whole.
TEST_F(RecycleBinTest, DeletedJigsawsSavedGamesAndFoldersGoToTheTrash) {
    MakeJigsaw(Root + "a.jsm", "Alpha");
    MakeJigsaw(Root + "b.jsm", "Beta");
    WriteWholeFile(Root + "a.jss", "a game");
    WriteWholeFile(Root + "b.jss", "b game");
    fs::create_directories(Root + "Old");
    auto f = Make();
    f->UseRecycleBin = true;

    f->SelectNode(*f->Root().FindNode("a.jsm"), true);
    f->DeleteJigsaws();
    f->SelectNode(*f->Root().FindNode("b.jsm"), true);
    f->StartOver();
    EXPECT_TRUE(f->DeleteFolder(*f->Subfolders()[0]));

    EXPECT_TRUE(Trashed("a.jsm", Root + "a.jsm"));
    EXPECT_TRUE(Trashed("a.jss", Root + "a.jss"));
    EXPECT_EQ(ReadWholeFile(Trash() + "files/a.jss"), "a game");
    EXPECT_TRUE(Trashed("b.jss", Root + "b.jss"));
    EXPECT_TRUE(Trashed("Old", Root + "Old"));
    EXPECT_TRUE(fs::is_directory(Trash() + "files/Old"));
    EXPECT_FALSE(fs::exists(Root + "a.jsm"));
    EXPECT_FALSE(fs::exists(Root + "b.jss"));
    EXPECT_FALSE(fs::exists(Root + "Old"));
    EXPECT_TRUE(fs::exists(Root + "b.jsm"));
    // Each of the three commands asks its own question; going to the Trash adds none and logs
    // nothing.
    EXPECT_EQ(Host.Questions.size(), 3u); // the commands' own questions only
    EXPECT_TRUE(Log.Texts.empty());
}

// When the Trash can take nothing, a single extra question covers all the selected jigsaws; Cancel
// keeps the files and their nodes.
TEST_F(RecycleBinTest, WithoutATrashThePlayerIsAskedOnceBeforeDeletingForGood) {
    const struct {
        const char* name;
        bool useBin;
        TAnswer answer; // to the question about deleting for good
        bool asked, gone;
    } cases[] = {
        {"bin off", false, TAnswer::Yes, false, true},
        {"for good", true, TAnswer::Yes, true, true},
        {"kept", true, TAnswer::Cancel, true, false},
    };
    // A file where the Trash folder would be: the Trash cannot take anything.
    WriteWholeFile(Data + "home/share/Trash", "not a folder");
    // Every case runs in the same fixture, so the jigsaws are made again and the recorded
    // questions cleared each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeJigsaw(Root + "a.jsm", "Alpha");
        MakeJigsaw(Root + "b.jsm", "Beta");
        auto f = Make();
        f->UseRecycleBin = c.useBin;
        Host.Questions.clear();
        // The first answer confirms the delete; the second answers the question about deleting for
        // good, which is asked only when the bin is in use.
        Host.Answers = {TAnswer::Yes, c.answer};
        f->SelectNode(*f->Root().FindNode("a.jsm"), true);
        f->SelectNode(*f->Root().FindNode("b.jsm"), false);
        f->DeleteJigsaws();
        // Two jigsaws but at most two questions, so the question about deleting for good is asked
        // only once.
        ASSERT_EQ(Host.Questions.size(), c.asked ? 2u : 1u);
        if (c.asked) {
            EXPECT_NE(Host.Questions[1].find(".jsm could not be moved to the Trash.\n\nPress "
                                             "Ok to delete it for good."),
                      std::string::npos)
                << Host.Questions[1];
        }
        // Both files share the one answer: both go or both stay.
        EXPECT_EQ(fs::exists(Root + "a.jsm"), !c.gone);
        EXPECT_EQ(fs::exists(Root + "b.jsm"), !c.gone);
        EXPECT_EQ(f->Root().Nodes.size(), c.gone ? 0u : 2u);
        EXPECT_TRUE(Log.Texts.empty());          // no "delete failed" for a choice
        EXPECT_FALSE(fs::exists("files/a.jsm")); // nor a stray "Trash" where we stand
    }
}

TEST_F(JigFoldersTest, MovingIntoAFolderKeepsTheSavedGameAndRefusesNameClashes) {
    fs::create_directories(Root + "Animals");
    MakeJigsaw(Root + "a.jsm", "A");
    MakeJigsaw(Root + "b.jsm", "B");
    fs::copy_file(Root + "a.jsm", Root + "a.jss");
    fs::copy_file(Root + "b.jsm", Root + "Animals/b.jsm");
    auto f = Make();
    TJigFolder& animals = *f->Subfolders()[0];
    std::vector<TJigNode*> both{f->Root().FindNode("a.jsm"), f->Root().FindNode("b.jsm")};
    f->MoveJigsaws(both, animals, 30, 40);
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0],
              "A file called b already exists in that folder. Please delete or rename "
              "it and try again.");
    EXPECT_EQ(f->Root().Nodes.size(), 2u);

    // Moving a.jsm alone takes its saved game along; the node lands at the drop point (30, 40) and
    // is still started.
    f->MoveJigsaws({f->Root().FindNode("a.jsm")}, animals, 30, 40);
    EXPECT_FALSE(fs::exists(Root + "a.jsm"));
    EXPECT_FALSE(fs::exists(Root + "a.jss"));
    EXPECT_TRUE(fs::exists(Root + "Animals/a.jsm"));
    EXPECT_TRUE(fs::exists(Root + "Animals/a.jss"));
    ASSERT_NE(animals.FindNode("a.jsm"), nullptr);
    EXPECT_TRUE(animals.FindNode("a.jsm")->Started());
    EXPECT_EQ(animals.FindNode("a.jsm")->Left, 30);
}

// "New Folder" exists, so the proposed name gets " 1". Names with "../" are refused when making
// and when renaming, and nothing is made outside the jigsaws folder.
TEST_F(JigFoldersTest, FolderCommandsKeepToTheJigsawsFolder) {
    fs::create_directories(Root + "New Folder");
    auto f = Make();
    EXPECT_EQ(f->ProposedFolderName(), "New Folder 1");
    TJigFolder* made = f->NewFolder("New Folder 1", 10, 600);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::is_directory(Root + "New Folder 1"));
    EXPECT_EQ(Host.Sounds.back(), "Show/Hide a tray");

    EXPECT_EQ(f->NewFolder("../Outside", 0, 0), nullptr);
    EXPECT_FALSE(fs::exists(Dir.path().toStdString() + "/Outside"));
    EXPECT_FALSE(f->RenameFolder(*made, "../Elsewhere"));

    ASSERT_TRUE(f->RenameFolder(*made, "Birds"));
    EXPECT_EQ(made->Name, "Birds\\");
    EXPECT_TRUE(fs::is_directory(Root + "Birds"));

    WriteWholeFile(Root + "Birds/x.txt", "x");
    // A folder holding any file is refused with a message, and no question is asked.
    EXPECT_FALSE(f->DeleteFolder(*made));
    EXPECT_EQ(Log.Texts.back(), "This folder contains some files, please remove them before trying "
                                "to delete the folder.");
    fs::remove(Root + "Birds/x.txt");
    // Cancel keeps the empty folder; the next call has no answer queued and deletes it, leaving
    // only "New Folder".
    Host.Answers = {TAnswer::Cancel};
    EXPECT_FALSE(f->DeleteFolder(*made));
    EXPECT_TRUE(f->DeleteFolder(*made));
    EXPECT_EQ(Host.Questions.back(), "You are about to delete the empty folder Birds. This action "
                                     "cannot be undone.\n\nPress Ok to delete this folder.");
    EXPECT_FALSE(fs::exists(Root + "Birds"));
    EXPECT_EQ(f->Subfolders().size(), 1u);
}

// In the "Imported jigsaws" folder, jigsaws sort by file name, so a.jsm titled "Zoo" comes before
// b.jsm titled "Apple"; Rebuild deletes the InstJig.txt marker from the data folder.
TEST_F(JigFoldersTest, ImportedJigsawsSortByFileNameAndRebuildRemovesTheMarker) {
    fs::create_directories(Root + "Imported jigsaws");
    MakeJigsaw(Root + "Imported jigsaws/b.jsm", "Apple");
    MakeJigsaw(Root + "Imported jigsaws/a.jsm", "Zoo");
    WriteWholeFile(Data + "InstJig.txt", "");
    auto f = Make();
    TJigFolder& imported = *f->Subfolders()[0];
    imported.LoadJigsaws();
    EXPECT_TRUE(imported.SortByFileName);
    EXPECT_EQ(imported.SortedNodes()[0]->Name, "a.jsm");
    f->Rebuild(false, true);
    EXPECT_FALSE(fs::exists(Data + "InstJig.txt"));
}

// The new folder's box opens at (20, 0) to (670, 450), the size shown in the scan test.
TEST_F(JigFoldersTest, HitTestFindsWhatIsDrawnInFront) {
    fs::create_directories(Root + "Animals");
    auto f = Make();
    f->LoadState(); // opens the new folder at (20, 0)
    TJigFolder& animals = *f->Subfolders()[0];
    ASSERT_TRUE(animals.Open);
    // The icon under the open box, at the same stacking number: the box is
    // drawn over it and so is hit.
    animals.Icon->SetPosition(400, 300, f->AreaWidth, f->AreaHeight);
    animals.Icon->Stacking = animals.Stacking;
    // At equal stacking numbers the box is drawn over the icon and is hit; BringToFront then puts
    // the icon in front.
    EXPECT_EQ(f->HitTest(420, 320), &animals);
    f->BringToFront(*animals.Icon);
    EXPECT_EQ(f->HitTest(420, 320), animals.Icon);
    f->OpenFolder(animals, false);
    f->BringToFront(animals);
    // (600, 200) lies within the closed box's old span, yet the root is hit, since a closed box
    // takes no clicks.
    EXPECT_EQ(f->HitTest(600, 200), &f->Root()); // a closed box is not there
}

namespace {

// The rectangles of the opening screen on the whole root, scrolled-away part
// included.
struct TLayoutShot {
    // Boxes holds only the folders that are open.
    TRect Panel;
    std::vector<std::pair<std::string, TRect>> Nodes, Icons, Boxes;
};

TLayoutShot Shoot(TJigFolders& f) {
    // Adding ScrollTop moves a rectangle from the view onto the whole root: a node drawn at Top 20
    // while the root is scrolled by 300 lies at 320.
    const auto whole = [&](const TJigItem& item) {
        return OffsetRect(item.BoundsRect(), 0, f.ScrollTop());
    };
    TLayoutShot shot;
    shot.Panel = whole(f.Panel);
    for (auto& node : f.Root().Nodes)
        shot.Nodes.emplace_back(node->Name, whole(*node));
    for (TJigFolder* folder : f.Subfolders()) {
        shot.Icons.emplace_back(folder->Name, whole(*folder->Icon));
        if (folder->Open)
            shot.Boxes.emplace_back(folder->Name, whole(*folder));
    }
    return shot;
}

// Two rectangles meet only when their overlap is not empty.
bool Meet(const TRect& a, const TRect& b) {
    return !IntersectRect(a, b).IsEmpty();
}

bool Within(const TRect& r, const TRect& area) {
    return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right &&
           r.Bottom <= area.Bottom;
}

// The panel, the icons and the open boxes lie whole in the area; every root
// jigsaw lies whole on the root (below the area only when the root
// scrolls); no jigsaw meets another or anything else, no box the panel.
void ExpectNothingHidden(TJigFolders& f, const std::string& step) {
    SCOPED_TRACE(step + " at " + std::to_string(f.AreaWidth) + "x" + std::to_string(f.AreaHeight));
    const TLayoutShot shot = Shoot(f);
    // While the root scrolls, the scroll bar takes ScrollWidth off the usable width.
    const int32_t right = f.RootScrolls() ? f.AreaWidth - TJigFolders::ScrollWidth : f.AreaWidth;
    const TRect area = Rect(0, 0, right, f.AreaHeight);
    // The root reaches down to CanvasHeight, so a jigsaw may lie below the visible area, but never
    // past the canvas.
    const TRect root = Rect(0, 0, right, f.CanvasHeight());
    EXPECT_TRUE(Within(shot.Panel, area)) << "panel";
    for (const auto& [name, r] : shot.Icons)
        EXPECT_TRUE(Within(r, area)) << name;
    for (const auto& [name, r] : shot.Boxes) {
        EXPECT_TRUE(Within(r, area)) << name;
        EXPECT_FALSE(Meet(r, shot.Panel)) << name << " under the panel";
    }
    std::vector<std::pair<std::string, TRect>> others = shot.Icons;
    others.insert(others.end(), shot.Boxes.begin(), shot.Boxes.end());
    others.emplace_back("panel", shot.Panel);
    // Each pair of jigsaws is compared once, with j starting after i.
    for (size_t i = 0; i < shot.Nodes.size(); ++i) {
        const auto& [name, r] = shot.Nodes[i];
        EXPECT_TRUE(Within(r, root)) << name;
        for (const auto& [what, o] : others)
            EXPECT_FALSE(Meet(r, o)) << name << " meets " << what;
        for (size_t j = i + 1; j < shot.Nodes.size(); ++j)
            EXPECT_FALSE(Meet(r, shot.Nodes[j].second)) << name << " meets " << shot.Nodes[j].first;
    }
    // The root scrolls exactly when the canvas is taller than the area.
    EXPECT_EQ(f.RootScrolls(), f.CanvasHeight() > f.AreaHeight);
}

std::vector<TRect> NodeRects(TJigFolders& f) {
    std::vector<TRect> rects;
    for (const auto& [name, r] : Shoot(f).Nodes)
        rects.push_back(r);
    return rects;
}

} // namespace

// A fresh data folder played through: first run, restart (laid out first at
// a smaller window, as before maximising), shrinking and growing, a tidy of
// 40 jigsaws, a new jigsaw, a reinstall and opening folders.
TEST_F(JigFoldersTest, NoStepEverHidesAJigsawOrThePanel) {
    MakeJigsaw(Root + "j00.jsm", "Jigsaw");
    // add copies j00.jsm to each missing name in [from, to): add(1, 12) makes j01 to j11, so the
    // root holds 12 jigsaws. Names that already exist are skipped, so a later add(0, 41) brings
    // back only deleted files.
    const auto add = [this](int from, int to) {
        for (int i = from; i < to; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "j%02d.jsm", i);
            if (!fs::exists(Root + name))
                fs::copy_file(Root + "j00.jsm", Root + name);
        }
    };
    struct TSize {
        int32_t Width, Height;
    };
    // Each window size starts from scratch, with no jigsaws and no state files, as a first run
    // does.
    for (const TSize size : {TSize{1366, 700}, TSize{1024, 600}, TSize{800, 560}}) {
        fs::remove_all(Root);
        fs::remove(Data + "Nodes.ini");
        fs::remove(Data + "Folders.ini");
        fs::create_directories(Root + "Animals");
        MakeJigsaw(Root + "j00.jsm", "Jigsaw");
        add(1, 12);
        const auto resize = [](TJigFolders& f, int32_t w, int32_t h) {
            f.AreaWidth = w;
            f.AreaHeight = h;
            f.Settle();
        };
        // The panel is widened to 346 after Make, and the first layout is built with it.
        const auto make = [&](int32_t w, int32_t h) {
            auto f = Make(w, h);
            f->Panel.Width = 346;
            f->FirstLayout();
            return f;
        };

        auto f = make(size.Width, size.Height);
        ExpectNothingHidden(*f, "first run");
        ASSERT_TRUE(f->Subfolders()[0]->Open);

        // The restart lays out first at 700 x 450 and is then grown to the saved size; the jigsaws
        // must come back within one pixel of where they were.
        f->SaveState(); // at close
        const std::vector<TRect> before = NodeRects(*f);
        f = make(700, 450);
        resize(*f, size.Width, size.Height);
        ExpectNothingHidden(*f, "restart");
        const std::vector<TRect> after = NodeRects(*f);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].Left, before[i].Left, 1) << "restart moved a jigsaw";
            EXPECT_NEAR(after[i].Top, before[i].Top, 1) << "restart moved a jigsaw";
        }

        // 640 x 480 is small enough that the root must scroll.
        resize(*f, 640, 480);
        ExpectNothingHidden(*f, "shrunk");
        EXPECT_TRUE(f->RootScrolls());
        resize(*f, size.Width, size.Height);
        ExpectNothingHidden(*f, "grown again");
        // Growing back must give exactly the rectangles of the restart, with no drift.
        EXPECT_EQ(NodeRects(*f), after) << "growing brings every jigsaw back";

        // Animals is closed before the 40-jigsaw tidy, so no open box takes room from the grid.
        f->OpenFolder(*f->Subfolders()[0], false);
        add(12, 40);
        f->Rebuild(true, true);
        f->TidyNodes();
        f->TidyIcons();
        f->Settle();
        ExpectNothingHidden(*f, "tidy of 40");
        // The first row holds as many as fit right of the panel.
        const TJigFolder& root = f->Root();
        // With hypothetical cells 166 wide and spacing 33 (pitch 199) and 900 of room right of the
        // panel, (900 - 166) / 199 = 3, plus 1, puts 4 jigsaws on the row at Top 20.
        const int32_t pitch = root.CellWidth() + root.Spacing();
        const int32_t room = f->AreaWidth - TJigFolders::ScrollWidth - (346 + 40);
        int firstRow = 0;
        for (const TRect& r : NodeRects(*f))
            firstRow += r.Top == 20;
        EXPECT_EQ(firstRow, (room - root.CellWidth()) / pitch + 1);
        // Asking for a scroll past the end gives CanvasHeight minus AreaHeight, the furthest
        // scroll that still fills the view.
        f->ScrollRootTo(f->CanvasHeight());
        EXPECT_EQ(f->ScrollTop(), f->CanvasHeight() - f->AreaHeight);
        ExpectNothingHidden(*f, "tidy of 40, scrolled to the end");

        add(40, 41); // a jigsaw made in the game
        f->Rebuild(true, true);
        ExpectNothingHidden(*f, "created");

        // Reinstalling brings deleted jigsaws back as new files.
        for (const char* name : {"j03.jsm", "j17.jsm", "j29.jsm"})
            fs::remove(Root + name);
        // The first Rebuild drops the three deleted jigsaws; after add(0, 41) they return as new
        // files for the second.
        f->Rebuild(true, true);
        add(0, 41);
        f->Rebuild(true, true);
        ExpectNothingHidden(*f, "reinstalled");

        // The new folder's icon is asked for in the middle of the window; making it must still
        // leave everything in view.
        TJigFolder* birds = f->NewFolder("Birds", size.Width / 2, size.Height / 2);
        ASSERT_NE(birds, nullptr);
        ExpectNothingHidden(*f, "folder made");
        // Both boxes open, then the area shrinks; the open boxes must stay whole inside it and
        // clear of the panel.
        f->OpenFolder(*birds, true);
        f->OpenFolder(*f->Subfolders()[0], true);
        ExpectNothingHidden(*f, "folders opened");
        resize(*f, 640, 480);
        ExpectNothingHidden(*f, "folders open, shrunk");
    }
}

// The state is saved under the old name and the folder renamed after it, so the next start shows
// that the rename carries the saved icon place, the open box and its position over to "Beasts".
TEST_F(JigFoldersTest, RenamedFolderKeepsItsPlaceAtTheNextStart) {
    fs::create_directories(Root + "Animals");
    {
        auto f = Make();
        f->FirstLayout();
        TJigFolder& folder = *f->Subfolders()[0];
        // Place puts the box at (300, 200) and its icon at (100, 600), which the next start must
        // show again.
        f->Place(folder, 300, 200);
        f->Place(*folder.Icon, 100, 600);
        f->SaveState();
        ASSERT_TRUE(f->RenameFolder(folder, "Beasts"));
    }
    auto f = Make();
    f->FirstLayout();
    const TJigFolder& folder = *f->Subfolders()[0];
    EXPECT_EQ(folder.Name, "Beasts\\");
    EXPECT_EQ(folder.Icon->Left, 100);
    EXPECT_EQ(folder.Icon->Top, 600);
    EXPECT_TRUE(folder.Open);
    EXPECT_EQ(folder.Left, 300);
    EXPECT_EQ(folder.Top, 200);
}
