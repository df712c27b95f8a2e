#pragma once

#include "base/json.h"

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vm {

template <class T>
Json ToJson(const T& value);
template <class T>
void ReadJson(const Json& json, T& value);

/// Carries a record's fields to or from JSON and BSON. A record lists them once:
///
///     void Fields(Record& record) { record("kind", kind); record("Level", level); }
///
/// Every field is written, null included. When reading, a missing member keeps the field's value, an unknown one is
/// skipped, and a name is matched exactly before it is matched ignoring case. A field may be a bool, number, enum,
/// string, Bytes, Guid, DateTime, DateTimeOffset, Json, record, pair ("Item1", "Item2"), list, set, dictionary (an
/// object), or an optional or smart pointer of those. Only the last two tell null from empty: null empties a plain
/// string, container or record and is an error for a plain number. Other types provide `Json ToJson() const` and
/// `static T FromJson(const Json&)`.
class Record {
public:
    static Record Reading(const Json::Members& members) { return {&members, nullptr}; }
    static Record Writing(Json::Members& members) { return {nullptr, &members}; }

    bool IsReading() const { return _source != nullptr; }

    template <class T>
    void operator()(std::string_view name, T& field) {
        IsReading() ? ReadOnly(name, field) : WriteOnly(name, field);
    }

    /// A computed member that is ignored when read.
    template <class T>
    void WriteOnly(std::string_view name, const T& value) {
        if (_target)
            Append(name, ToJson(value));
    }
    /// A member of older records that is no longer written.
    template <class T>
    void ReadOnly(std::string_view name, T& field) {
        if (const Json* member = Find(name))
            Read(name, *member, &field, [](const Json& json, void* into) { ReadJson(json, *static_cast<T*>(into)); });
    }

private:
    Record(const Json::Members* source, Json::Members* target) : _source(source), _target(target) {}

    void Append(std::string_view name, Json value);
    const Json* Find(std::string_view name) const;
    /// Puts the member's name in front of a ParseError.
    static void Read(std::string_view name, const Json& member, void* field, void (*read)(const Json&, void*));

    const Json::Members* _source;
    Json::Members* _target;
};

namespace detail {

template <class T>
concept HasFields = requires(T& value, Record& record) { value.Fields(record); };
template <class T>
concept HasOwnJson = requires(const Json& json) { T::FromJson(json); };
template <class T>
concept IsOptional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept IsSmartPointer = requires { typename T::element_type; } && requires(T& value) { value.reset(); };
template <class T>
concept IsPair = std::same_as<T, std::pair<typename T::first_type, typename T::second_type>>;
template <class T>
concept IsDictionary = requires { typename T::mapped_type; };
template <class T>
concept IsFixedArray = requires { std::tuple_size<T>::value; } && !IsPair<T>;

[[noreturn]] void ThrowOutOfRange(const Json& json);
std::int64_t ParseKey(std::string_view key);
DateTimeOffset ReadDateTimeOffset(const Json& json);

template <std::integral T>
Json IntegerToJson(T value) {
    if constexpr (sizeof(T) <= sizeof(int))
        if (std::in_range<int>(value))
            return static_cast<int>(value);
    return static_cast<std::int64_t>(value);
}

template <std::integral T>
T ReadInteger(const Json& json) {
    const std::int64_t value = json.AsInt64();
    // 64-bit flag sets use the sign bit as well.
    if (sizeof(T) < sizeof(value) && !std::in_range<T>(value))
        ThrowOutOfRange(json);
    return static_cast<T>(value);
}

template <class T>
Json DictionaryToJson(const T& dictionary) {
    Json::Members members;
    for (const auto& [key, item] : dictionary) {
        if constexpr (std::same_as<typename T::key_type, std::string>)
            members.emplace_back(key, ToJson(item));
        else
            members.emplace_back(std::to_string(static_cast<std::int64_t>(key)), ToJson(item));
    }
    return members;
}

template <class T>
void ReadDictionary(const Json& json, T& dictionary) {
    dictionary.clear();
    for (const auto& [key, item] : json.AsObject()) {
        if constexpr (std::same_as<typename T::key_type, std::string>)
            ReadJson(item, dictionary[key]);
        else
            ReadJson(item, dictionary[static_cast<typename T::key_type>(ParseKey(key))]);
    }
}

template <class T>
void ReadList(const Json& json, T& list) {
    const Json::Array& items = json.AsArray();
    if constexpr (IsFixedArray<T>) {
        for (std::size_t i = 0; i < items.size() && i < list.size(); ++i)
            ReadJson(items[i], list[i]);
    } else {
        list.clear();
        for (const Json& item : items) {
            typename T::value_type value{};
            ReadJson(item, value);
            list.insert(list.end(), std::move(value));
        }
    }
}

} // namespace detail

template <class T>
Json ToJson(const T& value) {
    using namespace detail;
    if constexpr (HasOwnJson<T>) {
        return value.ToJson();
    } else if constexpr (HasFields<T>) {
        Json::Members members;
        Record record = Record::Writing(members);
        // One list of fields serves both directions; writing changes none of them.
        const_cast<T&>(value).Fields(record);
        return members;
    } else if constexpr (std::is_enum_v<T>) {
        return IntegerToJson(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
        return IntegerToJson(value);
    } else if constexpr (IsOptional<T> || IsSmartPointer<T>) {
        return value ? ToJson(*value) : Json();
    } else if constexpr (std::same_as<T, DateTimeOffset>) {
        return value.ToIso();
    } else if constexpr (IsPair<T>) {
        return Json::Members{{"Item1", ToJson(value.first)}, {"Item2", ToJson(value.second)}};
    } else if constexpr (IsDictionary<T>) {
        return DictionaryToJson(value);
    } else if constexpr (std::is_constructible_v<Json, const T&>) {
        return Json(value);
    } else {
        Json::Array items;
        items.reserve(std::size(value));
        for (const auto& item : value)
            items.push_back(ToJson<typename T::value_type>(item));
        return items;
    }
}

template <class T>
void ReadJson(const Json& json, T& value) {
    using namespace detail;
    if constexpr (std::same_as<T, Json>) {
        value = json;
    } else if constexpr (HasOwnJson<T>) {
        value = T::FromJson(json);
    } else if constexpr (std::same_as<T, bool>) {
        value = json.AsBool();
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(json));
    } else if constexpr (std::integral<T>) {
        value = ReadInteger<T>(json);
    } else if constexpr (std::same_as<T, float>) {
        value = json.AsFloat();
    } else if constexpr (std::same_as<T, double>) {
        value = json.AsDouble();
    } else if constexpr (std::same_as<T, Guid>) {
        value = json.AsGuid();
    } else if constexpr (std::same_as<T, DateTime>) {
        value = json.AsDate();
    } else if constexpr (std::same_as<T, DateTimeOffset>) {
        value = ReadDateTimeOffset(json);
    } else if (json.IsNull()) {
        value = T{};
    } else if constexpr (HasFields<T>) {
        Record record = Record::Reading(json.AsObject());
        value.Fields(record);
    } else if constexpr (IsOptional<T>) {
        value = typename T::value_type{};
        ReadJson(json, *value);
    } else if constexpr (IsSmartPointer<T>) {
        auto target = std::make_unique<std::remove_const_t<typename T::element_type>>();
        ReadJson(json, *target);
        value = std::move(target);
    } else if constexpr (std::same_as<T, std::string>) {
        value = json.AsString();
    } else if constexpr (std::same_as<T, Bytes>) {
        value = json.AsBinary();
    } else if constexpr (IsPair<T>) {
        Record record = Record::Reading(json.AsObject());
        record("Item1", value.first);
        record("Item2", value.second);
    } else if constexpr (IsDictionary<T>) {
        ReadDictionary(json, value);
    } else {
        ReadList(json, value);
    }
}

template <class T>
T FromJson(const Json& json) {
    T value{};
    ReadJson(json, value);
    return value;
}

template <class T>
std::string ToJsonText(const T& value) {
    return vm::ToJson(value).ToText();
}
template <class T>
T FromJsonText(std::string_view text) {
    return vm::FromJson<T>(Json::Parse(text));
}
template <class T>
Bytes ToBson(const T& value) {
    return vm::ToJson(value).ToBson();
}
template <class T>
T FromBson(ByteView document) {
    return vm::FromJson<T>(Json::ParseBson(document));
}

} // namespace vm
