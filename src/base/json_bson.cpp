/*
 * Converts the value tree to and from BSON bytes with libbson. Reading iterates over a document's
 * elements and recurses into nested documents and arrays, counting the depth as it goes. Writing
 * builds a separate libbson document for each container and copies it into its parent's. An array
 * is a document keyed by index, so both directions share the container code.
 */
#include "base/json.h"

#include <bson/bson.h>

namespace vm {
namespace {

[[noreturn]] void ThrowMalformed(std::string_view why) {
    throw ParseError(fmt::format("malformed BSON: {}", why));
}

Json::Members ReadDocument(ByteView bytes, int depth);

Json ReadBinary(const bson_iter_t& element) {
    bson_subtype_t subtype{};
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    bson_iter_binary(&element, &subtype, &size, &data);
    // Other subtypes, or a UUID of another length, become plain bytes; their subtype is not kept,
    // and they are written back as generic binary.
    if (subtype == BSON_SUBTYPE_UUID && size == 16)
        return Guid::FromWireBytes({data, size});
    return Bytes(data, data + size);
}

Json ReadElement(const bson_iter_t& element, int depth) {
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    switch (bson_iter_type(&element)) {
    case BSON_TYPE_BOOL:
        return bson_iter_bool(&element);
    case BSON_TYPE_INT32:
        return bson_iter_int32(&element);
    case BSON_TYPE_INT64:
        return bson_iter_int64(&element);
    case BSON_TYPE_DOUBLE:
        return bson_iter_double(&element);
    case BSON_TYPE_DATE_TIME:
        return DateTime::FromUnixMs(bson_iter_date_time(&element));
    case BSON_TYPE_BINARY:
        return ReadBinary(element);
    case BSON_TYPE_UTF8: {
        const char* text = bson_iter_utf8(&element, &size);
        // The explicit length keeps text with zero bytes inside it whole.
        return std::string(text, size);
    }
    case BSON_TYPE_DOCUMENT:
        bson_iter_document(&element, &size, &data);
        return ReadDocument({data, size}, depth + 1);
    case BSON_TYPE_ARRAY: {
        bson_iter_array(&element, &size, &data);
        Json::Array items;
        // The index keys are dropped and the stored order decides: {"0": 5, "1": 6} becomes [5,
        // 6].
        for (auto& member : ReadDocument({data, size}, depth + 1))
            items.push_back(std::move(member.second));
        return items;
    }
    // BSON's own null also ends here. The member keeps its name and gets a null value.
    default:
        // No record uses the other types, and an unknown member must not spoil the rest.
        return nullptr;
    }
}

Json::Members ReadDocument(ByteView bytes, int depth) {
    // The outermost document has depth 0, so 64 nested containers are read and the 65th is refused
    // before any of it is parsed. This bounds the recursion.
    if (depth == Json::MaxDepth)
        ThrowMalformed("nested too deeply");
    bson_t document;
    bson_iter_t element;
    // libbson reads the caller's bytes in place, so they must stay alive until the loop ends; the
    // elements are copied out as they are read. Emptiness is tested first because an empty view
    // may have no pointer to pass on.
    if (bytes.empty() || !bson_init_static(&document, bytes.data(), bytes.size()) ||
        !bson_iter_init(&element, &document))
        ThrowMalformed("the length does not fit the data");
    Json::Members members;
    while (bson_iter_next(&element))
        members.emplace_back(bson_iter_key(&element), ReadElement(element, depth));
    // bson_iter_next returns false both at the end and at a corrupt element. Only the error offset
    // tells them apart; without this test, damaged data would pass as a shorter document.
    if (element.err_off != 0)
        ThrowMalformed(fmt::format("a bad element at byte {}", element.err_off));
    return members;
}

/// Not a unique_ptr: a template argument would lose the alignment that libbson gives its type.
class Document {
public:
    Document() = default;
    // The source is left with null, which bson_destroy ignores, so the document is freed once.
    // Declaring the move also rules out copies.
    Document(Document&& other) noexcept : _bson(std::exchange(other._bson, nullptr)) {}
    ~Document() { bson_destroy(_bson); }

    bson_t* get() const { return _bson; }

private:
    bson_t* _bson = bson_new();
};

Document WriteDocument(const Json& container);

// Returns false when libbson refuses the element, for instance because the document would grow
// past its size limit. WriteDocument turns that into an error with the member's name.
bool AppendElement(bson_t* document, const std::string& name, const Json& value) {
    const char* key = name.c_str();
    const auto appendBinary = [&](bson_subtype_t subtype, ByteView bytes) {
        // libbson refuses a null pointer even with no bytes behind it.
        const std::uint8_t none = 0;
        return BSON_APPEND_BINARY(document, key, subtype, bytes.empty() ? &none : bytes.data(), bytes.size());
    };
    switch (value.GetType()) {
    case Json::Type::Null:
        return BSON_APPEND_NULL(document, key);
    case Json::Type::Bool:
        return BSON_APPEND_BOOL(document, key, value.AsBool());
    case Json::Type::Int32:
        return BSON_APPEND_INT32(document, key, value.AsInt());
    case Json::Type::Int64:
        return BSON_APPEND_INT64(document, key, value.AsInt64());
    case Json::Type::Double:
        return BSON_APPEND_DOUBLE(document, key, value.AsDouble());
    case Json::Type::String:
        // The -1 lets libbson measure the zero-terminated key, while the text's length is passed
        // so that zero bytes in it do not cut it short.
        return bson_append_utf8(document, key, -1, value.AsString().data(), static_cast<int>(value.AsString().size()));
    case Json::Type::Array:
        // The temporary document lives until the end of this statement, and libbson copies its
        // bytes into the parent before then.
        return BSON_APPEND_ARRAY(document, key, WriteDocument(value).get());
    case Json::Type::Object:
        return BSON_APPEND_DOCUMENT(document, key, WriteDocument(value).get());
    case Json::Type::Binary:
        return appendBinary(BSON_SUBTYPE_BINARY, value.AsBinary());
    case Json::Type::Guid:
        return appendBinary(BSON_SUBTYPE_UUID, value.AsGuid().ToWireBytes());
    case Json::Type::Date:
        return BSON_APPEND_DATE_TIME(document, key, value.AsDate().UnixMs());
    }
    return false;
}

// Expects an array or an object; for other types AsObject throws. The array [true, 7] is written
// as {"0": true, "1": 7}.
Document WriteDocument(const Json& container) {
    Document document;
    const auto append = [&](const std::string& name, const Json& value) {
        if (!AppendElement(document.get(), name, value))
            Fail("\"{}\" does not fit in a BSON document", name);
    };
    if (container.IsArray()) {
        for (std::size_t i = 0; i < container.AsArray().size(); ++i)
            append(std::to_string(i), container.AsArray()[i]);
    } else {
        for (const auto& [name, value] : container.AsObject())
            append(name, value);
    }
    return document;
}

} // namespace

Json Json::ParseBson(ByteView document) {
    return ReadDocument(document, 0);
}

Bytes Json::ToBson() const {
    if (!IsObject())
        Fail("Only an object can be a BSON document");
    const Document document = WriteDocument(*this);
    const std::uint8_t* data = bson_get_data(document.get());
    // The data belongs to the local document, so the bytes are copied into the result before it is
    // destroyed.
    return {data, data + document.get()->len};
}

} // namespace vm
