#include "support/server/raw_socket.h"

#include "base/error.h"
#include "kit/client/envelope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vm::test {
namespace {

using Steady = std::chrono::steady_clock;

sockaddr_in Loopback(const char* address, int port) {
    sockaddr_in result{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port)), .sin_addr = {}};
    if (inet_pton(AF_INET, address, &result.sin_addr) != 1)
        Fail("{} is no IPv4 address", address);
    return result;
}

} // namespace

RawSocket::RawSocket(int port, const char* from) : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    const sockaddr_in local = Loopback(from, 0);
    const sockaddr_in server = Loopback("127.0.0.1", port);
    if (bind(_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        connect(_socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        close(_socket);
        Fail("Cannot connect to port {} from {}", port, from);
    }
}

RawSocket::~RawSocket() {
    close(_socket);
}

bool RawSocket::Send(std::string_view bytes) const {
    return send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

long RawSocket::SendSome(std::string_view bytes) const {
    const ssize_t sent = send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent >= 0 ? sent : errno == EAGAIN ? 0 : -1;
}

bool RawSocket::IsClosedWithin(std::chrono::milliseconds time) {
    const auto deadline = Steady::now() + time;
    for (char buffer[4096]; Steady::now() < deadline;) {
        pollfd watched{.fd = _socket, .events = POLLIN, .revents = 0};
        if (poll(&watched, 1, 50) == 0)
            continue;
        const ssize_t size = recv(_socket, buffer, sizeof buffer, 0);
        if (size <= 0)
            return true;
        received.append(buffer, size);
    }
    return false;
}

bool RawSocket::IsOpen() {
    for (char buffer[4096];;) {
        const ssize_t size = recv(_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (size > 0)
            received.append(buffer, size);
        else
            return size < 0 && errno == EAGAIN;
    }
}

bool RawSocket::HasServerEnded() const {
    pollfd watched{.fd = _socket, .events = POLLRDHUP, .revents = 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::string SignedPost(const std::string& key, std::string_view path, const Bytes& body, const std::string& session) {
    return fmt::format("POST /{} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/octet-stream\r\n"
                       "x-quorvane-sign: {}\r\nAuthorization: {}\r\nContent-Length: {}\r\n\r\n{}",
                       path, kit::SignRequest(key, body, path == "hello" ? "" : session), session, body.size(),
                       AsText(body));
}

} // namespace vm::test
