#pragma once

#include "game/shell/JigItem.h"
#include "game/shell/JigNode.h"

#include <memory>
#include <string>
#include <vector>

class TJigFolderIcon;

// A folder of jigsaws: the root (the whole board area) or one subfolder,
// shown as a box with its jigsaws in a grid.
class TJigFolder : public TJigItem {
  public:
    static constexpr int NewWidth = 650, NewHeight = 450;
    static constexpr const char* ImportedName = "Imported jigsaws";

    // name: the root's is the jigsaws folder path with its separator, a
    // subfolder's its own name with a trailing "\".
    TJigFolder(std::string name, TJigFolder* parent);

    std::string Name;
    TJigFolder* Parent;
    bool Open = false;
    bool ClosePressed = false;
    std::vector<std::unique_ptr<TJigNode>> Nodes;
    bool Loaded = false;
    bool SortByFileName = false;
    TJigFolderIcon* Icon = nullptr;
    uint32_t Colour = 0;
    int32_t ScrollPosition = 0;
    // The size the box was given; a small area may show it smaller.
    int16_t ChosenWidth = 0, ChosenHeight = 0;

    bool IsRoot() const { return Parent == nullptr; }
    // The folder on disk, with a separator.
    std::string Path() const;
    // The name without the trailing "\".
    std::string DisplayName() const;
    // That name as the player reads it (captions, messages).
    std::string ShownName() const;

    int Zoom() const { return FZoom; }
    void SetZoom(int zoom); // 0..10; nodes take the new cell size
    int32_t PictureWidth() const;
    int32_t PictureHeight() const;
    int32_t CellWidth() const { return PictureWidth() + 16; }
    int32_t CellHeight() const { return PictureHeight() + 31; }
    int32_t Spacing() const { return CellWidth() / 5; }

    // Lists the "*.jsm" files again, each node titled from its header.
    void LoadJigsaws();
    TJigNode* FindNode(const std::string& fileName);
    // The nodes in the folder's order: by file name for "Imported jigsaws",
    // else by title and then file name, both without regard to case.
    std::vector<TJigNode*> SortedNodes();
    std::vector<TJigNode*> SelectedNodes();
    // "%s  (1 jigsaw)" or "%s  (%d jigsaws)".
    std::string Caption() const;

  private:
    int FZoom = 5;
};

// Text comparison without regard to case, for names and titles.
int CompareText(const std::string& a, const std::string& b);
