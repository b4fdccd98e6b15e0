#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The "List!" tool of the make-a-jigsaw dialog in maker mode: it writes pack
// lists ("jiglist.txt") for the pictures of a folder, draws new counts and
// styles for them, takes titles and descriptions from a "jigsaws.txt"
// database, and stores the cut being made into the picture's entry.
class TJigListTool {
  public:
    // Questions: true for OK or Yes. yesNo: Yes and No, else OK and Cancel.
    std::function<bool(const std::string& text, bool yesNo)> Ask;
    std::function<void(const std::string& text)> Show;
    // The open-file dialog, starting at path; false when cancelled.
    std::function<bool(std::string& path)> ChooseList;

    // The list chosen at the first press; empty: choose at the next one.
    std::string ListPath;

    // One press of "List!". startFolder: where the list dialog starts (its
    // "/../jiglist.txt"); the cut and the name of the picture being made.
    void Press(const std::string& startFolder, const std::string& pictureName, int count,
               int oddness, int32_t seed, int style);

    // The steps, on the list at path; false (after Show) when it cannot be
    // read or written.
    bool CreateList(const std::string& path);
    bool RefreshList(const std::string& path);
    bool UpdateFromDatabase(const std::string& path);
    bool WriteCut(const std::string& path, const std::string& pictureName, int count, int oddness,
                  int32_t seed, int style);

  private:
    int NextStyle(int index);
    [[nodiscard]] bool Load(const std::string& path, std::vector<std::string>& lines);
    [[nodiscard]] bool Save(const std::string& path, const std::vector<std::string>& lines);
    // Index of each entry's name line.
    static std::vector<size_t> Entries(const std::vector<std::string>& lines);

    int FSpecial = -1;        // the picture of the current group of six
    std::vector<int> FStyles; // the bag of styles 2..6
};
