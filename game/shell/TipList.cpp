/*
 * Keeps the tip window's tips in memory and maps any tip number into the list's range.
 */
#include "game/shell/TipList.h"

#include <cassert>
#include <fstream>

void TTipList::Load(const std::string& path) {
    FTips.clear();
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        // Files written on other systems end their lines with "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines made only of spaces and tabs are skipped.
        if (line.find_first_not_of(" \t") != std::string::npos)
            FTips.push_back(line);
    }
}

// With 5 tips, 7 gives 0 and -3 gives 4: a number past either end jumps to the other end rather
// than counting round.
int TTipList::Wrap(int number) const {
    if (FTips.empty() || number >= Count())
        return 0;
    return number < 0 ? Count() - 1 : number;
}

const std::string& TTipList::Tip(int number) const {
    assert(number >= 0 && number < Count());
    return FTips[size_t(number)];
}
