/*
 * Reads and writes the opening screen's two state files as lines of separator-joined fields, one
 * line per folder or per root jigsaw. Reading keeps only lines with the right number of fields and
 * lets each bad field fall back to its default. Writing formats every field in a fixed,
 * locale-free form and replaces the file whole, with CRLF line ends.
 */
#include "game/shell/FolderState.h"

#include "game/platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A trailing carriage return is dropped because getline splits on newlines only. n separators give
// n+1 fields, so an empty line gives one empty field and a trailing separator gives an empty last
// field.
std::vector<std::string> SplitFields(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> fields;
    const std::string separator = FolderState::Separator;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + separator.size();
    }
}

// Numbers are read with a full stop whatever the locale; anything that is
// not wholly a number gives the default.
double Fraction(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing text or an empty string makes the result 0: "0.5x" gives 0, not 0.5.
    return ec == std::errc() && ptr == end ? value : 0;
}

// Out-of-range numbers also fail in from_chars and take the fallback, as does a leading "+" or
// space, which from_chars rejects.
int32_t Integer(const std::string& text, int32_t fallback) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end ? value : fallback;
}

std::string FormatFraction(double value) {
    char text[64];
    // from_chars/to_chars ignore the locale; "%.8f" would not.
    const auto [ptr, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    // Eight decimals in fixed form, so 0.5 is written "0.50000000". A value whose text does not
    // fit in 64 characters is written as the zero text instead.
    return ec == std::errc() ? std::string(text, ptr) : "0.00000000";
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // A missing or unreadable file gives no lines. Binary mode leaves each carriage return in
    // place for SplitFields to remove.
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    std::string error;
    return WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

} // namespace

namespace FolderState {

std::optional<TFolderStateLine> ParseFolderLine(const std::string& line, int defaultZoom) {
    const std::vector<std::string> f = SplitFields(line);
    // FormatFolderLine ends with a separator, so its eleven values make twelve fields; the empty
    // last one is never read.
    if (f.size() != 12)
        return std::nullopt;
    TFolderStateLine folder;
    folder.Name = f[0];
    folder.Open = f[1] == "1";
    folder.IconX = Fraction(f[2]);
    folder.IconY = Fraction(f[3]);
    folder.FolderX = Fraction(f[4]);
    folder.FolderY = Fraction(f[5]);
    folder.Width = Integer(f[6], 650);
    folder.Height = Integer(f[7], 450);
    folder.Stacking = Integer(f[8], 0);
    // The default zoom is clamped too, so a defaultZoom of 12 gives 10.
    folder.Zoom = std::clamp(Integer(f[9], defaultZoom), 0, 10);
    folder.SortByFileName = f[10] == "1";
    return folder;
}

std::optional<TNodeStateLine> ParseNodeLine(const std::string& line) {
    const std::vector<std::string> f = SplitFields(line);
    // Node lines carry no trailing separator, so exactly four fields are expected.
    if (f.size() != 4)
        return std::nullopt;
    return TNodeStateLine{f[0], Fraction(f[1]), Fraction(f[2]), Integer(f[3], 0)};
}

std::string FormatFolderLine(const TFolderStateLine& folder) {
    const std::string s = Separator;
    return folder.Name + s + (folder.Open ? "1" : "0") + s + FormatFraction(folder.IconX) + s +
           FormatFraction(folder.IconY) + s + FormatFraction(folder.FolderX) + s +
           FormatFraction(folder.FolderY) + s + std::to_string(folder.Width) + s +
           std::to_string(folder.Height) + s + std::to_string(folder.Stacking) + s +
           std::to_string(folder.Zoom) + s + (folder.SortByFileName ? "1" : "0") + s;
}

std::string FormatNodeLine(const TNodeStateLine& node) {
    const std::string s = Separator;
    return node.FileName + s + FormatFraction(node.X) + s + FormatFraction(node.Y) + s +
           std::to_string(node.Stacking);
}

std::vector<TFolderStateLine> ReadFolders(const std::string& path, int defaultZoom) {
    std::vector<TFolderStateLine> folders;
    for (const std::string& line : ReadLines(path))
        if (auto folder = ParseFolderLine(line, defaultZoom))
            folders.push_back(*folder);
    // Lines that do not parse are dropped without notice, so writing back what was read leaves
    // them out.
    return folders;
}

std::vector<TNodeStateLine> ReadNodes(const std::string& path) {
    std::vector<TNodeStateLine> nodes;
    for (const std::string& line : ReadLines(path))
        if (auto node = ParseNodeLine(line))
            nodes.push_back(*node);
    return nodes;
}

bool WriteFolders(const std::string& path, const std::vector<TFolderStateLine>& folders) {
    std::vector<std::string> lines;
    for (const TFolderStateLine& folder : folders)
        lines.push_back(FormatFolderLine(folder));
    return WriteLines(path, lines);
}

bool WriteNodes(const std::string& path, const std::vector<TNodeStateLine>& nodes) {
    std::vector<std::string> lines;
    for (const TNodeStateLine& node : nodes)
        lines.push_back(FormatNodeLine(node));
    return WriteLines(path, lines);
}

} // namespace FolderState
