#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program version: major and minor, the minor in hundredths ("7.4" is
// 7.40, "7.35" is 7.35).
struct TVersionNumber {
    int Major = 0;
    int Minor = 0;

    auto operator<=>(const TVersionNumber&) const = default;
    // "7.40".
    std::string Text() const;
};

// "7.4", "7.35", "v7.35": the major before the first ".", the minor after
// it; a one-digit minor counts in tenths. A part that is no number reads 0.
TVersionNumber ParseVersion(std::string_view text);

// One news line of the version file: "MsgId:", "MsgChk:", "Title:" and
// "Body:" fields separated by ";".
struct TNewsMessage {
    std::string Id;         // before the first "," of "MsgId:"
    std::optional<int> Day; // after it: days since 30 December 1899
    bool HasChk = false;    // a line without "MsgChk:" never applies
    uint32_t ProductMask = 0;
    uint32_t VersionMask = 0;
    std::string Title;
    std::string Body;

    // Ids beginning with "-" are commands for the game, not news.
    bool IsCommand() const { return !Id.empty() && Id[0] == '-'; }
};

TNewsMessage ParseNewsLine(std::string_view line);

// The ids of messages read, kept as one text joined by ",".
class TReadList {
  public:
    TReadList() = default;
    explicit TReadList(std::string_view joined);
    bool Contains(std::string_view id) const;
    // Adds id unless it is there; false when it was.
    bool Add(const std::string& id);
    void Remove(std::string_view id);
    std::string Joined() const;

  private:
    std::vector<std::string> FIds;
};

// What a command line asks of the update check.
struct TUpdateCommand {
    std::optional<int> IntervalDays; // "UpdRateChk": check every so many days
};

// The version file: the newest versions announced, the news messages, and
// which of them are meant for the running program. Its text comes from the
// network and is read as hostile.
class TVersionFile {
  public:
    explicit TVersionFile(TVersionNumber running);

    // Reads the file's text; false when it is not valid version data (no
    // lines, or a first line that does not start with "Latest="). The
    // newest version within the running major keeps its last value when
    // the text names none.
    bool Parse(std::string_view text);
    bool Valid() const { return FValid; }

    TVersionNumber Running() const { return FRunning; }
    TVersionNumber Latest() const { return FLatest; }
    TVersionNumber LatestInMajor() const { return FLatestInMajor; }
    // 0x40 this program, 0x20 always, 0x10 when up to date in its major.
    uint32_t ProductMask() const;
    // The running major's bit; none when the major has no bit.
    uint32_t VersionMask() const;
    bool UpToDate() const;
    // Whether an update is there, and whether it is free (same major).
    bool NewerExists() const;

    bool Applies(const TNewsMessage& message) const;
    const std::vector<TNewsMessage>& Messages() const { return FMessages; }
    // The messages shown to the player: applying, not commands, with an id.
    std::vector<const TNewsMessage*> News() const;
    int UnreadCount(const TReadList& read) const;
    // Carries out each applying command not yet in read, once: its id goes
    // into read. Returns what they asked for.
    TUpdateCommand RunCommands(TReadList& read) const;

  private:
    TVersionNumber FRunning;
    TVersionNumber FLatest;
    TVersionNumber FLatestInMajor;
    bool FValid = false;
    std::vector<TNewsMessage> FMessages;
};

// Whether text may replace the saved version file: it starts with "Latest=".
bool LooksLikeVersionFile(std::string_view text);

// A news body as a page for the news panel: the text escaped, each
// "http://" address made a link of ours (its target is "link:N", the
// address being Links[N], without the "http://").
struct TNewsPage {
    std::string Html;
    std::vector<std::string> Links;
};
TNewsPage NewsBodyPage(std::string_view body);
// A page of our own HTML (already safe) on the news background.
std::string NewsPage(std::string_view innerHtml);
std::string EscapeHtml(std::string_view text);
