#include "base/record.h"
#include "kit/client/records.h"
#include "support/base/sandbox.h"
#include "support/server/raw_socket.h"
#include "support/server/server_process.h"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <thread>

namespace vm::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

/// Past the request's deadline of 10 s, so that the first of the crowd are cut and come again.
constexpr auto CrowdTime = 14s;
constexpr auto TrickleTime = 1500ms;
constexpr auto ReconnectTime = 500ms;
#if __has_feature(address_sanitizer)
// The sanitizers slow every step of the server's work about threefold.
constexpr auto Promptly = 3s;
#else
constexpr auto Promptly = 1s;
#endif
constexpr std::size_t UploadSize = 1'000'000;
constexpr auto UploadTime = 6s;

/// The status line and body of the reply to a request that is sent at once.
std::pair<std::string, std::string> Ask(const ServerProcess& server, const char* from, const std::string& request) {
    RawSocket socket(server.port, from);
    socket.Send(request);
    if (!socket.IsClosedWithin(20s))
        return {"no reply", ""};
    const std::string& reply = socket.received;
    const std::size_t bodyAt = reply.find("\r\n\r\n");
    return {reply.substr(0, reply.find("\r\n")), bodyAt == std::string::npos ? "" : reply.substr(bodyAt + 4)};
}

std::string Hello(const ServerProcess& server, const char* from, const std::string& device) {
    const auto [status, body] =
        Ask(server, from, SignedPost(server.key, "hello", ToBson(kit::HelloRequestPacket{.DeviceId = device})));
    if (!status.starts_with("HTTP/1.1 200"))
        Fail("Hello: {}", status);
    return Json::ParseBson(ToBytes(body))["sid"].AsString();
}

/// One slow connection from each of as many loopback addresses, each sending a byte of a request that never ends every
/// 1.5 s, and opened again a moment after the server closes it.
class Slowlorises {
public:
    Slowlorises(int port, int count) : _port(port) {
        for (int i = 0; i < count; ++i)
            _crowd.push_back({.from = fmt::format("127.1.{}.{}", i / 250, 1 + i % 250)});
    }

    void Step(Steady::time_point now) {
        static const std::string request = "POST /hello HTTP/1.1\r\nHost: localhost\r\nX-Filler: ";
        for (Slowloris& each : _crowd) {
            if (!each.socket && now >= each.nextAt) {
                try {
                    each.socket = std::make_unique<RawSocket>(_port, each.from.c_str());
                } catch (const Error&) {
                    each.nextAt = now + ReconnectTime;
                    continue;
                }
                each.sent = 0;
                each.openedAt = now;
            }
            if (!each.socket)
                continue;
            if (!each.socket->IsOpen()) {
                // Closed well before its request's deadline: its place was given to another.
                if (now - each.openedAt < 9s)
                    ++_shed;
                each.socket.reset();
                each.nextAt = now + ReconnectTime;
            } else if (now >= each.nextAt) {
                each.socket->SendSome(std::string_view(request).substr(each.sent++ % request.size(), 1));
                each.nextAt = now + TrickleTime;
            }
        }
    }

    int Shed() const { return _shed; }

private:
    struct Slowloris {
        std::string from;
        std::unique_ptr<RawSocket> socket;
        Steady::time_point openedAt;
        Steady::time_point nextAt;
        std::size_t sent = 0;
    };

    int _port;
    int _shed = 0;
    std::vector<Slowloris> _crowd;
};

/// A player of a household, all behind one address, who sends a save of 1 MB over six seconds on a slow link.
struct Upload {
    std::string session;
    Bytes data;
    std::string status;
    Seconds took{};
};

struct ManyAddresses : testing::TestWithParam<int> {
    static void SetUpTestSuite() {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &files);
    }
};

TEST_P(ManyAddresses, SlowlorisesFromAsManyAddressesLoseTheirPlacesToAPlayerAndToUploadsThatAreMoving) {
    const TempFolder folder;
    const ServerProcess server(folder.Get());
    constexpr const char* Home = "127.0.0.2";
    std::vector<Upload> uploads(3);
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        uploads[i].session = Hello(server, Home, fmt::format("home-{}", i));
        uploads[i].data = Bytes(UploadSize, static_cast<std::uint8_t>('a' + i));
    }
    // What the player's hello takes on this machine without the crowd, as the machine may be loaded.
    const std::string hello = SignedPost(server.key, "hello", ToBson(kit::HelloRequestPacket{.DeviceId = "ann"}));
    Seconds quiet{};
    for (int i = 0; i < 5; ++i) {
        const auto start = Steady::now();
        ASSERT_THAT(Ask(server, "127.0.0.1", hello).first, testing::StartsWith("HTTP/1.1 200"));
        quiet = std::max<Seconds>(quiet, Steady::now() - start);
    }
    const Seconds promptly = std::max<Seconds>(Promptly, 20 * quiet);

    std::optional<Slowlorises> crowd(std::in_place, server.port, GetParam());
    std::atomic<bool> isCrowding = true;
    std::vector<std::pair<std::string, Seconds>> hellos;
    std::thread player([&] {
        for (auto at = Steady::now() + 2s; isCrowding; at += 500ms) {
            std::this_thread::sleep_until(at);
            const auto start = Steady::now();
            hellos.emplace_back(Ask(server, "127.0.0.1", hello).first, 0s);
            hellos.back().second = Steady::now() - start;
        }
    });
    std::vector<std::thread> household;
    for (Upload& upload : uploads)
        household.emplace_back([&] {
            std::this_thread::sleep_for(3s);
            const kit::ReqSaveGame save{.game_id = Guid::New(),
                                        .progress = 1,
                                        .version = 5,
                                        .files = {{{"userSave", kit::MakeBlob(upload.data)}}}};
            const std::string request = SignedPost(server.key, "games/save", ToBson(save), upload.session);
            const auto start = Steady::now();
            RawSocket socket(server.port, Home);
            constexpr int Pieces = 120;
            for (int i = 0; i < Pieces; ++i) {
                const std::size_t from = request.size() * i / Pieces;
                socket.Send(std::string_view(request).substr(from, request.size() * (i + 1) / Pieces - from));
                std::this_thread::sleep_until(start + UploadTime * (i + 1) / Pieces);
            }
            socket.IsClosedWithin(10s);
            upload.status = socket.received.substr(0, socket.received.find("\r\n"));
            upload.took = Steady::now() - start;
        });

    for (const auto start = Steady::now(); Steady::now() - start < CrowdTime;) {
        crowd->Step(Steady::now());
        std::this_thread::sleep_for(20ms);
    }
    isCrowding = false;
    player.join();
    for (std::thread& each : household)
        each.join();
    const int shed = crowd->Shed();
    crowd.reset();

    const auto answered = std::ranges::count_if(
        hellos, [&](const auto& each) { return each.first.starts_with("HTTP/1.1 200") && each.second < promptly; });
    const double share = static_cast<double>(answered) / static_cast<double>(hellos.size());
    const Seconds slowest = std::ranges::max(hellos, {}, [](const auto& each) { return each.second; }).second;
    fmt::print("{} addresses: {} hellos, {:.0f} % answered 200 within {:.1f} s, the slowest {:.3f} s, alone {:.3f} s; "
               "uploads took {:.1f} s, {:.1f} s and {:.1f} s; {} of the crowd shed; server memory peak {:.0f} MB\n",
               GetParam(), hellos.size(), 100 * share, promptly.count(), slowest.count(), quiet.count(),
               uploads[0].took.count(), uploads[1].took.count(), uploads[2].took.count(), shed, server.PeakMemory());
    EXPECT_GE(share, 0.95);
    EXPECT_GT(shed, 0) << "the crowd never filled the server";
    for (const Upload& upload : uploads) {
        EXPECT_THAT(upload.status, testing::StartsWith("HTTP/1.1 200"));
        const auto [status, body] =
            Ask(server, Home, SignedPost(server.key, "games/load", ToBson(kit::ReqLoadGame{}), upload.session));
        ASSERT_THAT(status, testing::StartsWith("HTTP/1.1 200"));
        const auto stored = FromBson<kit::RespLoadGame>(ToBytes(body)).game;
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored->files->at("userSave"), upload.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, ManyAddresses, testing::Values(1100, 4096),
                         [](const auto& info) { return fmt::format("slowlorises_{}", info.param); });

} // namespace
} // namespace vm::test
