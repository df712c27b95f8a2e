/*
 * Keeps random secrets in files as base64 text and reuses a stored one only if it decodes to
 * exactly the requested size.
 */
#include "kit/secrets.h"

#include "base/crypto.h"
#include "base/log.h"
#include "base/text.h"

namespace vm::kit {

Bytes LoadOrCreateSecret(const Path& file, std::size_t size) {
    if (const auto text = ReadFileText(file)) {
        if (const auto secret = FromBase64(Trim(*text)); secret && secret->size() == size)
            return *secret;
        Log::Error("{} is damaged and was moved to {}", file.string(), SetFileAside(file).string());
    }
    Bytes secret = SecureRandomBytes(size);
    WriteFileDurably(file, AsBytes(ToBase64(secret) + '\n'), FileAccess::OwnerOnly);
    return secret;
}

std::string LoadOrCreateSigningKey(const Path& file) {
    // 63 bytes fill 21 groups of three, giving 21 * 4 = 84 characters without padding.
    return ToBase64(LoadOrCreateSecret(file, 63));
}

} // namespace vm::kit
