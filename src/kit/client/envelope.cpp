/*
 * Computes the signature of a message body and session id, and checks one by computing it again.
 */
#include "kit/client/envelope.h"

#include "base/crypto.h"
#include "base/text.h"

namespace vm::kit {

std::string SignRequest(std::string_view key, ByteView body, std::string_view sid) {
    Bytes message(body.begin(), body.end());
    // Each character outside ASCII counts as a single '?', however many bytes it takes: "é1" adds
    // "?1".
    for (char32_t character : DecodeUtf8(sid))
        message.push_back(character < 0x80 ? static_cast<std::uint8_t>(character) : '?');
    return ToBase64(HmacMd5(AsBytes(key), message));
}

bool IsSignedBy(std::string_view key, ByteView body, std::string_view sid, std::string_view signature) {
    return SecureEquals(AsBytes(SignRequest(key, body, sid)), AsBytes(signature));
}

} // namespace vm::kit
