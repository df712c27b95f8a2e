/*
 * Does the work of Record that does not depend on a field's type: adding and finding members and
 * reporting errors. The templates pass a field as a void pointer, with a function that knows its
 * type.
 */
#include "base/record.h"

#include "base/text.h"

namespace vm {

void Record::Append(std::string_view name, Json value) {
    _target->emplace_back(name, std::move(value));
}

const Json* Record::Find(std::string_view name) const {
    if (!_source)
        return nullptr;
    // Searching from the back lets the last of two equal names win: {"a":1,"a":2} gives 2. The
    // pass that ignores case takes the first match.
    for (auto member = _source->rbegin(); member != _source->rend(); ++member)
        if (member->first == name)
            return &member->second;
    for (const auto& [key, value] : *_source)
        if (EqualsIgnoreCase(key, name))
            return &value;
    return nullptr;
}

void Record::Read(std::string_view name, const Json& member, void* field, void (*read)(const Json&, void*)) {
    try {
        read(member, field);
    } catch (const ParseError& error) {
        // Nested records each add their name, as in "outer: inner: message".
        throw ParseError(fmt::format("{}: {}", name, error.what()));
    }
}

namespace detail {

void ThrowOutOfRange(const Json& json) {
    throw ParseError(fmt::format("{} is out of range", json.ToText()));
}

std::int64_t ParseKey(std::string_view key) {
    if (const auto number = TryParseInt64(key))
        return *number;
    throw ParseError(fmt::format("the key \"{}\" is not a number", key));
}

DateTimeOffset ReadDateTimeOffset(const Json& json) {
    // A string that does not parse here goes on to AsDate, like any other value.
    if (json.IsString())
        if (const auto time = DateTimeOffset::TryParse(json.AsString()))
            return *time;
    return {json.AsDate()};
}

} // namespace detail
} // namespace vm
