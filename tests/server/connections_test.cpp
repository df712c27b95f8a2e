#include "base/record.h"
#include "kit/client/envelope.h"
#include "kit/client/records.h"
#include "server/http_server.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vm::server {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using testing::StartsWith;

/// A client's TCP connection, written to by hand.
class Socket {
public:
    explicit Socket(int port) : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            Fail("Cannot connect to port {}", port);
    }
    Socket(const Socket&) = delete;
    ~Socket() { close(_socket); }

    /// False once the server has closed the connection.
    bool Send(std::string_view bytes) const {
        return send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    /// Whether the server closed the connection within the time.
    bool IsClosedWithin(std::chrono::milliseconds time) {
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

    std::string received;

private:
    int _socket;
};

struct Connections : testing::Test {
    test::TempFolder folder;
    HttpServer server{{.dataFolder = folder.Get()}};

    std::string Request(std::string_view path, const Bytes& body, const std::string& session = "") const {
        return fmt::format("POST /{} HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/octet-stream\r\n"
                           "x-quorvane-sign: {}\r\nAuthorization: {}\r\nContent-Length: {}\r\n\r\n{}",
                           path, kit::SignRequest(server.SigningKey(), body, session), session, body.size(),
                           AsText(body));
    }
    /// The body of the reply to a request that ends.
    Bytes Ask(std::string_view path, const Bytes& body, const std::string& session = "") const {
        Socket client(server.Port());
        client.Send(Request(path, body, session));
        if (!client.IsClosedWithin(5s) || !client.received.starts_with("HTTP/1.1 200"))
            Fail("No answer to {}: {}", path, client.received);
        return ToBytes(client.received.substr(client.received.find("\r\n\r\n") + 4));
    }
    std::string Hello(const std::string& device) const {
        return Json::ParseBson(Ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = device})))["sid"].AsString();
    }
};

TEST_F(Connections, HelloIsAnsweredAtOnceBesideFortyIdleConnections) {
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(std::make_unique<Socket>(server.Port()));
    std::this_thread::sleep_for(200ms);

    const auto start = Steady::now();
    Socket hello(server.Port());
    hello.Send(Request("hello", ToBson(kit::HelloRequestPacket{.DeviceId = "ann"})));
    EXPECT_TRUE(hello.IsClosedWithin(20s));
    EXPECT_THAT(hello.received, StartsWith("HTTP/1.1 200"));
    EXPECT_LT(Steady::now() - start, 1s);
}

TEST_F(Connections, BodyThatNeverEndsIsCutOffAndLeavesTheSaveWhole) {
    const std::string session = Hello("ann");
    const kit::ReqSaveGame upload{.game_id = Guid::New(),
                                  .progress = 3,
                                  .version = 5,
                                  .files = {{{"userSave", kit::MakeBlob(ToBytes("250 gold"))}}}};
    Ask("games/save", ToBson(upload), session);
    const Bytes before = Ask("games/load", ToBson(kit::ReqLoadGame{}), session);

    Socket endless(server.Port());
    const Bytes body = ToBson(upload);
    endless.Send(fmt::format("POST /games/save HTTP/1.1\r\nHost: localhost\r\nAuthorization: {}\r\n"
                             "x-quorvane-sign: {}\r\nTransfer-Encoding: chunked\r\n\r\n",
                             session, kit::SignRequest(server.SigningKey(), body, session)));
    const auto start = Steady::now();
    while (endless.Send("1\r\nx\r\n") && Steady::now() - start < 20s)
        std::this_thread::sleep_for(20ms);
    EXPECT_LT(Steady::now() - start, 12s);
    EXPECT_TRUE(endless.IsClosedWithin(1s));

    const std::string again = Hello("ann");
    const kit::RespLoadGame after = FromBson<kit::RespLoadGame>(Ask("games/load", ToBson(kit::ReqLoadGame{}), again));
    EXPECT_EQ(ToBson(after.game.value()), ToBson(FromBson<kit::RespLoadGame>(before).game.value()));
}

} // namespace
} // namespace vm::server
