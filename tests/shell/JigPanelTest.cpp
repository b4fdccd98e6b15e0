/*
 * Drives the jigsaw details panel offscreen with real widget images. The fixture cuts two small
 * jigsaws into a temporary root, builds the folder tree over it, and parents the panel to a plain
 * 1000 by 700 widget that serves as its board. Tests pick a node by setting the tree's current
 * node and refreshing the panel, then read its buttons, text lines, sliders and size, or send
 * wheel and mouse events straight to the panel. Callbacks such as OnPlay or OnMoved are replaced
 * by lambdas that record what was called. The panel writes its size and place into the tree's
 * Panel record, which several tests read back.
 */
#include "game/shell/ui/JigPanel.h"

#include "game/base/Random.h"
#include "game/making/MakeJigsaw.h"
#include "game/shell/JigFolders.h"
#include "game/widgets/Gui.h"
#include "game/widgets/ui/MyButton.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The real widget images, two jigsaws in the root and the panel over a
// stand-in for the board view, offscreen.
class JigPanelTest : public ::testing::Test {
  protected:
    // The generator is seeded before cutting, so both jigsaws, and whatever the panel shows of
    // them, come out the same on every run. The area size matches Board's, so the drag test's
    // limits and the board agree. The panel is created last because its constructor already writes
    // its size into Folders->Panel.
    void SetUp() override {
        Root = PathOf(Dir, "Jigsaws") + "/";
        fs::create_directories(Root);
        Rng::SetSeed(5);
        MakeJigsaw(Root + "boats.jsm", "Boats", LongNotes());
        MakeJigsaw(Root + "cat.jsm", "Cat", "A cat asleep on a wall.");
        Gui = std::make_unique<TGui>(TESSERAMA_TEST_DATA "/../../resources/program/Gui/");
        Gui->LoadImages();
        // TMyButton takes its images from one process-wide Gui, set here and cleared again in
        // TearDown.
        TMyButton::SetGui(Gui.get());
        Folders = std::make_unique<TJigFolders>(Root, Dir.path().toStdString() + "/", Host);
        Folders->AreaWidth = 1000;
        Folders->AreaHeight = 700;
        Folders->Create();
        Folders->SizeIcons(96, 80);
        Board.resize(1000, 700);
        // Board is the panel's parent, so Panel is a plain pointer that Board's destruction frees.
        Panel = new TJigPanel(&Board, *Gui, *Folders, Settings);
        Panel->Colour = RGB(96, 120, 140);
        Panel->move(20, 20);
        Board.show();
    }
    // Clearing the shared Gui keeps later tests from reaching this fixture's Gui once the
    // unique_ptr has destroyed it.
    void TearDown() override { TMyButton::SetGui(nullptr); }

    // Fifteen copies of one sentence make notes long enough that the description has to scroll in
    // the expanded panel.
    static std::string LongNotes() {
        std::string notes;
        for (int i = 0; i < 15; ++i)
            notes += "Sailing boats lie in the harbour while the evening light fades. ";
        return notes;
    }
    // Both jigsaws get the same cut and creator; only the title and notes differ. A failing
    // ASSERT_OK inside this helper returns only from the helper, not from SetUp.
    void MakeJigsaw(const std::string& path, const std::string& title, const std::string& notes) {
        TMakeSettings make = Samples::Cut(6, 0, title);
        make.Creator = "Ann";
        make.Notes = notes;
        ASSERT_OK(Samples::MakeJigsaw(path, make, 64, 48, 46000));
    }
    // Nodes are found by their file name, as cat.jsm.
    TJigNode* Node(const std::string& name) { return Folders->Root().FindNode(name); }
    // The panel reads the current node only on Refresh, so both steps are needed; a null node
    // clears the selection.
    void Select(TJigNode* node) {
        Folders->CurrentNode = node;
        Panel->Refresh();
    }
    // Saves the panel as a picture when TESSERAMA_SHOTS names a folder.
    void Shot(const char* name) {
        if (const char* dir = std::getenv("TESSERAMA_SHOTS"))
            Panel->grab().save(QString(dir) + "/" + name);
    }

    // Members are destroyed in reverse order: Board, and with it the panel, goes before Folders,
    // Gui and Host, which the panel and tree refer to. Dir, which holds the files, goes last.
    QTemporaryDir Dir;
    std::string Root;
    TRecordingHost Host;
    TPlaySettings Settings;
    std::unique_ptr<TGui> Gui;
    std::unique_ptr<TJigFolders> Folders;
    QWidget Board;
    TJigPanel* Panel = nullptr;
};

} // namespace

// The panel starts expanded at 346 by 365 and copies that size into the tree's Panel record; the
// two message buttons show only when asked.
TEST_F(JigPanelTest, StartsWithItsCaptionsAndTheMessageButtonsHidden) {
    EXPECT_EQ(Panel->PlayBtn->text(), "Play");
    EXPECT_EQ(Panel->NewBtn->text(), "Create...");
    EXPECT_EQ(Panel->PrefBtn->text(), "Choose...");
    EXPECT_EQ(Panel->MoreBtn->text(), "^");
    EXPECT_FALSE(Panel->MsgBtn->isVisible());
    EXPECT_FALSE(Panel->JigMsgBtn->isVisible());
    EXPECT_EQ(Panel->size(), QSize(346, 365));
    EXPECT_EQ(Folders->Panel.Width, 346);
    EXPECT_EQ(Folders->Panel.Height, 365);
    Panel->SetMsgVisible(true);
    Panel->SetJigMsgVisible(true);
    EXPECT_TRUE(Panel->MsgBtn->isVisible());
    EXPECT_TRUE(Panel->JigMsgBtn->isVisible());
}

// With the sizes zeroed, merely constructing a parentless panel restores them. Collapsing then
// drops the height by 200 to 165, all without the panel ever being shown.
TEST_F(JigPanelTest, TheBoxKnowsThePanelsSizeBeforeItIsShown) {
    Folders->Panel.Width = Folders->Panel.Height = 0;
    TJigPanel hidden(nullptr, *Gui, *Folders, Settings);
    EXPECT_EQ(Folders->Panel.Width, 346);
    EXPECT_EQ(Folders->Panel.Height, 365);
    hidden.SetExpanded(false);
    EXPECT_EQ(Folders->Panel.Height, 165);
}

TEST_F(JigPanelTest, PlayButtonAndLinesFollowTheCurrentNode) {
    EXPECT_FALSE(Panel->PlayBtn->isEnabled());
    EXPECT_EQ(Panel->Text().Lines[0], "Please click on a jigsaw to select it...");

    Select(Node("cat.jsm"));
    EXPECT_TRUE(Panel->PlayBtn->isEnabled());
    EXPECT_EQ(Panel->PlayBtn->text(), "Play");
    EXPECT_EQ(Panel->Text().Lines[0], "Cat");
    EXPECT_EQ(Panel->Text().Lines[3], "Created on 2025-12-09");

    // The same node is not read again until a refresh is requested.
    fs::copy_file(Root + "cat.jsm", Root + "cat.jss");
    Panel->Refresh();
    EXPECT_EQ(Panel->PlayBtn->text(), "Play");
    Folders->RefreshRequested = true;
    Panel->Refresh();
    EXPECT_EQ(Panel->PlayBtn->text(), "Resume");
    EXPECT_EQ(Panel->Text().Lines[3], "Played for 0 minutes");
    EXPECT_FALSE(Folders->RefreshRequested);

    // Clearing the node disables the button again and puts its caption back to Play.
    Select(nullptr);
    EXPECT_FALSE(Panel->PlayBtn->isEnabled());
    EXPECT_EQ(Panel->PlayBtn->text(), "Play");
    EXPECT_EQ(Panel->Text().Lines[1], "Or double-click a jigsaw to play it.");
}

// Each button is clicked in turn and must call exactly its own callback, in click order; the point
// handed to create and choose is ignored.
TEST_F(JigPanelTest, ButtonsCallTheMainWindow) {
    std::vector<std::string> calls;
    Panel->OnPlay = [&] { calls.push_back("play"); };
    Panel->OnCreate = [&](const QPoint&) { calls.push_back("create"); };
    Panel->OnChoose = [&](const QPoint&) { calls.push_back("choose"); };
    Panel->OnTidyNodes = [&] { calls.push_back("tidy nodes"); };
    Panel->OnTidyFolders = [&] { calls.push_back("tidy folders"); };
    Panel->OnMsg = [&] { calls.push_back("msg"); };
    Panel->OnJigMsg = [&] { calls.push_back("jigmsg"); };
    Panel->SetMsgVisible(true);
    Panel->SetJigMsgVisible(true);
    Select(Node("cat.jsm"));
    Shot("panel-messages.png");
    for (TMyButton* b : {Panel->PlayBtn, Panel->NewBtn, Panel->PrefBtn, Panel->TidyNodeBtn,
                         Panel->TidyFolderBtn, Panel->MsgBtn, Panel->JigMsgBtn})
        b->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "create", "choose", "tidy nodes",
                                               "tidy folders", "msg", "jigmsg"}));
}

// Clicking MoreBtn twice collapses the panel to 165 and expands it back to 365. Its caption flips
// between v and ^, and OnExpandedChanged is told each time.
TEST_F(JigPanelTest, MoreButtonCollapsesAndExpandsThePanel) {
    std::vector<bool> told;
    Panel->OnExpandedChanged = [&](bool expanded) { told.push_back(expanded); };
    Panel->MoreBtn->click();
    EXPECT_FALSE(Panel->Expanded());
    EXPECT_EQ(Panel->height(), 165);
    EXPECT_EQ(Panel->MoreBtn->text(), "v");
    EXPECT_EQ(Folders->Panel.Height, 165);
    // The bottom row moves up with the panel's edge.
    EXPECT_LE(Panel->TidyNodeBtn->geometry().bottom(), 165);
    EXPECT_GT(Panel->TidyNodeBtn->geometry().top(), 100);
    Shot("panel-collapsed.png");

    Panel->MoreBtn->click();
    EXPECT_TRUE(Panel->Expanded());
    EXPECT_EQ(Panel->height(), 365);
    EXPECT_EQ(Panel->MoreBtn->text(), "^");
    // SetExpanded changes the height too, but unlike the button it calls no callback.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    // Set from the settings: nothing to tell.
    Panel->SetExpanded(false);
    EXPECT_EQ(Panel->height(), 165);
    EXPECT_EQ(told.size(), 2u);
}

// SetCurrentFolder makes the root the folder the node slider acts on. Setting a slider calls its
// callback once with the new value. The node zoom lands on the root folder and resizes its nodes
// to the cell width, while the folder zoom grows the folder icons.
TEST_F(JigPanelTest, SlidersSetAndReportTheZoom) {
    Folders->SetCurrentFolder(&Folders->Root());
    std::vector<int> nodeZooms, folderZooms;
    Panel->OnNodeZoomChanged = [&](int z) { nodeZooms.push_back(z); };
    Panel->OnFolderZoomChanged = [&](int z) { folderZooms.push_back(z); };
    EXPECT_EQ(Panel->FolderSizer->minimum(), 2);
    EXPECT_EQ(Panel->FolderSizer->maximum(), 10);
    EXPECT_EQ(Panel->NodeSizer->maximum(), 10);

    Panel->NodeSizer->setValue(8);
    EXPECT_EQ(nodeZooms, (std::vector<int>{8}));
    EXPECT_EQ(Folders->Root().Zoom(), 8);
    EXPECT_EQ(Node("cat.jsm")->Width, Folders->Root().CellWidth());

    const int32_t iconWidth = Folders->IconPictureWidth();
    Panel->FolderSizer->setValue(10);
    EXPECT_EQ(folderZooms, (std::vector<int>{10}));
    EXPECT_EQ(Folders->FolderSizerPosition, 10);
    EXPECT_GT(Folders->IconPictureWidth(), iconWidth);

    // The slider shows the current folder's zoom without calling back.
    Folders->Root().SetZoom(3);
    Panel->Refresh();
    EXPECT_EQ(Panel->NodeSizer->value(), 3);
    EXPECT_EQ(nodeZooms.size(), 1u);
}

// The cat's one-line notes fit, while the boats' long notes scroll.
TEST_F(JigPanelTest, LongDescriptionScrollsOnlyWhileExpanded) {
    Select(Node("cat.jsm"));
    EXPECT_FALSE(Panel->DescriptionScrolls());
    Select(Node("boats.jsm"));
    EXPECT_TRUE(Panel->DescriptionScrolls());
    Shot("panel-expanded.png");

    // The wheel over the description scrolls it, within its range.
    const QPointF inside(100, 200);
    // Builds a vertical wheel event at a local point inside the description, with the matching
    // global point, and sends it straight to the panel; -120 is one notch towards the user.
    const auto wheel = [&](int delta) {
        QWheelEvent event(inside, Panel->mapToGlobal(inside), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Panel, &event);
    };
    // One notch moves the description by 16. After 101 notches it is at its end, and one more
    // leaves the position there, so scrolling is clamped.
    wheel(-120);
    EXPECT_EQ(Panel->DescriptionPosition(), 16);
    for (int i = 0; i < 100; ++i)
        wheel(-120);
    const int32_t bottom = Panel->DescriptionPosition();
    EXPECT_GT(bottom, 16);
    wheel(-120);
    EXPECT_EQ(Panel->DescriptionPosition(), bottom);
    // Another jigsaw starts at the top.
    Select(Node("cat.jsm"));
    Select(Node("boats.jsm"));
    EXPECT_EQ(Panel->DescriptionPosition(), 0);

    // Once collapsed, the description no longer scrolls.
    Panel->SetExpanded(false);
    EXPECT_FALSE(Panel->DescriptionScrolls());
}

// The press at (250,115) and the move to (350,215) shift the panel by (100,100), from (20,20) to
// (120,120).
TEST_F(JigPanelTest, DraggingThePanelMovesItsBoxWithinTheBoard) {
    int moved = 0;
    Panel->OnMoved = [&] { ++moved; };
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, Panel->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Panel, &event);
    };
    // Grabbed between the details and the description, where no control is.
    send(QEvent::MouseButtonPress, QPointF(250, 115), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(350, 215), Qt::LeftButton);
    EXPECT_EQ(Panel->pos(), QPoint(120, 120));
    // Never dragged out of sight: the whole panel stays on the board.
    send(QEvent::MouseMove, QPointF(5000, 5000), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(5000, 5000), Qt::NoButton);
    // The farthest allowed corner keeps the whole panel inside the 1000 by 700 area: (1000-346,
    // 700-365) = (654, 335). That corner is also written to Panel.Left and Panel.Top, and OnMoved
    // fires once for the whole drag.
    const QPoint corner(Folders->AreaWidth - 346, Folders->AreaHeight - 365);
    EXPECT_EQ(Panel->pos(), corner);
    EXPECT_EQ(Folders->Panel.Left, corner.x());
    EXPECT_EQ(Folders->Panel.Top, corner.y());
    EXPECT_EQ(moved, 1);
}

// The grab has the panel's size, its top-left pixel is not fully opaque, and a point inside the
// frame has the colour set in SetUp.
TEST_F(JigPanelTest, PaintsAFramedPanelWhoseCornersShowTheBoard) {
    Select(Node("cat.jsm"));
    const QImage image = Panel->grab().toImage();
    ASSERT_EQ(image.size(), QSize(346, 365));
    EXPECT_LT(qAlpha(image.pixel(0, 0)), 255);
    // Inside the frame, between the details and the description: the panel colour.
    EXPECT_EQ(image.pixelColor(250, 115).rgb(), QColor(96, 120, 140).rgb());
    Shot("panel-cat.png");
}
