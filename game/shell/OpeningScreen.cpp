/*
 * Draws the opening screen and turns mouse input into changes of the TJigFolders tree. Drawing
 * paints root jigsaws, folder icons and open folder boxes in one stacking order into a bitmap, and
 * asks for repaints only through the Redraw callback. Each box lays its jigsaws out on a scrolling
 * grid; when the widget set (Gui) exists its scroll bars are real widgets kept in FBars, and
 * otherwise a plain track and thumb are painted. A left press records in FPress what was pressed,
 * MouseMove follows that mode and MouseUp finishes it, and the layout and state saving are then
 * left to TJigFolders. Thumbnails are built lazily, and unreadable jigsaws are queued so that
 * TellBroken can report them later.
 */
#include "game/shell/OpeningScreen.h"

#include "game/board/ExplodeAnimation.h"
#include "game/format/JigsawHeader.h"
#include "game/format/JigsawReader.h"
#include "game/platform/Messages.h"
#include "game/shell/ShownText.h"
#include "game/widgets/Gui.h"

#include <Qt>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t Title = 24;       // title bar of a folder box
constexpr int32_t Frame = 8;        // frame of a folder box
constexpr int32_t ScrollWidth = 24; // the grid's scroll bar
constexpr int32_t DragStart = 6;    // pixels before a press becomes a drag
constexpr int32_t NodeTitle = 24;   // the title band below a thumbnail

// Builds a 32-bit pixel with alpha in the top byte, the colour's low byte moved to bits 16–23 and
// its third byte moved to the lowest byte; the middle byte stays in place.
uint32_t Pixel(TColor colour, uint8_t alpha = 255) {
    return (uint32_t(alpha) << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) |
           ((colour >> 16) & 0xFF);
}

// Clips to the image first, so rectangles that partly lie outside it are safe to pass.
void Fill(TMyBitmap& image, const TRect& r, uint32_t pixel) {
    const TRect a = IntersectRect(r, image.BoundsRect());
    for (int32_t y = a.Top; y < a.Bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.ScanLine(y));
        std::fill(row + a.Left, row + a.Right, pixel);
    }
}

// Moves each channel toward 255 by the given percent; for example 100 at 50 percent gives 100 +
// 155 * 50 / 100 = 177.
TColor Lighter(TColor c, int percent) {
    const auto mix = [percent](int v) { return v + (255 - v) * percent / 100; };
    return RGB(uint8_t(mix(c & 0xFF)), uint8_t(mix((c >> 8) & 0xFF)),
               uint8_t(mix((c >> 16) & 0xFF)));
}

// Scales each channel down by the given percent; for example 200 at 10 percent gives 180.
TColor Darker(TColor c, int percent) {
    const auto mix = [percent](int v) { return v * (100 - percent) / 100; };
    return RGB(uint8_t(mix(c & 0xFF)), uint8_t(mix((c >> 8) & 0xFF)),
               uint8_t(mix((c >> 16) & 0xFF)));
}

bool Intersects(const TRect& a, const TRect& b) {
    return !IntersectRect(a, b).IsEmpty();
}

// Makes target a 32-bit copy of the whole source at the source's size.
void CopyBitmap(const TMyBitmap& source, TMyBitmap& target) {
    target.SetPixelFormat(TPixelFormat::pf32bit);
    target.SetSize(source.Width(), source.Height());
    target.Blit(target.BoundsRect(), source, source.BoundsRect(), TBlitMode::Copy);
}

} // namespace

// Band rectangles are invalidated straight on the board, and folder open/close animations from
// TJigFolders are routed to this screen.
TOpeningScreen::TOpeningScreen(TJigFolders& folders, TBoardHost& host,
                               const TPlaySettings& settings)
    : FFolders(folders), FHost(host), FSettings(settings),
      FToldFiles(folders.DataFolder() + "Unreadable.txt") {
    FBand.Invalidate = [this](const TRect& r) { FHost.InvalidateBoard(r); };
    FFolders.AnimateFolder = [this](TJigFolder& folder, bool opening) {
        AnimateFolder(folder, opening);
    };
}

// Unhooks the animation callback so that TJigFolders never calls into a destroyed screen.
TOpeningScreen::~TOpeningScreen() {
    FFolders.AnimateFolder = nullptr;
}

// ---- Geometry ----

TRect TOpeningScreen::ClientRect(const TJigFolder& folder) const {
    return GridOf(folder).Client;
}

// A 14-pixel square, 9 pixels in from the box's right edge and centred in the 24-pixel title bar,
// so its top is 5 pixels below the box top.
TRect TOpeningScreen::CloseButtonRect(const TJigFolder& folder) const {
    const int32_t size = 14;
    const int32_t right = folder.Left + folder.Width - 9;
    const int32_t top = folder.Top + (Title - size) / 2;
    return Rect(right - size, top, right, top + size);
}

bool TOpeningScreen::ScrollBarShown(const TJigFolder& folder) const {
    return GridOf(folder).Bar;
}

int32_t TOpeningScreen::ScrollRange(const TJigFolder& folder) const {
    return GridOf(folder).Total;
}

// The root has no frame or grid, so its client area is its whole bounds. A subfolder's client area
// lies inside the frame and below the title. For example, with a 100-wide cell, spacing 10, a 130
// row pitch, 7 jigsaws and a client area 330 wide and 300 high, there are 3 columns and 3 rows
// (390 high). That is taller than 300, so a bar is added; the width drops to 306, giving 2
// columns, 4 rows and a total of 520.
TOpeningScreen::TGrid TOpeningScreen::GridOf(const TJigFolder& folder) const {
    TGrid grid;
    if (folder.IsRoot()) {
        grid.Client = folder.BoundsRect();
        return grid;
    }
    const int32_t pitchX = folder.CellWidth() + folder.Spacing();
    const int32_t pitchY = folder.CellHeight() + folder.Spacing();
    const int32_t count = static_cast<int32_t>(folder.Nodes.size());
    // Columns never drops below 1, even when the width is narrower than one pitch, so the division
    // below is always defined.
    const auto fit = [&](int32_t width) {
        grid.Columns = std::max<int32_t>(1, width / pitchX);
        grid.Total = (count + grid.Columns - 1) / grid.Columns * pitchY;
    };
    grid.Client = Rect(folder.Left + Frame, folder.Top + Title, folder.Left + folder.Width - Frame,
                       folder.Top + folder.Height - Frame);
    fit(grid.Client.Width());
    if (grid.Total > grid.Client.Height()) {
        // The bar takes room from the grid, which may then need more rows.
        grid.Bar = true;
        grid.Client.Right -= ScrollWidth;
        fit(grid.Client.Width());
    }
    return grid;
}

// Places every jigsaw of a subfolder on the grid in SortedNodes order, row by row, shifted up by
// the scroll position. It must run before hit tests or drawing, because node positions inside
// boxes are only ever set here.
void TOpeningScreen::LayoutGrid(TJigFolder& folder) {
    if (folder.IsRoot())
        return;
    const TGrid grid = GridOf(folder);
    const TRect& client = grid.Client;
    const int32_t sp = folder.Spacing();
    const int32_t maxScroll = std::max<int32_t>(0, grid.Total - client.Height());
    // The scroll position is kept between 0 and the part of the grid that does not fit; without a
    // bar it is reset to 0.
    folder.ScrollPosition = grid.Bar ? std::clamp(folder.ScrollPosition, 0, maxScroll) : 0;
    int32_t i = 0;
    for (TJigNode* node : folder.SortedNodes()) {
        // Cell i lies in column i % Columns and row i / Columns; for example, with 3 columns, cell
        // 4 is column 1, row 1.
        node->Left = sp + (i % grid.Columns) * (sp + node->Width) + client.Left;
        node->Top =
            sp + (i / grid.Columns) * (sp + node->Height) + client.Top - folder.ScrollPosition;
        ++i;
    }
    // The widget bar is created or resynced whenever the layout shows one, so it always matches
    // the grid it scrolls.
    if (grid.Bar && Gui)
        SyncBar(folder, grid);
}

// For a subfolder, points outside the client area (frame, title, scroll bar, or rows scrolled out
// of view) find no jigsaw. At equal stacking the later jigsaw in the list wins because of the >=
// test.
TJigNode* TOpeningScreen::NodeAt(TJigFolder& folder, int32_t x, int32_t y) {
    if (!folder.IsRoot()) {
        LayoutGrid(folder);
        const TRect client = ClientRect(folder);
        if (x < client.Left || x >= client.Right || y < client.Top || y >= client.Bottom)
            return nullptr;
    }
    TJigNode* best = nullptr;
    for (auto& node : folder.Nodes)
        if (node->Contains(x, y) && (!best || node->Stacking >= best->Stacking))
            best = node.get();
    return best;
}

// ---- Scroll bars ----

TGuiScrollBar* TOpeningScreen::FindBar(const TJigFolder* folder) const {
    // A linear search of the folder-to-bar pairs; null when this folder has no bar yet.
    for (const auto& [owner, bar] : FBars)
        if (owner == folder)
            return bar.get();
    return nullptr;
}

// Null without the widget set, for the root, or when the grid fits. Otherwise the grid is laid out
// first so that the returned bar is in sync.
TGuiScrollBar* TOpeningScreen::ScrollBar(TJigFolder& folder) {
    if (!Gui || folder.IsRoot() || !ScrollBarShown(folder))
        return nullptr;
    LayoutGrid(folder);
    return FindBar(&folder);
}

void TOpeningScreen::SyncBar(TJigFolder& folder, const TGrid& grid) {
    TGuiScrollBar* bar = FindBar(&folder);
    // Before a new bar is made, entries whose folder is no longer among the subfolders are
    // dropped, so no bar outlives the folder its callback refers to.
    if (!bar) {
        const std::vector<TJigFolder*> alive = FFolders.Subfolders();
        std::erase_if(FBars, [&](const auto& entry) {
            return std::find(alive.begin(), alive.end(), entry.first) == alive.end();
        });
        auto made = std::make_unique<TGuiScrollBar>(
            *Gui, [this, &folder](const TRect& changed) { BarChanged(folder, changed); });
        bar = made.get();
        FBars.emplace_back(&folder, std::move(made));
    }
    // Only the folder's position moves the grid; setting the bar up is
    // not a change to redraw.
    FSyncingBar = true;
    const TRect& c = grid.Client;
    const int32_t pitch = folder.CellHeight() + folder.Spacing();
    // The bar stands just right of the narrowed client area and is as tall as it. A page is one
    // row pitch and an arrow click is a third of it, but at least 1 pixel.
    bar->SetBounds(c.Right, c.Top, ScrollWidth, c.Height());
    bar->Extent = grid.Total;
    bar->PageExtent = c.Height();
    bar->PageStep = pitch;
    bar->ArrowStep = std::max(1, pitch / 3);
    bar->SetPosition(folder.ScrollPosition);
    FSyncingBar = false;
}

// Called by the widget bar. A new position moves the grid and repaints the client area plus the
// bar; any other change (hover or press look) repaints only the part the bar reports.
void TOpeningScreen::BarChanged(TJigFolder& folder, const TRect& changed) {
    TGuiScrollBar* bar = FindBar(&folder);
    if (FSyncingBar || !bar)
        return;
    TRect dirty = changed;
    if (bar->Position() != folder.ScrollPosition) {
        folder.ScrollPosition = bar->Position();
        LayoutGrid(folder);
        dirty = UnionRect(ClientRect(folder), bar->Bounds());
    }
    if (Redraw)
        Redraw(dirty);
}

// With a widget bar the scroll goes through it, and its callback moves the grid. Otherwise the
// position is changed directly, LayoutGrid clamps it, and a repaint happens only if clamping left
// a real change.
void TOpeningScreen::ScrollFolder(TJigFolder& folder, int32_t amount) {
    if (!ScrollBarShown(folder))
        return;
    if (TGuiScrollBar* bar = ScrollBar(folder)) {
        bar->ScrollBy(amount, false);
        return;
    }
    const int32_t before = folder.ScrollPosition;
    folder.ScrollPosition += amount;
    LayoutGrid(folder);
    if (folder.ScrollPosition != before)
        RedrawItem(folder);
}

TRect TOpeningScreen::RootBarRect() const {
    // A full-height strip at the right edge of the board area, ScrollWidth pixels wide.
    return Rect(FFolders.AreaWidth - ScrollWidth, 0, FFolders.AreaWidth, FFolders.AreaHeight);
}

// Made lazily on first need and resynced with the root's scroll state on every call, so callers
// can use it without any other set-up. Null without the widget set or when the root fits.
TGuiScrollBar* TOpeningScreen::RootBar() {
    if (!Gui || !FFolders.RootScrolls())
        return nullptr;
    if (!FRootBar)
        FRootBar = std::make_unique<TGuiScrollBar>(
            *Gui, [this](const TRect& changed) { RootBarChanged(changed); });
    // Setting the bar up is not a change to redraw.
    FSyncingBar = true;
    const TRect bounds = RootBarRect();
    const TJigFolder& root = FFolders.Root();
    const int32_t pitch = root.CellHeight() + root.Spacing();
    FRootBar->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    FRootBar->Extent = FFolders.CanvasHeight();
    FRootBar->PageExtent = FFolders.AreaHeight;
    FRootBar->PageStep = pitch;
    FRootBar->ArrowStep = std::max(1, pitch / 3);
    FRootBar->SetPosition(FFolders.ScrollTop());
    FSyncingBar = false;
    return FRootBar.get();
}

void TOpeningScreen::RootBarChanged(const TRect& changed) {
    if (FSyncingBar || !FRootBar)
        return;
    // A new position scrolls every root item, so the whole area is repainted; otherwise only the
    // bar's own changed part is.
    if (FRootBar->Position() != FFolders.ScrollTop()) {
        FFolders.ScrollRootTo(FRootBar->Position());
        RedrawAll();
    } else if (Redraw) {
        Redraw(changed);
    }
}

// Same path as ScrollFolder: through the widget bar when there is one, or else directly,
// repainting only when ScrollRootTo actually moved.
void TOpeningScreen::ScrollRoot(int32_t amount) {
    if (!FFolders.RootScrolls())
        return;
    if (TGuiScrollBar* bar = RootBar()) {
        bar->ScrollBy(amount, false);
        return;
    }
    const int32_t before = FFolders.ScrollTop();
    FFolders.ScrollRootTo(before + amount);
    if (FFolders.ScrollTop() != before)
        RedrawAll();
}

void TOpeningScreen::DrawRootBar(TMyBitmap& image, const TRect& r) {
    const TRect bounds = RootBarRect();
    const TRect area = IntersectRect(IntersectRect(bounds, r), image.BoundsRect());
    if (area.IsEmpty())
        return;
    // The bar paints in board coordinates into a strip of its own size, and only the part inside
    // the clip is copied out.
    if (TGuiScrollBar* bar = RootBar()) {
        TMyBitmap strip;
        strip.SetPixelFormat(TPixelFormat::pf32bit);
        strip.SetSize(bounds.Width(), bounds.Height());
        bar->Paint(strip, bounds.Left, bounds.Top);
        image.Blit(area, strip, OffsetRect(area, -bounds.Left, -bounds.Top), TBlitMode::Copy);
        return;
    }
    // Without the widget look: a plain track and thumb.
    const int32_t canvas = std::max(1, FFolders.CanvasHeight());
    const int32_t view = FFolders.AreaHeight;
    const int32_t thumb = std::max<int32_t>(20, int64_t(bounds.Height()) * view / canvas);
    const int32_t top = bounds.Top + int32_t(int64_t(bounds.Height() - thumb) *
                                             FFolders.ScrollTop() / std::max(1, canvas - view));
    Fill(image, area, Pixel(RGB(200, 200, 200)));
    Fill(image, IntersectRect(Rect(bounds.Left + 4, top, bounds.Right - 4, top + thumb), area),
         Pixel(RGB(120, 120, 120)));
}

// The bar is painted into a scratch strip so that a redraw never paints
// outside its rectangle.
void TOpeningScreen::DrawScrollBar(TJigFolder& folder, TMyBitmap& image, const TRect& r) {
    const TRect client = ClientRect(folder);
    const TRect bounds = Rect(client.Right, client.Top, client.Right + ScrollWidth, client.Bottom);
    const TRect area = IntersectRect(IntersectRect(bounds, r), image.BoundsRect());
    if (area.IsEmpty())
        return;
    // The grid was laid out (and its bar set up) just before.
    if (TGuiScrollBar* bar = Gui ? FindBar(&folder) : nullptr) {
        TMyBitmap strip;
        strip.SetPixelFormat(TPixelFormat::pf32bit);
        strip.SetSize(bounds.Width(), bounds.Height());
        bar->Paint(strip, bounds.Left, bounds.Top);
        image.Blit(area, strip, OffsetRect(area, -bounds.Left, -bounds.Top), TBlitMode::Copy);
        return;
    }
    // Without the widget look: a plain track and thumb.
    const TColor colour = folder.Colour;
    Fill(image, area, Pixel(Darker(colour, 10)));
    const int32_t range = std::max(1, ScrollRange(folder));
    const int32_t thumb = std::max<int32_t>(20, bounds.Height() * client.Height() / range);
    const int32_t top = bounds.Top + (bounds.Height() - thumb) * folder.ScrollPosition /
                                         std::max(1, range - client.Height());
    Fill(image, IntersectRect(Rect(bounds.Left + 4, top, bounds.Right - 4, top + thumb), area),
         Pixel(Lighter(colour, 50)));
}

// The hovered part of a folder's bar lights up; the bar left goes back.
void TOpeningScreen::HoverBar(TJigItem* under, int32_t x, int32_t y) {
    // Only a subfolder box whose shown bar contains the point counts as hovered. The hit test
    // always returns an item (the root when nothing else), so under is never null here.
    const TJigFolder* over = nullptr;
    if (under->Kind == TJigItem::KindFolder) {
        // Only a drawn bar can be hovered, and drawing set it up.
        auto* folder = static_cast<TJigFolder*>(under);
        TGuiScrollBar* bar = FindBar(folder);
        if (bar && ScrollBarShown(*folder) &&
            !IntersectRect(bar->Bounds(), Rect(x, y, x + 1, y + 1)).IsEmpty())
            over = folder;
    }
    // The bar the pointer just left gets one more move so that it can drop its hover look.
    if (FHotBar && FHotBar != over)
        if (TGuiScrollBar* bar = FindBar(FHotBar))
            bar->MouseMove(x, y);
    FHotBar = over;
    if (over)
        FindBar(over)->MouseMove(x, y);
}

// ---- Folder animation ----

void TOpeningScreen::AnimateFolder(TJigFolder& folder, bool opening) {
    // Does nothing unless the box-explode setting is on, a board image exists and the folder has
    // an icon.
    if (!FSettings.BoxExplode || !BoardImage || !folder.Icon)
        return;
    const TRect icon = folder.Icon->BoundsRect(), box = folder.BoundsRect();
    // A closing box goes first and its outline shrinks onto the icon; an
    // opening one shows once its outline has grown to it.
    if (!opening && Redraw)
        Redraw(box);
    // Runs on the board image from the icon's rectangle to the box's when opening, and the other
    // way when closing, invalidating the board as it goes.
    TExplodeAnimation::Run(*BoardImage, opening ? icon : box, opening ? box : icon, Clock, FHost,
                           [this](const TRect& r) { FHost.InvalidateBoard(r); });
    if (opening && Redraw)
        Redraw(box);
}

// ---- Thumbnails ----

void TOpeningScreen::BuildThumbnail(TJigNode& node) {
    // A started jigsaw is read from its saved game, so the thumbnail and percentage show the
    // player's progress rather than the untouched puzzle.
    const bool started = node.Started();
    const std::string path = started ? node.ProgressPath() : node.FullPath();
    TJigsawHeader header;
    TThumbInfo info;
    info.Started = started;
    bool ok = ReadJigsawHeader(path, header).Ok();
    if (ok) {
        node.Title = header.Title;
        info.Solved = started && header.Completed != 0;
        info.Mystery = header.MysteryMark == TJigsawHeader::MysteryValue;
        // Rounded percent of joined pieces; for example 37 of 150 gives 24.67, which rounds to 25.
        // With no pieces it is 0.
        info.Percent =
            header.PieceCount > 0
                ? static_cast<int>(std::lround(header.JoinedCount * 100.0 / header.PieceCount))
                : 0;
        // An unstarted jigsaw is hidden in mystery mode or when its own header carries the mystery
        // mark. Without the widget set its thumbnail stays empty, so the next drawing tries again.
        const bool hidden = !started && (FSettings.MysteryMode || info.Mystery);
        if (hidden && Gui)
            CopyBitmap(Gui->Image(TGui::giMystery), node.Thumbnail);
        else if (!hidden)
            // The stored preview only: the full picture is never read here.
            ok = ReadJigsawPicture(path, header, true, node.Thumbnail).Ok();
    }
    // Any read failure shows the broken picture and the file name as the title.
    if (!ok) {
        node.Title = node.Name;
        if (Gui)
            CopyBitmap(Gui->Image(TGui::giBroken), node.Thumbnail);
        // Drawing goes on: a message box here would stand in front of a
        // screen not drawn yet, one per file.
        if (std::find(FToldBroken.begin(), FToldBroken.end(), path) == FToldBroken.end()) {
            // Each path is reported at most once per screen (FToldBroken), and only when
            // FToldFiles says the path is met for the first time; it is then queued for
            // TellBroken, and BrokenFound is signalled.
            FToldBroken.push_back(path);
            if (FToldFiles.FirstTime(path)) {
                FBrokenWaiting.push_back(path);
                if (BrokenFound)
                    BrokenFound();
            }
        }
    }
    // One info entry per node: a rebuild replaces the old entry instead of adding a second one.
    std::erase_if(FInfo, [&](const auto& entry) { return entry.first == &node; });
    FInfo.emplace_back(&node, info);
}

void TOpeningScreen::TellBroken() {
    // A message box lets the screen be drawn again, which may find more.
    const std::vector<std::string> waiting = std::move(FBrokenWaiting);
    // Leaves the moved-from vector empty for sure, so paths found while the messages are showing
    // queue up for the next call.
    FBrokenWaiting.clear();
    for (const std::string& path : waiting)
        Messages::Show(TMsgKind::Information,
                       "Unable to read " + ShownText(path) +
                           " which is not a valid jigsaw or perhaps has not been installed "
                           "correctly.");
}

// Solved comes first, then mystery (the jigsaw's own mark, or mode for unstarted ones), then the
// percentage of a started game. A node with no info entry gets no text.
std::string TOpeningScreen::OverlayText(const TJigNode& node) const {
    for (const auto& [which, info] : FInfo) {
        if (which != &node)
            continue;
        if (info.Solved)
            return "Solved!";
        if (info.Mystery || (!info.Started && FSettings.MysteryMode))
            return "Mystery Mode";
        if (info.Started)
            return std::to_string(info.Percent) + "% solved";
        return {};
    }
    return {};
}

// ---- Drawing ----

void TOpeningScreen::Draw(TMyBitmap& image, const TRect& r) {
    // Root jigsaws, folder boxes and icons share one stacking order.
    std::vector<TJigItem*> items;
    // Only open boxes are drawn; a closed folder shows just its icon.
    for (auto& node : FFolders.Root().Nodes)
        items.push_back(node.get());
    // At equal stacking numbers the icons lie below the open boxes.
    for (TJigFolder* folder : FFolders.Subfolders())
        items.push_back(folder->Icon);
    for (TJigFolder* folder : FFolders.Subfolders())
        if (folder->Open)
            items.push_back(folder);
    std::stable_sort(items.begin(), items.end(), [](const TJigItem* a, const TJigItem* b) {
        return a->Stacking < b->Stacking;
    });
    // Hidden items are skipped. Jigsaws being dragged are left out here and drawn last, offset by
    // the drag distance.
    for (TJigItem* item : items) {
        if (item->Hidden)
            continue;
        if (item->Kind == TJigItem::KindNode) {
            auto* node = static_cast<TJigNode*>(item);
            if (!(FDragging && node->Selected))
                DrawNode(*node, image, r, 0, 0);
        } else if (item->Kind == TJigItem::KindFolder) {
            DrawFolder(*static_cast<TJigFolder*>(item), image, r);
        } else {
            DrawIcon(*static_cast<TJigFolderIcon*>(item), image, r);
        }
    }
    // Dragged jigsaws float above everything.
    if (FDragging && FPressed && FPressed->Kind == TJigItem::KindNode) {
        // During a drag the selection of the pressed jigsaw's folder is drawn over everything,
        // clipped only to the redraw rectangle, so it can leave its box.
        TJigFolder* source = static_cast<TJigNode*>(FPressed)->Parent;
        for (TJigNode* node : source->SelectedNodes())
            DrawNode(*node, image, r, FDragDX, FDragDY);
    }
    // The root's bar is drawn last so that no item covers it.
    if (FFolders.RootScrolls())
        DrawRootBar(image, r);
}

// The box starts transparent and is blended onto the image. With the widget set and a title, the
// tray picture is used; otherwise a lightened body is drawn with a dark outer line and an inner
// line that turns blue when selected.
void TOpeningScreen::DrawBox(TMyBitmap& image, const TRect& box, const TRect& clip, TColor colour,
                             bool selected, bool titled) {
    const TRect area = IntersectRect(box, clip);
    if (area.IsEmpty())
        return;
    // Drawn whole into a scratch box, then only the clipped part is copied,
    // so that a redraw never paints outside its rectangle.
    TMyBitmap scratch;
    scratch.SetPixelFormat(TPixelFormat::pf32bit);
    scratch.SetSize(box.Width(), box.Height());
    Fill(scratch, scratch.BoundsRect(), 0);
    if (Gui && titled)
        Gui->DrawTray(scratch, 0, 0, box.Width(), box.Height(), colour, selected, TBlitMode::Copy);
    else {
        const TColor body = selected ? Lighter(colour, 45) : Lighter(colour, 25);
        Fill(scratch, Rect(2, 2, box.Width() - 2, box.Height() - 2), Pixel(body));
        scratch.FrameRect(Rect(0, 0, box.Width(), box.Height()), Pixel(Darker(colour, 35)));
        scratch.FrameRect(Rect(1, 1, box.Width() - 1, box.Height() - 1),
                          Pixel(selected ? 0x30A0FF : Lighter(colour, 60)));
    }
    image.Blit(area, scratch, OffsetRect(area, -box.Left, -box.Top), TBlitMode::Blend);
}

void TOpeningScreen::DrawNode(TJigNode& node, TMyBitmap& image, const TRect& clip, int32_t dx,
                              int32_t dy) {
    const TRect box = OffsetRect(node.BoundsRect(), dx, dy);
    const TRect area = IntersectRect(box, clip);
    if (area.IsEmpty())
        return;
    // A node whose thumbnail is empty (never built, or forgotten) reads its file now.
    if (node.Thumbnail.Width() == 0)
        BuildThumbnail(node);
    TMyBitmap cell;
    cell.SetPixelFormat(TPixelFormat::pf32bit);
    cell.SetSize(box.Width(), box.Height());
    Fill(cell, cell.BoundsRect(), 0);
    const TColor colour = node.Selected ? RGB(120, 170, 230) : RGB(235, 232, 225);
    Fill(cell, Rect(3, 3, box.Width() - 3, box.Height() - 3),
         Pixel(colour, node.Selected ? 235 : 200));
    cell.FrameRect(Rect(2, 2, box.Width() - 2, box.Height() - 2),
                   Pixel(node.Selected ? RGB(40, 100, 200) : RGB(160, 155, 145)));

    // The thumbnail keeps its proportions within a 10-pixel margin.
    const TRect room = Rect(10, 10, box.Width() - 10, box.Height() - NodeTitle);
    const int32_t tw = node.Thumbnail.Width(), th = node.Thumbnail.Height();
    if (tw > 0 && th > 0 && room.Width() > 0 && room.Height() > 0) {
        // The thumbnail is scaled to fit the room and centred. For example, a 140x160 node gives a
        // 120x126 room; a 200x100 picture scales by 0.6 to 120x60, placed at 10, 43. ThumbnailRect
        // keeps this in the node's own coordinates.
        const double scale = std::min(double(room.Width()) / tw, double(room.Height()) / th);
        const int32_t w = std::max(1, int32_t(tw * scale)), h = std::max(1, int32_t(th * scale));
        const int32_t l = room.Left + (room.Width() - w) / 2,
                      t = room.Top + (room.Height() - h) / 2;
        node.ThumbnailRect = Rect(l, t, l + w, t + h);
        TMyBitmap scaled;
        scaled.SetPixelFormat(TPixelFormat::pf32bit);
        scaled.SetSize(w, h);
        scaled.StretchFrom(scaled.BoundsRect(), node.Thumbnail, node.Thumbnail.BoundsRect());
        cell.Blit(node.ThumbnailRect, scaled, scaled.BoundsRect(), TBlitMode::Blend);
        const std::string overlay = OverlayText(node);
        if (!overlay.empty()) {
            // Texts without a '%' ("Solved!", "Mystery Mode") sit in a band a sixth of the way
            // down the picture; percentages sit 16 pixels above its bottom.
            const bool top = overlay != std::to_string(0) && overlay.find('%') == std::string::npos;
            const TRect band = top ? Rect(l, t + h / 6 - 10, l + w, t + h / 6 + 12)
                                   : Rect(l, t + h - 16 - 11, l + w, t + h - 16 + 11);
            cell.DrawTextAA(band, overlay, TBlitMode::Blend, Qt::AlignCenter | Qt::TextSingleLine,
                            0xC0000000, 0xFFFFFF, 1, 1, 2, 10);
        }
    }
    // The title fills the 24-pixel band under the thumbnail, 4 pixels in from each side and from
    // the bottom.
    cell.DrawTextAA(Rect(4, box.Height() - NodeTitle, box.Width() - 4, box.Height() - 4),
                    ShownText(node.Title), TBlitMode::Blend, Qt::AlignCenter | Qt::TextSingleLine,
                    0x80FFFFFF, 0x202020, 0, 0, 0, 9);
    image.Blit(area, cell, OffsetRect(area, -box.Left, -box.Top), TBlitMode::Blend);
}

void TOpeningScreen::DrawFolder(TJigFolder& folder, TMyBitmap& image, const TRect& r) {
    const TRect box = folder.BoundsRect();
    if (!Intersects(box, r))
        return;
    // The colour is stored on the folder because the plain scroll bar of DrawScrollBar reads it.
    const TColor colour = FSettings.BoxMatchBG ? FSettings.BackgroundColor : FSettings.TrayColor;
    folder.Colour = colour;
    // A box looks selected when it is selected or is the current folder.
    DrawBox(image, box, r, colour, folder.Selected || FFolders.CurrentFolder == &folder, true);

    const TRect title = IntersectRect(
        Rect(box.Left + Frame, box.Top, CloseButtonRect(folder).Left - 4, box.Top + Title), r);
    if (!title.IsEmpty()) {
        // What is already drawn under the title is copied into a caption bitmap, the text is
        // blended onto it, and only the part inside the clip goes back. The caption ends 4 pixels
        // before the close button.
        TMyBitmap caption;
        caption.SetPixelFormat(TPixelFormat::pf32bit);
        const TRect full =
            Rect(box.Left + Frame, box.Top, CloseButtonRect(folder).Left - 4, box.Top + Title);
        caption.SetSize(std::max(1, full.Width()), Title);
        caption.Blit(caption.BoundsRect(), image, full, TBlitMode::Copy);
        caption.DrawTextAA(caption.BoundsRect(), folder.Caption(), TBlitMode::Blend,
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, 0x60FFFFFF,
                           0x202020, 1, 1, 1, 10);
        image.Blit(title, caption, OffsetRect(title, -full.Left, -full.Top), TBlitMode::Copy);
    }
    const TRect close = IntersectRect(CloseButtonRect(folder), r);
    // The close button is a plain filled square that turns darker red while it is pressed.
    if (!close.IsEmpty())
        Fill(image, close, Pixel(folder.ClosePressed ? RGB(200, 80, 60) : RGB(225, 120, 100)));

    // The grid is laid out (and its bar synced) right before drawing, and nodes are clipped to the
    // client area so that scrolled rows never paint over the frame or title.
    LayoutGrid(folder);
    const TRect client = IntersectRect(ClientRect(folder), r);
    for (TJigNode* node : folder.SortedNodes())
        if (!(FDragging && node->Selected))
            DrawNode(*node, image, client, 0, 0);
    if (ScrollBarShown(folder))
        DrawScrollBar(folder, image, r);
}

void TOpeningScreen::DrawIcon(TJigFolderIcon& icon, TMyBitmap& image, const TRect& r) {
    const TRect box = icon.BoundsRect();
    const TRect area = IntersectRect(IntersectRect(box, r), image.BoundsRect());
    if (area.IsEmpty())
        return;
    // Drawn over what lies there already, so that the caption's soft edges
    // blend with the board.
    TMyBitmap cell;
    // The cell starts from the board pixels already drawn under it and is then copied back whole,
    // so the blended picture and text keep the board behind them.
    cell.SetPixelFormat(TPixelFormat::pf32bit);
    cell.SetSize(box.Width(), box.Height());
    Fill(cell, cell.BoundsRect(), 0);
    cell.Blit(OffsetRect(area, -box.Left, -box.Top), image, area, TBlitMode::Copy);
    const int32_t pw = FFolders.IconPictureWidth(), ph = FFolders.IconPictureHeight();
    if (pw > 0 && ph > 0) {
        BuildIconStrip();
        // Picture 2 shows the icon highlighted as a drop target or selected, picture 1 shows it
        // hovered, and picture 0 is the normal one.
        const int32_t state = icon.Highlighted || icon.Selected ? 2 : FHotIcon == &icon ? 1 : 0;
        const int32_t l = (box.Width() - pw) / 2;
        cell.Blit(Rect(l, 0, l + pw, ph), FIconStrip, Rect(state * pw, 0, (state + 1) * pw, ph),
                  TBlitMode::Blend);
    }
    // The name is word-wrapped into a 33-pixel band right below the picture.
    cell.DrawTextAA(Rect(0, ph, box.Width(), ph + 33), icon.Folder->ShownName(), TBlitMode::Blend,
                    Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, 0xC0000000, 0xFFFFFF, 1, 1,
                    2, 10);
    image.Blit(area, cell, OffsetRect(area, -box.Left, -box.Top), TBlitMode::Copy);
}

void TOpeningScreen::RedrawItem(const TJigItem& item) {
    if (Redraw)
        Redraw(item.BoundsRect());
}

void TOpeningScreen::RedrawAll() {
    if (Redraw)
        Redraw(Rect(0, 0, FFolders.AreaWidth, FFolders.AreaHeight));
}

// The widget set's folder picture holds the normal, hovered and selected
// renderings side by side; each is scaled to the icon size.
void TOpeningScreen::BuildIconStrip() {
    // Kept until the icon size changes, so the picture is scaled again only after a resize. For
    // example, a 96-wide picture gives thirds of 32 pixels, each stretched to pw x ph.
    const int32_t pw = FFolders.IconPictureWidth(), ph = FFolders.IconPictureHeight();
    if (FIconStrip.Width() == 3 * pw && FIconStrip.Height() == ph)
        return;
    FIconStrip.SetPixelFormat(TPixelFormat::pf32bit);
    FIconStrip.SetSize(3 * pw, ph);
    Fill(FIconStrip, FIconStrip.BoundsRect(), 0);
    // Without the widget set, or with a picture too narrow to split in three, the strip stays
    // transparent and icons show only their names.
    if (!Gui || Gui->Image(TGui::giFolder).Width() < 3)
        return;
    const TMyBitmap& picture = Gui->Image(TGui::giFolder);
    const int32_t third = picture.Width() / 3;
    for (int state = 0; state < 3; ++state)
        FIconStrip.StretchFrom(Rect(state * pw, 0, (state + 1) * pw, ph), picture,
                               Rect(state * third, 0, (state + 1) * third, picture.Height()));
}

// ---- Mouse ----

bool TOpeningScreen::ActionKey(const TShiftState& shift) const {
    // The setting chooses whether Ctrl or Alt toggles single jigsaws in and out of the selection.
    return FSettings.ActionKeyCtrl ? shift.Ctrl : shift.Alt;
}

// Maps any item to the folder it belongs to; the panel and null give null.
TJigFolder* TOpeningScreen::FolderOfItem(TJigItem* item) {
    if (!item)
        return nullptr;
    switch (item->Kind) {
    case TJigItem::KindFolder:
        return static_cast<TJigFolder*>(item);
    case TJigItem::KindIcon:
        return static_cast<TJigFolderIcon*>(item)->Folder;
    case TJigItem::KindNode:
        return static_cast<TJigNode*>(item)->Parent;
    default:
        return nullptr;
    }
}

void TOpeningScreen::MouseDown(TMouseButton button, const TShiftState& shift, int32_t x,
                               int32_t y) {
    // A press while both buttons are held is ignored.
    if (shift.Left && shift.Right)
        return;
    if (button == TMouseButton::Left) {
        // A left press on the root's scroll bar goes to the bar before any item is hit-tested.
        TGuiScrollBar* bar = RootBar();
        if (bar && bar->PartAt(x, y) != TGuiScrollBar::sbNone) {
            FPress = TPress::RootBar;
            bar->MouseDown(x, y);
            return;
        }
    }
    TJigItem* item = FFolders.HitTest(x, y);
    TJigNode* node = nullptr;
    TJigFolder* folder = nullptr;
    // In an open subfolder box the press also makes it the current folder and looks for the jigsaw
    // under the pointer in its grid.
    if (item->Kind == TJigItem::KindNode) {
        node = static_cast<TJigNode*>(item);
    } else if (item->Kind == TJigItem::KindFolder) {
        folder = static_cast<TJigFolder*>(item);
        if (!folder->IsRoot()) {
            FFolders.SetCurrentFolder(folder);
            node = NodeAt(*folder, x, y);
        }
    }
    FPressX = FLastX = x;
    FPressY = FLastY = y;
    FPressed = item;
    FDragging = false;

    // A right press only picks the menu: jigsaw, chooser for the empty root, or folder for a box
    // or icon. It starts no drag and no band.
    if (button == TMouseButton::Right) {
        FPress = TPress::None;
        MenuX = x;
        MenuY = y;
        MenuItem = node ? static_cast<TJigItem*>(node) : item;
        if (node) {
            // exclusive is passed only when the jigsaw was not yet selected, so right-clicking
            // inside an existing selection keeps it for the menu.
            FFolders.SelectNode(*node, !node->Selected);
            RedrawAll();
            FHost.PopupMenu(TBoardMenu::Node, x, y);
        } else if (folder && folder->IsRoot()) {
            FHost.PopupMenu(TBoardMenu::Chooser, x, y);
        } else if (item->Kind == TJigItem::KindFolder || item->Kind == TJigItem::KindIcon) {
            FHost.PopupMenu(TBoardMenu::Folder, x, y);
        }
        return;
    }
    if (button != TMouseButton::Left)
        return;

    // A jigsaw wins over its box, so presses in a box's grid select jigsaws instead of moving the
    // box.
    if (node) {
        FPressed = node;
        PressNode(*node, shift);
        return;
    }
    if (item->Kind == TJigItem::KindIcon) {
        FFolders.BringToFront(*item);
        FPress = TPress::Icon;
        // The grab offset keeps the icon's corner at the same distance from the pointer while it
        // is dragged.
        item->GrabX = x - item->Left;
        item->GrabY = y - item->Top;
        RedrawItem(*item);
        return;
    }
    // Inside a box the press is checked in this order: close button, scroll bar, resize edge,
    // title bar (move), and otherwise a selection band limited to the client area.
    if (folder && !folder->IsRoot()) {
        FFolders.BringToFront(*folder);
        const TRect close = CloseButtonRect(*folder);
        const int edges = folder->EdgesAt(x, y);
        TGuiScrollBar* bar = ScrollBar(*folder);
        if (x >= close.Left && x < close.Right && y >= close.Top && y < close.Bottom) {
            folder->ClosePressed = true;
            FPress = TPress::CloseButton;
        } else if (bar && bar->PartAt(x, y) != TGuiScrollBar::sbNone) {
            RedrawItem(*folder); // brought to the front
            FPress = TPress::ScrollBar;
            bar->MouseDown(x, y);
            return;
        } else if (edges != 0) {
            folder->StartResize(x, y, edges);
            FPress = TPress::FolderResize;
        } else if (y < folder->Top + Title) {
            folder->GrabX = x - folder->Left;
            folder->GrabY = y - folder->Top;
            FPress = TPress::FolderMove;
        } else {
            FFolders.ClearSelection(*folder);
            FPress = TPress::Band;
            if (BoardImage)
                FBand.Start(*BoardImage, x, y, ClientRect(*folder));
        }
        RedrawItem(*folder);
        return;
    }
    // On the empty root the selection is cleared and a band starts over the whole root.
    if (folder && folder->IsRoot()) {
        FFolders.ClearSelection(*folder);
        RedrawAll();
        FPress = TPress::Band;
        if (BoardImage)
            FBand.Start(*BoardImage, x, y, folder->BoundsRect());
    }
}

void TOpeningScreen::PressNode(TJigNode& node, const TShiftState& shift) {
    TJigFolder& folder = *node.Parent;
    FFolders.SetCurrentFolder(&folder);
    // Shift selects from the current jigsaw to this one, but only when both lie in the same
    // folder.
    if (shift.Shift && FFolders.CurrentNode && FFolders.CurrentNode->Parent == &folder) {
        SelectRange(*FFolders.CurrentNode, node);
    } else if (ActionKey(shift)) {
        if (node.Selected) {
            node.Selected = false;
            // The current node moves to the selected jigsaw with the greatest top.
            TJigNode* next = nullptr;
            // After a toggle-off the current node becomes the selected jigsaw lowest on screen, or
            // null when none is left.
            for (TJigNode* other : folder.SelectedNodes())
                if (!next || other->Top > next->Top)
                    next = other;
            FFolders.CurrentNode = next;
            FFolders.RefreshRequested = true;
        } else {
            FFolders.SelectNode(node, false);
        }
    } else {
        // A plain click brings a root jigsaw to the front. An unselected jigsaw becomes the only
        // selection, and a selected one keeps the group, so it can be dragged together.
        if (folder.IsRoot())
            FFolders.BringToFront(node);
        if (!node.Selected)
            FFolders.SelectNode(node, true);
        else
            FFolders.SelectNode(node, false);
    }
    // Only a press that leaves the jigsaw selected can start a drag.
    FPress = node.Selected ? TPress::Node : TPress::None;
    RedrawAll();
}

// Selects every jigsaw between the two in SortedNodes order, both ends included, adding to the
// existing selection. Nothing happens when either jigsaw is not in the list.
void TOpeningScreen::SelectRange(TJigNode& from, TJigNode& to) {
    const std::vector<TJigNode*> order = to.Parent->SortedNodes();
    const auto a = std::find(order.begin(), order.end(), &from);
    const auto b = std::find(order.begin(), order.end(), &to);
    if (a == order.end() || b == order.end())
        return;
    const auto first = std::min(a, b), last = std::max(a, b);
    for (auto it = first; it <= last; ++it)
        (*it)->Selected = true;
    FFolders.CurrentNode = &to;
    FFolders.RefreshRequested = true;
}

// The pointer is always recorded. A pressed mode handles the move and returns, and only with no
// press does the hover handling below run.
void TOpeningScreen::MouseMove(const TShiftState&, int32_t x, int32_t y) {
    FLastX = x;
    FLastY = y;
    switch (FPress) {
    case TPress::Node: {
        // A press becomes a drag only once the pointer has moved 6 pixels or more on either axis.
        if (!FDragging && std::abs(x - FPressX) < DragStart && std::abs(y - FPressY) < DragStart)
            return;
        if (!FDragging)
            FHost.SetCursor(TBoardCursor::Dragging);
        TJigFolder* source = static_cast<TJigNode*>(FPressed)->Parent;
        // The dirty rectangle joins each selected jigsaw at the old drag offset and at the new
        // one, so the old image is erased and the new one painted.
        TRect dirty;
        for (TJigNode* node : source->SelectedNodes())
            dirty = UnionRect(dirty, OffsetRect(node->BoundsRect(), FDragDX, FDragDY));
        FDragging = true;
        FDragDX = x - FPressX;
        FDragDY = y - FPressY;
        for (TJigNode* node : source->SelectedNodes())
            dirty = UnionRect(dirty, OffsetRect(node->BoundsRect(), FDragDX, FDragDY));
        // The folder icon under the pointer is the drop target.
        TJigItem* under = FFolders.HitTest(x, y);
        // Only a folder icon under the pointer is a drop target; it is highlighted, and the one
        // left behind loses its highlight.
        TJigFolderIcon* icon =
            under->Kind == TJigItem::KindIcon ? static_cast<TJigFolderIcon*>(under) : nullptr;
        if (icon != FDropIcon) {
            if (FDropIcon) {
                FDropIcon->Highlighted = false;
                dirty = UnionRect(dirty, FDropIcon->BoundsRect());
            }
            FDropIcon = icon;
            if (icon) {
                icon->Highlighted = true;
                dirty = UnionRect(dirty, icon->BoundsRect());
            }
        }
        if (Redraw)
            Redraw(dirty);
        return;
    }
    case TPress::Icon:
    case TPress::FolderMove: {
        const TRect before = FPressed->BoundsRect();
        auto* item = static_cast<TJigItem*>(FPressed);
        // Kept inside while it moves; the rest gives way on release.
        const int32_t right = FFolders.AreaWidth - (FFolders.RootScrolls() ? ScrollWidth : 0);
        // While moving, the item is clamped inside the area, minus the root's bar when the root
        // scrolls. For example, an area 800 wide with the bar and a 100-wide icon allows left
        // values from 0 to 676.
        FFolders.Place(
            *item, std::clamp(x - item->GrabX, 0, std::max(0, right - item->Width)),
            std::clamp(y - item->GrabY, 0, std::max(0, FFolders.AreaHeight - item->Height)));
        if (Redraw)
            Redraw(UnionRect(before, FPressed->BoundsRect()));
        return;
    }
    case TPress::FolderResize: {
        const TRect before = FPressed->BoundsRect();
        // After resizing, Place is called at the same place so that the fractions follow the new
        // bounds.
        FPressed->ResizeTo(x, y);
        auto* item = static_cast<TJigItem*>(FPressed);
        FFolders.Place(*item, item->Left, item->Top);
        if (Redraw)
            Redraw(UnionRect(before, FPressed->BoundsRect()));
        return;
    }
    case TPress::Band:
        if (FBand.Target)
            FBand.MoveTo(x, y);
        return;
    case TPress::ScrollBar:
        if (TGuiScrollBar* bar = ScrollBar(*static_cast<TJigFolder*>(FPressed)))
            bar->MouseMove(x, y);
        return;
    case TPress::RootBar:
        if (TGuiScrollBar* bar = RootBar())
            bar->MouseMove(x, y);
        return;
    case TPress::CloseButton:
        return;
    case TPress::None:
        break;
    }
    // Hovering: resize cursors over folder borders, the hot icon.
    TJigItem* under = FFolders.HitTest(x, y);
    TBoardCursor cursor = TBoardCursor::Normal;
    // Over a box edge the cursor shows the resize direction: top-left or bottom-right corners get
    // NWSE, and the other two corners get NESW.
    if (under->Kind == TJigItem::KindFolder && !static_cast<TJigFolder*>(under)->IsRoot()) {
        const int edges = under->EdgesAt(x, y);
        const bool vertical = edges & (TCropBox::EdgeTop | TCropBox::EdgeBottom);
        const bool horizontal = edges & (TCropBox::EdgeLeft | TCropBox::EdgeRight);
        if (vertical && horizontal)
            cursor = ((edges & TCropBox::EdgeTop) != 0) == ((edges & TCropBox::EdgeLeft) != 0)
                         ? TBoardCursor::SizeNWSE
                         : TBoardCursor::SizeNESW;
        else if (vertical)
            cursor = TBoardCursor::SizeNS;
        else if (horizontal)
            cursor = TBoardCursor::SizeWE;
    }
    FHost.SetCursor(cursor);
    HoverBar(under, x, y);
    TJigFolderIcon* hot =
        under->Kind == TJigItem::KindIcon ? static_cast<TJigFolderIcon*>(under) : nullptr;
    if (hot != FHotIcon) {
        if (FHotIcon)
            RedrawItem(*FHotIcon);
        FHotIcon = hot;
        if (hot)
            RedrawItem(*hot);
    }
}

// Only the left button ends a press. FPress is cleared first, so every path leaves the screen with
// no press in progress.
void TOpeningScreen::MouseUp(TMouseButton button, const TShiftState&, int32_t x, int32_t y) {
    if (button != TMouseButton::Left)
        return;
    const TPress press = FPress;
    FPress = TPress::None;
    switch (press) {
    case TPress::Node:
        if (FDragging)
            FinishNodeDrag(x, y);
        break;
    case TPress::CloseButton: {
        auto* folder = static_cast<TJigFolder*>(FPressed);
        folder->ClosePressed = false;
        const TRect close = CloseButtonRect(*folder);
        // The box closes only when the button is released over the close button; releasing
        // elsewhere just redraws it unpressed.
        if (x >= close.Left && x < close.Right && y >= close.Top && y < close.Bottom) {
            FFolders.OpenFolder(*folder, false);
            RedrawAll();
        } else {
            RedrawItem(*folder);
        }
        return;
    }
    case TPress::ScrollBar:
        if (TGuiScrollBar* bar = ScrollBar(*static_cast<TJigFolder*>(FPressed)))
            bar->MouseUp(x, y);
        return;
    case TPress::RootBar:
        if (TGuiScrollBar* bar = RootBar())
            bar->MouseUp(x, y);
        return;
    case TPress::Band:
        if (FBand.Target) {
            FBand.Erase();
            BandSelect(FBand.Normalised());
            FBand.Target = nullptr;
        }
        return;
    // After an icon or box has been moved or resized, Settle makes whatever it now covers move
    // aside.
    case TPress::Icon:
    case TPress::FolderMove:
    case TPress::FolderResize:
        // What it now covers gives way.
        FFolders.Settle();
        RedrawAll();
        break;
    case TPress::None:
        return;
    }
    // A node drag, a move or a resize resets the cursor and saves the state when asked to; clicks
    // without a drag reach here too.
    FHost.SetCursor(TBoardCursor::Normal);
    if (SaveStateAfterDrags)
        FFolders.SaveState();
}

TJigFolder* TOpeningScreen::DropFolderAt(int32_t x, int32_t y) {
    // A jigsaw under the pointer drops into its own folder, and a box or icon into its folder;
    // anything else (such as the panel) counts as the root.
    TJigItem* under = FFolders.HitTest(x, y);
    if (under->Kind == TJigItem::KindNode)
        return static_cast<TJigNode*>(under)->Parent;
    if (under->Kind == TJigItem::KindFolder || under->Kind == TJigItem::KindIcon)
        return FolderOfItem(under);
    return &FFolders.Root();
}

void TOpeningScreen::FinishNodeDrag(int32_t x, int32_t y) {
    TJigFolder* source = static_cast<TJigNode*>(FPressed)->Parent;
    const std::vector<TJigNode*> nodes = source->SelectedNodes();
    const int32_t dx = FDragDX, dy = FDragDY;
    // The drag state is cleared before the move, so the redraw below paints the jigsaws in their
    // new places instead of as floating copies.
    FDragging = false;
    FDragDX = FDragDY = 0;
    if (FDropIcon) {
        FDropIcon->Highlighted = false;
        FDropIcon = nullptr;
    }
    TJigFolder* target = DropFolderAt(x, y);
    // A drop back into the same folder moves root jigsaws by the drag distance, while jigsaws in a
    // box keep their grid places; Settle then resolves any overlaps.
    if (target == source) {
        if (source->IsRoot())
            for (TJigNode* node : nodes)
                FFolders.Place(*node, node->Left + dx, node->Top + dy);
        FFolders.Settle();
    } else {
        // The drop point passed on puts the centre of the pressed jigsaw at the pointer.
        FFolders.MoveJigsaws(nodes, *target, x - FPressed->Width / 2, y - FPressed->Height / 2);
    }
    RedrawAll();
}

void TOpeningScreen::BandSelect(const TRect& band) {
    TJigFolder* folder = FolderOfItem(FPressed);
    if (!folder)
        return;
    LayoutGrid(*folder);
    for (auto& node : folder->Nodes) {
        // A jigsaw counts when the band touches its middle part.
        const int32_t hx = folder->CellWidth() / 2, hy = folder->CellHeight() / 2;
        // Only the middle part of the cell counts: with a 100-wide cell, hx is 50 and a 25-pixel
        // margin is left on each side. The band adds to the selection, and the first newly
        // selected jigsaw becomes current if the current node is elsewhere.
        const TRect inner =
            Rect(node->Left + hx / 2, node->Top + hy / 2, node->Left + node->Width - hx / 2,
                 node->Top + node->Height - hy / 2);
        if (Intersects(inner, band) && !node->Selected) {
            node->Selected = true;
            if (!FFolders.CurrentNode || FFolders.CurrentNode->Parent != folder)
                FFolders.CurrentNode = node.get();
            FFolders.RefreshRequested = true;
        }
    }
    RedrawAll();
}

// One notch of the wheel (120) scrolls the grid by a row.
void TOpeningScreen::MouseWheel(const TShiftState&, int32_t x, int32_t y, int delta) {
    TJigItem* under = FFolders.HitTest(x, y);
    if (delta == 0)
        return;
    // Over the root or anything lying on it, the root scrolls.
    TJigFolder* folder =
        under->Kind == TJigItem::KindFolder ? static_cast<TJigFolder*>(under) : &FFolders.Root();
    // A jigsaw inside a box under the pointer stops the wheel; anything else that is not a box
    // (icon, panel, root jigsaw) scrolls the root.
    if (under->Kind == TJigItem::KindNode && !static_cast<TJigNode*>(under)->Parent->IsRoot())
        return;
    const int32_t pitch = folder->CellHeight() + folder->Spacing();
    // With a 130 row pitch, one notch (120) scrolls by -130, and a 30 step gives -32. A step too
    // small to round to a pixel still moves 1 pixel, against the wheel's sign.
    int32_t amount = static_cast<int32_t>(-int64_t(delta) * pitch / 120);
    if (amount == 0)
        amount = delta > 0 ? -1 : 1;
    if (folder->IsRoot())
        ScrollRoot(amount);
    else
        ScrollFolder(*folder, amount);
}

void TOpeningScreen::KeyChanged(const TShiftState&, int, bool) {}

void TOpeningScreen::DoubleClick(const TShiftState&, int32_t x, int32_t y) {
    // Ends whatever the first click of the pair started.
    FPress = TPress::None;
    FDragging = false;
    TJigItem* item = FFolders.HitTest(x, y);
    // Double-clicking an icon opens or closes its box, and a newly opened box comes to the front.
    if (item->Kind == TJigItem::KindIcon) {
        TJigFolder* folder = static_cast<TJigFolderIcon*>(item)->Folder;
        FFolders.OpenFolder(*folder, !folder->Open);
        if (folder->Open)
            FFolders.BringToFront(*folder);
        RedrawAll();
        return;
    }
    TJigNode* node = item->Kind == TJigItem::KindNode ? static_cast<TJigNode*>(item) : nullptr;
    if (!node && item->Kind == TJigItem::KindFolder)
        node = NodeAt(*static_cast<TJigFolder*>(item), x, y);
    // The thumbnail is forgotten before play, so the next drawing rebuilds it from the saved game
    // with its new progress.
    if (node && Play) {
        FFolders.SelectNode(*node, true);
        node->ForgetThumbnail();
        FFolders.RefreshRequested = true;
        Play(*node);
    }
}
