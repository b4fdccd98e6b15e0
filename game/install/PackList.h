#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One jigsaw of a pack list: its name line, parameter line and description,
// texts as they stand in the list (the pack's code page).
struct TPackRecord {
    std::string Name;
    int32_t RequestedPieces = 0;
    int32_t Oddness = 0;
    int32_t Seed = 0;
    int32_t Style = 0;
    std::string Title;
    std::string Notes;
    // Empty when the parameter line held four numbers; else why not.
    std::string ParameterError;
    // The description reached the 1024-character limit before its "#".
    bool NotesTruncated = false;
    // The list ended before the description's "#".
    bool NotesUnterminated = false;
};

// Reads a pack list ("jiglist.txt"): setting lines (any line with "="),
// and records of a name line, a parameter line and a description that ends
// at a "#" closing its line (the list tool writes it as a line of its own).
// A "#" inside a title or a description line is text. The list is outside
// input: every read stays inside it.
class TPackList {
  public:
    static constexpr size_t TitleLimit = 64;
    static constexpr size_t NotesLimit = 1024;
    // Longest name line taken; longer ones are refused, not cut.
    static constexpr size_t NameLimit = 255;
    // Lists are a few kilobytes; a bigger file is not a list.
    static constexpr size_t SizeLimit = 16u << 20;

    // Reads the whole file. False with the system's reason when it cannot
    // (also for anything but a regular file, which could block forever).
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    // Drops a UTF-8 byte-order mark and turns CR LF, LF and lone CR line
    // ends into CR LF, the line end descriptions keep.
    void LoadText(std::string text);

    void Rewind() { FPos = 0; }
    bool AtEnd() const { return FPos >= FText.size(); }
    // The next line without its line end; false at the end.
    bool ReadLine(std::string& line);
    // After a name line: the parameter line and the description.
    void ReadRecordBody(TPackRecord& record);
    // After a name line: passes over the record exactly as ReadRecordBody
    // reads it, so counting and installing see the same records.
    void SkipRecordBody();

    // A setting line holds "=" anywhere.
    static bool IsSettingLine(const std::string& line);
    // The text after the first "=".
    static std::string SettingValue(const std::string& line);
    // One list integer: decimal with an optional sign, or "$" and
    // hexadecimal digits setting the 32 bits as written.
    static bool ParseInteger(const std::string& text, int32_t& value);
    // Four integers separated by blanks, one separator character and the
    // title (the first 64 characters of the rest).
    static bool ParseParameterLine(const std::string& line, TPackRecord& record,
                                   std::string& error);

  private:
    void ReadDescription(TPackRecord& record);
    void SkipRestOfLine();
    // The "#" that ends the record whose description starts at from: the
    // last character, blanks aside, of a line. npos when none follows.
    size_t FindRecordEnd(size_t from) const;
    void SkipPastRecordEnd();

    std::string FText;
    size_t FPos = 0;
};
