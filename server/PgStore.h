#pragma once

#include "server/Store.h"

#include <condition_variable>
#include <mutex>

struct pg_conn;

// The store of a real service: PostgreSQL through libpq. Several server
// processes may share one database; uniqueness, the waiting cap and the
// jigsaw rows are kept by the database, not by a process.
class TPgStore : public TStore {
  public:
    ~TPgStore() override;
    // Connects `connections` times and sets up the tables; false with the reason.
    [[nodiscard]] bool Open(const std::string& url, int connections, std::string& error);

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
    friend class TPgLease;
    pg_conn* Take();
    void Give(pg_conn* conn);
    std::optional<TUserRecord> FindBy(const char* column, std::string_view key);
    TStoreResult WriteUser(const char* sql, const TUserRecord& user, bool withId);

    std::vector<pg_conn*> FAll;
    std::vector<pg_conn*> FFree;
    std::mutex FLock;
    std::condition_variable FFreed;
};
