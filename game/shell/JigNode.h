#pragma once

#include "game/base/MyBitmap.h"
#include "game/shell/JigItem.h"

#include <string>

class TJigFolder;

// One jigsaw file on the opening screen.
class TJigNode : public TJigItem {
  public:
    TJigNode(std::string name, TJigFolder* parent);

    std::string Name; // the file name with its ".jsm"
    TJigFolder* Parent;
    std::string Title;
    TMyBitmap Thumbnail; // empty: built on the next drawing
    TRect ThumbnailRect; // where in the node it was drawn

    std::string FullPath() const;
    // The saved game beside the jigsaw.
    std::string ProgressPath() const;
    bool Started() const;
    // Reads the title from the file header; the file name when it cannot.
    void ReadTitle();
    void ForgetThumbnail() { Thumbnail.SetSize(0, 0); }
};
