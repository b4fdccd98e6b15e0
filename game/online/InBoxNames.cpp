/*
 * Turns a server-given file name into a local name ending in ".jsm" and finds the first path in a
 * folder that nothing occupies yet; it also counts day numbers and decides whether a mailbox check
 * is due.
 */
#include "game/online/InBoxNames.h"

#include <QDate>
#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace {

bool EndsWithJsm(const std::string& name) {
    if (name.size() < 4)
        return false;
    // The test ignores case, so "OWL.JSM" counts.
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".jsm";
}

// Cuts text to at most size bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, size_t size) {
    if (text.size() <= size)
        return text;
    // A character is at most four bytes; a longer run of continuation bytes
    // is no UTF-8, and is cut where the room ends.
    size_t end = size;
    // Example: with size 120 and a three-byte character at bytes 118 to 120, bytes 120 and 119 are
    // continuation bytes, so the cut falls at 118 and the character is left out whole.
    while (end > size - 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        end = size;
    return text.substr(0, end);
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat counts a link itself as taken, even a broken one.
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

namespace InBoxNames {

std::string SafeName(const std::string& serverName) {
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    std::string name = serverName.substr(serverName.find_last_of("/\\") + 1);
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
               name.end());
    // Leading dots and blanks are removed, so no stored name starts with a dot.
    const size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? std::string() : name.substr(start);
    std::string stem = EndsWithJsm(name) ? name.substr(0, name.size() - 4) : name;
    // Example: "dir/..owl. .JSM" becomes "owl. .JSM", its stem "owl. " loses the trailing blank
    // and dot, and the result is "owl.jsm".
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.pop_back();
    if (stem.empty())
        stem = "jigsaw";
    // The stem is cut to 120 bytes before ".jsm" is added.
    return CutUtf8(stem, 120) + ".jsm";
}

std::optional<std::string> FreePath(const std::string& folder, const std::string& name) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    if (!Exists(base + name))
        return base + name;
    // A name without a dot gets its number at the end: "notes", then "notes 1".
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (int n = 1; n <= 9999999; ++n) {
        const std::string path = base + stem + " " + std::to_string(n) + extension;
        if (!Exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace InBoxNames

int TodayDayNumber() {
    // 1 January 1900 gives 2.
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

bool MailCheckDue(int mode, int intervalDays, int lastCheckDay, int today, bool firstRound) {
    // Example: mode 2 with interval 2, last check on day 45000 and today 45001 gives 1 day, so no
    // check is due yet; in mode 1 the first round is due whatever the days. An interval below 1
    // counts as 1.
    const int days = today - lastCheckDay;
    switch (mode) {
    case 1:
        return firstRound || days >= 1;
    case 2:
        return days >= std::max(1, intervalDays);
    default:
        return false;
    }
}
