#include "base/record.h"
#include "kit/client/envelope.h"
#include "kit/client/records.h"
#include "server/http_server.h"
#include "server/operator.h"
#include "support/base/sandbox.h"
#include "support/server/raw_socket.h"

#include <gmock/gmock.h>

#include <condition_variable>

namespace vm::server {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using testing::StartsWith;

struct Connections : testing::Test {
    test::TempFolder folder;
    HttpServer server{{.dataFolder = folder.Get()}};

    std::string Request(std::string_view path, const Bytes& body, const std::string& session = "") const {
        return test::SignedPost(server.SigningKey(), path, body, session);
    }
    /// The body of the reply to a request that ends.
    Bytes Ask(std::string_view path, const Bytes& body, const std::string& session = "") const {
        test::RawSocket client(server.Port());
        client.Send(Request(path, body, session));
        if (!client.IsClosedWithin(5s) || !client.received.starts_with("HTTP/1.1 200"))
            Fail("No answer to {}: {}", path, client.received);
        return ToBytes(client.received.substr(client.received.find("\r\n\r\n") + 4));
    }
    /// The status line of the reply to a request from that address.
    std::string Status(const char* from, std::string_view path, const Bytes& body, const std::string& session) const {
        test::RawSocket client(server.Port(), from);
        client.Send(Request(path, body, session));
        return client.IsClosedWithin(5s) ? client.received.substr(0, client.received.find("\r\n")) : "no reply";
    }
    std::string Hello(const std::string& device) const {
        return Json::ParseBson(Ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = device})))["sid"].AsString();
    }
};

TEST_F(Connections, HelloIsAnsweredAtOnceBesideFortyIdleConnections) {
    std::vector<std::unique_ptr<test::RawSocket>> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(std::make_unique<test::RawSocket>(server.Port()));
    std::this_thread::sleep_for(200ms);

    const auto start = Steady::now();
    test::RawSocket hello(server.Port());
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

    test::RawSocket endless(server.Port());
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

TEST_F(Connections, HeaderBlockPast16KiBIsRefusedWith431AndATrickledOneIsCutAtItsDeadline) {
    test::RawSocket flood(server.Port());
    flood.Send("POST /hello HTTP/1.1\r\nHost: localhost\r\n");
    for (int i = 0; i < 200 && flood.Send("X-Filler: " + std::string(100, 'a') + "\r\n"); ++i) {
    }
    EXPECT_TRUE(flood.IsClosedWithin(2s));
    EXPECT_THAT(flood.received, StartsWith("HTTP/1.1 431"));

    // A byte every 200 ms keeps a connection alive past any wait between bytes, but not past the request's deadline
    // of 10 s. Kept alive, it would last the loop's 20 s; the margin is for a busy machine's late timers.
    test::RawSocket trickle(server.Port());
    const std::string request = Request("hello", ToBson(kit::HelloRequestPacket{.DeviceId = "ann"}));
    const auto start = Steady::now();
    for (std::size_t i = 0; trickle.Send(request.substr(i % request.size(), 1)) && Steady::now() - start < 20s; ++i)
        std::this_thread::sleep_for(200ms);
    EXPECT_GT(Steady::now() - start, 9s);
    EXPECT_LT(Steady::now() - start, 15s);
}

TEST_F(Connections, OneAddressHoldsNoMoreThanItsShareOfConnections) {
    std::vector<std::unique_ptr<test::RawSocket>> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(std::make_unique<test::RawSocket>(server.Port(), "127.0.0.2"));
    std::this_thread::sleep_for(300ms);
    const auto open = std::ranges::count_if(crowd, [](const auto& socket) { return socket->IsOpen(); });
    EXPECT_GT(open, 16);
    EXPECT_LT(open, 200);
    EXPECT_EQ(Hello("ann").size(), 48);
}

TEST_F(Connections, RequestAnswered503HasChangedNothingAndOneWhoseWorkRanGetsItsReply) {
    const std::string session = Hello("ann");
    // Uploads from one address that take what memory it may hold, and wait for their last byte.
    constexpr const char* Crowded = "127.0.0.3";
    const std::string body((8 << 20) - 1, 'u');
    std::vector<std::unique_ptr<test::RawSocket>> uploads;
    for (int i = 0; i < 8; ++i) {
        uploads.push_back(std::make_unique<test::RawSocket>(server.Port(), Crowded));
        uploads.back()->Send(fmt::format("POST /games/save HTTP/1.1\r\nHost: localhost\r\nContent-Length: {}\r\n\r\n{}",
                                         body.size() + 1, body));
    }

    const kit::ReqSaveGame upload{.game_id = Guid::New(),
                                  .progress = 3,
                                  .version = 5,
                                  .files = {{{"userSave", kit::MakeBlob(ToBytes("250 gold"))}}}};
    const std::string saved = Status(Crowded, "games/save", ToBson(upload), session);
    const std::string made = Status(Crowded, "hello", ToBson(kit::HelloRequestPacket{.DeviceId = "bob"}), "");
    uploads.clear();

    EXPECT_THAT(saved, testing::AnyOf(StartsWith("HTTP/1.1 200"), StartsWith("HTTP/1.1 503")));
    const auto stored = FromBson<kit::RespLoadGame>(Ask("games/load", ToBson(kit::ReqLoadGame{}), Hello("ann"))).game;
    EXPECT_EQ(stored.has_value(), saved.starts_with("HTTP/1.1 200")) << saved;
    const auto players = Operator(folder.Get()).Players();
    const bool isBobMade = std::ranges::any_of(players, [](const auto& player) { return player.name == "bob"; });
    EXPECT_EQ(isBobMade, made.starts_with("HTTP/1.1 200")) << made;
}

TEST_F(Connections, AnAddressMakesABoundedNumberOfNewPlayersAnHourAndIsToldToComeBack) {
    const auto hello = [&](const std::string& device, const char* from) {
        test::RawSocket client(server.Port(), from);
        client.Send(Request("hello", ToBson(kit::HelloRequestPacket{.DeviceId = device})));
        EXPECT_TRUE(client.IsClosedWithin(5s)) << device;
        return client.received;
    };
    for (int i = 0; i < 200; ++i)
        ASSERT_THAT(hello(fmt::format("pupil{}", i), "127.0.0.3"), StartsWith("HTTP/1.1 200")) << i;
    const std::string refused = hello("pupil200", "127.0.0.3");
    EXPECT_THAT(refused, StartsWith("HTTP/1.1 503"));
    EXPECT_THAT(refused, testing::HasSubstr("new players in the last hour"));
    EXPECT_THAT(hello("pupil7", "127.0.0.3"), StartsWith("HTTP/1.1 200")) << "a player the address made";
    EXPECT_THAT(hello("pupil200", "127.0.0.4"), StartsWith("HTTP/1.1 200")) << "another address";
}

/// Holds the work that waits on it until it is opened.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(_mutex);
        _opened.wait(lock, [this] { return _isOpen; });
    }
    void Open() {
        const std::scoped_lock lock(_mutex);
        _isOpen = true;
        _opened.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _opened;
    bool _isOpen = false;
};

TEST(Pools, LoadsWaitForWorkersAndPlacesOfTheirOwnAndAReplyBeingWrittenHoldsNone) {
    const test::TempFolder folder;
    Gate gate;
    HttpServer server{{.dataFolder = folder.Get(), .beforeWork = [&](std::string_view endpoint) {
                           if (endpoint == "games/load")
                               gate.Wait();
                       }}};
    // Opened before the server is destroyed, which waits for its workers.
    const std::unique_ptr<Gate, void (*)(Gate*)> opener(&gate, [](Gate* held) { held->Open(); });
    const auto ask = [&](const char* from, std::string_view path, const Bytes& body, const std::string& session) {
        test::RawSocket client(server.Port(), from);
        client.Send(test::SignedPost(server.SigningKey(), path, body, session));
        if (!client.IsClosedWithin(10s))
            client.received = "no reply";
        return client.received;
    };
    const auto hello = [&](const std::string& device) {
        return ask("127.0.0.1", "hello", ToBson(kit::HelloRequestPacket{.DeviceId = device}), "");
    };
    const std::string load = test::SignedPost(server.SigningKey(), "games/load", ToBson(kit::ReqLoadGame{}), "none");

    // One more load than there are places, four from each address: once one is refused, the rest hold every place.
    std::vector<std::string> addresses;
    std::vector<std::unique_ptr<test::RawSocket>> loads;
    for (int i = 0; i < 65; ++i) {
        addresses.push_back(fmt::format("127.0.0.{}", 2 + i / 4));
        loads.push_back(std::make_unique<test::RawSocket>(server.Port(), addresses.back().c_str()));
        loads.back()->Send(load);
    }
    std::vector<std::unique_ptr<test::RawSocket>> refused;
    for (const auto giveUp = Steady::now() + 20s; refused.empty() && Steady::now() < giveUp;)
        for (auto& each : loads)
            if (each && !each->IsOpen())
                refused.push_back(std::move(each));
    ASSERT_THAT(refused, testing::SizeIs(1));
    EXPECT_THAT(refused[0]->received, StartsWith("HTTP/1.1 503"));
    EXPECT_THAT(hello("ann"), StartsWith("HTTP/1.1 200"));

    // Four loads whose replies their client never reads, each larger than the sockets hold, from one address.
    gate.Open();
    loads.clear();
    const std::string eve = hello("eve");
    const std::string hers = Json::ParseBson(ToBytes(eve.substr(eve.find("\r\n\r\n") + 4)))["sid"].AsString();
    const kit::ReqSaveGame upload{.game_id = Guid::New(),
                                  .progress = 1,
                                  .version = 5,
                                  .files = {{{"userSave", kit::MakeBlob(Bytes(7'000'000, 'e'))}}}};
    ASSERT_THAT(ask("127.0.0.1", "games/save", ToBson(upload), hers), StartsWith("HTTP/1.1 200"));
    const std::string herLoad = test::SignedPost(server.SigningKey(), "games/load", ToBson(kit::ReqLoadGame{}), hers);
    std::vector<std::unique_ptr<test::RawSocket>> unread;
    const auto sent = Steady::now();
    for (int i = 0; i < 4; ++i) {
        unread.push_back(std::make_unique<test::RawSocket>(server.Port(), "127.0.0.90"));
        unread.back()->Send(herLoad);
    }
    // Until their work is done they hold the address's places; their replies, being written for 10 s, do not.
    std::string answer;
    do
        answer = ask("127.0.0.90", "games/load", ToBson(kit::ReqLoadGame{}), hers);
    while (answer.starts_with("HTTP/1.1 503") && Steady::now() - sent < 20s);
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
    // A place held until the write ends would be free only once the server gave up: 10 s after the reply began.
    EXPECT_LT(Steady::now() - sent, 10s);
}

} // namespace
} // namespace vm::server
