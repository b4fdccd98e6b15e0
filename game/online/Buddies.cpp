/*
 * Keeps the buddy list as joined "user, separator, name" strings in lines_, and sorts it after
 * each add or edit with a case-insensitive, locale-aware collator. Edit and Remove find their line
 * by an exact byte match of the joined line, while AddIfMissing compares user names through the
 * collator. Load and Save move the list to and from a text file, one line per buddy.
 */
#include "game/online/Buddies.h"

#include "game/platform/AtomicFile.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// thread_local gives each thread its own collator, built once per thread with case sensitivity
// off.
QCollator& Collator() {
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int Compare(const std::string& a, const std::string& b) {
    return Collator().compare(QString::fromStdString(a), QString::fromStdString(b));
}

} // namespace

bool SameUserName(const std::string& a, const std::string& b) {
    return Compare(a, b) == 0;
}

std::string TBuddies::Line(const std::string& user, const std::string& name) {
    return user + Separator + name;
}

// Without a separator, find gives npos and substr keeps the whole line as the user.
std::string TBuddies::UserOf(const std::string& line) {
    return line.substr(0, line.find(Separator));
}

std::string TBuddies::NameOf(const std::string& line) {
    const size_t at = line.find(Separator);
    // at + 4 skips the separator's four bytes; a line without a separator has an empty name.
    return at == std::string::npos ? std::string() : line.substr(at + 4);
}

std::string TBuddies::Clean(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes below 0x20 (tab, CR and LF included) and DEL are dropped, so cleaned text can
        // never split a buddy over two file lines; "a\tb" becomes "ab".
        if (c < 0x20 || c == 0x7F)
            continue;
        // The byte pair C2 A6 is dropped as a unit, so no cleaned part can form the separator; a
        // lone C2 or A6 is kept.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA6) {
            ++i;
            continue;
        }
        out += char(c);
    }
    return out;
}

void TBuddies::Sort() {
    // stable_sort keeps lines that collate as equal in their present order.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

bool TBuddies::AddIfMissing(const std::string& user, const std::string& name) {
    // An existing buddy blocks the add even when the case of its user name differs.
    for (const std::string& line : lines_)
        if (SameUserName(UserOf(line), user))
            return false;
    lines_.push_back(Line(Clean(user), Clean(name)));
    Sort();
    return true;
}

void TBuddies::Edit(const std::string& oldUser, const std::string& oldName,
                    const std::string& newUser, const std::string& newName) {
    // Only an exact match of the stored line is replaced; an unknown old pair changes nothing.
    const auto it = std::find(lines_.begin(), lines_.end(), Line(oldUser, oldName));
    if (it == lines_.end())
        return;
    *it = Line(Clean(newUser), Clean(newName));
    Sort();
}

void TBuddies::Remove(const std::string& user, const std::string& name) {
    // Erasing keeps the order of the other lines, so no re-sort is needed.
    const auto it = std::find(lines_.begin(), lines_.end(), Line(user, name));
    if (it != lines_.end())
        lines_.erase(it);
}

void TBuddies::Load(const std::string& path) {
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A trailing CR from CRLF line ends is dropped and empty lines are skipped; a file that
        // cannot be opened reads as no lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines_.push_back(line);
    }
    Sort();
}

bool TBuddies::Save(const std::string& path, std::string& error) const {
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    // Every line ends in "\n", the last one too, and WriteFileAtomically's result and error are
    // handed back.
    return WriteFileAtomically(path, text, error);
}
