#pragma once

#include "base/bytes.h"

namespace vm::kit {

inline constexpr const char* SIGN_HEADER = "x-quorvane-sign";
inline constexpr const char* REQUEST_ID_HEADER = "x-quorvane-request-id";

/// The signature of a request or a reply: Base64 of the HMAC-MD5 of the body followed by the session id.
std::string SignRequest(std::string_view key, ByteView body, std::string_view sid);
bool IsSignedBy(std::string_view key, ByteView body, std::string_view sid, std::string_view signature);

} // namespace vm::kit
