#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vm::kit {

enum class ServerErrorKind { ProtocolError, ConnectionError };

/// Why a request failed: the server refused it, or no usable reply came.
struct ServerError {
    ServerErrorKind Kind = ServerErrorKind::ConnectionError;
    std::int64_t HttpStatus = 0;
    std::string Message;

    /// "ProtocolError:404:No such code".
    std::string ToString() const;
};

/// Answers whether to try again; having none means yes. A ProtocolError is never retried.
using ErrorCallback = std::function<bool(const ServerError&)>;

} // namespace vm::kit

namespace vm {
using kit::ServerError;
using kit::ServerErrorKind;
} // namespace vm
