/*
 * Gives a jigsaw node its file path (the parent folder's path plus the file name), the path of its
 * saved game, whether that saved game exists, and the title shown under its thumbnail.
 */
#include "game/shell/JigNode.h"

#include "game/format/JigsawHeader.h"
#include "game/format/JigsawReader.h"
#include "game/shell/JigFolder.h"

#include <sys/stat.h>

TJigNode::TJigNode(std::string name, TJigFolder* parent)
    : TJigItem(KindNode), Name(std::move(name)), Parent(parent), Title(Name) {}

std::string TJigNode::FullPath() const {
    return (Parent ? Parent->Path() : std::string()) + Name;
}

std::string TJigNode::ProgressPath() const {
    return SavedGamePath(FullPath());
}

bool TJigNode::Started() const {
    struct stat info {};
    // Only a regular file counts as a started game; a directory of that name does not.
    return ::stat(ProgressPath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void TJigNode::ReadTitle() {
    TJigsawHeader header;
    Title = ReadJigsawHeader(FullPath(), header).Ok() ? header.Title : Name;
}
