/*
 * Stores one value of the tree that the text and BSON readers fill and the writers walk.
 * Constructors choose a variant alternative, and the typed accessors check it through Expect,
 * which throws a ParseError naming both the wanted and the found type. The accessors for bytes,
 * GUIDs and dates also take a string, because JSON text carries them that way. Set and operator[]
 * both go through Find, so they agree on which of several equal names counts.
 */
#include "base/json.h"

#include "base/crypto.h"
#include "base/text.h"

namespace vm {
namespace {

[[noreturn]] void ThrowExpected(const char* what, const Json& found) {
    // Indexed by Type, so the order must match the enum and the variant's alternatives: a string
    // has index 5 and is reported as "a string".
    constexpr const char* Names[] = {"null",       "a bool",   "an integer", "a 64-bit integer",
                                     "a fraction", "a string", "an array",   "an object",
                                     "bytes",      "a GUID",   "a date"};
    throw ParseError(fmt::format("expected {}, found {}", what, Names[static_cast<int>(found.GetType())]));
}

template <class T>
T OrThrow(std::optional<T> value, const char* what, const Json& found) {
    if (!value)
        ThrowExpected(what, found);
    return std::move(*value);
}

} // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : _value(value) {}
Json::Json(int value) : _value(value) {}
Json::Json(std::int64_t value) : _value(value) {}
// Going through text keeps 0.1f as the double 0.1, where plain widening would give
// 0.10000000149011612. Widening remains the fallback if the text does not parse.
Json::Json(float value) : _value(TryParseDouble(fmt::to_string(value)).value_or(value)) {}
Json::Json(double value) : _value(value) {}
Json::Json(const char* value) : _value(std::string(value)) {}
Json::Json(std::string_view value) : _value(std::string(value)) {}
Json::Json(std::string value) : _value(std::move(value)) {}
Json::Json(Array items) : _value(std::in_place_type<Array>, std::move(items)) {}
Json::Json(Members members) : _value(std::in_place_type<Members>, std::move(members)) {}
Json::Json(Bytes bytes) : _value(std::move(bytes)) {}
Json::Json(Guid value) : _value(value) {}
Json::Json(DateTime value) : _value(value) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

Json Json::MakeObject(Members members) {
    return members;
}
Json Json::MakeArray(Array items) {
    return items;
}

Json::Type Json::GetType() const {
    // Relies on the enumerators standing in the same order as the variant's alternatives.
    return static_cast<Type>(_value.index());
}

template <class T>
const T& Json::Expect(const char* what) const {
    if (const T* value = std::get_if<T>(&_value))
        return *value;
    ThrowExpected(what, *this);
}

bool Json::AsBool() const {
    return Expect<bool>("a bool");
}

// Built on AsInt64, so a 64-bit value or a whole double such as 3.0 passes if it fits an int;
// 2147483648 throws.
int Json::AsInt() const {
    const std::int64_t value = AsInt64();
    if (!std::in_range<int>(value))
        ThrowExpected("a 32-bit integer", *this);
    return static_cast<int>(value);
}

std::int64_t Json::AsInt64() const {
    if (const int* value = std::get_if<int>(&_value))
        return *value;
    // From 2^53 on, a double can no longer hold every integer, so the value may already be rounded
    // and is refused. 3.0 gives 3, while 3.5 and NaN fall through to Expect and throw.
    if (const double* value = std::get_if<double>(&_value);
        value && std::abs(*value) < 0x1p53 && *value == std::trunc(*value))
        return static_cast<std::int64_t>(*value);
    return Expect<std::int64_t>("an integer");
}

double Json::AsDouble() const {
    if (IsInteger())
        return static_cast<double>(AsInt64());
    // JSON has no numbers for these, and writing null would make the file unreadable.
    if (IsString() && (AsString() == "NaN" || AsString() == "Infinity" || AsString() == "-Infinity"))
        return std::strtod(AsString().c_str(), nullptr);
    return Expect<double>("a number");
}

float Json::AsFloat() const {
    return static_cast<float>(AsDouble());
}
const std::string& Json::AsString() const {
    return Expect<std::string>("a string");
}
Bytes Json::AsBinary() const {
    return IsString() ? OrThrow(FromBase64(AsString()), "Base64", *this) : Expect<Bytes>("bytes");
}
Guid Json::AsGuid() const {
    return IsString() ? OrThrow(Guid::TryParse(AsString()), "a GUID", *this) : Expect<Guid>("a GUID");
}
DateTime Json::AsDate() const {
    return IsString() ? OrThrow(DateTime::TryParse(AsString()), "a date", *this) : Expect<DateTime>("a date");
}
const Json::Array& Json::AsArray() const {
    return Expect<Array>("an array");
}
Json::Array& Json::AsArray() {
    return const_cast<Array&>(std::as_const(*this).AsArray());
}
const Json::Members& Json::AsObject() const {
    return Expect<Members>("an object");
}
Json::Members& Json::AsObject() {
    return const_cast<Members&>(std::as_const(*this).AsObject());
}

const Json* Json::Find(std::string_view name) const {
    if (const Members* members = std::get_if<Members>(&_value))
        for (auto member = members->rbegin(); member != members->rend(); ++member)
            if (member->first == name)
                return &member->second;
    return nullptr;
}

const Json& Json::operator[](std::string_view name) const {
    // One shared null serves all failed lookups. Since looking up a name in null gives null again,
    // chains such as json["a"]["b"] need no checks in between.
    static const Json null;
    const Json* member = Find(name);
    return member ? *member : null;
}

// Only the last of several equal names is replaced. On a value that is neither null nor an object,
// Find gives nothing and AsObject throws.
void Json::Set(std::string_view name, Json value) {
    if (IsNull())
        *this = MakeObject();
    if (const Json* member = Find(name))
        const_cast<Json&>(*member) = std::move(value);
    else
        AsObject().emplace_back(name, std::move(value));
}

bool Json::operator==(const Json& other) const {
    // Integers compare by value whatever their width, but 1 and 1.0 differ because their
    // alternatives do. Nested values come back through this operator, and objects are equal only
    // with their members in the same order.
    return IsInteger() && other.IsInteger() ? AsInt64() == other.AsInt64() : _value == other._value;
}

} // namespace vm
