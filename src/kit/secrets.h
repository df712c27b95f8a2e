#pragma once

#include "base/files.h"

namespace vm::kit {

/// The random bytes kept in the file, which is made on first use and readable by its owner only. A damaged file is set
/// aside and made anew.
Bytes LoadOrCreateSecret(const Path& file, std::size_t size);

/// Likewise for the text of 84 characters that signs requests and replies.
std::string LoadOrCreateSigningKey(const Path& file);

} // namespace vm::kit
