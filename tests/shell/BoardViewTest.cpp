// A jigsaw opened in the real main window: BoardView shows the board image
// with the ghost picture and the pieces, and repaints only what the board
// invalidates.
#include "game/board/BoardDrawing.h"
#include "game/board/Jigsaw.h"
#include "game/board/Mural.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/PaintBox.h"
#include "game/widgets/Skin.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Records the rectangles the view is asked to paint.
class TPaintLog : public QObject {
  public:
    // Returns false, so the view still gets and handles every paint event it logs.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    std::vector<QRect> Rects;
};

class BoardViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points XDG_DATA_HOME into the temporary folder, so the form's data files land there.
        env.Set("XDG_DATA_HOME", PathOf(temp, "data"));
        form = std::make_unique<TMainForm>(QStringList{"jigsawgame"});
        // Messages go to a handler that drops them.
        Messages::SetHandler([](TMsgKind, const std::string&) {});
        // No tray over the pieces and the ghost.
        form->Settings().BoxCreate = 0;
        form->FirstRunInstall = false;
        form->show();
        // No tip window over the board: its coming and going repaints it.
        form->ConfigValues().TipDisplay = false;
        // Lets the window show and lay out before the view is looked up and measured.
        QApplication::processEvents();
        view = form->findChild<TPaintBox*>("PaintBox1");
        ASSERT_NE(view, nullptr);
    }

    // Writes a 12-piece sample jigsaw into the temporary folder; if making it fails, the test is
    // marked failed but the path is still returned.
    std::string MakeJigsaw() {
        const std::string path = PathOf(temp, "view.jsm");
        const TFileResult made =
            Samples::MakeJigsaw(path, Samples::Cut(12, 777), 160, 120, 45000.5);
        EXPECT_OK(made);
        return path;
    }

    // Bounds are half-open: a piece with Left 10 and Width 20 covers x from 10 to 29.
    static bool UnderAPiece(const TPieceList& pieces, int x, int y) {
        for (const TFormPiece* piece : pieces)
            if (x >= piece->Left && x < piece->Left + piece->Width && y >= piece->Top &&
                y < piece->Top + piece->Height)
                return true;
        return false;
    }

    QTemporaryDir temp;
    TEnvGuard env;
    std::unique_ptr<TMainForm> form;
    TPaintBox* view = nullptr;
};

TEST_F(BoardViewTest, ShowsTheJigsawWithItsGhostAndPieces) {
    ASSERT_TRUE(form->PlayJigsaw(MakeJigsaw()));
    const TPieceList& pieces = form->Jigsaw()->Trays().Board().Pieces;
    TBoardDrawing* drawing = form->BoardDrawing();
    ASSERT_NE(drawing, nullptr);
    const TMyBitmap& board = drawing->BoardImage();
    // The board image must be exactly the view's size, so that pixels compare one to one.
    ASSERT_EQ(board.Width(), view->width());
    ASSERT_EQ(board.Height(), view->height());
    ASSERT_GT(form->Skin().Texture().Width(), 0);

    // The view shows the board image as it is.
    const QImage screen = view->grab().toImage();
    // Checks every seventh pixel each way; the bitmap pixel gets its top byte set to 0xFF to match
    // the opaque pixel QImage::pixel returns from the grab.
    for (int y = 0; y < board.Height(); y += 7)
        for (int x = 0; x < board.Width(); x += 7)
            ASSERT_EQ(screen.pixel(x, y), board.Pixel(x, y) | 0xFF000000u) << x << "," << y;

    // The same cloth and colour without the ghost.
    TMural plain;
    plain.SetBoardColour(drawing->Mural().BoardColour());
    plain.Texture = &form->Skin().Texture();
    plain.TextureEnabled = drawing->Mural().TextureEnabled;
    plain.Gradient = drawing->Mural().Gradient;
    plain.ResizeBoard(board.Width(), board.Height());
    TMyBitmap bare;
    plain.RenderBackground(bare);

    const TRect ghost = drawing->Mural().GhostRect();
    ASSERT_FALSE(ghost.IsEmpty());
    // free counts ghost-area samples not under any piece, and ghosted counts those among them that
    // differ from the bare background.
    int free = 0, ghosted = 0;
    for (int y = ghost.Top; y < ghost.Bottom; y += 3)
        for (int x = ghost.Left; x < ghost.Right; x += 3)
            if (!UnderAPiece(pieces, x, y)) {
                ++free;
                ghosted += screen.pixel(x, y) != (bare.Pixel(x, y) | 0xFF000000u);
            }
    ASSERT_GT(free, 50);
    // More than nine in ten free samples must differ: with free 60, ghosted*10 must exceed 540, so
    // at least 55 samples.
    EXPECT_GT(ghosted * 10, free * 9) << ghosted << " of " << free;

    // Every piece shows over the background where its body lies.
    const TMyBitmap& background = drawing->Mural().Background();
    int covered = 0;
    // Each piece's centre pixel must differ from the background with the ghost, or that piece
    // counts as not shown.
    for (const TFormPiece* piece : pieces) {
        const int x = piece->Left + piece->Width / 2, y = piece->Top + piece->Height / 2;
        covered += screen.pixel(x, y) != (background.Pixel(x, y) | 0xFF000000u);
    }
    EXPECT_EQ(covered, int(pieces.size()));
}

TEST_F(BoardViewTest, RepaintsOnlyTheInvalidatedRectangle) {
    ASSERT_TRUE(form->PlayJigsaw(MakeJigsaw()));
    // Lets the paints from opening the jigsaw finish before the log is installed, so only the
    // redraw's paints are recorded.
    QApplication::processEvents();
    TPaintLog log;
    view->installEventFilter(&log);
    // Rect takes left, top, right and bottom, so (20,30,70,55) is 50 wide and 25 high, matching
    // the QRect(x, y, width, height) below.
    const TRect r = Rect(20, 30, 70, 55);
    form->BoardDrawing()->RedrawRect(r);
    QApplication::processEvents();
    view->removeEventFilter(&log);
    ASSERT_FALSE(log.Rects.empty());
    // Each logged paint must cover exactly that rectangle, neither the whole view nor a larger
    // region.
    for (const QRect& painted : log.Rects)
        EXPECT_EQ(painted, QRect(20, 30, 50, 25));
}

TEST_F(BoardViewTest, BoardFollowsTheViewSize) {
    ASSERT_TRUE(form->PlayJigsaw(MakeJigsaw()));
    // Growing the window by 60 by 40 grows the view, and the board image must take the view's new
    // size.
    form->resize(form->width() + 60, form->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(form->BoardDrawing()->BoardImage().Width(), view->width());
    EXPECT_EQ(form->BoardDrawing()->BoardImage().Height(), view->height());
}

TEST_F(BoardViewTest, DamagedFileLeavesTheOpeningScreen) {
    const std::string path = PathOf(temp, "broken.jsm");
    WriteWholeFile(path, "not a jigsaw at all");
    // An unreadable file leaves no board drawing, and the form stays on the opening screen.
    EXPECT_FALSE(form->PlayJigsaw(path));
    EXPECT_EQ(form->BoardDrawing(), nullptr);
    ASSERT_EQ(form->Jigsaw()->Mode(), TJigsaw::ModeOpening);
    // The view shows the opening screen's board image.
    const TMyBitmap& image = form->Jigsaw()->Trays().Drawing().BoardImage();
    ASSERT_EQ(image.Width(), view->width());
    const QImage screen = view->grab().toImage();
    // One pixel checked is enough to tell the opening screen's image from an empty view.
    EXPECT_EQ(screen.pixel(5, 5), image.Pixel(5, 5) | 0xFF000000u);
}

} // namespace
