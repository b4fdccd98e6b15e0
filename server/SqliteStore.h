#pragma once

#include "server/Store.h"

#include <mutex>

struct sqlite3;

// The store of a single server: one SQLite file in the data folder, nothing
// to set up. One connection, one lock: every call is a few statements.
class TSqliteStore : public TStore {
  public:
    ~TSqliteStore() override;
    // Opens or creates "mailbox.sqlite" in dataDir; false with the reason.
    [[nodiscard]] bool Open(const std::string& dataDir, std::string& error);

    std::optional<TUserRecord> FindUser(std::string_view name) override;
    std::optional<TUserRecord> FindUserByEmail(std::string_view email) override;
    TStoreResult AddUser(const TUserRecord& user) override;
    TStoreResult UpdateUser(const TUserRecord& user) override;
    TStoreResult DeleteUser(int64_t id) override;
    TStoreResult Activate(std::string_view token) override;
    TStoreResult AddJigsaw(int64_t recipient, const TJigsawInfo& info, std::string_view data,
                           int maxWaiting) override;
    std::optional<std::vector<TJigsawInfo>> ListJigsaws(int64_t recipient) override;
    TStoreResult FetchJigsaw(int64_t recipient, int64_t id, std::string& data) override;
    TStoreResult DeleteJigsaw(int64_t recipient, int64_t id) override;

  private:
    std::optional<TUserRecord> FindBy(const char* column, std::string_view key);
    TStoreResult WriteUser(const char* sql, const TUserRecord& user);
    bool Exec(const char* sql);

    sqlite3* FDb = nullptr;
    std::mutex FLock;
};
