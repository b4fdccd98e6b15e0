#pragma once

#include <array>
#include <string>

// One entry of the recently opened jigsaws; entry k is shown by menu item MRUk
// with this caption and the file path as its hint.
struct THistoryEntry {
    std::string File;
    std::string Title;
    std::string Caption;
    bool Visible = false;
};

// The eight recently opened jigsaws, newest first.
class THistory {
  public:
    static constexpr int Count = 8;

    // k = 1..Count.
    const THistoryEntry& Entry(int k) const;
    // The separator above the list shows as soon as one entry does.
    bool BreakVisible() const;

    // Puts the file first. An entry already showing the same path (compared
    // case-sensitively) leaves its place, else the oldest entry drops off.
    // A titled file outside rootFolder shows its folder's name before the title.
    void Add(const std::string& file, const std::string& title, const std::string& rootFolder);
    // Fills the next entry that is not shown yet (reading the configuration);
    // ignored when all are shown.
    void Append(const std::string& file, const std::string& title);
    // Takes out the last entry of that path; the entries after it move up.
    void Remove(const std::string& file);

    // "&k title"; without a title, "&k name" from the file name with its
    // first letter upper-cased.
    static std::string Caption(int k, const std::string& file, const std::string& title);

  private:
    THistoryEntry& At(int k);
    void CopyInto(int k, const THistoryEntry& from);

    std::array<THistoryEntry, Count> entries_;
};
