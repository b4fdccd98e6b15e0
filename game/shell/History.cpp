/*
 * Keeps the eight recent jigsaws in a fixed array, with entry 1 the newest. Add moves entries down
 * towards the slot it reuses, and Remove moves them up over the one taken out. Both move every
 * entry through CopyInto, so each shown caption is rebuilt with its new number. Append only fills
 * the first hidden slot while the list is read in, and Entry and At turn the 1-based menu numbers
 * into array indices.
 */
#include "game/shell/History.h"

#include "game/platform/Folders.h"

#include <QString>
#include <cassert>

namespace {

// Keeps the trailing slash: "/j/Cats/a.jsm" gives "/j/Cats/". A bare name gives an empty string.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Expects a trailing separator and drops it before taking the last part: "/j/Gifts/" gives
// "Gifts". An empty folder stays empty.
std::string FolderName(const std::string& folder) {
    return NameOf(folder.empty() ? folder : folder.substr(0, folder.size() - 1));
}

} // namespace

const THistoryEntry& THistory::Entry(int k) const {
    assert(k >= 1 && k <= Count);
    return entries_[k - 1];
}

THistoryEntry& THistory::At(int k) {
    assert(k >= 1 && k <= Count);
    return entries_[k - 1];
}

bool THistory::BreakVisible() const {
    for (const THistoryEntry& entry : entries_)
        if (entry.Visible)
            return true;
    return false;
}

// Without a title, the file's own name is used with only its first letter raised. For example, k 3
// and "/j/cats.jsm" give "&3 Cats.jsm".
std::string THistory::Caption(int k, const std::string& file, const std::string& title) {
    if (!title.empty())
        return "&" + std::to_string(k) + " " + title;
    QString name = QString::fromStdString(NameOf(file));
    if (!name.isEmpty())
        name.replace(0, 1, name.left(1).toUpper());
    return "&" + std::to_string(k) + " " + name.toStdString();
}

// Entries keep their file, title and visibility when they move; the caption
// is made again so that its number stays the entry's own.
void THistory::CopyInto(int k, const THistoryEntry& from) {
    THistoryEntry& entry = At(k);
    entry = from;
    // A hidden entry keeps an empty caption, so the menu item has nothing stale to show.
    if (entry.Visible)
        entry.Caption = Caption(k, entry.File, entry.Title);
    else
        entry.Caption.clear();
}

// Slots are scanned in order, so entries read from the configuration keep their order.
void THistory::Append(const std::string& file, const std::string& title) {
    for (int k = 1; k <= Count; ++k) {
        if (!Entry(k).Visible) {
            CopyInto(k, THistoryEntry{file, title, {}, true});
            return;
        }
    }
}

void THistory::Add(const std::string& file, const std::string& title,
                   const std::string& rootFolder) {
    // Count is the default, so a path not yet listed overwrites entry 8, which drops the oldest. A
    // path found at k is overwritten by the shift instead. For example, with the path at 3, entry
    // 2 goes to 3, entry 1 goes to 2, and the file goes into 1.
    int free = Count;
    for (int k = 1; k <= Count; ++k) {
        if (Entry(k).Visible && Entry(k).File == file) {
            free = k;
            break;
        }
    }
    // Runs from the bottom up, so each entry is read before the copy above it overwrites it.
    for (int j = free; j >= 2; --j)
        CopyInto(j, Entry(j - 1));
    std::string shown = title;
    const std::string folder = FolderOf(file);
    // For example, "/j/Gifts/x.jsm" titled "Cat" shows "Gifts/Cat". An untitled file keeps its
    // empty title, so Caption falls back to the file name.
    if (!title.empty() && !folder.empty() && folder != Folders::WithSeparator(rootFolder))
        shown = FolderName(folder) + "/" + title;
    CopyInto(1, THistoryEntry{file, shown, {}, true});
}

void THistory::Remove(const std::string& file) {
    if (file.empty())
        return;
    int found = 0;
    // There is no break, so the last matching entry wins.
    for (int k = 1; k <= Count; ++k)
        if (Entry(k).File == file)
            found = k;
    if (found == 0)
        return;
    for (int j = found; j < Count; ++j)
        CopyInto(j, Entry(j + 1));
    // The freed last slot becomes a default entry: hidden, with an empty file and caption.
    CopyInto(Count, THistoryEntry{});
}
