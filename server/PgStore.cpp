/*
 * Stores users and jigsaws in PostgreSQL through a fixed pool of libpq connections. Open makes
 * every connection and runs the schema once. Each store call then borrows one connection through
 * TPgLease for all its statements, including a whole transaction, and gives it back when the call
 * ends. Statements go through Run, which sends TParams as bound values. Each PGresult is held by a
 * TResult so it is cleared on every return, and outcomes are mapped to TStoreResult values or an
 * empty optional.
 */
#include "server/PgStore.h"

#include <cstring>
#include <libpq-fe.h>

// A connection of the pool for the length of one call.
class TPgLease {
  public:
    // Take blocks until a connection is free; the destructor gives it back on every path, so a
    // return or a thrown exception does not lose it.
    explicit TPgLease(TPgStore& store) : FStore(store), FConn(store.Take()) {}
    ~TPgLease() { FStore.Give(FConn); }
    TPgLease(const TPgLease&) = delete;
    TPgLease& operator=(const TPgLease&) = delete;
    PGconn* operator*() const { return FConn; }

  private:
    TPgStore& FStore;
    PGconn* FConn;
};

namespace {

// A result, cleared on every path.
class TResult {
  public:
    explicit TResult(PGresult* result) : FResult(result) {}
    ~TResult() { PQclear(FResult); }
    TResult(const TResult&) = delete;
    TResult& operator=(const TResult&) = delete;

    ExecStatusType Status() const { return PQresultStatus(FResult); }
    bool CommandOk() const { return Status() == PGRES_COMMAND_OK; }
    bool TuplesOk() const { return Status() == PGRES_TUPLES_OK; }
    int Rows() const { return PQntuples(FResult); }
    // Copies by the reported length, so a value is not cut short at a zero byte.
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(FResult, row, col), size_t(PQgetlength(FResult, row, col)));
    }
    int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
    // PQcmdTuples gives the affected row count as text for INSERT, UPDATE and DELETE, and an empty
    // string for other commands, which maps to 0.
    int64_t Affected() const {
        const char* n = PQcmdTuples(FResult);
        return *n ? std::stoll(n) : 0;
    }
    std::string Constraint() const {
        const char* name = PQresultErrorField(FResult, PG_DIAG_CONSTRAINT_NAME);
        return name ? name : "";
    }
    PGresult* Raw() const { return FResult; }

  private:
    PGresult* FResult;
};

// Parameters always travel bound, never inside the statement's text.
struct TParams {
    // Values, Lengths and Formats are the parallel arrays libpq takes; Finish rebuilds them from
    // Owned, so they point into Owned only while it is unchanged.
    std::vector<std::string> Owned;
    std::vector<const char*> Values;
    std::vector<int> Lengths;
    std::vector<int> Formats;

    TParams& Text(std::string_view text) {
        Owned.emplace_back(text);
        return *this;
    }
    TParams& Int(int64_t value) { return Text(std::to_string(value)); }
    // Binary parameters point at the caller's bytes.
    std::string_view BinaryData;
    // Finish treats only the last parameter as binary, so Binary must be the final call, once per
    // statement. The empty string keeps the parameter count right.
    TParams& Binary(std::string_view data) {
        BinaryData = data;
        Owned.emplace_back(); // placeholder, replaced in Finish
        return *this;
    }
    // Example: Int(5).Binary(data) leaves two entries; entry 0 is the text "5" with format 0, and
    // entry 1 takes data's pointer and size with format 1.
    void Finish() {
        Values.clear(), Lengths.clear(), Formats.clear();
        for (size_t i = 0; i < Owned.size(); ++i) {
            bool binary = BinaryData.data() != nullptr && i + 1 == Owned.size();
            Values.push_back(binary ? BinaryData.data() : Owned[i].c_str());
            Lengths.push_back(binary ? int(BinaryData.size()) : int(Owned[i].size()));
            Formats.push_back(binary ? 1 : 0);
        }
    }
};

// params is a copy finished here, so Values points into strings that live until PQexecParams
// returns. The null types array lets the server infer each type, and resultFormat 1 asks for
// binary results.
PGresult* Run(PGconn* conn, const char* sql, TParams params = {}, int resultFormat = 0) {
    params.Finish();
    return PQexecParams(conn, sql, int(params.Values.size()), nullptr, params.Values.data(),
                        params.Lengths.data(), params.Formats.data(), resultFormat);
}

// Runs as one multi-statement string. The session advisory lock makes processes that start
// together set up the tables one at a time, because CREATE ... IF NOT EXISTS can still collide
// when run concurrently.
const char* const Schema = R"(
SELECT pg_advisory_lock(7120411);
CREATE TABLE IF NOT EXISTS users (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    full_name TEXT NOT NULL,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    pass_hash TEXT NOT NULL,
    pending_hash TEXT NOT NULL,
    state INTEGER NOT NULL,
    contact BOOLEAN NOT NULL,
    token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS jigsaws (
    id BIGSERIAL PRIMARY KEY,
    recipient BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    time_sent TEXT NOT NULL,
    sender_name TEXT NOT NULL,
    sender_full_name TEXT NOT NULL,
    title TEXT NOT NULL,
    subject TEXT NOT NULL,
    file_name TEXT NOT NULL,
    size BIGINT NOT NULL,
    flags INTEGER NOT NULL,
    data BYTEA NOT NULL);
ALTER TABLE jigsaws ALTER COLUMN data SET STORAGE EXTERNAL;
CREATE INDEX IF NOT EXISTS jigsaws_recipient ON jigsaws(recipient);
SELECT pg_advisory_unlock(7120411);
)";

const char* const UserColumns =
    "id, name, full_name, email, pass_hash, pending_hash, state, contact, token";

} // namespace

TPgStore::~TPgStore() {
    for (PGconn* conn : FAll)
        PQfinish(conn);
}

// Each connection joins FAll before its status is checked, so the destructor still finishes one
// that failed, and only good ones join FFree. PQexec returns the last statement's result, which is
// a SELECT and so TuplesOk; a failing statement stops the run with an error status.
bool TPgStore::Open(const std::string& url, int connections, std::string& error) {
    for (int i = 0; i < connections; ++i) {
        PGconn* conn = PQconnectdb(url.c_str());
        FAll.push_back(conn);
        if (PQstatus(conn) != CONNECTION_OK) {
            error = std::string("Cannot connect to the database: ") + PQerrorMessage(conn);
            return false;
        }
        FFree.push_back(conn);
    }
    PGconn* conn = FAll.front();
    TResult result(PQexec(conn, Schema));
    if (!result.TuplesOk() && !result.CommandOk()) {
        error = std::string("Cannot set up the database: ") + PQerrorMessage(conn);
        return false;
    }
    return true;
}

PGconn* TPgStore::Take() {
    std::unique_lock lock(FLock);
    // Waits with FLock released until Give returns a connection; the connection given last is
    // taken first.
    FFreed.wait(lock, [this] { return !FFree.empty(); });
    PGconn* conn = FFree.back();
    FFree.pop_back();
    // Unlocks before PQreset, which may block on the network, so other takers and givers are not
    // held up.
    lock.unlock();
    // A connection the database dropped (a restart) is made again.
    if (PQstatus(conn) != CONNECTION_OK)
        PQreset(conn);
    return conn;
}

void TPgStore::Give(PGconn* conn) {
    {
        std::lock_guard lock(FLock);
        FFree.push_back(conn);
    }
    // Notifies after the lock is released, waking at most one waiter per returned connection.
    FFreed.notify_one();
}

// column is one of the two key names passed by FindUser and FindUserByEmail, so it can go into the
// statement text. The key is folded the way WriteUser folds name_key and email_key.
std::optional<TUserRecord> TPgStore::FindBy(const char* column, std::string_view key) {
    std::string sql =
        std::string("SELECT ") + UserColumns + " FROM users WHERE " + column + " = $1";
    TPgLease conn(*this);
    TResult r(Run(*conn, sql.c_str(), TParams().Text(FoldCase(key))));
    if (!r.TuplesOk() || r.Rows() != 1)
        return std::nullopt;
    TUserRecord user;
    user.Id = r.Int(0, 0);
    user.Name = r.Text(0, 1);
    user.FullName = r.Text(0, 2);
    user.Email = r.Text(0, 3);
    user.PassHash = r.Text(0, 4);
    user.PendingHash = r.Text(0, 5);
    user.State = TUserState(r.Int(0, 6));
    user.Contact = r.Text(0, 7) == "t";
    user.ActivationToken = r.Text(0, 8);
    return user;
}

std::optional<TUserRecord> TPgStore::FindUser(std::string_view name) {
    return FindBy("name_key", name);
}

std::optional<TUserRecord> TPgStore::FindUserByEmail(std::string_view email) {
    return FindBy("email_key", email);
}

// $1 to $10 follow the column order both statements use. $11, the id, is added only for the
// UPDATE, because the server rejects more parameters than a statement names.
TStoreResult TPgStore::WriteUser(const char* sql, const TUserRecord& user, bool withId) {
    TParams params;
    params.Text(user.Name)
        .Text(FoldCase(user.Name))
        .Text(user.FullName)
        .Text(user.Email)
        .Text(FoldCase(user.Email))
        .Text(user.PassHash)
        .Text(user.PendingHash)
        .Int(int(user.State))
        .Text(user.Contact ? "t" : "f")
        .Text(user.ActivationToken);
    if (withId)
        params.Int(user.Id);
    TPgLease conn(*this);
    TResult r(Run(*conn, sql, params));
    // An UPDATE whose id matches no user affects 0 rows and so gives NotFound.
    if (r.CommandOk())
        return r.Affected() ? TStoreResult::Ok : TStoreResult::NotFound;
    // PostgreSQL's default constraint names contain the column name (users_name_key_key), so the
    // name shows which key was already taken.
    std::string constraint = r.Constraint();
    if (constraint.find("name_key") != std::string::npos)
        return TStoreResult::NameTaken;
    if (constraint.find("email_key") != std::string::npos)
        return TStoreResult::EmailTaken;
    return TStoreResult::Failed;
}

TStoreResult TPgStore::AddUser(const TUserRecord& user) {
    return WriteUser("INSERT INTO users (name, name_key, full_name, email, email_key, pass_hash, "
                     "pending_hash, state, contact, token) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                     user, false);
}

TStoreResult TPgStore::UpdateUser(const TUserRecord& user) {
    return WriteUser("UPDATE users SET name = $1, name_key = $2, full_name = $3, email = $4, "
                     "email_key = $5, pass_hash = $6, pending_hash = $7, state = $8, "
                     "contact = $9, token = $10 WHERE id = $11",
                     user, true);
}

TStoreResult TPgStore::DeleteUser(int64_t id) {
    TPgLease conn(*this);
    TResult r(Run(*conn, "DELETE FROM users WHERE id = $1", TParams().Int(id)));
    if (!r.CommandOk())
        return TStoreResult::Failed;
    return r.Affected() ? TStoreResult::Ok : TStoreResult::NotFound;
}

// Only a pending user (state 0) whose non-empty token matches is set to 1. Clearing the token
// makes it good for one use.
TStoreResult TPgStore::Activate(std::string_view token) {
    TPgLease conn(*this);
    TResult r(Run(*conn,
                  "UPDATE users SET state = 1, token = '' WHERE state = 0 AND token = $1 "
                  "AND token <> ''",
                  TParams().Text(token)));
    if (!r.CommandOk())
        return TStoreResult::Failed;
    return r.Affected() ? TStoreResult::Ok : TStoreResult::NotFound;
}

// Example with maxWaiting 20: 19 waiting leads to an insert that makes 20, and 20 waiting gives
// Full. An unknown recipient gives NotFound.
TStoreResult TPgStore::AddJigsaw(int64_t recipient, const TJigsawInfo& info, std::string_view data,
                                 int maxWaiting) {
    TPgLease conn(*this);
    TResult begin(PQexec(*conn, "BEGIN"));
    if (!begin.CommandOk())
        return TStoreResult::Failed;
    // Locking the recipient's row puts concurrent sends to one mailbox, from
    // any server process, in a line, so the cap holds.
    TStoreResult result = TStoreResult::Failed;
    TResult lock(
        Run(*conn, "SELECT id FROM users WHERE id = $1 FOR UPDATE", TParams().Int(recipient)));
    if (lock.TuplesOk() && lock.Rows() == 0)
        result = TStoreResult::NotFound;
    else if (lock.TuplesOk()) {
        TResult count(Run(*conn, "SELECT count(*) FROM jigsaws WHERE recipient = $1",
                          TParams().Int(recipient)));
        if (count.TuplesOk() && count.Int(0, 0) >= maxWaiting) {
            result = TStoreResult::Full;
        } else if (count.TuplesOk()) {
            // data is the one binary parameter, placed last as TParams requires.
            TResult insert(Run(*conn,
                               "INSERT INTO jigsaws (recipient, time_sent, sender_name, "
                               "sender_full_name, title, subject, file_name, size, flags, data) "
                               "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                               TParams()
                                   .Int(recipient)
                                   .Text(info.TimeSent)
                                   .Text(info.SenderName)
                                   .Text(info.SenderFullName)
                                   .Text(info.Title)
                                   .Text(info.Subject)
                                   .Text(info.FileName)
                                   .Int(int64_t(data.size()))
                                   .Int(info.Flags)
                                   .Binary(data)));
            if (insert.CommandOk())
                result = TStoreResult::Ok;
        }
    }
    if (result == TStoreResult::Ok) {
        TResult commit(PQexec(*conn, "COMMIT"));
        return commit.CommandOk() ? result : TStoreResult::Failed;
    }
    // Any result but Ok rolls back. This also ends a transaction that a failed statement left
    // aborted, so the connection returns to the pool outside a transaction.
    TResult rollback(PQexec(*conn, "ROLLBACK"));
    return result;
}

std::optional<std::vector<TJigsawInfo>> TPgStore::ListJigsaws(int64_t recipient) {
    TPgLease conn(*this);
    // The data column is left out, so a listing does not read the bytes.
    TResult r(Run(*conn,
                  "SELECT id, time_sent, sender_name, sender_full_name, title, subject, "
                  "file_name, size, flags FROM jigsaws WHERE recipient = $1 ORDER BY id",
                  TParams().Int(recipient)));
    if (!r.TuplesOk())
        return std::nullopt;
    std::vector<TJigsawInfo> list;
    for (int row = 0; row < r.Rows(); ++row) {
        TJigsawInfo info;
        info.Id = r.Int(row, 0);
        info.TimeSent = r.Text(row, 1);
        info.SenderName = r.Text(row, 2);
        info.SenderFullName = r.Text(row, 3);
        info.Title = r.Text(row, 4);
        info.Subject = r.Text(row, 5);
        info.FileName = r.Text(row, 6);
        info.Size = r.Int(row, 7);
        info.Flags = int(r.Int(row, 8));
        list.push_back(std::move(info));
    }
    return list;
}

// The recipient condition limits a user to their own mailbox; another user's id gives NotFound.
TStoreResult TPgStore::FetchJigsaw(int64_t recipient, int64_t id, std::string& data) {
    TPgLease conn(*this);
    // The bytes come back in binary, not as hexadecimal text.
    TResult r(Run(*conn, "SELECT data FROM jigsaws WHERE id = $1 AND recipient = $2",
                  TParams().Int(id).Int(recipient), 1));
    if (!r.TuplesOk())
        return TStoreResult::Failed;
    if (r.Rows() == 0)
        return TStoreResult::NotFound;
    data.assign(PQgetvalue(r.Raw(), 0, 0), size_t(PQgetlength(r.Raw(), 0, 0)));
    return TStoreResult::Ok;
}

TStoreResult TPgStore::DeleteJigsaw(int64_t recipient, int64_t id) {
    TPgLease conn(*this);
    TResult r(Run(*conn, "DELETE FROM jigsaws WHERE id = $1 AND recipient = $2",
                  TParams().Int(id).Int(recipient)));
    if (!r.CommandOk())
        return TStoreResult::Failed;
    return r.Affected() ? TStoreResult::Ok : TStoreResult::NotFound;
}
