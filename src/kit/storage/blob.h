#pragma once

#include "base/bytes.h"

#include <memory>

namespace vm::kit {

/// Bytes that a file and its queued uploads share. Null is not the same as empty.
using Blob = std::shared_ptr<const Bytes>;

inline Blob MakeBlob(Bytes bytes) {
    return std::make_shared<const Bytes>(std::move(bytes));
}

} // namespace vm::kit
