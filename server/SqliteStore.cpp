/*
 * Stores users and jigsaws in one SQLite file under the data directory, through one connection
 * opened in serialized mode. Every method holds FLock for its whole statement or transaction,
 * which also ties sqlite3_changes and sqlite3_errmsg to the statement just run. Statements go
 * through TStatement, which binds parameters by position and finalises on every return.
 */
#include "server/SqliteStore.h"

#include <filesystem>
#include <sqlite3.h>

namespace {

// A prepared statement with bound parameters, finalised on every path.
class TStatement {
  public:
    // A failed prepare leaves FStmt null; Step then reports SQLITE_ERROR, and the caller's failure
    // branch handles it.
    TStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            FStmt = nullptr;
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    bool Ok() const { return FStmt != nullptr; }
    TStatement& Text(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which matters because callers pass
        // temporaries such as FoldCase's result.
        sqlite3_bind_text(FStmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement& Int(int i, int64_t value) {
        sqlite3_bind_int64(FStmt, i, value);
        return *this;
    }
    // The jigsaw's bytes are bound in place, not copied.
    TStatement& Blob(int i, std::string_view data) {
        // SQLITE_STATIC needs data to stay alive and unchanged until the statement ends;
        // AddJigsaw's data outlives its statement.
        sqlite3_bind_blob64(FStmt, i, data.data(), data.size(), SQLITE_STATIC);
        return *this;
    }
    int Step() { return FStmt ? sqlite3_step(FStmt) : SQLITE_ERROR; }
    // The text is fetched before the byte count, the order SQLite needs for the count to match. A
    // NULL column gives an empty string.
    std::string TextAt(int i) const {
        const unsigned char* text = sqlite3_column_text(FStmt, i);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  size_t(sqlite3_column_bytes(FStmt, i)))
                    : std::string();
    }
    int64_t IntAt(int i) const { return sqlite3_column_int64(FStmt, i); }
    void BlobAt(int i, std::string& out) const {
        const void* data = sqlite3_column_blob(FStmt, i);
        out.assign(static_cast<const char*>(data), size_t(sqlite3_column_bytes(FStmt, i)));
    }

  private:
    sqlite3_stmt* FStmt = nullptr;
};

// INTEGER PRIMARY KEY makes id the rowid, which SQLite assigns on insert. The foreign key acts
// only because Open turns foreign_keys on.
const char* const Schema = R"(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    full_name TEXT NOT NULL,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    pass_hash TEXT NOT NULL,
    pending_hash TEXT NOT NULL,
    state INTEGER NOT NULL,
    contact INTEGER NOT NULL,
    token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS jigsaws (
    id INTEGER PRIMARY KEY,
    recipient INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    time_sent TEXT NOT NULL,
    sender_name TEXT NOT NULL,
    sender_full_name TEXT NOT NULL,
    title TEXT NOT NULL,
    subject TEXT NOT NULL,
    file_name TEXT NOT NULL,
    size INTEGER NOT NULL,
    flags INTEGER NOT NULL,
    data BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS jigsaws_recipient ON jigsaws(recipient);
)";

const char* const UserColumns =
    "id, name, full_name, email, pass_hash, pending_hash, state, contact, token";

// A UNIQUE failure message names the column (users.name_key), which picks NameTaken or EmailTaken;
// any other constraint gives Failed.
TStoreResult ConstraintResult(sqlite3* db) {
    std::string message = sqlite3_errmsg(db);
    if (message.find("name_key") != std::string::npos)
        return TStoreResult::NameTaken;
    if (message.find("email_key") != std::string::npos)
        return TStoreResult::EmailTaken;
    return TStoreResult::Failed;
}

} // namespace

TSqliteStore::~TSqliteStore() {
    sqlite3_close(FDb);
}

bool TSqliteStore::Exec(const char* sql) {
    return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// create_directories reports through ec, so an existing directory does not throw; a real failure
// shows up when the file is opened.
bool TSqliteStore::Open(const std::string& dataDir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (std::filesystem::path(dataDir) / "mailbox.sqlite").string();
    if (sqlite3_open_v2(path.c_str(), &FDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle holding the message even when it fails; no handle at
        // all means allocation failed.
        error = "Cannot open " + path + ": " + (FDb ? sqlite3_errmsg(FDb) : "out of memory");
        return false;
    }
    // Waits up to 5000 ms for another connection's lock before a statement returns busy.
    sqlite3_busy_timeout(FDb, 5000);
    // Jigsaws are megabytes: large pages (for a new file) and a memory map
    // read and write one in a few hundred steps, not thousands. The
    // write-ahead log keeps readers and the one writer apart and makes a
    // commit one append; NORMAL syncs at checkpoints, enough for a mailbox.
    if (!Exec("PRAGMA page_size=65536; PRAGMA mmap_size=1073741824; PRAGMA journal_mode=WAL; "
              "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;") ||
        !Exec(Schema)) {
        error = "Cannot set up " + path + ": " + sqlite3_errmsg(FDb);
        return false;
    }
    return true;
}

std::optional<TUserRecord> TSqliteStore::FindBy(const char* column, std::string_view key) {
    std::string sql = std::string("SELECT ") + UserColumns + " FROM users WHERE " + column + " = ?";
    std::lock_guard lock(FLock);
    TStatement st(FDb, sql.c_str());
    st.Text(1, FoldCase(key));
    // The key columns are UNIQUE, so one step finds the user; DONE or an error reads as not found.
    if (st.Step() != SQLITE_ROW)
        return std::nullopt;
    TUserRecord user;
    user.Id = st.IntAt(0);
    user.Name = st.TextAt(1);
    user.FullName = st.TextAt(2);
    user.Email = st.TextAt(3);
    user.PassHash = st.TextAt(4);
    user.PendingHash = st.TextAt(5);
    user.State = TUserState(st.IntAt(6));
    user.Contact = st.IntAt(7) != 0;
    user.ActivationToken = st.TextAt(8);
    return user;
}

std::optional<TUserRecord> TSqliteStore::FindUser(std::string_view name) {
    return FindBy("name_key", name);
}

std::optional<TUserRecord> TSqliteStore::FindUserByEmail(std::string_view email) {
    return FindBy("email_key", email);
}

// All eleven positions are bound for both statements. Step returns SQLITE_CONSTRAINT on a UNIQUE
// failure, and an UPDATE that changes 0 rows gives NotFound.
TStoreResult TSqliteStore::WriteUser(const char* sql, const TUserRecord& user) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, sql);
    st.Text(1, user.Name)
        .Text(2, FoldCase(user.Name))
        .Text(3, user.FullName)
        .Text(4, user.Email)
        .Text(5, FoldCase(user.Email))
        .Text(6, user.PassHash)
        .Text(7, user.PendingHash)
        .Int(8, int(user.State))
        .Int(9, user.Contact ? 1 : 0)
        .Text(10, user.ActivationToken)
        .Int(11, user.Id);
    int rc = st.Step();
    if (rc == SQLITE_CONSTRAINT)
        return ConstraintResult(FDb);
    if (rc != SQLITE_DONE)
        return TStoreResult::Failed;
    return sqlite3_changes(FDb) ? TStoreResult::Ok : TStoreResult::NotFound;
}

TStoreResult TSqliteStore::AddUser(const TUserRecord& user) {
    // The id's binding (11) has no place in the insert and is ignored:
    // SQLite numbers the row.
    return WriteUser("INSERT INTO users (name, name_key, full_name, email, email_key, pass_hash, "
                     "pending_hash, state, contact, token) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                     user);
}

TStoreResult TSqliteStore::UpdateUser(const TUserRecord& user) {
    return WriteUser("UPDATE users SET name = ?1, name_key = ?2, full_name = ?3, email = ?4, "
                     "email_key = ?5, pass_hash = ?6, pending_hash = ?7, state = ?8, "
                     "contact = ?9, token = ?10 WHERE id = ?11",
                     user);
}

// With foreign_keys on, the cascade deletes the user's jigsaws too.
TStoreResult TSqliteStore::DeleteUser(int64_t id) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, "DELETE FROM users WHERE id = ?");
    st.Int(1, id);
    if (st.Step() != SQLITE_DONE)
        return TStoreResult::Failed;
    return sqlite3_changes(FDb) ? TStoreResult::Ok : TStoreResult::NotFound;
}

// Only a pending user whose non-empty token matches is activated; clearing the token makes it good
// for one use.
TStoreResult TSqliteStore::Activate(std::string_view token) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, "UPDATE users SET state = 1, token = '' WHERE state = 0 AND token = ? "
                       "AND token <> ''");
    st.Text(1, token);
    if (st.Step() != SQLITE_DONE)
        return TStoreResult::Failed;
    return sqlite3_changes(FDb) ? TStoreResult::Ok : TStoreResult::NotFound;
}

// BEGIN IMMEDIATE takes the write lock before counting, so no other connection can add a jigsaw
// between the count and the insert. Example with maxWaiting 20: 19 waiting inserts the twentieth,
// and 20 waiting gives Full.
TStoreResult TSqliteStore::AddJigsaw(int64_t recipient, const TJigsawInfo& info,
                                     std::string_view data, int maxWaiting) {
    std::lock_guard lock(FLock);
    if (!Exec("BEGIN IMMEDIATE"))
        return TStoreResult::Failed;
    TStoreResult result = TStoreResult::Failed;
    {
        TStatement count(FDb, "SELECT count(*) FROM jigsaws WHERE recipient = ?");
        count.Int(1, recipient);
        if (count.Step() == SQLITE_ROW) {
            if (count.IntAt(0) >= maxWaiting) {
                result = TStoreResult::Full;
            } else {
                TStatement st(FDb, "INSERT INTO jigsaws (recipient, time_sent, sender_name, "
                                   "sender_full_name, title, subject, file_name, size, flags, "
                                   "data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                st.Int(1, recipient)
                    .Text(2, info.TimeSent)
                    .Text(3, info.SenderName)
                    .Text(4, info.SenderFullName)
                    .Text(5, info.Title)
                    .Text(6, info.Subject)
                    .Text(7, info.FileName)
                    .Int(8, int64_t(data.size()))
                    .Int(9, info.Flags)
                    .Blob(10, data);
                int rc = st.Step();
                // An unknown recipient counts 0 and reaches the insert, where the foreign key
                // fails with SQLITE_CONSTRAINT, reported as NotFound.
                result = rc == SQLITE_DONE         ? TStoreResult::Ok
                         : rc == SQLITE_CONSTRAINT ? TStoreResult::NotFound
                                                   : TStoreResult::Failed;
            }
        }
    }
    // Only Ok commits. If the commit fails, it rolls back and turns Ok into Failed, and any other
    // result rolls back unchanged.
    if (result == TStoreResult::Ok && Exec("COMMIT"))
        return result;
    Exec("ROLLBACK");
    return result == TStoreResult::Ok ? TStoreResult::Failed : result;
}

std::optional<std::vector<TJigsawInfo>> TSqliteStore::ListJigsaws(int64_t recipient) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, "SELECT id, time_sent, sender_name, sender_full_name, title, subject, "
                       "file_name, size, flags FROM jigsaws WHERE recipient = ? ORDER BY id");
    st.Int(1, recipient);
    std::vector<TJigsawInfo> list;
    int rc;
    // DONE means every row was read; any other code drops the partial list.
    while ((rc = st.Step()) == SQLITE_ROW) {
        TJigsawInfo info;
        info.Id = st.IntAt(0);
        info.TimeSent = st.TextAt(1);
        info.SenderName = st.TextAt(2);
        info.SenderFullName = st.TextAt(3);
        info.Title = st.TextAt(4);
        info.Subject = st.TextAt(5);
        info.FileName = st.TextAt(6);
        info.Size = st.IntAt(7);
        info.Flags = int(st.IntAt(8));
        list.push_back(std::move(info));
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return list;
}

// The recipient condition limits a user to their own mailbox; no row gives NotFound.
TStoreResult TSqliteStore::FetchJigsaw(int64_t recipient, int64_t id, std::string& data) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, "SELECT data FROM jigsaws WHERE id = ? AND recipient = ?");
    st.Int(1, id).Int(2, recipient);
    int rc = st.Step();
    if (rc == SQLITE_ROW) {
        st.BlobAt(0, data);
        return TStoreResult::Ok;
    }
    return rc == SQLITE_DONE ? TStoreResult::NotFound : TStoreResult::Failed;
}

TStoreResult TSqliteStore::DeleteJigsaw(int64_t recipient, int64_t id) {
    std::lock_guard lock(FLock);
    TStatement st(FDb, "DELETE FROM jigsaws WHERE id = ? AND recipient = ?");
    st.Int(1, id).Int(2, recipient);
    if (st.Step() != SQLITE_DONE)
        return TStoreResult::Failed;
    return sqlite3_changes(FDb) ? TStoreResult::Ok : TStoreResult::NotFound;
}
