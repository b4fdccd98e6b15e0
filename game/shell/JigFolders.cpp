/*
 * Manages the whole jigsaw board: the root folder's jigsaws, one box and one icon for each
 * subfolder on disk, and the control panel, all inside the AreaWidth by AreaHeight area, which
 * scrolls vertically. Create builds the items from disk, SizeIcons, TidyNodes and TidyIcons give
 * default places, LoadState overrides them from the saved fraction files, and Settle removes
 * overlaps and sets the canvas height. Rebuild and FirstLayout run this sequence in that order.
 * Layout happens unscrolled and is shifted by FScrollTop afterwards, so Place and ScrollRootTo
 * must stay in step. File commands change the disk first, then the items, and ask the host before
 * anything that cannot be undone.
 */
#include "game/shell/JigFolders.h"

#include "game/base/Random.h"
#include "game/format/JigsawReader.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Messages.h"
#include "game/platform/Trash.h"
#include "game/shell/ShownText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const DeleteFailed =
    "The delete failed for some reason. Check that you have write access for this folder.";

void Tell(const std::string& text) {
    Messages::Show(TMsgKind::Information, text);
}

// Only the first "%s" is replaced. A pattern without one comes back unchanged.
std::string Format(const char* pattern, const std::string& value) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// Uses lstat, so a dangling symbolic link still counts as taken when checking for name clashes.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A folder name typed by the player names one folder inside the jigsaws
// folder, never a path elsewhere.
bool IsPlainName(const std::string& name) {
    // Rejects an embedded NUL as well, since it would cut short the C string handed to mkdir and
    // rename.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Only the last dot counts: "a.b.jsm" gives "a.b". A name without a dot is returned whole.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Copies through a temporary name and syncs it before the rename, so that a
// failed copy leaves nothing half-written in the target folder.
bool CopyWhole(const std::string& from, const std::string& to) {
    std::string error;
    // The error text is dropped, so callers learn only whether the copy succeeded.
    return CopyFileAtomically(from, to, error);
}

} // namespace

// Keeps a reference to host, so the host must outlive this object.
TJigFolders::TJigFolders(std::string jigsawsFolder, std::string dataFolder, TBoardHost& host)
    : FJigsawsFolder(std::move(jigsawsFolder)), FDataFolder(std::move(dataFolder)), FHost(host) {}

std::vector<TJigFolder*> TJigFolders::Subfolders() {
    std::vector<TJigFolder*> list;
    for (auto& folder : FFolders)
        list.push_back(folder.get());
    return list;
}

// Destroys every earlier folder, icon and node, so no pointer to them may be used afterwards.
// Rebuild looks the current node up again by its path for this reason.
void TJigFolders::Create() {
    FFolders.clear();
    FIcons.clear();
    FItems.clear();
    FStackCounter = 0;
    FRoot = std::make_unique<TJigFolder>(FJigsawsFolder, nullptr);
    FRoot->Open = true;
    FRoot->SetBounds(Rect(0, 0, AreaWidth, AreaHeight));
    FRoot->SetZoom(NodeSizerPosition);
    FRoot->LoadJigsaws();
    FItems.push_back(FRoot.get());
    CurrentNode = nullptr;
    CurrentFolder = FRoot.get();
    RefreshRequested = true;
    // The cascade for new boxes starts again at (20, 0) with each rebuild.
    FCascadeX = 20;
    FCascadeY = 0;
    FScrollTop = 0;
    FCanvasHeight = AreaHeight;

    std::vector<std::string> names;
    std::error_code error;
    // Names starting with a dot are skipped. With the error_code overload, an unreadable jigsaws
    // folder simply gives no subfolders.
    for (const auto& entry : fs::directory_iterator(FJigsawsFolder, error)) {
        std::error_code kind;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(kind) && !name.empty() && name[0] != '.')
            names.push_back(name);
    }
    // Sorted by bytes, so the boxes cascade in the same order on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        AddSubfolder(name);
}

TJigFolder* TJigFolders::AddSubfolder(const std::string& directoryName) {
    // The trailing backslash is the form TJigFolder, FindFolder and the state files use for a
    // subfolder's name.
    auto folder = std::make_unique<TJigFolder>(directoryName + "\\", FRoot.get());
    auto icon = std::make_unique<TJigFolderIcon>(folder.get());
    folder->Icon = icon.get();
    folder->Width = TJigFolder::NewWidth;
    folder->Height = TJigFolder::NewHeight;
    Place(*folder, FCascadeX, FCascadeY);
    NextCascade(FCascadeX, FCascadeY);
    folder->SetZoom(NodeSizerPosition);
    // The icon is at least 80 wide and 33 taller than its picture, the same rule SizeIcons
    // applies.
    icon->Width = static_cast<int16_t>(std::max<int32_t>(FIconPictureWidth, 80));
    icon->Height = static_cast<int16_t>(FIconPictureHeight + 33);
    // The icon goes into FItems before its box.
    FItems.push_back(icon.get());
    FItems.push_back(folder.get());
    TJigFolder* added = folder.get();
    // The raw pointers taken above stay valid, because moving a unique_ptr does not move the
    // object it owns.
    FIcons.push_back(std::move(icon));
    FFolders.push_back(std::move(folder));
    return added;
}

void TJigFolders::NextCascade(int32_t& x, int32_t& y) const {
    // Steps 20 pixels each time and wraps. With AreaWidth 800, x wraps modulo 754. An area 46 or
    // smaller pins the cascade to 0, so the modulus is never zero or negative.
    x = AreaWidth > 46 ? (x + 20) % (AreaWidth - 46) : 0;
    y = AreaHeight > 46 ? (y + 20) % (AreaHeight - 46) : 0;
}

void TJigFolders::Rebuild(bool saveState, bool loadState) {
    std::error_code error;
    // This file is removed before every rebuild, and any error is ignored.
    fs::remove(FDataFolder + "InstJig.txt", error);
    if (saveState)
        SaveState();
    // Kept as a path because Create destroys the node itself.
    const std::string current = CurrentNode ? CurrentNode->FullPath() : std::string();
    Create();
    SizeIcons();
    TidyNodes();
    TidyIcons();
    if (loadState)
        LoadState();
    // Settles only after LoadState, so the places read from the files are the ones checked for
    // overlap.
    Settle();
    if (!current.empty())
        CurrentNode = FindNodeOfPath(current);
    FHost.InvalidateBoard(Rect(0, 0, AreaWidth, AreaHeight));
}

void TJigFolders::FirstLayout() {
    // Read before TidyNodes moves the panel to (20, 20). It is put back only when both coordinates
    // are positive.
    const int32_t panelLeft = Panel.Left, panelTop = Panel.Top;
    SizeIcons();
    TidyNodes();
    TidyIcons();
    if (panelLeft > 0 && panelTop > 0)
        Place(Panel, panelLeft, panelTop);
    LoadState();
    Settle();
}

void TJigFolders::SizeIcons(int32_t pictureWidth, int32_t pictureHeight) {
    FFolderPictureWidth = pictureWidth;
    FFolderPictureHeight = pictureHeight;
    // For example, s 5 with a picture of 240 by 100 gives an icon picture 40 wide, raised to 80
    // for the icon, and an icon height of 50 + 33 = 83.
    const int s = std::clamp(FolderSizerPosition, 2, 10);
    FIconPictureWidth = pictureWidth * s / 30;
    FIconPictureHeight = s * pictureHeight / 10;
    for (auto& icon : FIcons) {
        icon->Width = static_cast<int16_t>(std::max<int32_t>(FIconPictureWidth, 80));
        icon->Height = static_cast<int16_t>(FIconPictureHeight + 33);
    }
}

void TJigFolders::TidyNodes() {
    // Scrolls to the top first, so the rows are laid out in unscrolled coordinates.
    ScrollRootTo(0);
    Place(Panel, 20, 20);
    // Rows go on below the area rather than over the first ones; the root
    // scrolls then, and its scroll bar takes room from the right.
    if (TidyRows(AreaWidth) > AreaHeight)
        TidyRows(AreaWidth - ScrollWidth);
}

int32_t TJigFolders::TidyRows(int32_t width) {
    const int32_t cw = FRoot->CellWidth(), ch = FRoot->CellHeight(), sp = FRoot->Spacing();
    // Rows start right of the panel.
    const int32_t x0 = Panel.Width + 40;
    int32_t x = x0, y = 20, bottom = 0;
    for (TJigNode* node : FRoot->SortedNodes()) {
        // The x > x0 test always puts one cell in a row, even when the width is narrower than a
        // cell. The function returns the bottom of the last row, or 0 when there are no nodes.
        if (x > x0 && x + cw > width) {
            y += ch + sp;
            x = x0;
        }
        Place(*node, x, y);
        bottom = y + ch;
        x += cw + sp;
    }
    return bottom;
}

void TJigFolders::TidyIcons() {
    std::vector<TJigFolderIcon*> icons;
    for (auto& icon : FIcons)
        icons.push_back(icon.get());
    std::stable_sort(icons.begin(), icons.end(),
                     [](const TJigFolderIcon* a, const TJigFolderIcon* b) {
                         return CompareText(a->Folder->Name, b->Folder->Name) < 0;
                     });
    // Icons fill a row along the bottom, left to right, and further rows build upward.
    int32_t y = AreaHeight - FIconPictureHeight - 33, x = 0;
    for (TJigFolderIcon* icon : icons) {
        Place(*icon, x, y);
        x += icon->Width;
        // The wrap is checked after placing, so the next icon starts a new row higher up.
        if (x > AreaWidth - icon->Width) {
            y -= icon->Height;
            x = 0;
        }
    }
}

void TJigFolders::Place(TJigItem& item, int32_t left, int32_t top) {
    // SetPosition is given canvas coordinates, which are the view top plus the scroll.
    item.SetPosition(left, top + FScrollTop, AreaWidth, AreaHeight);
    // The panel keeps its place in pixels; it is not drawn to scale.
    if (&item == &Panel) {
        FPanelX = left;
        FPanelY = top + FScrollTop;
    }
    // Placing a box records its size as chosen, so a later shrink by FitBesidePanel can be undone
    // in SettleBoxes.
    if (item.Kind == TJigItem::KindFolder) {
        auto& folder = static_cast<TJigFolder&>(item);
        folder.ChosenWidth = folder.Width;
        folder.ChosenHeight = folder.Height;
    }
    // The item is held in view coordinates again.
    item.Top -= FScrollTop;
}

void TJigFolders::FromFractions(TJigItem& item) const {
    // For example, an XFraction of 0.25 in an area 800 wide gives 200. Values are clamped before
    // the cast because converting an out-of-range double to int32_t is undefined.
    const double x = std::nearbyint(item.XFraction * AreaWidth);
    const double y = std::nearbyint(item.YFraction * AreaHeight);
    // A hand-edited fraction must not overflow the position.
    item.Left = std::isfinite(x) ? static_cast<int32_t>(std::clamp(x, -1e6, 1e6)) : 0;
    item.Top = std::isfinite(y) ? static_cast<int32_t>(std::clamp(y, -1e6, 1e6)) : 0;
}

namespace {

constexpr int32_t Margin = 20;

bool Overlaps(const TRect& r, const std::vector<TRect>& taken) {
    for (const TRect& t : taken)
        if (!IntersectRect(r, t).IsEmpty())
            return true;
    return false;
}

// Moves the item fully inside width x height where it can.
void ClampInto(TJigItem& item, int32_t width, int32_t height) {
    // An item larger than the area is pinned to 0, because the upper bound is raised to at least
    // 0.
    item.Left = std::clamp(item.Left, 0, std::max(0, width - item.Width));
    item.Top = std::clamp(item.Top, 0, std::max(0, height - item.Height));
}

// The free place for the item nearest to where it lies, on a lattice
// inside width x height; false when there is none.
bool NearestRoom(TJigItem& item, int32_t width, int32_t height, const std::vector<TRect>& taken) {
    // Searches a 10-pixel lattice for the spot with the smallest Manhattan distance to the item.
    // The strict < keeps the first one found, so ties go to the upper spot, then the left one. On
    // failure the item is left where it was.
    constexpr int32_t Step = 10;
    int64_t best = -1;
    int32_t bx = 0, by = 0;
    for (int32_t y = 0; y + item.Height <= height; y += Step)
        for (int32_t x = 0; x + item.Width <= width; x += Step) {
            if (Overlaps(Rect(x, y, x + item.Width, y + item.Height), taken))
                continue;
            const int64_t d = std::abs(int64_t(x) - item.Left) + std::abs(int64_t(y) - item.Top);
            if (best < 0 || d < best) {
                best = d;
                bx = x;
                by = y;
            }
        }
    if (best < 0)
        return false;
    item.Left = bx;
    item.Top = by;
    return true;
}

} // namespace

void TJigFolders::Settle() {
    FRoot->SetBounds(Rect(0, 0, AreaWidth, AreaHeight));
    // When the content is taller than the area, the layout is redone narrower by the scroll bar.
    int32_t bottom = SettleWithin(AreaWidth);
    if (bottom > AreaHeight)
        bottom = SettleWithin(AreaWidth - ScrollWidth);
    // For example, an area 600 high with a bottom at 900 gives a canvas of 920 and lets the view
    // scroll up to 320.
    FCanvasHeight = std::max(AreaHeight, bottom + Margin);
    // Everything was laid out unscrolled; the view keeps its place where it
    // still can.
    const int32_t top = std::clamp(FScrollTop, 0, FCanvasHeight - AreaHeight);
    // SettleWithin left everything unscrolled, so FScrollTop is zeroed before ScrollRootTo shifts
    // by the whole offset.
    FScrollTop = 0;
    ScrollRootTo(top);
}

// Places the panel, the icons, the boxes and then the nodes, adding each to taken so that later
// items avoid earlier ones. Only the nodes count towards the returned bottom.
int32_t TJigFolders::SettleWithin(int32_t width) {
    FScrollTop = 0;
    std::vector<TRect> taken;
    // Restored from the canvas position Place recorded.
    Panel.Left = FPanelX;
    Panel.Top = FPanelY;
    ClampInto(Panel, width, AreaHeight);
    taken.push_back(Panel.BoundsRect());

    for (auto& icon : FIcons) {
        FromFractions(*icon);
        ClampInto(*icon, width, AreaHeight);
        // When NearestRoom finds nothing, the icon stays overlapping but still takes its room.
        if (Overlaps(icon->BoundsRect(), taken))
            NearestRoom(*icon, width, AreaHeight, taken);
        taken.push_back(icon->BoundsRect());
    }
    SettleBoxes(taken, width);

    // Jigsaws placed from the state file or by the player keep their place
    // first, the front ones before those below; new ones find room after.
    std::vector<TJigNode*> nodes;
    for (auto& node : FRoot->Nodes)
        nodes.push_back(node.get());
    // Nodes placed earlier come first, and within each group the higher stacking number comes
    // first.
    std::stable_sort(nodes.begin(), nodes.end(), [](const TJigNode* a, const TJigNode* b) {
        if (a->Positioned != b->Positioned)
            return a->Positioned;
        return a->Stacking > b->Stacking;
    });
    const int32_t cw = FRoot->CellWidth(), ch = FRoot->CellHeight(), sp = FRoot->Spacing();
    int32_t bottom = 0;
    for (TJigNode* node : nodes) {
        FromFractions(*node);
        // Only the left, right and top edges are bounded. Nodes may go below the area, which makes
        // the root scroll.
        node->Left = std::clamp(node->Left, 0, std::max(0, width - node->Width));
        node->Top = std::max(node->Top, 0);
        if (Overlaps(node->BoundsRect(), taken)) {
            // The first free cell of the grid, row by row downwards.
            bool found = false;
            // Rows are unbounded downwards and each row tries at least one cell, so the search
            // ends on a row below everything already taken.
            for (int32_t y = Margin; !found; y += ch + sp)
                for (int32_t x = Margin; !found && (x == Margin || x + cw <= width); x += cw + sp)
                    if (!Overlaps(Rect(x, y, x + node->Width, y + node->Height), taken)) {
                        node->Left = x;
                        node->Top = y;
                        found = true;
                    }
            // A jigsaw nobody placed has no place to come back to.
            if (!node->Positioned)
                node->SetPosition(node->Left, node->Top, AreaWidth, AreaHeight);
        }
        taken.push_back(node->BoundsRect());
        // The lowest node edge seen so far.
        bottom = std::max(bottom, node->Top + node->Height);
    }
    return bottom;
}

// Open boxes stay inside the area and off the control panel; they keep off
// the icons and each other where there is room for that.
void TJigFolders::SettleBoxes(std::vector<TRect>& taken, int32_t width) {
    std::vector<TJigFolder*> boxes;
    for (auto& folder : FFolders)
        boxes.push_back(folder.get());
    // Rising stacking, so the boxes further back are settled first and the front ones give way
    // around them.
    std::stable_sort(boxes.begin(), boxes.end(), [](const TJigFolder* a, const TJigFolder* b) {
        return a->Stacking < b->Stacking;
    });
    const std::vector<TRect> panel{Panel.BoundsRect()};
    std::vector<TRect> boxRects;
    for (TJigFolder* folder : boxes) {
        FromFractions(*folder);
        // A box shrunk by an earlier settle gets back the size the player chose.
        if (folder->ChosenWidth > 0 && folder->ChosenHeight > 0) {
            folder->Width = folder->ChosenWidth;
            folder->Height = folder->ChosenHeight;
        }
        // A closed box takes no room, but it still has its fractions and size applied.
        if (!folder->Open)
            continue;
        ClampInto(*folder, width, AreaHeight);
        std::vector<TRect> all = taken;
        all.insert(all.end(), boxRects.begin(), boxRects.end());
        bool placed = false;
        // Three tries, each looser: keep off everything including earlier boxes, then only the
        // panel and icons, then only the panel.
        const std::vector<TRect>* const avoids[] = {&all, &taken, &panel};
        for (const std::vector<TRect>* avoid : avoids)
            if (!Overlaps(folder->BoundsRect(), *avoid) ||
                NearestRoom(*folder, width, AreaHeight, *avoid)) {
                placed = true;
                break;
            }
        if (!placed)
            FitBesidePanel(*folder, width);
        boxRects.push_back(folder->BoundsRect());
    }
    taken.insert(taken.end(), boxRects.begin(), boxRects.end());
}

// A box too large for the room the panel leaves is made smaller, to fit
// the largest free side of the panel.
void TJigFolders::FitBesidePanel(TJigFolder& folder, int32_t width) {
    constexpr int32_t Gap = 10;
    const TRect p = Panel.BoundsRect();
    // The free sides are right of, below, left of and above the panel, each 10 pixels away. For
    // example, a panel 200 wide at the left of an 800 by 600 area leaves 590 by 600 on its right.
    const TRect sides[] = {Rect(p.Right + Gap, 0, width, AreaHeight),
                           Rect(0, p.Bottom + Gap, width, AreaHeight),
                           Rect(0, 0, p.Left - Gap, AreaHeight), Rect(0, 0, width, p.Top - Gap)};
    const TRect* best = nullptr;
    // A side must be at least 100 by 75, the smallest size LoadState allows. The strict > keeps
    // the earlier side on a tie, and with no such side the box is left as it is.
    for (const TRect& side : sides)
        if (side.Width() >= 100 && side.Height() >= 75 &&
            (!best ||
             int64_t(side.Width()) * side.Height() > int64_t(best->Width()) * best->Height()))
            best = &side;
    if (!best)
        return;
    folder.Width = static_cast<int16_t>(std::min<int32_t>(folder.Width, best->Width()));
    folder.Height = static_cast<int16_t>(std::min<int32_t>(folder.Height, best->Height()));
    // After the shrink the box fits the side, so Right minus Width is never below Left.
    folder.Left = std::clamp(folder.Left, best->Left, best->Right - folder.Width);
    folder.Top = std::clamp(folder.Top, best->Top, best->Bottom - folder.Height);
}

void TJigFolders::ScrollRootTo(int32_t top) {
    // For example, going from 0 to 120 moves the panel, the root's nodes, the icons and the boxes
    // up by 120. Jigsaws inside boxes are not moved.
    top = std::clamp(top, 0, std::max(0, FCanvasHeight - AreaHeight));
    const int32_t delta = top - FScrollTop;
    if (delta == 0)
        return;
    FScrollTop = top;
    Panel.Top -= delta;
    for (auto& node : FRoot->Nodes)
        node->Top -= delta;
    for (auto& icon : FIcons)
        icon->Top -= delta;
    for (auto& folder : FFolders)
        folder->Top -= delta;
}

void TJigFolders::BringToFront(TJigItem& item) {
    // The counter only rises. Equal numbers are ordered by HitTest.
    item.Stacking = ++FStackCounter;
}

void TJigFolders::LoadState() {
    std::vector<TJigFolder*> unpositioned;
    for (const TFolderStateLine& line :
         FolderState::ReadFolders(FoldersIniPath(), NodeSizerPosition)) {
        TJigFolder* folder = FindFolder(line.Name);
        if (!folder || folder->IsRoot())
            continue;
        folder->Icon->PlaceFromFractions(line.IconX, line.IconY, AreaWidth, AreaHeight);
        folder->PlaceFromFractions(line.FolderX, line.FolderY, AreaWidth, AreaHeight);
        folder->Width = static_cast<int16_t>(std::clamp(line.Width, 100, 32767));
        folder->Height = static_cast<int16_t>(std::clamp(line.Height, 75, 32767));
        folder->ChosenWidth = folder->Width;
        folder->ChosenHeight = folder->Height;
        folder->Stacking = line.Stacking;
        folder->Icon->Stacking = line.Stacking;
        // Tracks the highest number loaded, so BringToFront always goes above it.
        FStackCounter = std::max(FStackCounter, line.Stacking);
        folder->SetZoom(line.Zoom);
        folder->SortByFileName = line.SortByFileName;
        folder->Positioned = folder->Icon->Positioned = true;
        // Opened without animation. Settle runs once, after all the state is read.
        if (line.Open)
            OpenFolder(*folder, true, false);
    }
    std::vector<TJigFolderIcon*> icons;
    int opened = 0;
    // Folders that are not in the state file are new. They are marked placed so a later load keeps
    // them, and their icons are placed together near the middle.
    for (auto& folder : FFolders) {
        if (folder->Positioned)
            continue;
        folder->Positioned = folder->Icon->Positioned = true;
        // A new folder shows itself open, up to five at a time.
        if (opened++ < 5)
            OpenFolder(*folder, true, false);
        icons.push_back(folder->Icon);
    }
    PlaceUnpositionedIcons(icons);

    for (const TNodeStateLine& line : FolderState::ReadNodes(NodesIniPath())) {
        // Only the root's jigsaws are saved, and lines naming files that are gone are skipped.
        TJigNode* node = FRoot->FindNode(line.FileName);
        if (!node)
            continue;
        node->PlaceFromFractions(line.X, line.Y, AreaWidth, AreaHeight);
        node->Stacking = line.Stacking;
        FStackCounter = std::max(FStackCounter, line.Stacking);
        node->Positioned = true;
    }
    for (auto& node : FRoot->Nodes) {
        if (node->Positioned)
            continue;
        // Untidy on purpose: a heap of jigsaws looks laid down by hand.
        // Half a spacing at most, so that neighbours never meet.
        const int32_t most = std::max(0, (FRoot->Spacing() - 1) / 2);
        const int32_t dx = std::clamp(Random(20) - 10, -most, most);
        const int32_t dy = std::clamp(Random(20) - 10, -most, most);
        // Place does not set Positioned, so Settle may still move these nodes if they overlap.
        Place(*node, node->Left + dx, node->Top + dy);
    }
}

void TJigFolders::PlaceUnpositionedIcons(const std::vector<TJigFolderIcon*>& icons) {
    // The first row starts near the middle of the area. Each wrap goes back to x 0 one icon
    // higher.
    int32_t x = AreaWidth / 2 + Random(20) - 10;
    int32_t y = AreaHeight / 2 + Random(20) - 10;
    for (TJigFolderIcon* icon : icons) {
        if (x + icon->Width > AreaWidth) {
            x = 0;
            y -= icon->Height;
        }
        Place(*icon, x, y);
        x += icon->Width;
    }
}

void TJigFolders::SaveState() {
    std::vector<TFolderStateLine> folders;
    // The folders come from FItems, and the root is skipped. The chosen size is preferred, so a
    // temporary shrink is never saved.
    for (TJigItem* item : FItems) {
        if (item->Kind != TJigItem::KindFolder || item == FRoot.get())
            continue;
        auto* folder = static_cast<TJigFolder*>(item);
        TFolderStateLine line;
        line.Name = folder->Name;
        line.Open = folder->Open;
        line.IconX = folder->Icon->XFraction;
        line.IconY = folder->Icon->YFraction;
        line.FolderX = folder->XFraction;
        line.FolderY = folder->YFraction;
        line.Width = folder->ChosenWidth > 0 ? folder->ChosenWidth : folder->Width;
        line.Height = folder->ChosenHeight > 0 ? folder->ChosenHeight : folder->Height;
        line.Stacking = folder->Stacking;
        line.Zoom = folder->Zoom();
        line.SortByFileName = folder->SortByFileName;
        folders.push_back(line);
    }
    std::vector<TNodeStateLine> nodes;
    // Only the root's nodes are written.
    for (auto& node : FRoot->Nodes)
        nodes.push_back({node->Name, node->XFraction, node->YFraction, node->Stacking});
    // The layout is only remembered: a failed write keeps the old files whole.
    (void)FolderState::WriteFolders(FoldersIniPath(), folders);
    (void)FolderState::WriteNodes(NodesIniPath(), nodes);
}

TJigItem* TJigFolders::HitTest(int32_t x, int32_t y) {
    TJigItem* best = nullptr;
    const auto consider = [&](TJigItem& item) {
        if (item.Hidden || !item.Contains(x, y))
            return;
        // A strict <, so at equal stacking the later candidate replaces the earlier one.
        if (best && item.Stacking < best->Stacking)
            return;
        best = &item;
    };
    // At equal stacking numbers the later one wins, as it is drawn later:
    // icons lie below open boxes.
    for (auto& node : FRoot->Nodes)
        consider(*node);
    for (auto& icon : FIcons)
        if (!IconOpaque || IconOpaque(*icon, x, y))
            consider(*icon);
    for (auto& folder : FFolders)
        if (folder->Open)
            consider(*folder);
    // The panel is checked last and wins ties against everything.
    if (!Panel.Hidden && Panel.Contains(x, y) && (!best || Panel.Stacking >= best->Stacking))
        best = &Panel;
    // A miss on every item gives the root folder.
    return best ? best : FRoot.get();
}

TJigFolder* TJigFolders::FindFolder(const std::string& name) {
    // Matches stored names: the jigsaws folder path for the root, and "Name\" for a subfolder.
    if (FRoot && name == FRoot->Name)
        return FRoot.get();
    for (auto& folder : FFolders)
        if (folder->Name == name)
            return folder.get();
    return nullptr;
}

TJigFolder* TJigFolders::FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    // For example, "/j/Cats/x.jsm" gives the folder "/j/Cats/", then the last part "Cats/", then
    // the name "Cats\". Only one level below the root is looked up.
    const std::string folder = path.substr(0, slash + 1);
    if (folder == FJigsawsFolder)
        return FRoot.get();
    const size_t previous = folder.rfind('/', folder.size() - 2);
    const std::string name = folder.substr(previous == std::string::npos ? 0 : previous + 1);
    return FindFolder(name.substr(0, name.size() - 1) + "\\");
}

TJigNode* TJigFolders::FindNodeOfPath(const std::string& path) {
    TJigFolder* folder = FolderOfPath(path);
    if (!folder)
        return nullptr;
    // Loads a folder that is still closed, so a path can be found in it.
    if (!folder->Loaded)
        folder->LoadJigsaws();
    return folder->FindNode(path.substr(path.rfind('/') + 1));
}

void TJigFolders::SetCurrentFolder(TJigFolder* folder) {
    CurrentFolder = folder;
}

void TJigFolders::SelectNode(TJigNode& node, bool exclusive) {
    // An exclusive pick clears the other selections in the same folder only. A refresh is
    // requested only when the current node changes.
    if (exclusive && node.Parent)
        ClearSelection(*node.Parent);
    node.Selected = true;
    if (CurrentNode != &node)
        RefreshRequested = true;
    CurrentNode = &node;
}

void TJigFolders::ClearSelection(TJigFolder& folder) {
    for (auto& node : folder.Nodes)
        node->Selected = false;
}

std::string TJigFolders::ProposedFolderName() const {
    const std::string base = "New Folder";
    // Tries "New Folder", then "New Folder 1", "New Folder 2" and so on, until lstat finds
    // nothing.
    if (!Exists(FJigsawsFolder + base))
        return base;
    for (int n = 1;; ++n) {
        const std::string name = base + " " + std::to_string(n);
        if (!Exists(FJigsawsFolder + name))
            return name;
    }
}

TJigFolder* TJigFolders::NewFolder(const std::string& name, int32_t iconX, int32_t iconY) {
    const std::string path = FJigsawsFolder + name;
    // The name check comes first, so mkdir never runs with a path outside the jigsaws folder. The
    // mode is reduced by the process umask.
    if (!IsPlainName(name) || ::mkdir(path.c_str(), 0777) != 0) {
        Tell(Format("Folder %s could not be created. The disk may be full, read-only or unmounted.",
                    ShownText(path)));
        return nullptr;
    }
    TJigFolder* folder = AddSubfolder(name);
    // Marked placed so that the icon stays at the point given.
    folder->Positioned = folder->Icon->Positioned = true;
    Place(*folder->Icon, iconX, iconY);
    SizeIcons();
    Settle();
    FHost.PlaySound("Show/Hide a tray");
    return folder;
}

bool TJigFolders::RenameFolder(TJigFolder& folder, const std::string& name) {
    const std::string target = FJigsawsFolder + name;
    // An existing target is refused first, because on POSIX rename can replace an empty directory.
    if (folder.IsRoot() || !IsPlainName(name) || Exists(target) ||
        std::rename(folder.Path().c_str(), target.c_str()) != 0) {
        Tell(
            "The rename failed for some reason. Check that you have write access for this folder.");
        return false;
    }
    // Changed only after the disk rename succeeds. Path derives from Name, so the folder's jigsaws
    // follow it.
    folder.Name = name + "\\";
    // The state files know folders by name.
    SaveState();
    FHost.InvalidateBoard(folder.BoundsRect());
    FHost.InvalidateBoard(folder.Icon->BoundsRect());
    return true;
}

bool TJigFolders::DeleteFolder(TJigFolder& folder) {
    if (folder.IsRoot())
        return false;
    std::error_code error;
    // An error reading the folder counts as not empty.
    if (!fs::is_empty(folder.Path(), error) || error) {
        Tell("This folder contains some files, please remove them before trying to delete the "
             "folder.");
        return false;
    }
    const std::string question = Format("You are about to delete the empty folder %s. This action "
                                        "cannot be undone.\n\nPress Ok to delete this folder.",
                                        folder.ShownName());
    if (FHost.Ask(question, TAskButtons::WarningYesCancel) != TAnswer::Yes)
        return false;
    int forGood = -1;
    // The folder's path ends with a separator; the Trash wants its name.
    std::string path = folder.Path();
    // Stops at one character, so "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const TGone gone = Discard(path, forGood);
    // A refusal (Kept) ends the command without a message.
    if (gone == TGone::Failed)
        Tell(DeleteFailed);
    if (gone != TGone::Done)
        return false;
    // Destroys the folder, so it must not be touched after this call.
    RemoveSubfolder(folder);
    FHost.InvalidateBoard(Rect(0, 0, AreaWidth, AreaHeight));
    FHost.PlaySound("Delete a tray");
    return true;
}

void TJigFolders::RemoveSubfolder(TJigFolder& folder) {
    // Pointers into the folder are dropped before it is destroyed.
    if (CurrentNode && CurrentNode->Parent == &folder)
        CurrentNode = nullptr;
    if (CurrentFolder == &folder)
        CurrentFolder = FRoot.get();
    // The raw pointers leave FItems first. Erasing from the owning lists then destroys the icon
    // and the box.
    std::erase(FItems, static_cast<TJigItem*>(folder.Icon));
    std::erase(FItems, static_cast<TJigItem*>(&folder));
    std::erase_if(FIcons, [&](const auto& icon) { return icon.get() == folder.Icon; });
    std::erase_if(FFolders, [&](const auto& f) { return f.get() == &folder; });
}

void TJigFolders::OpenFolder(TJigFolder& folder, bool open, bool animate) {
    // The root is always open.
    if (folder.IsRoot())
        return;
    // The sound plays even when nothing changes.
    FHost.PlaySound("Show/Hide a tray");
    const bool changes = folder.Open != open;
    folder.Open = open;
    folder.Hidden = !open;
    if (open) {
        if (!folder.Loaded)
            folder.LoadJigsaws();
        SetCurrentFolder(&folder);
        // Opening a box also clears its selection.
        ClearSelection(folder);
    } else if (CurrentFolder == &folder) {
        CurrentFolder = FRoot.get();
    }
    // Restoring the saved state settles once it is all read.
    if (changes && animate)
        Settle();
    if (changes && animate && AnimateFolder)
        AnimateFolder(folder, open);
    // A change repaints the whole area. Otherwise only the box is repainted.
    FHost.InvalidateBoard(changes ? Rect(0, 0, AreaWidth, AreaHeight) : folder.BoundsRect());
}

void TJigFolders::ForgetNode(TJigNode& node) {
    if (CurrentNode == &node)
        CurrentNode = nullptr;
    // Destroys the node.
    std::erase_if(node.Parent->Nodes, [&](const auto& n) { return n.get() == &node; });
}

// A file already gone (deleted behind the game's back) is as good as
// deleted.
bool TJigFolders::RemoveFile(const std::string& path) {
    // errno is read only when unlink has failed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// forGood: -1 not asked yet in this command, 0 refused, 1 agreed.
TJigFolders::TGone TJigFolders::Discard(const std::string& path, int& forGood) {
    struct stat info {};
    // A path already gone counts as done.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? TGone::Done : TGone::Failed;
    if (UseRecycleBin) {
        if (Trash::MoveToTrash(path))
            return TGone::Done;
        // Asks only once for each command. forGood keeps the answer for the remaining files.
        if (forGood < 0)
            forGood = FHost.Ask(Format("%s could not be moved to the Trash.\n\nPress Ok to "
                                       "delete it for good. This action cannot be undone.",
                                       ShownText(path)),
                                TAskButtons::WarningYesCancel) == TAnswer::Yes;
        if (forGood == 0)
            return TGone::Kept;
    }
    // rmdir succeeds only on an empty directory. Other files are unlinked.
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    return result == 0 || errno == ENOENT ? TGone::Done : TGone::Failed;
}

void TJigFolders::DeleteJigsaws() {
    if (!CurrentNode || !CurrentNode->Parent)
        return;
    TJigFolder& folder = *CurrentNode->Parent;
    const std::vector<TJigNode*> selected = folder.SelectedNodes();
    if (selected.empty())
        return;
    // The question names the current node, with a count of the other selected nodes.
    std::string question = "You are about to delete the jigsaw entitled \"" +
                           ShownText(CurrentNode->Title) +
                           "\"\n(file: " + ShownText(CurrentNode->Name) + ").";
    if (selected.size() == 1)
        question += "\n\nThis action cannot be undone.\n\nPress Ok to delete this jigsaw.";
    else
        question += "\nAND " + std::to_string(selected.size() - 1) +
                    " OTHER SELECTED JIGSAW(S)!\n\nThis action cannot be undone.\n\nPress Ok if "
                    "you are ABSOLUTELY SURE you wish to delete these jigsaws.";
    if (FHost.Ask(question, TAskButtons::WarningYesCancel) != TAnswer::Yes)
        return;
    std::vector<TJigNode*> deleted;
    int forGood = -1;
    for (TJigNode* node : selected) {
        const TGone gone = Discard(node->FullPath(), forGood);
        if (gone == TGone::Failed)
            Tell(DeleteFailed);
        // Stops at the first file not discarded. The files already gone are still forgotten below.
        if (gone != TGone::Done)
            break;
        if (JigsawDeleted)
            JigsawDeleted(node->FullPath());
        if (node->Started())
            Discard(node->ProgressPath(), forGood);
        deleted.push_back(node);
    }
    // Forgotten only after the loop, so the pointers in selected stay live while it runs.
    for (TJigNode* node : deleted)
        ForgetNode(*node);
    RefreshRequested = true;
    FHost.InvalidateBoard(folder.IsRoot() ? Rect(0, 0, AreaWidth, AreaHeight)
                                          : folder.BoundsRect());
}

void TJigFolders::StartOver() {
    if (!CurrentNode || !CurrentNode->Parent)
        return;
    TJigFolder& folder = *CurrentNode->Parent;
    std::vector<TJigNode*> started;
    const std::vector<TJigNode*> selected = folder.SelectedNodes();
    for (TJigNode* node : selected)
        if (node->Started())
            started.push_back(node);
    if (started.empty()) {
        Tell("You have not selected any started jigsaws. Select one or more jigsaws that you have "
             "already started and try again.");
        return;
    }
    std::string question;
    // The single-jigsaw text is chosen by how many are selected, not by how many are started.
    if (selected.size() == 1)
        question = "Starting over will mark this jigsaw as new and unstarted. You will lose all "
                   "the progress you have made in solving this puzzle so far.\n\nThis action "
                   "cannot be undone.\n\nPress Ok if you are ABSOLUTELY SURE you wish to make "
                   "this jigsaw un-started.";
    else
        question = "You have selected " + std::to_string(started.size()) +
                   " jigsaws to be started over. You will lose all the progress you have made in "
                   "solving these puzzles so far.\n\nThis action cannot be undone.\n\nPress Ok "
                   "if you are ABSOLUTELY SURE you wish to make these jigsaws un-started.";
    if (FHost.Ask(question, TAskButtons::WarningYesCancel) != TAnswer::Yes)
        return;
    int forGood = -1;
    for (TJigNode* node : started) {
        const TGone gone = Discard(node->ProgressPath(), forGood);
        if (gone == TGone::Failed)
            Tell(DeleteFailed);
        if (gone != TGone::Done)
            break;
        // The thumbnail is dropped so it is drawn again without the progress.
        node->ForgetThumbnail();
    }
    RefreshRequested = true;
    FHost.InvalidateBoard(Rect(0, 0, AreaWidth, AreaHeight));
}

void TJigFolders::MoveJigsaws(const std::vector<TJigNode*>& nodes, TJigFolder& target, int32_t x,
                              int32_t y) {
    if (nodes.empty())
        return;
    if (!target.Loaded)
        target.LoadJigsaws();
    // The first node's parent is taken as the source of all the nodes.
    TJigFolder* source = nodes.front()->Parent;
    if (source == &target) {
        // All nodes are put at the same point, and Settle spreads them out.
        for (TJigNode* node : nodes)
            Place(*node, x, y);
        Settle();
        return;
    }
    std::string clash;
    // Every node is checked before anything moves, so one clash moves nothing. The message names
    // the last clash found.
    for (TJigNode* node : nodes)
        if (Exists(target.Path() + node->Name))
            clash = node->Name;
    if (!clash.empty()) {
        Tell("A file called " + ShownText(WithoutExtension(clash)) +
             " already exists in that folder. Please delete or rename it and try again.");
        return;
    }
    for (TJigNode* node : nodes) {
        const std::string from = node->FullPath();
        const std::string to = target.Path() + node->Name;
        if (!Exists(from)) {
            // Deleted behind the game's back: there is nothing to move and
            // the jigsaw leaves the screen.
            ForgetNode(*node);
            continue;
        }
        // A failed copy leaves the jigsaw where it was.
        if (!CopyWhole(from, to))
            continue;
        // Read now, because the old node is destroyed below.
        const bool started = node->Started();
        const std::string progress = node->ProgressPath();
        auto moved = std::make_unique<TJigNode>(node->Name, &target);
        moved->Title = node->Title;
        moved->Width = static_cast<int16_t>(target.CellWidth());
        moved->Height = static_cast<int16_t>(target.CellHeight());
        Place(*moved, x, y);
        moved->Stacking = ++FStackCounter;
        // Pointed at the new node before the old one is destroyed.
        if (CurrentNode == node)
            CurrentNode = moved.get();
        target.Nodes.push_back(std::move(moved));
        // Destroys the old node. Only the strings copied above are used after this.
        std::erase_if(source->Nodes, [&](const auto& n) { return n.get() == node; });
        RemoveFile(from);
        // The old progress file is removed only once its copy succeeded.
        if (started && CopyWhole(progress, SavedGamePath(to)))
            RemoveFile(progress);
    }
    Settle();
    RefreshRequested = true;
    FHost.InvalidateBoard(Rect(0, 0, AreaWidth, AreaHeight));
}
