/*
 * Models one box of jigsaws. It lists the ".jsm" files of its folder into owned TJigNode children,
 * gives every node a cell size taken from the zoom step through a table of picture widths, and
 * orders the nodes for display. Path is built recursively from the root's path, and the trailing
 * backslash of subfolder names is stripped on the way. After a change on disk the nodes must be
 * read again with LoadJigsaws. The zoom must change through SetZoom, so that cell sizes and
 * thumbnails follow it.
 */
#include "game/shell/JigFolder.h"

#include "game/shell/ShownText.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

// There is one width for each zoom step from 0 to 10. The clamp in SetZoom keeps FZoom a valid
// index.
constexpr int PictureWidths[11] = {50, 60, 80, 100, 125, 150, 165, 180, 190, 200, 210};

// Names are bytes: the extension is matched without regard to ASCII case
// and nothing else of the name is looked at.
bool IsJigsawFile(const std::filesystem::directory_entry& entry) {
    // The error_code overloads make an unreadable entry count as no jigsaw instead of throwing.
    std::error_code error;
    if (!entry.is_regular_file(error))
        return false;
    const std::string name = entry.path().filename().string();
    // The name must be longer than the extension, so a file called just ".jsm" is not listed.
    if (name.size() <= 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".jsm";
}

} // namespace

// As the player reads them; names that read the same keep a fixed order by
// their bytes.
int CompareText(const std::string& a, const std::string& b) {
    // The shown forms are compared case-insensitively. Raw bytes break ties, so the order is total
    // and stable between runs; "a.jsm" against "A.jsm" gives 1.
    const int shown = QString::fromStdString(ShownText(a))
                          .compare(QString::fromStdString(ShownText(b)), Qt::CaseInsensitive);
    if (shown != 0)
        return shown;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

TJigFolder::TJigFolder(std::string name, TJigFolder* parent)
    : TJigItem(KindFolder), Name(std::move(name)), Parent(parent) {
    // Only a folder whose name reads "Imported jigsaws" starts sorted by file name. The saved
    // state may change this later.
    SortByFileName = DisplayName() == ImportedName;
}

std::string TJigFolder::Path() const {
    if (IsRoot())
        return Name;
    // The root's Name already ends in a separator, so a subfolder "Cats\" becomes the root path
    // plus "Cats/".
    return Parent->Path() + DisplayName() + "/";
}

std::string TJigFolder::DisplayName() const {
    if (!IsRoot() && !Name.empty() && Name.back() == '\\')
        return Name.substr(0, Name.size() - 1);
    return Name;
}

void TJigFolder::SetZoom(int zoom) {
    // Existing nodes take the new cell size and drop their thumbnails, so they are drawn again at
    // that size.
    FZoom = std::clamp(zoom, 0, 10);
    for (auto& node : Nodes) {
        node->Width = static_cast<int16_t>(CellWidth());
        node->Height = static_cast<int16_t>(CellHeight());
        node->ForgetThumbnail();
    }
}

int32_t TJigFolder::PictureWidth() const {
    return PictureWidths[FZoom];
}

int32_t TJigFolder::PictureHeight() const {
    // At zoom 5 the width is 150, 150 / 1.4 = 107.14 is rounded to 107, and the cell height is
    // then 138.
    return static_cast<int32_t>(std::lround(PictureWidths[FZoom] / 1.4));
}

void TJigFolder::LoadJigsaws() {
    // Destroys every earlier node, so any TJigNode pointer kept elsewhere no longer points to a
    // live node.
    Nodes.clear();
    std::error_code error;
    std::vector<std::string> names;
    // A missing or unreadable folder gives an empty list with no exception, and Loaded is still
    // set.
    for (const auto& entry : std::filesystem::directory_iterator(Path(), error))
        if (IsJigsawFile(entry))
            names.push_back(entry.path().filename().string());
    // This is byte order for loading only. SortedNodes gives the order that is shown.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto node = std::make_unique<TJigNode>(name, this);
        node->Width = static_cast<int16_t>(CellWidth());
        node->Height = static_cast<int16_t>(CellHeight());
        node->ReadTitle();
        Nodes.push_back(std::move(node));
    }
    Loaded = true;
}

TJigNode* TJigFolder::FindNode(const std::string& fileName) {
    for (auto& node : Nodes)
        if (node->Name == fileName)
            return node.get();
    return nullptr;
}

std::vector<TJigNode*> TJigFolder::SortedNodes() {
    std::vector<TJigNode*> list;
    for (auto& node : Nodes)
        list.push_back(node.get());
    const bool byName = SortByFileName;
    // The sort is stable and sorts pointers only, so Nodes itself keeps its load order.
    std::stable_sort(list.begin(), list.end(), [byName](const TJigNode* a, const TJigNode* b) {
        if (!byName) {
            const int titles = CompareText(a->Title, b->Title);
            if (titles != 0)
                return titles < 0;
        }
        return CompareText(a->Name, b->Name) < 0;
    });
    return list;
}

std::vector<TJigNode*> TJigFolder::SelectedNodes() {
    std::vector<TJigNode*> list;
    for (auto& node : Nodes)
        if (node->Selected)
            list.push_back(node.get());
    return list;
}

std::string TJigFolder::ShownName() const {
    return ShownText(DisplayName());
}

std::string TJigFolder::Caption() const {
    const size_t n = Nodes.size();
    // For example, three nodes give "Cats  (3 jigsaws)". The count is taken from Nodes, so a
    // folder not loaded yet shows 0.
    return ShownName() + (n == 1 ? "  (1 jigsaw)" : "  (" + std::to_string(n) + " jigsaws)");
}
