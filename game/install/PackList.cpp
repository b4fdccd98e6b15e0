/*
 * Reads a pack list into one text with uniform line ends and walks it with a single cursor, FPos.
 * Load checks the size and reads the whole file. LoadText rewrites every line end as CR LF and
 * rewinds; FindRecordEnd depends on that form when it steps two characters past each CR. Callers
 * take name and setting lines with ReadLine, then ReadRecordBody or SkipRecordBody reads the
 * parameter line and the description, leaving FPos on the line after its "#" or at the end. The
 * integer parsers refuse any value outside 32 bits.
 */
#include "game/install/PackList.h"

#include "game/format/FileSource.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits only, with no sign or "$". The value is checked after each digit, so "FFFFFFFF" passes,
// "000000001" passes despite its nine digits, and "100000000" fails at its ninth.
bool ParseHex(const std::string& digits, uint32_t& value) {
    if (digits.empty())
        return false;
    uint64_t v = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        v = v * 16 + uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// The magnitude may reach 2147483648 so that "-2147483648" parses; the check after the sign then
// refuses "2147483648". The cap also stops a long run of digits from overflowing the 64-bit sum.
bool ParseDecimal(const std::string& digits, bool negative, int32_t& value) {
    if (digits.empty())
        return false;
    int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648ll)
            return false;
    }
    v = negative ? -v : v;
    if (v > 2147483647ll)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

} // namespace

bool TPackList::Load(const std::string& path, std::string& error) {
    TFileSource in(path);
    if (!in.IsOpen()) {
        error = in.OpenError();
        return false;
    }
    if (in.Size() > SizeLimit) {
        error = "The list is too large.";
        return false;
    }
    std::string text(static_cast<size_t>(in.Size()), '\0');
    if (!in.ReadAt(0, text.data(), text.size(), error))
        return false;
    LoadText(std::move(text));
    return true;
}

void TPackList::LoadText(std::string text) {
    // Editors that save as UTF-8 put a mark first; it belongs to no name.
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    FText.clear();
    FText.reserve(text.size() - start);
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // A lone CR, a lone LF and a CR LF pair each become one CR LF; for the pair the LF is
        // skipped so the line end is not doubled.
        if (c == '\r' || c == '\n') {
            FText += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            FText += c;
        }
    }
    FPos = 0;
}

bool TPackList::ReadLine(std::string& line) {
    if (AtEnd())
        return false;
    const size_t end = FText.find('\n', FPos);
    const size_t stop = end == std::string::npos ? FText.size() : end;
    line.assign(FText, FPos, stop - FPos);
    // Lines from LoadText end in CR LF, so only the CR is left to drop. A last line without a line
    // end is returned whole.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    FPos = end == std::string::npos ? FText.size() : end + 1;
    return true;
}

void TPackList::SkipRestOfLine() {
    const size_t end = FText.find('\n', FPos);
    FPos = end == std::string::npos ? FText.size() : end + 1;
}

size_t TPackList::FindRecordEnd(size_t from) const {
    size_t start = from;
    while (start < FText.size()) {
        const size_t end = std::min(FText.find('\r', start), FText.size());
        size_t last = end;
        while (last > start && IsBlank(FText[last - 1]))
            --last;
        if (last > start && FText[last - 1] == '#')
            return last - 1;
        start = end + 2; // every line end is CR LF here
    }
    return std::string::npos;
}

void TPackList::SkipPastRecordEnd() {
    const size_t hash = FindRecordEnd(FPos);
    if (hash == std::string::npos) {
        FPos = FText.size();
        return;
    }
    FPos = hash + 1;
    SkipRestOfLine();
}

void TPackList::ReadRecordBody(TPackRecord& record) {
    std::string line;
    // At the end of the list the line stays empty, so the record gets a parameter error and an
    // empty, unterminated description.
    ReadLine(line);
    ParseParameterLine(line, record, record.ParameterError);
    ReadDescription(record);
}

void TPackList::SkipRecordBody() {
    TPackRecord ignored;
    ReadRecordBody(ignored);
}

// At most 1024 characters are read; the last one read gives way to the
// terminating zero, so a "#" in position 1024 still ends a whole description.
void TPackList::ReadDescription(TPackRecord& record) {
    record.Notes.clear();
    record.NotesTruncated = false;
    record.NotesUnterminated = false;
    const size_t room = std::min(NotesLimit, FText.size() - FPos);
    const size_t hash = FindRecordEnd(FPos);
    // Blanks before a "#" alone on its line belong to that line, not the text.
    size_t end = hash;
    while (end != std::string::npos && end > FPos && IsBlank(FText[end - 1]))
        --end;
    // Text precedes the "#" on its line, so the blanks before the "#" stay in the description.
    if (end != std::string::npos && end > FPos && FText[end - 1] != '\n')
        end = hash;
    // Notes keep their inner CR LF line ends, including the one before a "#" on a line of its own.
    // A description of 1023 characters fits; one of 1024 does not.
    if (hash != std::string::npos && end - FPos < NotesLimit) {
        record.Notes.assign(FText, FPos, end - FPos);
        FPos = hash + 1;
        SkipRestOfLine();
        return;
    }
    // Reached only when no "#" follows, since with fewer than 1024 characters left any "#" found
    // would have fitted above.
    if (room < NotesLimit) {
        record.Notes.assign(FText, FPos, room);
        while (!record.Notes.empty() &&
               (record.Notes.back() == '\n' || record.Notes.back() == '\r'))
            record.Notes.pop_back();
        record.NotesUnterminated = true;
        FPos = FText.size();
        return;
    }
    // Keeps 1023 characters but moves the cursor 1024 ahead, then searches on from there for the
    // "#" that ends the record.
    record.Notes.assign(FText, FPos, NotesLimit - 1);
    record.NotesTruncated = true;
    FPos += NotesLimit;
    SkipPastRecordEnd();
    if (hash == std::string::npos)
        record.NotesUnterminated = true;
}

bool TPackList::IsSettingLine(const std::string& line) {
    return line.find('=') != std::string::npos;
}

std::string TPackList::SettingValue(const std::string& line) {
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

bool TPackList::ParseInteger(const std::string& text, int32_t& value) {
    if (text.empty())
        return false;
    size_t start = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        start = 1;
    }
    if (start < text.size() && text[start] == '$') {
        uint32_t bits = 0;
        if (!ParseHex(text.substr(start + 1), bits))
            return false;
        // A sign before "$" negates the 32 bits in two's complement: "-$1" gives -1, as
        // "$FFFFFFFF" does.
        if (negative)
            bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    return ParseDecimal(text.substr(start), negative, value);
}

bool TPackList::ParseParameterLine(const std::string& line, TPackRecord& record,
                                   std::string& error) {
    int32_t values[4] = {};
    size_t pos = 0;
    for (int32_t& value : values) {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        const size_t start = pos;
        // A missing word is empty and fails ParseInteger, so fewer than four numbers is an error.
        // The record is changed only after all four parse.
        while (pos < line.size() && !IsBlank(line[pos]))
            ++pos;
        const std::string word = line.substr(start, pos - start);
        if (!ParseInteger(word, value)) {
            error = "The line \"" + line.substr(0, 80) +
                    "\" does not start with four numbers (pieces, oddness, seed and style).";
            return false;
        }
    }
    record.RequestedPieces = values[0];
    record.Oddness = values[1];
    record.Seed = values[2];
    record.Style = values[3];
    // Exactly one character after the fourth number is dropped; any further blanks stay at the
    // start of the title.
    if (pos < line.size())
        ++pos; // the one separator character
    record.Title = line.substr(std::min(pos, line.size()), TitleLimit);
    error.clear();
    return true;
}
