#pragma once

#include "base/text.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

/// Gives names to the members of an enum class. Put it in the enum's namespace, after the enum.
#define VM_ENUM_NAMES(Type, ...)                                                                                       \
    inline const ::vm::EnumTable<Type>& GetEnumTable(Type) {                                                           \
        using enum Type;                                                                                               \
        static const ::vm::EnumTable<Type> table{{__VA_ARGS__},                                                        \
                                                 ::vm::SplitWords(::vm::ReplaceAll(#__VA_ARGS__, ",", " "))};          \
        return table;                                                                                                  \
    }                                                                                                                  \
    static_assert(std::is_enum_v<Type>)

/// Declares an enum class whose members count from 0, with their names.
#define VM_ENUM(Type, ...)                                                                                             \
    enum class Type { __VA_ARGS__ };                                                                                   \
    VM_ENUM_NAMES(Type, __VA_ARGS__)

namespace vm {

template <class E>
struct EnumTable {
    std::vector<E> values;
    std::vector<std::string> names;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) { GetEnumTable(value); };

template <NamedEnum E>
const std::vector<E>& EnumValues() {
    return GetEnumTable(E{}).values;
}

/// The member's name, or its number if it has none.
template <NamedEnum E>
std::string EnumName(E value) {
    const auto& table = GetEnumTable(value);
    for (std::size_t i = 0; i < table.values.size(); ++i)
        if (table.values[i] == value)
            return table.names[i];
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

template <NamedEnum E>
bool IsDefined(E value) {
    for (E member : EnumValues<E>())
        if (member == value)
            return true;
    return false;
}

template <NamedEnum E>
std::optional<E> TryParseEnum(std::string_view name, bool ignoreCase = false) {
    const auto& table = GetEnumTable(E{});
    for (std::size_t i = 0; i < table.values.size(); ++i)
        if (ignoreCase ? EqualsIgnoreCase(table.names[i], name) : table.names[i] == name)
            return table.values[i];
    return std::nullopt;
}

} // namespace vm

template <vm::NamedEnum E>
struct fmt::formatter<E> : fmt::formatter<fmt::string_view> {
    auto format(E value, format_context& context) const {
        return fmt::formatter<fmt::string_view>::format(vm::EnumName(value), context);
    }
};
