#pragma once

#include "base/bytes.h"

#include <chrono>
#include <string>

namespace vm::test {

/// A client's TCP connection to a server on this machine, written to by hand as a hostile client would.
class RawSocket {
public:
    /// Connects from that loopback address, so that a test can be two clients at once.
    explicit RawSocket(int port, const char* from = "127.0.0.1");
    RawSocket(const RawSocket&) = delete;
    ~RawSocket();

    /// False once the server has closed the connection, or when it takes no more for now.
    bool Send(std::string_view bytes) const;
    /// Sends what the socket takes at once, and answers how much that was; -1 once the connection is closed.
    long SendSome(std::string_view bytes) const;
    /// Whether the server closed the connection within the time; what it sent meanwhile is in `received`.
    bool IsClosedWithin(std::chrono::milliseconds time);
    /// Takes what has come, without waiting; false once the server has closed the connection.
    bool IsOpen();
    /// Whether the server has sent all it will, without reading any of it: a client that does not read learns so.
    bool HasServerEnded() const;

    std::string received;

private:
    int _socket;
};

/// A POST as the game sends it, signed with the key, with the session unless it is a hello.
std::string SignedPost(const std::string& key, std::string_view path, const Bytes& body,
                       const std::string& session = "");

} // namespace vm::test
