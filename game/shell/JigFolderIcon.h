#pragma once

#include "game/shell/JigItem.h"

#include <string>

class TJigFolder;

// The closed form of a subfolder: an icon near the bottom of the screen.
class TJigFolderIcon : public TJigItem {
  public:
    explicit TJigFolderIcon(TJigFolder* folder) : TJigItem(KindIcon), Folder(folder) {}

    TJigFolder* Folder;
    bool Highlighted = false;
};
