#pragma once

#include "rules/config/conf.h"

#include <map>
#include <set>

namespace vm::test {

/// The shipped tables, with some files replaced or taken away, remembering which files were read.
class TableFiles {
public:
    TableFiles();

    /// The shipped text of a file such as "combat/enemy.csv".
    std::string Shipped(const std::string& path) const;
    void Replace(const std::string& path, std::string text) { _replaced[path] = std::move(text); }
    /// Replaces the first line that begins with `start` in the shipped file.
    void ReplaceLine(const std::string& path, std::string_view start, std::string line);
    void Remove(const std::string& path) { _removed.insert(path); }

    ConfSource Source();
    const std::set<std::string>& Read() const { return _read; }

private:
    ConfSource _shipped;
    std::map<std::string, std::string> _replaced;
    std::set<std::string> _removed;
    std::set<std::string> _read;
};

/// Empties the catalogue before and after a test.
struct ConfReset {
    ConfReset() { Conf::Reset(); }
    ~ConfReset() { Conf::Reset(); }
};

} // namespace vm::test
