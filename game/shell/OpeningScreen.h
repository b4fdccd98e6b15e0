#pragma once

#include "game/base/HRTimer.h"
#include "game/base/MyBitmap.h"
#include "game/board/Band.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardInput.h"
#include "game/board/PlaySettings.h"
#include "game/shell/JigFolders.h"
#include "game/shell/ToldFiles.h"
#include "game/widgets/GuiScrollBar.h"

#include <functional>
#include <memory>
#include <vector>

class TGui;

// The opening screen on the board (mode 0): draws the folders, icons and
// jigsaw thumbnails into the board image and handles the board's mouse.
class TOpeningScreen : public TBoardInput {
  public:
    TOpeningScreen(TJigFolders& folders, TBoardHost& host, const TPlaySettings& settings);
    ~TOpeningScreen();
    TOpeningScreen(const TOpeningScreen&) = delete;
    TOpeningScreen& operator=(const TOpeningScreen&) = delete;

    TGui* Gui = nullptr;             // the widget look; none draws plain boxes
    TMyBitmap* BoardImage = nullptr; // for the rubber band
    // Redraws a rectangle of the board image (the board's RedrawRect).
    std::function<void(const TRect&)> Redraw;
    // Play the node (double click, the node menu, the Play button).
    std::function<void(TJigNode&)> Play;
    // Saves the state files after a drag, move or resize.
    bool SaveStateAfterDrags = true;
    // Paces the folder open and close animation (tests give it a fast clock).
    THRTimer Clock;

    // Draws every visible item that meets r into image, clipped to r.
    void Draw(TMyBitmap& image, const TRect& r);

    // The client area of a folder box (below its title bar, inside its
    // frame, without the scroll bar).
    TRect ClientRect(const TJigFolder& folder) const;
    TRect CloseButtonRect(const TJigFolder& folder) const;
    // Places the folder's jigsaws in its grid and sets up its scroll range.
    void LayoutGrid(TJigFolder& folder);
    bool ScrollBarShown(const TJigFolder& folder) const;
    int32_t ScrollRange(const TJigFolder& folder) const;
    TJigNode* NodeAt(TJigFolder& folder, int32_t x, int32_t y);
    // The grid's scroll bar of a subfolder while it shows one with the
    // widget look; none otherwise.
    TGuiScrollBar* ScrollBar(TJigFolder& folder);
    // Scrolls the grid by amount pixels (within its range) and redraws it.
    void ScrollFolder(TJigFolder& folder, int32_t amount);
    // The root's scroll bar at the right edge while the root is taller than
    // the area, with the widget look; none otherwise.
    TGuiScrollBar* RootBar();
    // Scrolls the root by amount pixels (within its range) and redraws.
    void ScrollRoot(int32_t amount);
    // Builds the thumbnail of a node when it has none. A jigsaw that cannot
    // be read shows as broken and, the first time it is met (ever, see
    // TToldFiles), waits to be told about: BrokenFound is called.
    void BuildThumbnail(TJigNode& node);
    // Something waits to be told; the main window calls TellBroken once it
    // is on the screen (never from inside drawing).
    std::function<void()> BrokenFound;
    bool BrokenWaiting() const { return !FBrokenWaiting.empty(); }
    // Tells the player about each damaged file that waits.
    void TellBroken();
    // The text laid over a node's thumbnail ("Solved!", "Mystery Mode",
    // "%d%% solved") and where: empty when none.
    std::string OverlayText(const TJigNode& node) const;

    // Where the last menu was opened, and on what.
    int32_t MenuX = 0, MenuY = 0;
    TJigItem* MenuItem = nullptr;

    void MouseDown(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseMove(const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, const TShiftState& shift, int32_t x, int32_t y) override;
    void MouseWheel(const TShiftState& shift, int32_t x, int32_t y, int delta) override;
    void KeyChanged(const TShiftState& shift, int key, bool down) override;
    void DoubleClick(const TShiftState& shift, int32_t x, int32_t y) override;

    bool DraggingNodes() const { return FDragging; }

  private:
    struct TThumbInfo {
        bool Started = false;
        bool Solved = false;
        bool Mystery = false;
        int Percent = 0;
    };

    // A folder box's grid: its client area (less the scroll bar when it
    // shows), the columns and the height of all its rows.
    struct TGrid {
        TRect Client;
        int32_t Columns = 1;
        int32_t Total = 0;
        bool Bar = false;
    };
    TGrid GridOf(const TJigFolder& folder) const;
    TGuiScrollBar* FindBar(const TJigFolder* folder) const;
    void SyncBar(TJigFolder& folder, const TGrid& grid);
    void BarChanged(TJigFolder& folder, const TRect& changed);
    void DrawScrollBar(TJigFolder& folder, TMyBitmap& image, const TRect& r);
    void DrawRootBar(TMyBitmap& image, const TRect& r);
    void RootBarChanged(const TRect& changed);
    TRect RootBarRect() const;
    void HoverBar(TJigItem* under, int32_t x, int32_t y);
    void AnimateFolder(TJigFolder& folder, bool opening);

    void DrawNode(TJigNode& node, TMyBitmap& image, const TRect& clip, int32_t dx, int32_t dy);
    void DrawFolder(TJigFolder& folder, TMyBitmap& image, const TRect& r);
    void DrawIcon(TJigFolderIcon& icon, TMyBitmap& image, const TRect& r);
    void DrawBox(TMyBitmap& image, const TRect& box, const TRect& clip, TColor colour,
                 bool selected, bool titled);
    void BuildIconStrip();
    void RedrawItem(const TJigItem& item);
    void RedrawAll();
    TJigFolder* FolderOfItem(TJigItem* item);
    TJigFolder* DropFolderAt(int32_t x, int32_t y);
    void PressNode(TJigNode& node, const TShiftState& shift);
    void SelectRange(TJigNode& from, TJigNode& to);
    void FinishNodeDrag(int32_t x, int32_t y);
    void BandSelect(const TRect& band);
    bool ActionKey(const TShiftState& shift) const;

    TJigFolders& FFolders;
    TBoardHost& FHost;
    const TPlaySettings& FSettings;
    std::vector<std::string> FToldBroken; // the files met broken this session
    TToldFiles FToldFiles;                // and in earlier ones
    std::vector<std::string> FBrokenWaiting;
    std::vector<std::pair<const TJigNode*, TThumbInfo>> FInfo;

    // Mouse state.
    enum class TPress {
        None,
        Node,
        Icon,
        FolderMove,
        FolderResize,
        CloseButton,
        Band,
        ScrollBar,
        RootBar
    };
    TPress FPress = TPress::None;
    TJigItem* FPressed = nullptr;
    int32_t FPressX = 0, FPressY = 0;
    int32_t FLastX = 0, FLastY = 0;
    bool FDragging = false;
    int32_t FDragDX = 0, FDragDY = 0;
    TJigFolderIcon* FDropIcon = nullptr;
    TBand FBand;
    TJigFolderIcon* FHotIcon = nullptr;
    TMyBitmap FIconStrip;

    // One scroll bar per subfolder that has shown one; bars of folders that
    // are gone are dropped when the next bar is made.
    std::vector<std::pair<const TJigFolder*, std::unique_ptr<TGuiScrollBar>>> FBars;
    bool FSyncingBar = false;
    std::unique_ptr<TGuiScrollBar> FRootBar;
    const TJigFolder* FHotBar = nullptr;
};
