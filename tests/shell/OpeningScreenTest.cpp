#include "game/shell/OpeningScreen.h"

#include "game/base/Random.h"
#include "game/board/ExplodeAnimation.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "game/widgets/Gui.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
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
        Rng::SetSeed(3);
        Gui.LoadImages();
    }

    void MakeJigsaw(const std::string& path, const std::string& title) {
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(6, 0, title), 64, 48, 46000));
    }

    // A started game: the jigsaw's file with some pieces counted solved.
    void MakeSavedGame(const std::string& jigsaw, int joined, bool completed) {
        const std::string saved = SavedGamePath(jigsaw);
        fs::copy_file(jigsaw, saved);
        TJigsawHeader header;
        ASSERT_OK(ReadJigsawHeader(saved, header));
        header.JoinedCount = static_cast<uint16_t>(joined);
        header.Completed = completed ? 1 : 0;
        ASSERT_OK(UpdateJigsawHeader(saved, header));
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
        // Folder animations run without waiting.
        Screen->Clock.Source = [now = int64_t(0)]() mutable { return now += 10; };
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
    TMessageLog Log;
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
    EXPECT_TRUE(Log.Texts.empty()); // never from inside drawing
    Screen->TellBroken();
    ASSERT_EQ(Log.Texts.size(), 1u);
    EXPECT_EQ(Log.Texts[0],
              "Unable to read " + Root +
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

namespace {

void Fill(TMyBitmap& image, const TRect& r, uint32_t pixel) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            image.SetPixel(x, y, pixel);
}

uint32_t Pixel(TColor colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// A folder of twelve copies of one jigsaw: at zoom 5 (cells 166 by 138,
// spacing 33) its 650 by 450 box holds three columns and 4 rows of 171
// pixels, 684 in all, in a client area 418 high, so its bar shows.
class FolderScrollTest : public OpeningScreenTest {
  protected:
    void SetUp() override {
        OpeningScreenTest::SetUp();
        fs::create_directories(Root + "Many");
        MakeJigsaw(Data + "one.jsm", "Same");
        for (int i = 0; i < 12; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "j%02d.jsm", i);
            fs::copy_file(Data + "one.jsm", Root + "Many/" + name);
        }
        Open();
        Many = Folders->Subfolders()[0];
        ASSERT_TRUE(Many->Open);
        // Opened off the control panel; with the panel out of the way the
        // box lies at its cascade place.
        ASSERT_TRUE(IntersectRect(Many->BoundsRect(), Folders->Panel.BoundsRect()).IsEmpty());
        Folders->Place(Folders->Panel, 690, 420);
        Folders->Settle();
        ASSERT_EQ(Many->BoundsRect(), Rect(20, 0, 670, 450));
        ASSERT_EQ(Many->Zoom(), 5);
        First = Many->FindNode("j00.jsm");
    }

    int32_t FirstTop() {
        Screen->LayoutGrid(*Many);
        return First->Top;
    }

    TJigFolder* Many = nullptr;
    TJigNode* First = nullptr;
};

} // namespace

TEST_F(FolderScrollTest, DraggingTheThumbScrollsTheGridByTheBarsRatio) {
    TGuiScrollBar* bar = Screen->ScrollBar(*Many);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Bounds(), Rect(638, 24, 662, 442)); // 24 on the right of the client area
    EXPECT_EQ(Screen->ClientRect(*Many), Rect(28, 24, 638, 442));
    EXPECT_EQ(FirstTop(), 24 + 33);
    // Range 684 - 418 = 266; track 418 - 48 + 4 = 374; thumb 374 * 374 / 684
    // = 204, so the thumb travels 170 pixels: 85 of them are 133 pixels.
    Screen->MouseDown(TMouseButton::Left, {}, 650, 100);
    EXPECT_EQ(bar->Part(TGuiScrollBar::sbThumb).State, gsPressed);
    Screen->MouseMove({}, 650, 185);
    Screen->MouseUp(TMouseButton::Left, {}, 650, 185);
    EXPECT_EQ(Many->ScrollPosition, 133);
    EXPECT_EQ(FirstTop(), 57 - 133);
    // The moved grid and its bar were redrawn, and the drag left no selection.
    ASSERT_FALSE(Redrawn.empty());
    const TRect moved = UnionRect(Screen->ClientRect(*Many), bar->Bounds());
    EXPECT_TRUE(std::any_of(Redrawn.begin(), Redrawn.end(),
                            [&](const TRect& r) { return UnionRect(r, moved) == r; }));
    EXPECT_TRUE(Many->SelectedNodes().empty());
    // The bar is painted with the widget look, the track below the thumb in
    // its colour, and only inside the rectangle asked for.
    Fill(Image, Image.BoundsRect(), 0);
    Screen->Draw(Image, Rect(600, 400, 900, 600));
    EXPECT_EQ(Image.Pixel(650, 410), Pixel(bar->TrackColour));
    EXPECT_EQ(Image.Pixel(650, 399), 0u);
}

TEST_F(FolderScrollTest, TrackPagesAndRepeatsArrowAndWheelStepByARow) {
    TGuiScrollBar* bar = Screen->ScrollBar(*Many);
    ASSERT_NE(bar, nullptr);
    // The track below the thumb (which ends at 250): a row at once, the
    // repeat after 500 ms, then every 100 ms up to the end.
    Screen->MouseDown(TMouseButton::Left, {}, 650, 300);
    EXPECT_EQ(Many->ScrollPosition, 171);
    EXPECT_EQ(FirstTop(), 57 - 171);
    EXPECT_TRUE(bar->Repeating());
    EXPECT_EQ(bar->RepeatInterval(), 500);
    bar->RepeatTick();
    EXPECT_EQ(bar->RepeatInterval(), 100);
    EXPECT_EQ(Many->ScrollPosition, 266);
    Screen->MouseUp(TMouseButton::Left, {}, 650, 300);
    EXPECT_FALSE(bar->Repeating());
    // The back arrow steps a third of a row.
    Screen->MouseDown(TMouseButton::Left, {}, 650, 30);
    Screen->MouseUp(TMouseButton::Left, {}, 650, 30);
    EXPECT_EQ(Many->ScrollPosition, 266 - 57);
    // The wheel over the folder: a row per notch, towards the top for a
    // positive turn, never past the start.
    Screen->MouseWheel({}, 300, 200, 120);
    EXPECT_EQ(Many->ScrollPosition, 266 - 57 - 171);
    Screen->MouseWheel({}, 300, 200, 240);
    EXPECT_EQ(Many->ScrollPosition, 0);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(FirstTop(), 57);
}

TEST_F(FolderScrollTest, BarGoesWhenTheFolderIsResizedTallEnough) {
    Screen->MouseWheel({}, 300, 200, -120);
    ASSERT_EQ(Many->ScrollPosition, 171);
    // Drag the bottom border down by 300 pixels: 750 holds the 684 of the grid.
    Screen->MouseDown(TMouseButton::Left, {}, 300, 447);
    Screen->MouseMove({}, 300, 747);
    Screen->MouseUp(TMouseButton::Left, {}, 300, 747);
    ASSERT_EQ(Many->Height, 750);
    EXPECT_EQ(Screen->ScrollBar(*Many), nullptr);
    EXPECT_EQ(Screen->ClientRect(*Many), Rect(28, 24, 662, 742));
    EXPECT_EQ(FirstTop(), 57);
    Screen->MouseWheel({}, 300, 200, -120); // nothing to scroll
    EXPECT_EQ(FirstTop(), 57);
}

TEST_F(FolderScrollTest, WithoutTheWidgetLookTheWheelStillScrolls) {
    Screen->Gui = nullptr;
    EXPECT_EQ(Screen->ScrollBar(*Many), nullptr);
    EXPECT_TRUE(Screen->ScrollBarShown(*Many));
    Screen->MouseWheel({}, 300, 200, -120);
    EXPECT_EQ(FirstTop(), 57 - 171);
    Screen->MouseWheel({}, 300, 200, -600);
    EXPECT_EQ(Many->ScrollPosition, 266);
    Fill(Image, Image.BoundsRect(), 0);
    Screen->Draw(Image, Image.BoundsRect());
    EXPECT_NE(Image.Pixel(650, 300), 0u); // a plain track is drawn
}

namespace {

// A subfolder with one jigsaw, its box open; the board image is drawn by
// the screen itself, as the board does.
class FolderAnimationTest : public OpeningScreenTest {
  protected:
    void SetUp() override {
        OpeningScreenTest::SetUp();
        fs::create_directories(Root + "Animals");
        MakeJigsaw(Root + "Animals/cat.jsm", "Cat");
        Open();
        Screen->Redraw = [this](const TRect& r) { Paint(Image, r); };
        Animals = Folders->Subfolders()[0];
        ASSERT_TRUE(Animals->Open);
        Paint(Image, Image.BoundsRect());
    }

    void Paint(TMyBitmap& image, const TRect& r) {
        Fill(image, IntersectRect(r, image.BoundsRect()), 0xFF203040u);
        Screen->Draw(image, r);
    }

    // The rectangles the animation showed, in order.
    std::vector<TRect> Frames() const {
        std::vector<TRect> frames;
        for (const TRect& r : Host.Invalidated)
            if (frames.empty() || !(frames.back() == r))
                frames.push_back(r);
        return frames;
    }

    static TRect Covered(const TRect& r) { return Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1); }

    bool SameAsFreshDrawing() {
        TMyBitmap fresh;
        fresh.SetPixelFormat(TPixelFormat::pf32bit);
        fresh.SetSize(Image.Width(), Image.Height());
        Paint(fresh, fresh.BoundsRect());
        return std::memcmp(fresh.Bits(), Image.Bits(), size_t(Image.Stride()) * Image.Height()) ==
               0;
    }

    TJigFolder* Animals = nullptr;
};

} // namespace

TEST_F(FolderAnimationTest, ClosingShrinksTheOutlineOntoTheIconAndOpeningGrowsItBack) {
    const TRect box = Animals->BoundsRect(), icon = Animals->Icon->BoundsRect();
    const TRect close = Screen->CloseButtonRect(*Animals);
    Host.Invalidated.clear();
    Click(close.Left + 3, close.Top + 3);
    ASSERT_FALSE(Animals->Open);
    EXPECT_GE(Host.Updates, TExplodeAnimation::Steps);
    std::vector<TRect> frames = Frames();
    ASSERT_GE(frames.size(), size_t(TExplodeAnimation::Steps));
    EXPECT_TRUE(std::find(frames.begin(), frames.end(), Covered(icon)) != frames.end());
    // The first frame lies a step inside the box.
    EXPECT_LT(frames[0].Width(), box.Width());
    EXPECT_GT(frames[0].Width(), box.Width() * 9 / 10);
    EXPECT_TRUE(SameAsFreshDrawing());

    // Reopened from its menu: the outline grows from the icon to the box,
    // which shows at the end with nothing of the outline left.
    Host.Invalidated.clear();
    Host.Updates = 0;
    Folders->OpenFolder(*Animals, true);
    EXPECT_TRUE(Animals->Open);
    EXPECT_GE(Host.Updates, TExplodeAnimation::Steps);
    frames = Frames();
    ASSERT_GE(frames.size(), size_t(TExplodeAnimation::Steps));
    EXPECT_LT(frames[0].Width(), icon.Width() + (box.Width() - icon.Width()) / 10);
    EXPECT_TRUE(std::find(frames.begin(), frames.end(), Covered(box)) != frames.end());
    EXPECT_TRUE(SameAsFreshDrawing());
}

TEST_F(FolderAnimationTest, NoAnimationWithBoxExplodeOffNorForTheRoot) {
    Settings.BoxExplode = false;
    Host.Updates = 0;
    Folders->OpenFolder(*Animals, false);
    ASSERT_FALSE(Animals->Open);
    // The icon, no longer under the box, opens it again.
    Screen->DoubleClick({}, Animals->Icon->Left + Animals->Icon->Width / 2,
                        Animals->Icon->Top + 10);
    EXPECT_TRUE(Animals->Open);
    EXPECT_EQ(Host.Updates, 0);
    // The root never closes and never animates.
    Settings.BoxExplode = true;
    Folders->OpenFolder(Folders->Root(), false);
    EXPECT_TRUE(Folders->Root().Open);
    EXPECT_EQ(Host.Updates, 0);
}

TEST_F(FolderScrollTest, HoveringLightsThePartUnderThePointerOnly) {
    TGuiScrollBar* bar = Screen->ScrollBar(*Many);
    ASSERT_NE(bar, nullptr);
    Screen->MouseMove({}, 650, 430); // the forward arrow
    EXPECT_EQ(bar->Part(TGuiScrollBar::sbForward).State, gsHot);
    Screen->MouseMove({}, 650, 100); // the thumb
    EXPECT_EQ(bar->Part(TGuiScrollBar::sbForward).State, gsNormal);
    EXPECT_EQ(bar->Part(TGuiScrollBar::sbThumb).State, gsHot);
    Screen->MouseMove({}, 300, 100); // off the bar, over the grid
    EXPECT_EQ(bar->Part(TGuiScrollBar::sbThumb).State, gsNormal);
    EXPECT_EQ(Many->ScrollPosition, 0);
}
