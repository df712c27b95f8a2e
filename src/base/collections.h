#pragma once

#include "base/error.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <memory>
#include <utility>

namespace vm {

/// Every sort in the game is stable, so that a seed always plays alike.
template <class Range, class Less = std::less<>>
void StableSort(Range& range, Less less = {}) {
    // libstdc++ 12 calls one of its own deprecated functions in std::stable_sort; a list's sort is stable as well.
    std::list items(std::make_move_iterator(std::begin(range)), std::make_move_iterator(std::end(range)));
    items.sort(less);
    std::move(items.begin(), items.end(), std::begin(range));
}

/// Sorts by rising key: a function or a pointer to a member.
template <class Range, class Key>
void StableSortBy(Range& range, Key key) {
    StableSort(range, [&](const auto& a, const auto& b) { return std::invoke(key, a) < std::invoke(key, b); });
}

template <class Range>
int SizeOf(const Range& range) {
    return static_cast<int>(std::size(range));
}

/// The position of the first item that passes the test, or -1.
template <class Range, class Test>
int IndexWhere(const Range& range, Test test) {
    int index = 0;
    for (const auto& item : range) {
        if (std::invoke(test, item))
            return index;
        ++index;
    }
    return -1;
}

template <class Range, class T>
int IndexOf(const Range& range, const T& value) {
    return IndexWhere(range, [&](const auto& item) { return item == value; });
}

template <class Range, class T>
bool Contains(const Range& range, const T& value) {
    return IndexOf(range, value) >= 0;
}

/// A pointer to the first item that passes the test, or null.
template <class Range, class Test>
auto FindWhere(Range& range, Test test) -> decltype(&*std::begin(range)) {
    for (auto& item : range)
        if (std::invoke(test, item))
            return &item;
    return nullptr;
}

/// The one item that passes the test; throws if there is none or more than one.
template <class Range, class Test>
auto& Single(Range& range, Test test, std::string_view what) {
    const auto matches = std::count_if(std::begin(range), std::end(range), test);
    if (matches != 1)
        Fail("Expected one {}, found {}", what, matches);
    return *FindWhere(range, test);
}

/// Checked indexing with a signed index.
template <class Range>
decltype(auto) At(Range& range, int index) {
    if (index < 0 || index >= SizeOf(range))
        Fail("Index {} is out of range: there are {} items", index, SizeOf(range));
    return range[static_cast<std::size_t>(index)];
}

/// Removes the first equal item and tells whether there was one.
template <class Range, class T>
bool RemoveFirst(Range& range, const T& value) {
    const int index = IndexOf(range, value);
    if (index >= 0)
        range.erase(std::next(range.begin(), index));
    return index >= 0;
}

template <class Range, class More>
void AppendAll(Range& range, const More& more) {
    range.insert(range.end(), std::begin(more), std::end(more));
}

/// A small dictionary that is walked in insertion order. Entries keep their addresses; a lookup is linear.
template <class Key, class Value>
class OrderedMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) : _entries(entries) {}

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

    /// The value, or null.
    template <class K = Key>
    const Value* Find(const K& key) const {
        for (const auto& entry : _entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    template <class K = Key>
    Value* Find(const K& key) {
        return const_cast<Value*>(std::as_const(*this).Find(key));
    }
    template <class K = Key>
    bool contains(const K& key) const {
        return Find(key) != nullptr;
    }
    template <class K = Key>
    const Value& at(const K& key) const {
        if (const Value* value = Find(key))
            return *value;
        if constexpr (std::is_convertible_v<const K&, std::string_view>)
            Fail("The key \"{}\" is not in the dictionary", std::string_view(key));
        else
            Fail("The key is not in the dictionary");
    }
    template <class K = Key>
    Value& at(const K& key) {
        return const_cast<Value&>(std::as_const(*this).at(key));
    }
    template <class K = Key>
    Value ValueOr(const K& key, Value fallback = {}) const {
        const Value* value = Find(key);
        return value ? *value : fallback;
    }

    Value& operator[](const Key& key) {
        Value* value = Find(key);
        return value ? *value : _entries.emplace_back(key, Value{}).second;
    }
    /// Throws if the key is already there.
    Value& Add(Key key, Value value) {
        if (contains(key))
            Fail("An item with the same key has already been added");
        return _entries.emplace_back(std::move(key), std::move(value)).second;
    }
    template <class K = Key>
    bool erase(const K& key) {
        return _entries.remove_if([&](const value_type& entry) { return entry.first == key; }) > 0;
    }

    bool operator==(const OrderedMap&) const = default;

private:
    std::list<value_type> _entries;
};

/// Makes one visitor out of several lambdas, for std::visit.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

} // namespace vm
