#include "base/guid.h"

#include "base/crypto.h"
#include "base/error.h"

namespace vm {
namespace {

using Raw = std::array<std::uint8_t, 16>;

constexpr std::array<std::size_t, 4> Dashes{8, 13, 18, 23};

Raw ToRaw(ByteView bytes) {
    if (bytes.size() != Raw().size())
        Fail("A GUID has 16 bytes, not {}", bytes.size());
    Raw raw;
    std::ranges::copy(bytes, raw.begin());
    return raw;
}

Raw SwapGroups(Raw raw) {
    std::reverse(raw.begin(), raw.begin() + 4);
    std::swap(raw[4], raw[5]);
    std::swap(raw[6], raw[7]);
    return raw;
}

} // namespace

Guid Guid::New() {
    Guid guid{ToRaw(SecureRandomBytes(16))};
    // The version and variant bits of a random GUID.
    guid.bytes[6] = (guid.bytes[6] & 0x0F) | 0x40;
    guid.bytes[8] = (guid.bytes[8] & 0x3F) | 0x80;
    return guid;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    std::string digits(text);
    if (text.size() == 36 && std::ranges::all_of(Dashes, [&](std::size_t at) { return text[at] == '-'; }))
        std::erase(digits, '-');
    const auto bytes = FromHex(digits);
    if (!bytes || bytes->size() != 16)
        return std::nullopt;
    return Guid{ToRaw(*bytes)};
}

Guid Guid::FromWireBytes(ByteView wire) {
    return {SwapGroups(ToRaw(wire))};
}

Raw Guid::ToWireBytes() const {
    return SwapGroups(bytes);
}

std::string Guid::ToString() const {
    std::string text = ToHex(bytes);
    for (const std::size_t at : Dashes)
        text.insert(at, 1, '-');
    return text;
}

} // namespace vm
