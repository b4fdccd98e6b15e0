#pragma once

#include <string>

// Who the player is on the mailbox server; an empty user name means no mailbox.
struct TMailIdentity {
    std::string User;
    std::string Name;
    std::string Email;
    std::string Pass;

    bool Exists() const { return !User.empty(); }
    bool operator==(const TMailIdentity&) const = default;
};

// "User:%s,Name:%s,Email:%s,Pass:%s" with "%", "," and line ends in the
// values written as %XX, so that any text comes back whole.
std::string EncodeIdentity(const TMailIdentity& identity);
// Reads what EncodeIdentity wrote; fields that are missing stay empty.
TMailIdentity DecodeIdentity(const std::string& text);

// Where the identity is kept between runs: the desktop's secret store when
// one answers, else a file only the user can read and write (mode 0600).
// The password never goes anywhere else.
class TIdentityStore {
  public:
    // folder: the data folder, for the file. The secret store is asked only
    // when useSecretService is set, the build has libsecret and a desktop
    // session bus exists; tests and tools leave it off.
    TIdentityStore(std::string folder, bool useSecretService);

    TMailIdentity Load() const;
    // False with error set when it could not be kept.
    bool Save(const TMailIdentity& identity, std::string& error) const;
    // The file that holds the identity when no secret store answers.
    std::string FilePath() const;

  private:
    std::string folder_;
    bool useSecretService_;
};
