/*
 * Puts OpenSSL and zlib behind functions that take byte views and return owned bytes, text or
 * numbers, with no state kept between calls. Both AES directions share one helper. Trouble in a
 * cipher, the HMAC or the random source ends in Fail, while text that does not decode as Base64 or
 * hex gives an empty optional.
 */
#include "base/crypto.h"

#include "base/error.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <charconv>

namespace vm {
namespace {

constexpr std::size_t AesBlock = 16;

Bytes Aes(ByteView key, ByteView iv, ByteView input, bool encrypt) {
    // OpenSSL gets bare pointers and reads 32 and 16 bytes whatever the views hold, so the sizes
    // are checked first.
    if (key.size() != 32 || iv.size() != AesBlock)
        Fail("AES-256 needs a key of 32 bytes and an IV of 16");
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes: 16 bytes of plain text become 32, half in body and half in tail.
    Bytes output(input.size() + AesBlock);
    int body = 0, tail = 0;
    if (!EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt) ||
        !EVP_CipherUpdate(context.get(), output.data(), &body, input.data(), static_cast<int>(input.size())) ||
        !EVP_CipherFinal_ex(context.get(), output.data() + body, &tail))
        Fail("The data could not be {}", encrypt ? "enciphered" : "deciphered");
    output.resize(body + tail);
    return output;
}

} // namespace

Bytes HmacMd5(ByteView key, ByteView data) {
    Bytes digest(16);
    // OpenSSL reads a null key as "the one used before".
    const void* keyBytes = key.empty() ? static_cast<const void*>("") : key.data();
    if (!HMAC(EVP_md5(), keyBytes, static_cast<int>(key.size()), data.data(), data.size(), digest.data(), nullptr))
        Fail("HMAC-MD5 is not available");
    return digest;
}

Bytes AesEncrypt(ByteView key, ByteView iv, ByteView plain) {
    return Aes(key, iv, plain, true);
}
Bytes AesDecrypt(ByteView key, ByteView iv, ByteView cipher) {
    return Aes(key, iv, cipher, false);
}

std::uint32_t Crc32(ByteView data) {
    return static_cast<std::uint32_t>(crc32_z(0, data.data(), data.size()));
}

bool SecureEquals(ByteView a, ByteView b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Bytes SecureRandomBytes(std::size_t count) {
    Bytes bytes(count);
    // RAND_bytes can also return -1, which a test for zero would take as success.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        Fail("The system has no random bytes to give");
    return bytes;
}

std::string ToBase64(ByteView data) {
    // Five bytes need (5 + 2) / 3 * 4 = 8 characters, and one more place for the closing zero that
    // EVP_EncodeBlock writes but does not count.
    Bytes text((data.size() + 2) / 3 * 4 + 1);
    text.resize(EVP_EncodeBlock(text.data(), data.data(), static_cast<int>(data.size())));
    return std::string(AsText(text));
}

std::optional<Bytes> FromBase64(std::string_view text) {
    if (text.empty())
        return Bytes();
    const std::size_t padding = text.size() - std::min(text.find('='), text.size());
    if (text.size() % 4 != 0 || padding > 2 || (padding > 0 && text.back() != '='))
        return std::nullopt;
    Bytes bytes(text.size() / 4 * 3);
    // The decoder counts padding as zero bytes: "QQ==" gives 3 here, and cutting the padding of 2
    // leaves the single byte 0x41.
    if (EVP_DecodeBlock(bytes.data(), AsBytes(text).data(), static_cast<int>(text.size())) != std::ssize(bytes))
        return std::nullopt;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

std::string ToHex(ByteView data) {
    return fmt::format("{:02x}", fmt::join(data, ""));
}

std::optional<Bytes> FromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* pair = text.data() + i * 2;
        // Both characters must be used up: in "4g" the parse stops after the 4, so the text is
        // refused.
        if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2)
            return std::nullopt;
    }
    return bytes;
}

} // namespace vm
