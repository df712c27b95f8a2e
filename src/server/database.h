#pragma once

#include "base/date_time.h"
#include "base/files.h"

#include <functional>
#include <memory>
#include <variant>

struct sqlite3;

namespace vm::server {

/// A value that is bound to a statement or read from a row.
class SqlValue {
public:
    SqlValue() = default;
    SqlValue(std::integral auto number) : _value(static_cast<std::int64_t>(number)) {}
    SqlValue(DateTime time) : _value(time.UnixMs()) {}
    SqlValue(std::string text) : _value(std::move(text)) {}
    SqlValue(const char* text) : _value(std::string(text)) {}
    SqlValue(Bytes bytes) : _value(std::move(bytes)) {}
    template <class T>
    SqlValue(const std::optional<T>& value) : SqlValue(value ? SqlValue(*value) : SqlValue()) {}

    bool IsNull() const { return _value.index() == 0; }
    std::int64_t Int() const { return std::get<std::int64_t>(_value); }
    DateTime Time() const { return DateTime::FromUnixMs(Int()); }
    const std::string& Text() const { return std::get<std::string>(_value); }
    std::optional<std::string> TextOrNull() const { return IsNull() ? std::nullopt : std::optional(Text()); }
    const Bytes& Binary() const { return std::get<Bytes>(_value); }

private:
    friend class Database;

    std::variant<std::monostate, std::int64_t, std::string, Bytes> _value;
};

using Row = std::vector<SqlValue>;

/// The server's SQLite file and its tables. One thread at a time; other processes may have it open too.
class Database {
public:
    /// Opens server.db in the folder, making it if need be.
    explicit Database(const Path& dataFolder);
    static bool IsDamaged(const Path& dataFolder);

    std::vector<Row> Run(const char* sql, const Row& parameters = {});
    std::optional<Row> First(const char* sql, const Row& parameters = {});
    /// All of the work is stored, or none if it throws. Work that only reads takes no lock from other connections.
    void Transaction(const std::function<void()>& work, bool writes = true);

    /// Numbers that the server keeps by name; they start at 0.
    std::int64_t Setting(const char* name);
    void AddToSetting(const char* name, std::int64_t amount);

private:
    /// Brings the tables of a database that an older server made up to date.
    void Migrate();
    void RunScript(const char* sql);
    void Check(int status) const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> _connection;
};

} // namespace vm::server
