#include "server/Store.h"

#include "server/PgStore.h"
#include "server/SqliteStore.h"

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::unique_ptr<TStore> OpenStore(const std::string& database, const std::string& dataDir,
                                  std::string& error) {
    // rfind at position 0 matches a prefix only.
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
        auto store = std::make_unique<TPgStore>();
        if (!store->Open(database, 4, error))
            return nullptr;
        return store;
    }
    if (!database.empty()) {
        error = "--database takes a postgresql:// address; SQLite needs only --data.";
        return nullptr;
    }
    auto store = std::make_unique<TSqliteStore>();
    if (!store->Open(dataDir, error))
        return nullptr;
    return store;
}
