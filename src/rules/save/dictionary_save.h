#pragma once

#include "base/collections.h"
#include "base/record.h"

#include <optional>
#include <vector>

namespace vm {

/// A dictionary in a save record: two parallel arrays, which suit any type of key. Both null means no dictionary.
template <class K, class V>
struct DictionarySave {
    std::optional<std::vector<K>> Keys;
    std::optional<std::vector<V>> Values;

    DictionarySave() = default;
    /// Takes the entries in the dictionary's own order.
    template <class Dictionary>
        requires requires { typename Dictionary::mapped_type; }
    explicit DictionarySave(const Dictionary& dictionary) : Keys(std::in_place), Values(std::in_place) {
        for (const auto& [key, value] : dictionary) {
            Keys->push_back(key);
            Values->emplace_back(value);
        }
    }

    /// Replaces the dictionary's entries. Throws for null keys, missing values or a repeated key.
    template <class Dictionary>
    void Load(Dictionary& dictionary) const {
        const std::vector<K>& keys = Require(Keys, "DictionarySave.Keys");
        dictionary.clear();
        for (int i = 0; i < SizeOf(keys); ++i) {
            if (dictionary.contains(At(keys, i)))
                Fail("DictionarySave repeats a key");
            dictionary[At(keys, i)] = At(Require(Values, "DictionarySave.Values"), i);
        }
    }
    OrderedMap<K, V> Load() const {
        OrderedMap<K, V> dictionary;
        Load(dictionary);
        return dictionary;
    }

    /// The first value under the key, or an empty one.
    V ValueByKey(const K& key) const {
        const int index = Keys ? IndexOf(*Keys, key) : -1;
        return index < 0 ? V{} : V(At(Require(Values, "DictionarySave.Values"), index));
    }
    /// The same value in place, for migrations; null if there is none.
    V* Find(const K& key) {
        const int index = Keys ? IndexOf(*Keys, key) : -1;
        return index < 0 ? nullptr : &At(Require(Values, "DictionarySave.Values"), index);
    }

    void Fields(Record& record) {
        record("Keys", Keys);
        record("Values", Values);
    }
};

/// A dictionary member that older records lack.
template <class K, class V>
using OptionalDictionarySave = std::optional<DictionarySave<K, V>>;

template <class K, class V>
OrderedMap<K, V> LoadOrEmpty(const OptionalDictionarySave<K, V>& save) {
    return save ? save->Load() : OrderedMap<K, V>();
}

} // namespace vm
