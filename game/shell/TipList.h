#pragma once

#include <string>
#include <vector>

// The tips of the tip window: one tip per line of a text file beside the
// program. A tip number wraps around the list, so "next" after the last tip
// is the first and "previous" before the first is the last.
class TTipList {
  public:
    // Reads the file; blank lines are no tips. A missing or unreadable file
    // gives an empty list (the window then shows nothing, and says nothing).
    void Load(const std::string& path);
    void SetTips(std::vector<std::string> tips) { FTips = std::move(tips); }

    int Count() const { return int(FTips.size()); }
    bool Empty() const { return FTips.empty(); }
    // number at or past the end becomes 0, a negative one the last tip;
    // 0 for an empty list.
    int Wrap(int number) const;
    // The tip of a number in range (see Wrap).
    const std::string& Tip(int number) const;

  private:
    std::vector<std::string> FTips;
};
