#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TUserState { Pending = 0, Active = 1, Disabled = 2 };

struct TUserRecord {
    int64_t Id = 0;
    std::string Name;
    std::string FullName;
    std::string Email;
    std::string PassHash;
    // A password mailed by "Forgot": the old one keeps working until this
    // one is first used, so nobody can lock a player out by asking.
    std::string PendingHash;
    TUserState State = TUserState::Pending;
    bool Contact = true;
    std::string ActivationToken;
};

// A waiting jigsaw as the list shows it.
struct TJigsawInfo {
    int64_t Id = 0;
    std::string TimeSent;
    std::string SenderName;
    std::string SenderFullName;
    std::string Title;
    std::string Subject;
    std::string FileName;
    int64_t Size = 0;
    int Flags = 0;
};

enum class TStoreResult { Ok, NameTaken, EmailTaken, NotFound, Full, Failed };

// Where mailboxes and their waiting jigsaws live. Every call about a jigsaw
// names its recipient, and a store only ever touches rows of that recipient,
// so no identifier sent by a client reaches another user's jigsaw. User
// names and e-mail addresses are unique without regard to ASCII case. A
// jigsaw is stored with its row in one transaction: nothing half-written is
// ever listed. Implementations are safe to call from several threads.
class TStore {
  public:
    virtual ~TStore() = default;

    virtual std::optional<TUserRecord> FindUser(std::string_view name) = 0;
    virtual std::optional<TUserRecord> FindUserByEmail(std::string_view email) = 0;
    // Failed means the store itself failed; the others say which value clashed.
    virtual TStoreResult AddUser(const TUserRecord& user) = 0;
    // Writes every field of the user with that Id.
    virtual TStoreResult UpdateUser(const TUserRecord& user) = 0;
    // Deletes the user and the jigsaws waiting for them.
    virtual TStoreResult DeleteUser(int64_t id) = 0;
    // Activates the pending mailbox with that token.
    virtual TStoreResult Activate(std::string_view token) = 0;

    // Adds a jigsaw unless the recipient already has maxWaiting (Full).
    virtual TStoreResult AddJigsaw(int64_t recipient, const TJigsawInfo& info,
                                   std::string_view data, int maxWaiting) = 0;
    virtual std::optional<std::vector<TJigsawInfo>> ListJigsaws(int64_t recipient) = 0;
    // NotFound unless that jigsaw waits for that recipient.
    virtual TStoreResult FetchJigsaw(int64_t recipient, int64_t id, std::string& data) = 0;
    virtual TStoreResult DeleteJigsaw(int64_t recipient, int64_t id) = 0;
};

// Opens the store a command line names: a PostgreSQL connection string
// ("postgresql://..." or "postgres://..."), else SQLite in dataDir.
std::unique_ptr<TStore> OpenStore(const std::string& database, const std::string& dataDir,
                                  std::string& error);

// Lower-case ASCII: the key that makes names and addresses unique.
std::string FoldCase(std::string_view text);
