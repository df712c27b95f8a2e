/*
 * Reads and writes JSON text, leaving the lexing and printing to nlohmann/json. For reading,
 * parser events drive a builder that keeps a stack of open containers. For writing, the tree is
 * first converted to the library's ordered value and then dumped. Bytes, GUIDs and dates leave as
 * strings and come back as strings, which the As functions decode on demand.
 */
#include "base/crypto.h"
#include "base/json.h"

#include <nlohmann/json.hpp>

namespace vm {
namespace {

using Foreign = nlohmann::ordered_json;

/// Builds the tree straight from the parser's events, so that depth is bounded as it is read.
class TreeBuilder final : public nlohmann::json_sax<Foreign> {
public:
    Json Take() { return std::move(_root); }

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(std::int64_t value) override {
        // The smallest fitting width is chosen: 5 becomes an Int32 and 3000000000 an Int64.
        // Unsigned values beyond the 64-bit signed range become doubles and may lose digits.
        return std::in_range<int>(value) ? Put(static_cast<int>(value)) : Put(value);
    }
    bool number_unsigned(std::uint64_t value) override {
        return std::in_range<std::int64_t>(value) ? number_integer(static_cast<std::int64_t>(value))
                                                  : Put(static_cast<double>(value));
    }
    bool number_float(double value, const std::string&) override { return Put(value); }
    bool string(std::string& value) override { return Put(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(Json::MakeObject()); }
    bool start_array(std::size_t) override { return Open(Json::MakeArray()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(std::string& name) override {
        // The null holds the place until the member's value arrives and Put overwrites the last
        // member. Repeated names stay as separate members.
        _open.back().AsObject().emplace_back(std::move(name), Json());
        return true;
    }
    // Throws instead of returning false, which is why Parse can ignore the result of sax_parse.
    bool parse_error(std::size_t, const std::string&, const Foreign::exception& error) override {
        const std::string_view message = error.what();
        // Leave out the library's own "[json.exception...]" tag.
        throw ParseError(std::string(message.substr(message.find(' ') + 1)));
    }

private:
    bool Put(Json value) {
        if (_open.empty())
            _root = std::move(value);
        else if (_open.back().IsArray())
            _open.back().AsArray().push_back(std::move(value));
        else
            _open.back().AsObject().back().second = std::move(value);
        return true;
    }
    bool Open(Json container) {
        // Tested before the push, so 64 open containers are allowed and a 65th is refused, the
        // same limit as in the BSON reader.
        if (_open.size() == Json::MaxDepth)
            throw ParseError("the JSON is nested too deeply");
        _open.push_back(std::move(container));
        return true;
    }
    bool Close() {
        // The container must leave the stack before Put, which then sees its parent on top. In
        // [[1]], closing the inner array appends it to the outer one; closing the outer finds the
        // stack empty and sets the root.
        Json container = std::move(_open.back());
        _open.pop_back();
        return Put(std::move(container));
    }

    Json _root;
    std::vector<Json> _open;
};

Foreign FromDouble(double value) {
    if (std::isfinite(value))
        return value;
    // AsDouble recognizes exactly these three spellings, so the two places must change together.
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
}

Foreign ToForeign(const Json& json) {
    switch (json.GetType()) {
    case Json::Type::Null:
        break;
    case Json::Type::Bool:
        return json.AsBool();
    case Json::Type::Int32:
    case Json::Type::Int64:
        // The width is not written: an Int64 holding 5 is read back as an Int32, which still
        // compares equal.
        return json.AsInt64();
    case Json::Type::Double:
        return FromDouble(json.AsDouble());
    case Json::Type::String:
        return json.AsString();
    case Json::Type::Binary:
        return ToBase64(json.AsBinary());
    case Json::Type::Guid:
        return json.AsGuid().ToString();
    case Json::Type::Date:
        return json.AsDate().ToIso();
    case Json::Type::Array: {
        Foreign::array_t items;
        items.reserve(json.AsArray().size());
        for (const Json& item : json.AsArray())
            items.push_back(ToForeign(item));
        return items;
    }
    case Json::Type::Object: {
        Foreign::object_t members;
        members.reserve(json.AsObject().size());
        for (const auto& [name, value] : json.AsObject())
            members.emplace_back(name, ToForeign(value));
        return members;
    }
    }
    return nullptr;
}

} // namespace

Json Json::Parse(std::string_view text) {
    TreeBuilder builder;
    // Strict mode makes further content after the value an error.
    Foreign::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                       /*ignore_comments=*/true);
    return builder.Take();
}

std::string Json::ToText(int indent) const {
    // Invalid UTF-8 is written as the replacement character, where the library's default would
    // throw. Other non-ASCII text is left unescaped.
    return ToForeign(*this).dump(indent, ' ', false, Foreign::error_handler_t::replace);
}

} // namespace vm
