#pragma once

#include <string>
#include <vector>

// The player's address book of other players: one line per buddy, the user
// name, "¦¦" and the full name, kept sorted by whole line without regard to
// case. Stored in "Buddies.ini" as UTF-8 text, one line per buddy.
class TBuddies {
  public:
    static constexpr const char* Separator = "\xC2\xA6\xC2\xA6";

    const std::vector<std::string>& Lines() const { return lines_; }
    static std::string Line(const std::string& user, const std::string& name);
    static std::string UserOf(const std::string& line);
    static std::string NameOf(const std::string& line);
    // Text from elsewhere (the server, a typed field) without control
    // characters or the "¦" of the separator, so one buddy stays one line.
    static std::string Clean(const std::string& text);

    // Adds the buddy unless a line with this user name (any case) exists.
    bool AddIfMissing(const std::string& user, const std::string& name);
    // Replaces the exact old line by the new one; no duplicate check.
    void Edit(const std::string& oldUser, const std::string& oldName, const std::string& newUser,
              const std::string& newName);
    void Remove(const std::string& user, const std::string& name);

    // A missing file is an empty list.
    void Load(const std::string& path);
    bool Save(const std::string& path, std::string& error) const;

  private:
    void Sort();
    std::vector<std::string> lines_;
};

// Locale-aware comparison of user names without regard to case.
bool SameUserName(const std::string& a, const std::string& b);
