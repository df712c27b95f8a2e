#pragma once

#include "base/bytes.h"

#include <optional>

namespace vm {

Bytes HmacMd5(ByteView key, ByteView data);
/// AES-256 in CBC mode with PKCS#7 padding: a key of 32 bytes and an IV of 16. Throws on other sizes or bad padding.
Bytes AesEncrypt(ByteView key, ByteView iv, ByteView plain);
Bytes AesDecrypt(ByteView key, ByteView iv, ByteView cipher);
std::uint32_t Crc32(ByteView data);
/// Takes the same time wherever the two differ.
bool SecureEquals(ByteView a, ByteView b);
Bytes SecureRandomBytes(std::size_t count);

std::string ToBase64(ByteView data);
std::optional<Bytes> FromBase64(std::string_view text);
/// In lower case.
std::string ToHex(ByteView data);
std::optional<Bytes> FromHex(std::string_view text);

} // namespace vm
