#pragma once

#include "base/bytes.h"
#include "base/date_time.h"
#include "base/error.h"
#include "base/guid.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vm {

/// Malformed JSON or BSON, or a value of the wrong type.
class ParseError : public Error {
public:
    using Error::Error;
};

/// A tree of values that is read from and written to JSON or BSON. Members keep their order and integers their width.
/// In JSON text, bytes are Base64, dates ISO 8601 and GUIDs their usual text. The As functions throw ParseError.
class Json {
public:
    using Array = std::vector<Json>;
    using Members = std::vector<std::pair<std::string, Json>>;
    enum class Type { Null, Bool, Int32, Int64, Double, String, Array, Object, Binary, Guid, Date };

    /// Deeper nesting is refused by both readers.
    static constexpr int MaxDepth = 64;

    Json();
    Json(std::nullptr_t);
    Json(bool value);
    Json(int value);
    Json(std::int64_t value);
    /// Kept as the shortest decimal that reads back to the same float.
    Json(float value);
    Json(double value);
    Json(const char* value);
    Json(std::string_view value);
    Json(std::string value);
    Json(Array items);
    Json(Members members);
    Json(Bytes bytes);
    Json(Guid value);
    Json(DateTime value);
    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();

    static Json MakeObject(Members members = {});
    static Json MakeArray(Array items = {});
    /// Comments are allowed. The error names the line and column.
    static Json Parse(std::string_view text);
    static Json ParseBson(ByteView document);
    /// On one line, unless an indent is given.
    std::string ToText(int indent = -1) const;
    /// Only an object can be a BSON document.
    Bytes ToBson() const;

    Type GetType() const;
    bool IsNull() const { return GetType() == Type::Null; }
    bool IsBool() const { return GetType() == Type::Bool; }
    bool IsInteger() const { return GetType() == Type::Int32 || GetType() == Type::Int64; }
    bool IsNumber() const { return IsInteger() || GetType() == Type::Double; }
    bool IsString() const { return GetType() == Type::String; }
    bool IsArray() const { return GetType() == Type::Array; }
    bool IsObject() const { return GetType() == Type::Object; }

    bool AsBool() const;
    int AsInt() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;
    float AsFloat() const;
    const std::string& AsString() const;
    Bytes AsBinary() const;
    Guid AsGuid() const;
    DateTime AsDate() const;
    const Array& AsArray() const;
    Array& AsArray();
    const Members& AsObject() const;
    Members& AsObject();

    /// The member (the last, if the name is repeated), or null if there is none or this is no object.
    const Json* Find(std::string_view name) const;
    /// The member, or a null value.
    const Json& operator[](std::string_view name) const;
    /// Replaces or appends a member. A null value first becomes an object.
    void Set(std::string_view name, Json value);

    bool operator==(const Json& other) const;

private:
    template <class T>
    const T& Expect(const char* what) const;

    std::variant<std::monostate, bool, int, std::int64_t, double, std::string, Array, Members, Bytes, Guid, DateTime>
        _value;
};

} // namespace vm
