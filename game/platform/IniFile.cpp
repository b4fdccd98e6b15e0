/*
 * Loads an ini file whole into an ordered list of sections, each an ordered list of key/value
 * pairs, and answers every read and write from that list. Nothing touches the disk again until
 * UpdateFile serializes the list through Text and hands it to WriteFileAtomically. Names compare
 * byte by byte, ignoring case as std::tolower sees it. Values are trimmed and kept on one line,
 * both when parsed and when written. A file that exists but cannot be opened is remembered in
 * readError_, and UpdateFile then refuses to overwrite it.
 */
#include "game/platform/IniFile.h"

#include "game/platform/AtomicFile.h"

#include <cassert>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// Lengths must match first; then each pair of bytes must be equal, or equal after std::tolower. So
// "Size" matches "SIZE" but not "Sizes".
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb && std::tolower(ca) != std::tolower(cb))
            return false;
    }
    return true;
}

// Also strips '\r', because getline splits only at '\n' and lines of a CRLF file keep it. An
// all-blank string gives empty.
std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A line break inside a value would start a new line of the file, and so could
// forge keys or sections (titles and file names come from users).
std::string OneLine(const std::string& s) {
    std::string result = s;
    for (char& c : result)
        if (c == '\n' || c == '\r')
            c = ' ';
    return result;
}

// Used only in WriteString's assert, which is compiled out when NDEBUG is defined. Names holding
// '=', brackets or line breaks, names with outer blanks, and empty names would not read back as
// written.
bool ValidName(const std::string& name) {
    return name.find_first_of("\r\n=[]") == std::string::npos && Trimmed(name) == name &&
           !name.empty();
}

} // namespace

// A missing file is not an error: the object starts empty and UpdateFile may create the file. When
// opening fails but the file exists, errno may be zero, so EACCES supplies a reason.
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (std::filesystem::exists(fileName_, error))
            readError_ = std::strerror(errno ? errno : EACCES);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
}

// Lines before any section header and lines without '=' are ignored. A repeated header, found
// case-insensitively, adds to the existing section instead of making a second one.
void TIniFile::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    TSection* current = nullptr;
    bool first = true;
    while (std::getline(lines, line)) {
        // Only the first line may start with these three bytes. They are removed before trimming,
        // so a header on the first line is still recognized.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' takes the rest of the line as its name: "[Game" names section
            // "Game".
            const std::string name =
                Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = FindSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                // Taken from the new back element, because push_back may move every earlier
                // section.
                current = &sections_.back();
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        if (key.empty())
            continue;
        // The first of two equal keys wins, as it does when reading.
        bool known = false;
        for (const auto& [name, value] : current->values)
            known = known || SameName(name, key);
        if (!known)
            current->values.emplace_back(key, Trimmed(line.substr(equals + 1)));
    }
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& section) const {
    for (const TSection& s : sections_)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

// Reuses the const search. Casting the result back is sound because this overload is only
// reachable on a non-const object.
TIniFile::TSection* TIniFile::FindSection(const std::string& section) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

// Returns the first matching key's value as a pointer into sections_. Any write that adds a
// section, or a key to that section, can invalidate it.
const std::string* TIniFile::FindValue(const std::string& section, const std::string& key) const {
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    for (const auto& [name, value] : s->values)
        if (SameName(name, key))
            return &value;
    return nullptr;
}

bool TIniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindValue(section, key) != nullptr;
}

// An unknown section gives an empty list.
std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    if (const TSection* s = FindSection(section))
        for (const auto& [name, value] : s->values)
            keys.push_back(name);
    return keys;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const std::string* value = FindValue(section, key);
    return value ? *value : defaultValue;
}

// from_chars rejects a leading '+', so one is skipped first: "+12" gives 12. Trailing text such as
// "12px", a lone "+", or a value outside int gives the default.
int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty())
        return defaultValue;
    const char* begin = value->data();
    const char* end = begin + value->size();
    if (*begin == '+')
        ++begin;
    int result = 0;
    const auto [stop, error] = std::from_chars(begin, end, result);
    if (error != std::errc() || stop != end)
        return defaultValue;
    return result;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty())
        return defaultValue;
    // Only the first character counts: "1" and "10" are true, while "0", "true" and "yes" are
    // false.
    return (*value)[0] == '1';
}

// Replaces the first key of that name in place, keeping its position and its stored spelling. New
// sections and keys go at the end. The value is flattened, then trimmed: "  a\nb " is stored as "a
// b".
void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    assert(ValidName(section) && ValidName(key));
    TSection* s = FindSection(section);
    if (!s) {
        sections_.push_back({section, {}});
        // Taken after push_back, since the push may move every section.
        s = &sections_.back();
    }
    for (auto& [name, old] : s->values) {
        if (SameName(name, key)) {
            old = Trimmed(OneLine(value));
            return;
        }
    }
    s->values.emplace_back(key, Trimmed(OneLine(value)));
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Removes every key of that name. An unknown section or key changes nothing.
void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    TSection* s = FindSection(section);
    if (!s)
        return;
    std::erase_if(s->values, [&](const auto& entry) { return SameName(entry.first, key); });
}

// Removes every section of that name; an unknown name changes nothing.
void TIniFile::EraseSection(const std::string& section) {
    std::erase_if(sections_, [&](const TSection& s) { return SameName(s.name, section); });
}

// Sections are separated by a blank line, and each is written with its header even when empty. No
// sections give an empty text. Comments and blank lines read from the file are not kept.
std::string TIniFile::Text() const {
    std::string text;
    for (const TSection& s : sections_) {
        if (!text.empty())
            text += '\n';
        text += '[' + s.name + "]\n";
        for (const auto& [key, value] : s.values)
            text += key + '=' + value + '\n';
    }
    return text;
}

void TIniFile::UpdateFile() const {
    if (!readError_.empty())
        throw TIniFileError("Cannot save " + fileName_ + ": it could not be read (" + readError_ +
                            ")");
    // Every write is checked before the rename: a full disk must not leave an
    // empty file in place of a good one.
    std::string error;
    if (!WriteFileAtomically(fileName_, Text(), error))
        throw TIniFileError("Cannot save " + fileName_ + ": " + error);
}
