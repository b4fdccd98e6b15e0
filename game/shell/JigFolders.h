#pragma once

#include "game/board/BoardHost.h"
#include "game/shell/FolderState.h"
#include "game/shell/JigFolder.h"
#include "game/shell/JigFolderIcon.h"
#include "game/shell/JigItem.h"
#include "game/shell/JigNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The opening screen's tree: the jigsaws folder (the root, covering the
// board area) with its jigsaws, and for each subfolder an icon and a box.
// Also the control panel box. Questions and sounds go through the board's
// host; file errors are told and never stop the program.
class TJigFolders {
  public:
    // jigsawsFolder and dataFolder end with a separator.
    TJigFolders(std::string jigsawsFolder, std::string dataFolder, TBoardHost& host);

    TJigFolder& Root() { return *FRoot; }
    // Item 0 is the root, then an icon and a folder per subfolder.
    const std::vector<TJigItem*>& Items() const { return FItems; }
    std::vector<TJigFolder*> Subfolders();
    TJigItem Panel{TJigItem::KindPanel}; // the control panel box
    int32_t AreaWidth = 0, AreaHeight = 0;
    int NodeSizerPosition = 5;   // zoom of new folders
    int FolderSizerPosition = 6; // 2..10

    TJigNode* CurrentNode = nullptr;
    TJigFolder* CurrentFolder = nullptr;
    bool RefreshRequested = true;

    // Called with each jigsaw deleted (the history forgets it).
    std::function<void(const std::string& path)> JigsawDeleted;
    // Deleted jigsaws, saved games and folders go to the desktop's Trash
    // ("Use Recycle Bin"); off, they are deleted for good.
    bool UseRecycleBin = false;

    // Scans the jigsaws folder: the root and its direct subfolders whose
    // names do not start with ".", at cascading places.
    void Create();
    // Deletes "InstJig.txt", optionally saves the state, scans again, sizes
    // the icons, tidies and optionally loads the state.
    void Rebuild(bool saveState, bool loadState);
    // The first layout at start-up.
    void FirstLayout();

    // Folder icon sizes from the folder picture of the widget set (kept for
    // the next sizing) and FolderSizerPosition.
    void SizeIcons(int32_t pictureWidth, int32_t pictureHeight);
    void SizeIcons() { SizeIcons(FFolderPictureWidth, FFolderPictureHeight); }
    int32_t IconPictureWidth() const { return FIconPictureWidth; }
    int32_t IconPictureHeight() const { return FIconPictureHeight; }

    void TidyNodes();
    void TidyIcons();
    // Lays the screen out again for the area's size (see Settle).
    void KeepInside() { Settle(); }
    void BringToFront(TJigItem& item);

    // Moves an item to a place the player or a tidy chose (view
    // coordinates); its fractions follow, counted on the whole root with
    // its scrolled-away part.
    void Place(TJigItem& item, int32_t left, int32_t top);
    // Lays the root out for the area's size: every item goes where its
    // fractions put it, then whatever would hide a jigsaw or be hidden gives
    // way: the control panel, the icons and the open boxes stay inside the
    // area, the panel is never covered, and a jigsaw that would lie under
    // something or outside moves to the first free cell of the root's grid,
    // below the area when it is full (the root then scrolls). Fractions keep
    // what the player chose, so a larger area brings every jigsaw back.
    void Settle();
    // The root's scrolled-away height (0 when everything fits) and scrolling.
    static constexpr int32_t ScrollWidth = 24;
    int32_t ScrollTop() const { return FScrollTop; }
    int32_t CanvasHeight() const { return FCanvasHeight; }
    bool RootScrolls() const { return FCanvasHeight > AreaHeight; }
    void ScrollRootTo(int32_t top);

    void LoadState();
    void SaveState();
    const std::string& DataFolder() const { return FDataFolder; }
    std::string FoldersIniPath() const { return FDataFolder + "Folders.ini"; }
    std::string NodesIniPath() const { return FDataFolder + "Nodes.ini"; }

    // The front-most item at the point, the root when none. The icon test
    // also asks iconOpaque whether its picture is solid there.
    TJigItem* HitTest(int32_t x, int32_t y);
    std::function<bool(const TJigFolderIcon& icon, int32_t x, int32_t y)> IconOpaque;

    TJigFolder* FindFolder(const std::string& name);
    // The root when the path's folder is the jigsaws folder, else the
    // subfolder of the path's last folder name.
    TJigFolder* FolderOfPath(const std::string& path);
    TJigNode* FindNodeOfPath(const std::string& path);

    void SetCurrentFolder(TJigFolder* folder);
    void SelectNode(TJigNode& node, bool exclusive);
    void ClearSelection(TJigFolder& folder);

    // Folder commands.
    std::string ProposedFolderName() const;
    TJigFolder* NewFolder(const std::string& name, int32_t iconX, int32_t iconY);
    bool RenameFolder(TJigFolder& folder, const std::string& name);
    bool DeleteFolder(TJigFolder& folder);
    // Shows or hides a subfolder's box; animate lets AnimateFolder show
    // the change (not when restoring the saved state).
    void OpenFolder(TJigFolder& folder, bool open, bool animate = true);
    // Shows a box opening from its icon or closing onto it; called once the
    // folder's state has changed, before the board is redrawn.
    std::function<void(TJigFolder& folder, bool opening)> AnimateFolder;

    // Jigsaw commands on the selected jigsaws of the current node's folder.
    void DeleteJigsaws();
    void StartOver();
    // Moves the jigsaws (all of one folder) into target, placed at the drop
    // point; names already there stop the whole move.
    void MoveJigsaws(const std::vector<TJigNode*>& nodes, TJigFolder& target, int32_t x, int32_t y);

  private:
    TJigFolder* AddSubfolder(const std::string& directoryName);
    void RemoveSubfolder(TJigFolder& folder);
    void NextCascade(int32_t& x, int32_t& y) const;
    void PlaceUnpositionedIcons(const std::vector<TJigFolderIcon*>& icons);
    // Tidy's rows of root jigsaws within the given width; the bottom of
    // the last row.
    int32_t TidyRows(int32_t width);
    // Settle within the given width; the bottom of the lowest jigsaw.
    int32_t SettleWithin(int32_t width);
    void SettleBoxes(std::vector<TRect>& taken, int32_t width);
    void FitBesidePanel(TJigFolder& folder, int32_t width);
    void FromFractions(TJigItem& item) const;
    bool RemoveFile(const std::string& path);
    // What became of a file or folder a command deleted.
    enum class TGone { Done, Kept, Failed };
    // Puts path into the Trash, or deletes it for good when the Trash is not
    // used or, after the player agreed once in this command (forGood), when
    // the Trash cannot take it. A path already gone counts as done.
    TGone Discard(const std::string& path, int& forGood);
    // Takes a node off the screen and frees it.
    void ForgetNode(TJigNode& node);

    std::string FJigsawsFolder, FDataFolder;
    TBoardHost& FHost;
    std::unique_ptr<TJigFolder> FRoot;
    std::vector<std::unique_ptr<TJigFolder>> FFolders;
    std::vector<std::unique_ptr<TJigFolderIcon>> FIcons;
    std::vector<TJigItem*> FItems;
    int32_t FStackCounter = 0;
    int32_t FCascadeX = 20, FCascadeY = 0;
    int32_t FIconPictureWidth = 0, FIconPictureHeight = 0;
    int32_t FFolderPictureWidth = 0, FFolderPictureHeight = 0;
    int32_t FScrollTop = 0, FCanvasHeight = 0;
    int32_t FPanelX = 0, FPanelY = 0; // where the panel was put, on the whole root
};
