#pragma once

#include "base/bytes.h"
#include "base/error.h"

#include <concepts>

namespace vm::kit {

/// Builds the little-endian layouts of the save files. A text is its byte count, seven bits at a time, and its bytes.
struct BinaryWriter {
    Bytes bytes;

    template <std::integral T>
    void Write(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
    void WriteRaw(ByteView data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    /// With a 32-bit length in front.
    void WriteBlock(ByteView data) {
        Write(static_cast<std::uint32_t>(data.size()));
        WriteRaw(data);
    }
    void WriteText(std::string_view text) {
        std::size_t size = text.size();
        for (; size >= 0x80; size >>= 7)
            bytes.push_back(static_cast<std::uint8_t>(size | 0x80));
        bytes.push_back(static_cast<std::uint8_t>(size));
        WriteRaw(AsBytes(text));
    }
};

/// Reads what BinaryWriter wrote, and throws where the data ends early. No length is trusted.
class BinaryReader {
public:
    explicit BinaryReader(ByteView data) : _rest(data) {}

    std::size_t Remaining() const { return _rest.size(); }

    ByteView ReadRaw(std::uint64_t size) {
        if (size > _rest.size())
            Fail("Unable to read beyond the end of the data");
        const ByteView taken = _rest.first(size);
        _rest = _rest.subspan(size);
        return taken;
    }
    template <std::integral T>
    T Read() {
        const ByteView raw = ReadRaw(sizeof(T));
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= std::uint64_t{raw[i]} << (8 * i);
        return static_cast<T>(value);
    }
    ByteView ReadBlock() { return ReadRaw(Read<std::uint32_t>()); }
    std::string ReadText() {
        std::uint64_t size = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const auto group = Read<std::uint8_t>();
            size |= std::uint64_t{group & 0x7Fu} << shift;
            if (group < 0x80)
                return std::string(AsText(ReadRaw(size)));
        }
        Fail("The length of a text is malformed");
    }

private:
    ByteView _rest;
};

} // namespace vm::kit
