#include "game/shell/OpeningScreen.h"

#include "game/board/JigsawReader.h"
#include "game/board/JigsawWriter.h"
#include "game/board/MakeJigsaw.h"
#include "game/pieces/Gui.h"
#include "game/pieces/Random.h"
#include "game/platform/Messages.h"
#include "tests/board/JigsawSamples.h"
#include "tests/board/RecordingHost.h"
#include "tests/shell/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class OpeningScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Root = Dir.path().toStdString() + "/Jigsaws/";
        Data = Dir.path().toStdString() + "/";
        fs::create_directories(Root);
        Messages::SetHandler([this](TMsgKind, const std::string& text) { Told.push_back(text); });
        Rng::SetSeed(3);
        Gui.LoadImages();
    }
    void TearDown() override { Messages::SetHandler({}); }

    void MakeJigsaw(const std::string& path, const std::string& title) {
        TMyBitmap picture;
        Samples::FillPicture(picture, 64, 48);
        TMakeSettings settings;
        settings.Pieces = 6;
        settings.Title = title;
        ASSERT_TRUE(MakeJigsawFile(path, picture, settings, 46000).Ok());
    }

    // A started game: the jigsaw's file with some pieces counted solved.
    void MakeSavedGame(const std::string& jigsaw, int joined, bool completed) {
        const std::string saved = SavedGamePath(jigsaw);
        fs::copy_file(jigsaw, saved);
        TJigsawHeader header;
        ASSERT_TRUE(ReadJigsawHeader(saved, header).Ok());
        header.JoinedCount = static_cast<uint16_t>(joined);
        header.Completed = completed ? 1 : 0;
        ASSERT_TRUE(UpdateJigsawHeader(saved, header).Ok());
    }

    void Open() {
        Folders = std::make_unique<TJigFolders>(Root, Data, Host);
        Folders->AreaWidth = 900;
        Folders->AreaHeight = 600;
        Folders->Panel.Width = 200;
        Folders->Panel.Height = 165;
        Folders->Create();
        Folders->SizeIcons(96, 80);
        Folders->FirstLayout();
        Screen = std::make_unique<TOpeningScreen>(*Folders, Host, Settings);
        Screen->Gui = &Gui;
        Image.SetPixelFormat(TPixelFormat::pf32bit);
        Image.SetSize(900, 600);
        Screen->BoardImage = &Image;
        Screen->Redraw = [this](const TRect& r) { Redrawn.push_back(r); };
        Screen->Play = [this](TJigNode& node) { Played.push_back(node.Name); };
    }

    void Click(int32_t x, int32_t y, TShiftState shift = {}) {
        Screen->MouseDown(TMouseButton::Left, shift, x, y);
        Screen->MouseUp(TMouseButton::Left, shift, x, y);
    }

    QTemporaryDir Dir;
    std::string Root, Data;
    TRecordingHost Host;
    TPlaySettings Settings;
    TGui Gui;
    std::unique_ptr<TJigFolders> Folders;
    std::unique_ptr<TOpeningScreen> Screen;
    TMyBitmap Image;
    std::vector<TRect> Redrawn;
    std::vector<std::string> Played;
    std::vector<std::string> Told;
};

} // namespace

TEST_F(OpeningScreenTest, ThumbnailsComeFromTheFileAndBrokenOnesAreToldOnce) {
    MakeJigsaw(Root + "good.jsm", "Good");
    WriteWholeFile(Root + "bad.jsm", "garbage");
    Open();
    std::memset(Image.Bits(), 0, size_t(Image.Stride()) * Image.Height());
    Screen->Draw(Image, Image.BoundsRect());
    Screen->Draw(Image, Image.BoundsRect());
    TJigNode* good = Folders->Root().FindNode("good.jsm");
    TJigNode* bad = Folders->Root().FindNode("bad.jsm");
    EXPECT_GT(good->Thumbnail.Width(), 0);
    EXPECT_EQ(good->Title, "Good");
    EXPECT_EQ(bad->Title, "bad.jsm");
    EXPECT_EQ(bad->Thumbnail.Width(), Gui.Image(TGui::giBroken).Width());
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0], "Unable to read " + Root +
                           "bad.jsm which is not a valid jigsaw or perhaps has not been installed "
                           "correctly.");
    // Something was drawn where the node lies, nothing outside the items.
    EXPECT_NE(Image.Pixel(good->Left + good->Width / 2, good->Top + good->Height / 2), 0u);
    EXPECT_EQ(Image.Pixel(899, 5), 0u);
}

TEST_F(OpeningScreenTest, OverlayTellsProgressSolvedAndMystery) {
    MakeJigsaw(Root + "a.jsm", "A");
    MakeJigsaw(Root + "b.jsm", "B");
    MakeJigsaw(Root + "c.jsm", "C");
    MakeSavedGame(Root + "a.jsm", 4, false); // 4 of 6
    MakeSavedGame(Root + "b.jsm", 6, true);
    Open();
    for (auto& node : Folders->Root().Nodes)
        Screen->BuildThumbnail(*node);
    EXPECT_EQ(Screen->OverlayText(*Folders->Root().FindNode("a.jsm")), "67% solved");
    EXPECT_EQ(Screen->OverlayText(*Folders->Root().FindNode("b.jsm")), "Solved!");
    EXPECT_EQ(Screen->OverlayText(*Folders->Root().FindNode("c.jsm")), "");
    Settings.MysteryMode = true;
    TJigNode& fresh = *Folders->Root().FindNode("c.jsm");
    Screen->BuildThumbnail(fresh);
    EXPECT_EQ(Screen->OverlayText(fresh), "Mystery Mode");
    EXPECT_EQ(fresh.Thumbnail.Width(), Gui.Image(TGui::giMystery).Width());
}

TEST_F(OpeningScreenTest, DraggingAJigsawOntoAFolderIconMovesItThere) {
    fs::create_directories(Root + "Animals");
    MakeJigsaw(Root + "cat.jsm", "Cat");
    Open();
    TJigFolder& animals = *Folders->Subfolders()[0];
    Folders->OpenFolder(animals, false);
    TJigNode& cat = *Folders->Root().FindNode("cat.jsm");
    const int32_t x = cat.Left + 20, y = cat.Top + 20;
    const TJigFolderIcon& icon = *animals.Icon;
    const int32_t ix = icon.Left + icon.Width / 2, iy = icon.Top + 10;
    Screen->MouseDown(TMouseButton::Left, {}, x, y);
    Screen->MouseMove({}, x + 3, y + 3); // not yet a drag
    EXPECT_FALSE(Screen->DraggingNodes());
    Screen->MouseMove({}, ix, iy);
    EXPECT_TRUE(Screen->DraggingNodes());
    EXPECT_TRUE(animals.Icon->Highlighted);
    Screen->MouseUp(TMouseButton::Left, {}, ix, iy);
    EXPECT_FALSE(animals.Icon->Highlighted);
    EXPECT_TRUE(fs::exists(Root + "Animals/cat.jsm"));
    EXPECT_FALSE(fs::exists(Root + "cat.jsm"));
    EXPECT_TRUE(Folders->Root().Nodes.empty());
    EXPECT_TRUE(fs::exists(Data + "Nodes.ini")); // the drag ended: state saved
}

TEST_F(OpeningScreenTest, ClicksSelectMenusOpenAndDoubleClickPlays) {
    MakeJigsaw(Root + "a.jsm", "A");
    MakeJigsaw(Root + "b.jsm", "B");
    Open();
    TJigNode& a = *Folders->Root().FindNode("a.jsm");
    TJigNode& b = *Folders->Root().FindNode("b.jsm");
    Click(a.Left + 5, a.Top + 5);
    EXPECT_EQ(Folders->CurrentNode, &a);
    TShiftState ctrl;
    ctrl.Ctrl = true;
    Click(b.Left + 5, b.Top + 5, ctrl);
    EXPECT_TRUE(a.Selected);
    EXPECT_TRUE(b.Selected);
    Click(b.Left + 5, b.Top + 5, ctrl); // the action key takes it out again
    EXPECT_FALSE(b.Selected);
    EXPECT_EQ(Folders->CurrentNode, &a);

    Screen->MouseDown(TMouseButton::Right, {}, b.Left + 5, b.Top + 5);
    ASSERT_EQ(Host.Menus.size(), 1u);
    EXPECT_EQ(Host.Menus[0].Menu, TBoardMenu::Node);
    EXPECT_TRUE(b.Selected);
    EXPECT_FALSE(a.Selected);
    Screen->MouseDown(TMouseButton::Right, {}, 890, 10);
    EXPECT_EQ(Host.Menus.back().Menu, TBoardMenu::Chooser);

    Screen->DoubleClick({}, a.Left + 5, a.Top + 5);
    EXPECT_EQ(Played, std::vector<std::string>{"a.jsm"});
}
