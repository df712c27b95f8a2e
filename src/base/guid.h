#pragma once

#include "base/bytes.h"

#include <array>
#include <compare>
#include <optional>

namespace vm {

/// A 128-bit identifier. The default is all zeros.
struct Guid {
    /// In the order in which the text shows them.
    std::array<std::uint8_t, 16> bytes{};

    static Guid New();
    /// Reads 32 hexadecimal digits, with or without the dashes.
    static std::optional<Guid> TryParse(std::string_view text);
    /// The wire order has the first three groups little-endian. Throws unless there are 16 bytes.
    static Guid FromWireBytes(ByteView wire);

    std::array<std::uint8_t, 16> ToWireBytes() const;
    /// "00112233-4455-6677-8899-aabbccddeeff".
    std::string ToString() const;
    bool IsEmpty() const { return *this == Guid(); }

    auto operator<=>(const Guid&) const = default;
};

} // namespace vm
