#pragma once

#include "base/bytes.h"

namespace vm::server {

/// A TLS client's first handshake message is read whole before the server answers it, up to this, which is some times
/// a real one's; past it, it is left to TLS to refuse.
inline constexpr std::size_t MaxClientHello = 16 << 10;

/// Whether the bytes hold a TLS client's whole first handshake message, or cannot be the start of one.
bool HasWholeClientHello(ByteView bytes);

} // namespace vm::server
