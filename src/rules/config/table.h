#pragma once

#include "base/collections.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vm {

class CSV;

/// What tells a row from the others of its table: a text, a number or both.
struct RowKey {
    std::string text;
    int number = 0;

    RowKey(int id) : number(id) {}
    RowKey(std::string_view kind, int level = 0) : text(kind), number(level) {}
    RowKey(const std::string& kind) : text(kind) {}
    template <class E>
        requires std::is_enum_v<E>
    RowKey(std::string_view kind, E member) : text(kind), number(static_cast<int>(member)) {}

    bool operator==(const RowKey&) const = default;

    struct Hash {
        std::size_t operator()(const RowKey& key) const {
            return std::hash<std::string>()(key.text) * 31 + static_cast<std::size_t>(key.number);
        }
    };
};

/// The base of every table row. A row type has `void Assign(const CSV&)`, and says which rows are duplicates with
/// `RowKey Key() const` or, where that is no matter of equal keys, `bool CheckEqual(const Row&) const`.
struct VOEqual {
    /// Set by row types whose repeated keys stay in the table; a lookup then finds the first.
    static constexpr bool KeepsRepeatedKeys = false;

    /// The row's line in its file, for error messages.
    int SourceLine = 0;
};

template <class Row>
concept KeyedRow = requires(const Row& row) { RowKey(row.Key()); };

/// The rows of one table in file order, indexed by key. Rows keep their addresses.
template <class Row>
class Table {
public:
    using value_type = Row;

    /// The file, relative to the tables' folder.
    std::string SourceFile;

    auto begin() const { return _rows.begin(); }
    auto end() const { return _rows.end(); }
    /// Changing a row's key through these does not move it in the index.
    auto begin() { return _rows.begin(); }
    auto end() { return _rows.end(); }
    std::size_t size() const { return _rows.size(); }
    bool empty() const { return _rows.empty(); }
    const Row& operator[](std::size_t index) const { return At(_rows, static_cast<int>(index)); }
    const Row& front() const { return (*this)[0]; }
    const Row& back() const { return (*this)[size() - 1]; }

    /// The first row with that key, or null.
    const Row* Find(const RowKey& key) const {
        const auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_rows[found->second];
    }
    Row* FindForEdit(const RowKey& key) { return const_cast<Row*>(Find(key)); }

    Row& Add(Row row) {
        if constexpr (KeyedRow<Row>)
            _index.try_emplace(row.Key(), _rows.size());
        return _rows.emplace_back(std::move(row));
    }
    void clear() {
        _rows.clear();
        _index.clear();
    }

private:
    std::deque<Row> _rows;
    std::unordered_map<RowKey, std::size_t, RowKey::Hash> _index;
};

} // namespace vm
