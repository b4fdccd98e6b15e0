/*
 * Reads the version file's text, which comes from the network, into the newest versions it
 * announces and its news lines, and decides which lines are meant for the running program. Parse
 * strips a byte order mark and splits the text into lines. It reads "Latest=" and "Last<major>="
 * lines with ParseVersion and every other line with ParseNewsLine, keeping only lines that have
 * "MsgChk:". Applies compares a message's masks with ProductMask and VersionMask, and News,
 * UnreadCount and RunCommands filter by it and by a TReadList of ids. NewsBodyPage turns a body
 * into escaped HTML whose links are numbered targets, not addresses.
 */
#include "game/online/VersionFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view LatestKey = "Latest=";
// The UTF-8 byte order mark; it is skipped so that a file saved with one still starts with
// "Latest=".
constexpr std::string_view Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole text as a whole number, or none (empty, other characters, too big).
template <typename T> std::optional<T> WholeNumber(std::string_view text) {
    text = Trim(text);
    T value{};
    // from_chars stops at the first character that is not a digit, so the end check rejects "4 2"
    // or "12x"; a value out of range sets an error. " 42 " reads 42.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view WithoutBom(std::string_view text) {
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    return text;
}

// The lines of text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    // Empty lines inside the text are kept, but a final line end adds no empty line: "a\r\nb\n"
    // gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A mask as the file writes it: a 32-bit whole number, negative ones
// standing for their bits; anything else has no bits.
uint32_t Mask(std::string_view text) {
    // The text is read as a signed 32-bit number, so "-1" becomes 0xFFFFFFFF, every bit, while
    // "4294967295" is out of range and gives 0.
    const auto value = WholeNumber<int32_t>(text);
    return value ? static_cast<uint32_t>(*value) : 0;
}

} // namespace

std::string TVersionNumber::Text() const {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%.2d", Major, Minor);
    return text;
}

TVersionNumber ParseVersion(std::string_view text) {
    // Trace: "v7.35" loses its "v" and splits at the dot into "7" and "35", giving 7.35. "7" alone
    // has no minor and gives 7.00. "7.4.1" has the minor "4.1", which is no whole number, so it
    // also gives 7.00.
    text = Trim(text);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix(1);
    const size_t dot = text.find('.');
    const std::string_view major = text.substr(0, dot);
    const std::string_view minor = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    TVersionNumber version;
    version.Major = std::max(0, WholeNumber<int>(major).value_or(0));
    version.Minor = std::max(0, WholeNumber<int>(minor).value_or(0));
    // "7.4" is 7.40.
    if (Trim(minor).size() == 1 && version.Minor < 10)
        version.Minor *= 10;
    return version;
}

TNewsMessage ParseNewsLine(std::string_view line) {
    TNewsMessage message;
    // Only the first field of each key counts, so a second "Title:" on the line is ignored, as are
    // unknown keys. Example: "MsgId:12,45000; MsgChk:-1,-1; Title:Hi; Body:Text" gives id "12",
    // day 45000, every mask bit, title "Hi" and body "Text".
    bool seen[4] = {};
    const auto take = [&](std::string_view field, std::string_view key, int index) {
        if (seen[index] || !field.starts_with(key))
            return std::optional<std::string_view>();
        seen[index] = true;
        return std::optional<std::string_view>(field.substr(key.size()));
    };
    while (true) {
        // Each ";" ends a field, so a title or body cannot hold one. Only leading blanks are
        // stripped; Title and Body keep any trailing ones.
        const size_t end = line.find(';');
        std::string_view field = line.substr(0, end);
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
            field.remove_prefix(1);
        if (const auto id = take(field, "MsgId:", 0)) {
            const size_t comma = id->find(',');
            message.Id = std::string(Trim(id->substr(0, comma)));
            if (comma != std::string_view::npos)
                message.Day = WholeNumber<int>(id->substr(comma + 1));
        } else if (const auto chk = take(field, "MsgChk:", 1)) {
            const size_t comma = chk->find(',');
            message.HasChk = true;
            message.ProductMask = Mask(chk->substr(0, comma));
            // A missing version part leaves VersionMask at 0, which matches no version unless
            // other bits are set.
            message.VersionMask =
                comma == std::string_view::npos ? 0 : Mask(chk->substr(comma + 1));
        } else if (const auto title = take(field, "Title:", 2)) {
            message.Title = std::string(*title);
        } else if (const auto body = take(field, "Body:", 3)) {
            message.Body = std::string(*body);
        }
        if (end == std::string_view::npos)
            break;
        line.remove_prefix(end + 1);
    }
    return message;
}

// Example: " a, ,b,a" keeps "a" and "b", because Add drops the empty piece and the repeated "a".
TReadList::TReadList(std::string_view joined) {
    while (!joined.empty()) {
        const size_t comma = joined.find(',');
        Add(std::string(Trim(joined.substr(0, comma))));
        if (comma == std::string_view::npos)
            break;
        joined.remove_prefix(comma + 1);
    }
}

bool TReadList::Contains(std::string_view id) const {
    return std::find(FIds.begin(), FIds.end(), id) != FIds.end();
}

bool TReadList::Add(const std::string& id) {
    if (id.empty() || Contains(id))
        return false;
    FIds.push_back(id);
    return true;
}

void TReadList::Remove(std::string_view id) {
    std::erase(FIds, id);
}

std::string TReadList::Joined() const {
    std::string joined;
    for (const std::string& id : FIds) {
        if (!joined.empty())
            joined += ',';
        joined += id;
    }
    return joined;
}

TVersionFile::TVersionFile(TVersionNumber running) : FRunning(running) {}

bool TVersionFile::Parse(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(WithoutBom(text));
    FValid = !lines.empty() && lines.front().starts_with(LatestKey);
    // Messages are replaced on each parse, which invalidates pointers returned by News. FLatest
    // and FLatestInMajor keep their earlier values unless a line sets them again.
    FMessages.clear();
    // Keys count only at the start of a line: a message body that holds
    // "Latest=" announces nothing.
    const std::string lastKey = "Last" + std::to_string(FRunning.Major) + "=";
    // For running major 7 the key is "Last7="; when a key appears more than once, the last line
    // wins.
    for (const std::string_view line : lines) {
        if (line.starts_with(LatestKey)) {
            FLatest = ParseVersion(line.substr(LatestKey.size()));
        } else if (line.starts_with(lastKey)) {
            FLatestInMajor = ParseVersion(line.substr(lastKey.size()));
        } else {
            TNewsMessage message = ParseNewsLine(line);
            // Lines of any other kind never apply.
            if (message.HasChk)
                FMessages.push_back(std::move(message));
        }
    }
    return FValid;
}

bool TVersionFile::UpToDate() const {
    // Example: running 7.35 with "Last7=7.40" is not up to date. With no "Last7=" line seen yet,
    // LatestInMajor is 0.00, whose major differs, so the result is also false.
    return FLatestInMajor.Major == FRunning.Major && FRunning.Minor >= FLatestInMajor.Minor;
}

bool TVersionFile::NewerExists() const {
    return FLatest > FRunning;
}

uint32_t TVersionFile::ProductMask() const {
    return 0x40 | 0x20 | (UpToDate() ? 0x10 : 0);
}

uint32_t TVersionFile::VersionMask() const {
    // A version file may not make the program shift past its mask's width.
    return FRunning.Major >= 0 && FRunning.Major < 32 ? uint32_t(1) << FRunning.Major : 0;
}

bool TVersionFile::Applies(const TNewsMessage& message) const {
    if (!message.HasChk)
        return false;
    // Example, up to date (product 0x70): a message whose product mask is 0x60 lacks 0x10 and does
    // not apply, while 0x70 or any mask with bit 0 does. When not up to date (0x60), both 0x60 and
    // 0x70 apply. The version needs bit 0 or the running major's bit, which is 0x80 for major 7.
    const uint32_t product = ProductMask();
    const uint32_t version = VersionMask();
    const bool productFits =
        (message.ProductMask & 1) != 0 || (message.ProductMask & product) == product;
    const bool versionFits = (message.VersionMask & 1) != 0 || (message.VersionMask & version) != 0;
    return productFits && versionFits;
}

// The pointers point into FMessages and stay valid only until the next Parse.
std::vector<const TNewsMessage*> TVersionFile::News() const {
    std::vector<const TNewsMessage*> news;
    // A message without an id could never be marked read: it is left out.
    for (const TNewsMessage& message : FMessages)
        if (!message.Id.empty() && !message.IsCommand() && Applies(message))
            news.push_back(&message);
    return news;
}

int TVersionFile::UnreadCount(const TReadList& read) const {
    int count = 0;
    for (const TNewsMessage* message : News())
        if (!read.Contains(message->Id))
            ++count;
    return count;
}

TUpdateCommand TVersionFile::RunCommands(TReadList& read) const {
    TUpdateCommand asked;
    // Commands already in read are skipped, so each runs once across parses. When several applying
    // "UpdRateChk" lines are new, the last one in file order sets the interval.
    for (const TNewsMessage& message : FMessages) {
        if (!message.IsCommand() || !Applies(message) || read.Contains(message.Id))
            continue;
        // Days below 1 become 1, and a body that is no number asks for 10.
        if (message.Title == "UpdRateChk")
            asked.IntervalDays = std::max(1, WholeNumber<int>(message.Body).value_or(10));
        // Carried out once only.
        read.Add(message.Id);
    }
    return asked;
}

bool LooksLikeVersionFile(std::string_view text) {
    return WithoutBom(text).starts_with(LatestKey);
}

// Escapes the five characters that matter in element text and in quoted attribute values; every
// other byte is copied.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string NewsPage(std::string_view innerHtml) {
    return "<html><body bgcolor=\"#FFFFEC\">" + std::string(innerHtml) + "</body></html>";
}

TNewsPage NewsBodyPage(std::string_view body) {
    constexpr std::string_view Marker = "http://";
    TNewsPage page;
    std::string inner;
    size_t at = body.find(Marker);
    inner += EscapeHtml(body.substr(0, at));
    while (at != std::string_view::npos) {
        body.remove_prefix(at + Marker.size());
        at = body.find(Marker);
        const std::string_view piece = body.substr(0, at);
        const size_t blank = piece.find(' ');
        const std::string_view address = piece.substr(0, blank);
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view() : piece.substr(blank + 1);
        if (!address.empty()) {
            // The target is ours; the address is only ever shown as text.
            inner += "<a href=\"link:" + std::to_string(page.Links.size()) + "\">" +
                     EscapeHtml(address) + "</a>";
            page.Links.emplace_back(address);
        }
        if (!rest.empty())
            inner += (address.empty() ? "" : " ") + EscapeHtml(rest);
    }
    page.Html = NewsPage(inner);
    return page;
}
