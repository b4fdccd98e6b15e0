/*
 * Maintains a jiglist.txt of picture entries. Each entry is a name line, a parameter line ("count
 * oddness $seed style title"), a description line and a "#" line, and setting lines with "=" may
 * come first. Press either writes one cut into the chosen list or lets the user choose a list and
 * then create it, refresh its styles, or update it from a tab-separated jigsaws.txt. Every change
 * loads the whole list, edits lines found through Entries, and saves it all back with CR LF line
 * ends. FSpecial and FStyles hold NextStyle's state between pictures and are reset at the start of
 * each create or refresh.
 */
#include "game/making/JigListTool.h"

#include "game/base/Random.h"
#include "game/platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Repeated values make 7 and 8 more likely than the others when an index is drawn at random.
constexpr int OddnessTable[10] = {1, 3, 5, 7, 7, 7, 8, 8, 9, 10};
constexpr const char* CcLicence = "http://creativecommons.org/licenses/by/2.0/";

std::string Format(const char* format, auto... values) {
    // Output longer than 511 characters is cut off by snprintf.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    // Empty fields between separators are kept, but a trailing separator adds no empty field.
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

std::string WithoutExtension(const std::string& name) {
    // A name with no dot is returned whole, because npos keeps the full string.
    return name.substr(0, name.rfind('.'));
}

// The first n blank-separated fields of a line, and where the rest starts.
std::vector<std::string> LeadingFields(const std::string& line, int n, size_t& rest) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (int(fields.size()) < n) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        const size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    // With "120 7 $3 1 Old mill", rest points at "Old mill". If the line runs out first, rest is
    // the line's length and the rest is empty.
    rest = std::min(at == std::string::npos ? line.size() : at + 1, line.size());
    return fields;
}

} // namespace

void TJigListTool::Press(const std::string& startFolder, const std::string& pictureName, int count,
                         int oddness, int32_t seed, int style) {
    // Once a list is chosen, Press only writes the cut into it.
    if (!ListPath.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(ListPath, error)) {
            Show("Can't open file " + ListPath);
            return;
        }
        WriteCut(ListPath, pictureName, count, oddness, seed, style);
        return;
    }
    std::string path = startFolder + "/../jiglist.txt";
    if (!ChooseList || !ChooseList(path))
        return;
    ListPath = path;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (Ask("Create a new jiglist?", false))
            CreateList(path);
    } else if (Ask("Refresh num/oddness/style in " + path + "?", false)) {
        RefreshList(path);
        // Clearing ListPath skips the database step, and the next Press asks for a list again.
        ListPath.clear();
    }
    if (!ListPath.empty() &&
        Ask("Update filenames, titles, descriptions from database (jigsaws.txt)?", true))
        UpdateFromDatabase(ListPath);
}

// One picture in six, at a place drawn at the start of its group, takes the
// next style of a shuffled bag of the styles other than Classic.
int TJigListTool::NextStyle(int index) {
    if (index % 6 == 0)
        FSpecial = index + 1 + Random(5);
    if (index != FSpecial)
        return 1;
    // The bag is refilled and shuffled only when empty, so each of the five styles is used once
    // before any repeats.
    if (FStyles.empty()) {
        FStyles = {2, 3, 4, 5, 6};
        for (int i = int(FStyles.size()) - 1; i > 0; --i)
            std::swap(FStyles[i], FStyles[Random(i + 1)]);
    }
    const int style = FStyles.back();
    FStyles.pop_back();
    return style;
}

bool TJigListTool::CreateList(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<std::string> pictures;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string ext = entry.path().extension().string();
        // Extensions are compared in lower case, so ".JPG" files are included too.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (entry.is_regular_file() && ext == ".jpg")
            pictures.push_back(entry.path().filename().string());
    }
    std::sort(pictures.begin(), pictures.end());
    FSpecial = -1;
    FStyles.clear();
    std::vector<std::string> lines;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The name stops at the first dot, not the last one.
        const std::string name = pictures[i].substr(0, pictures[i].find('.'));
        std::string title = name;
        std::replace(title.begin(), title.end(), '_', ' ');
        const int count = 100 + Random(450);
        const int oddness = OddnessTable[Random(10)];
        const int style = NextStyle(int(i));
        lines.push_back(name);
        lines.push_back(
            Format("%d %d $%.8x %d %s", count, oddness, unsigned(i), style, title.c_str()));
        lines.push_back(title);
        lines.push_back("#");
    }
    return Save(path, lines);
}

bool TJigListTool::RefreshList(const std::string& path) {
    std::vector<std::string> lines;
    if (!Load(path, lines))
        return false;
    FSpecial = -1;
    FStyles.clear();
    int index = 0;
    for (size_t name : Entries(lines)) {
        if (name + 1 >= lines.size())
            continue;
        std::string& params = lines[name + 1];
        size_t rest = 0;
        const std::vector<std::string> f = LeadingFields(params, 4, rest);
        // Lines with fewer than three fields are left as they are. The first three fields stay,
        // the fourth is replaced by the next style, and the rest of the line is kept.
        if (f.size() < 3)
            continue;
        params = Format("%s %s %s %d %s", f[0].c_str(), f[1].c_str(), f[2].c_str(),
                        NextStyle(index++), params.substr(rest).c_str());
    }
    return Save(path, lines);
}

bool TJigListTool::UpdateFromDatabase(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string database = (folder / "jigsaws.txt").string();
    std::vector<std::string> rows, lines;
    {
        std::ifstream in(database, std::ios::binary);
        if (!in) {
            Show("Can't open file " + database);
            return false;
        }
        for (std::string row; std::getline(in, row);) {
            if (!row.empty() && row.back() == '\r')
                row.pop_back();
            rows.push_back(row);
        }
    }
    if (!Load(path, lines))
        return false;
    for (size_t name : Entries(lines)) {
        if (name + 2 >= lines.size())
            continue;
        for (const std::string& row : rows) {
            const std::vector<std::string> f = Fields(row, '\t');
            const std::string entryName = std::filesystem::path(lines[name]).filename().string();
            if (f.size() < 3 || WithoutExtension(f[0]) != entryName)
                continue;
            std::string& params = lines[name + 1];
            // Removes from the end as many characters as the name has, which is the title
            // CreateList wrote: it has the same length because only '_' became ' '.
            params.resize(params.size() - std::min(params.size(), lines[name].size()));
            std::error_code error;
            std::filesystem::rename(folder / (lines[name] + ".jpg"), folder / (f[2] + ".jpg"),
                                    error);
            lines[name] = f[2];
            // Example: "Old mill, at dawn. More" gives the title "Old mill".
            std::string title = f[1].substr(0, f[1].find('.'));
            title = title.substr(0, title.find(','));
            params += title;
            std::string description = f[1];
            if (f.size() > 6 && f[6] == "CC Attrib")
                description += std::string(12, '\n') +
                               "Image used under Creative Commons license: " + CcLicence +
                               "\n\nOriginal artwork attribution: " + (f.size() > 3 ? f[3] : "");
            lines[name + 2] = description;
        }
    }
    return Save(path, lines);
}

bool TJigListTool::WriteCut(const std::string& path, const std::string& pictureName, int count,
                            int oddness, int32_t seed, int style) {
    std::vector<std::string> lines;
    if (!Load(path, lines))
        return false;
    const std::string name = std::filesystem::path(pictureName).filename().string();
    const std::string wanted = name.substr(0, name.find('.')) + ".";
    for (size_t at : Entries(lines)) {
        // Matches when the name line plus "." contains the picture's base name plus ".", so
        // "cat.jpg" matches an entry "cat" and also "sub/cat". Only the first match is rewritten.
        if (at + 1 >= lines.size() || (lines[at] + ".").find(wanted) == std::string::npos)
            continue;
        size_t rest = 0;
        LeadingFields(lines[at + 1], 4, rest);
        // The seed is written without padding. Everything after the fourth field, the title
        // included, is kept.
        lines[at + 1] = Format("%d %d $%x %d ", count, oddness, uint32_t(seed), style) +
                        lines[at + 1].substr(rest);
        return Save(path, lines);
    }
    Show("Can't find entry for " + name);
    return false;
}

bool TJigListTool::Load(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Show("Can't open file " + path);
        return false;
    }
    lines.clear();
    for (std::string line; std::getline(in, line);) {
        // A CR left from CR LF line ends is dropped, so Save adds back exactly one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// Written beside the list and renamed over it, with CR LF line ends; a
// description's own line breaks become CR LF too.
bool TJigListTool::Save(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n')
                text += "\r\n";
            else
                text += c;
        }
        text += "\r\n";
    }
    std::string error;
    if (!WriteFileAtomically(path, text, error)) {
        Show("Can't open file " + path);
        return false;
    }
    return true;
}

std::vector<size_t> TJigListTool::Entries(const std::vector<std::string>& lines) {
    std::vector<size_t> entries;
    bool start = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool hash = !lines[i].empty() && lines[i][0] == '#';
        // Setting lines ("SubFolder=...") come before the entries.
        if (start && !hash && lines[i].find('=') != std::string::npos)
            continue;
        // An entry starts at the first non-empty line after a "#" line or the file's start:
        // ["SubFolder=x", "cat", "...", "...", "#", "dog"] gives entries 1 and 5. A blank line
        // there ends the start state.
        if (start && !hash && !lines[i].empty())
            entries.push_back(i);
        start = hash;
    }
    return entries;
}
