#include "server/client_hello.h"

#include <array>

namespace vm::server {

bool HasWholeClientHello(ByteView bytes) {
    // Records of a handshake, each a type, a version and a length of two bytes before its fragment, carry a message
    // whose length is the three bytes after its type.
    constexpr std::uint8_t HandshakeRecord = 22;
    if (bytes.size() > MaxClientHello)
        return true;
    std::array<std::uint8_t, 4> header{};
    std::size_t carried = 0;
    for (std::size_t at = 0; at + 5 <= bytes.size();) {
        if (bytes[at] != HandshakeRecord)
            return true;
        const std::size_t length = std::size_t{bytes[at + 3]} << 8 | bytes[at + 4];
        if (at + 5 + length > bytes.size())
            return false;
        for (std::size_t i = 0; i < length && carried + i < header.size(); ++i)
            header[carried + i] = bytes[at + 5 + i];
        carried += length;
        if (carried >= header.size() &&
            carried >= header.size() + (std::size_t{header[1]} << 16 | std::size_t{header[2]} << 8 | header[3]))
            return true;
        at += 5 + length;
    }
    return false;
}

} // namespace vm::server
