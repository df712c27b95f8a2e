/*
 * Opens the server's SQLite file, brings its tables up to date and runs statements on it. The
 * constructor applies the schema and then Migrate, so the other methods can count on the present
 * tables. Run binds the parameters, steps through the statement and copies out the rows; First,
 * Setting and AddToSetting are built on it. Check turns SQLite's status codes into exceptions, and
 * Transaction relies on exceptions to know when to roll back.
 */
#include "server/database.h"

#include "base/collections.h"

#include <sqlite3.h>
#include <thread>

namespace vm::server {
namespace {

constexpr int BusyTimeoutMs = 5000;
constexpr auto BusyStep = std::chrono::microseconds(200);

/// SQLite's own wait sleeps ever longer between tries, up to 100 ms at a time, long after the other writer has
/// finished; a writer that waits on many others tries again soon.
int WaitForTheWriter(void* /*unused*/, int tries) {
    // SQLite counts the tries from 0, so it gives up at 25000 of them: 25000 * 200 µs = 5 s. The
    // true wait is somewhat longer, as a sleep may overrun. Returning 0 makes the blocked call
    // fail as busy, anything else has it try again.
    if (tries * BusyStep >= std::chrono::milliseconds(BusyTimeoutMs))
        return 0;
    std::this_thread::sleep_for(BusyStep);
    return 1;
}

// A type of its own, so that IsDamaged can tell a damaged file from other failures, such as a lock
// held too long.
struct DatabaseDamaged : Error {
    using Error::Error;
};

// A player is their device id. Game ids are stored as standard GUID text, and times as Unix milliseconds.
constexpr const char* Schema = R"(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS players (
    id TEXT PRIMARY KEY, nickname TEXT, social_id TEXT, app_version TEXT, game TEXT,
    is_admin INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS games (
    id TEXT PRIMARY KEY, player TEXT NOT NULL, created_at INTEGER NOT NULL, client_time INTEGER NOT NULL,
    progress INTEGER NOT NULL, version INTEGER NOT NULL, save_counter INTEGER NOT NULL, last_upload BLOB NOT NULL,
    is_deleted INTEGER NOT NULL DEFAULT 0, stored_at INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS files (game TEXT NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL, UNIQUE (game, name));
CREATE TABLE IF NOT EXISTS dropped_games (id TEXT PRIMARY KEY, player TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS arrivals (address TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS arrivals_by_address ON arrivals (address, at);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT, kind INTEGER NOT NULL, name TEXT NOT NULL,
    argument TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_player ON events (player);
CREATE TABLE IF NOT EXISTS finished_global_events (player TEXT, event INTEGER, PRIMARY KEY (player, event));
CREATE TABLE IF NOT EXISTS promo_codes (code TEXT PRIMARY KEY COLLATE NOCASE, argument TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS redemptions (player TEXT, code TEXT COLLATE NOCASE, PRIMARY KEY (player, code));
CREATE TABLE IF NOT EXISTS rooms (
    id INTEGER PRIMARY KEY, season INTEGER NOT NULL, opened_at INTEGER NOT NULL, par INTEGER NOT NULL,
    is_settled INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS open_rooms ON rooms (is_settled, season);
CREATE TABLE IF NOT EXISTS entrants (
    player TEXT, season INTEGER, room INTEGER, points INTEGER, scored_at INTEGER, PRIMARY KEY (player, season));
CREATE INDEX IF NOT EXISTS entrants_by_room ON entrants (room);
CREATE TABLE IF NOT EXISTS admin_saves (
    id BLOB NOT NULL UNIQUE, name TEXT NOT NULL, comment TEXT NOT NULL, stored_at INTEGER NOT NULL, data BLOB NOT NULL);
)";

// The type is read before the bytes, as fetching them may convert the value. The data is copied
// because SQLite's pointer is good only until the next step or the end of the statement. An empty
// blob comes as a null pointer and length 0, which makes empty Bytes.
SqlValue ReadColumn(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, column);
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    const Bytes bytes(data, data + sqlite3_column_bytes(statement, column));
    return type == SQLITE_BLOB ? SqlValue(bytes) : SqlValue(std::string(AsText(bytes)));
}

} // namespace

Database::Database(const Path& dataFolder) : _connection(nullptr, sqlite3_close) {
    std::filesystem::create_directories(dataFolder);
    sqlite3* connection = nullptr;
    const int status = sqlite3_open((dataFolder / "server.db").c_str(), &connection);
    // SQLite may hand out a connection even when opening fails. Owning it before the check gets it
    // closed if Check throws, and Check reads the message from it.
    _connection.reset(connection);
    Check(status);
    // Set before the schema runs, as that may already have to wait for another process.
    sqlite3_busy_handler(connection, WaitForTheWriter, nullptr);
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, without columns added to the
    // schema since; hence Migrate.
    RunScript(Schema);
    Migrate();
}

void Database::Migrate() {
    const auto hasStoredAt = [&] { return First("SELECT 1 FROM pragma_table_info('games') WHERE name = 'stored_at'"); };
    if (hasStoredAt())
        return;
    // A database of an older server: its games were last stored no earlier than they were made, which is all it knew.
    // Checked again in the transaction, as a command run beside the server may be adding the column too.
    Transaction([&] {
        if (!hasStoredAt()) {
            RunScript("ALTER TABLE games ADD COLUMN stored_at INTEGER NOT NULL DEFAULT 0");
            RunScript("UPDATE games SET stored_at = created_at");
        }
    });
}

// Call it right after the SQLite call it judges, as the message is that of the connection's latest
// failure. SQLITE_DONE passes because it is how a statement run to its end reports success.
void Database::Check(int status) const {
    if (status == SQLITE_CORRUPT || status == SQLITE_NOTADB)
        throw DatabaseDamaged(fmt::format("The server's database is damaged: {}", sqlite3_errmsg(_connection.get())));
    if (status != SQLITE_OK && status != SQLITE_DONE)
        Fail("The server's database failed: {}", sqlite3_errmsg(_connection.get()));
}

// Runs all statements in the text, takes no parameters and drops any rows. Run, by contrast,
// compiles only the first statement of its text.
void Database::RunScript(const char* sql) {
    Check(sqlite3_exec(_connection.get(), sql, nullptr, nullptr, nullptr));
}

std::vector<Row> Database::Run(const char* sql, const Row& parameters) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(_connection.get(), sql, -1, &statement, nullptr));
    // Finalizes on every way out, a throw included: sqlite3_close refuses to close a connection
    // that still has statements.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement, sqlite3_finalize);

    int index = 0;
    // The lambdas take `index` by reference, so each sees the number that the loop below has just
    // raised; SQLite counts parameters from 1.
    const Overloaded bind{[&](std::monostate) { return sqlite3_bind_null(statement, index); },
                          [&](std::int64_t number) { return sqlite3_bind_int64(statement, index, number); },
                          [&](const std::string& text) {
                              // The null destructor tells SQLite not to copy the text or blob, so
                              // `parameters` must stay unchanged until the last step, as it does
                              // throughout this call.
                              return sqlite3_bind_text(statement, index, text.data(), SizeOf(text), nullptr);
                          },
                          [&](const Bytes& bytes) {
                              // Empty Bytes may have a null data pointer, which SQLite would bind
                              // as NULL, and a NOT NULL column would refuse it.
                              return bytes.empty()
                                         ? sqlite3_bind_zeroblob(statement, index, 0)
                                         : sqlite3_bind_blob(statement, index, bytes.data(), SizeOf(bytes), nullptr);
                          }};
    for (const SqlValue& parameter : parameters) {
        ++index;
        Check(std::visit(bind, parameter._value));
    }

    std::vector<Row> rows;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.push_back(ReadColumn(statement, column));
    }
    Check(status);
    return rows;
}

// Runs the statement to its end and keeps one row, so an INSERT with RETURNING is complete when
// this returns.
std::optional<Row> Database::First(const char* sql, const Row& parameters) {
    std::vector<Row> rows = Run(sql, parameters);
    return rows.empty() ? std::nullopt : std::optional(std::move(rows.front()));
}

void Database::Transaction(const std::function<void()>& work, bool writes) {
    // IMMEDIATE takes the writer's lock at the start, where the busy handler can wait for it; a
    // transaction that has read first may be refused the lock without any wait. Transactions do
    // not nest, as SQLite fails a BEGIN inside another.
    RunScript(writes ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        work();
        RunScript("COMMIT");
    } catch (...) {
        // The status is ignored on purpose: SQLite may already have rolled back by itself, and a
        // throw here would hide the first error.
        sqlite3_exec(_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::int64_t Database::Setting(const char* name) {
    const auto row = First("SELECT value FROM settings WHERE name = ?", {name});
    return row ? row->front().Int() : 0;
}

void Database::AddToSetting(const char* name, std::int64_t amount) {
    // One statement both creates and adds: with no row, adding 5 stores 5, and adding -2 then
    // leaves 3.
    Run("INSERT INTO settings VALUES (?1, ?2) ON CONFLICT DO UPDATE SET value = value + ?2", {name, amount});
}

// Opens the database in full, so a missing one is created and found undamaged. The schema run in
// the constructor may already meet the damage, which the catch covers; other errors go on to the
// caller.
bool Database::IsDamaged(const Path& dataFolder) {
    try {
        return Database(dataFolder).First("PRAGMA quick_check(1)").value().front().Text() != "ok";
    } catch (const DatabaseDamaged&) {
        return true;
    }
}

} // namespace vm::server
