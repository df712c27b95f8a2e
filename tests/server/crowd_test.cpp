#include "base/record.h"
#include "base/text.h"
#include "kit/client/records.h"
#include "support/base/sandbox.h"
#include "support/server/raw_socket.h"
#include "support/server/server_process.h"
#include "support/server/tls_client.h"

#include <gmock/gmock.h>

#include <future>
#include <ranges>

#include <sys/resource.h>
#include <thread>

namespace vm::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto TrickleTime = 1500ms;
constexpr auto AskTime = 500ms;
constexpr auto ReconnectTime = 500ms;
/// The server's longest: a request's from its first byte to the end of its body, and a reply's write.
constexpr auto LongestDeadline = 10s;
/// A crowd lasts past it, so that the server has given up on its first connections while the next ones come.
constexpr auto CrowdTime = LongestDeadline + 5s;
#if __has_feature(address_sanitizer)
// The sanitizers slow every step of the server's work about threefold, a load of the largest game most of all.
constexpr auto Promptly = 3s;
#else
constexpr auto Promptly = 1s;
#endif
/// How much slower than with no crowd the player may be answered, past `Promptly`: the machine's own load slows both.
constexpr double Slowdown = 20;
constexpr int QuietAsks = 9;
constexpr std::size_t LargestBody = 8 << 20;

/// A player who asks one thing at a time, each on a connection of its own, as the game does.
struct Player {
    const ServerProcess& server;
    const char* from;
    std::string session;
    Guid game = Guid::New();

    /// The reply's status line and body.
    std::pair<std::string, Bytes> Ask(std::string_view path, const Bytes& body) const {
        std::string reply;
        if (server.isTls) {
            reply = AskOverTls(server.port, from, SignedPost(server.key, path, body, session), 20s);
        } else {
            RawSocket socket(server.port, from);
            socket.Send(SignedPost(server.key, path, body, session));
            if (!socket.IsClosedWithin(20s))
                return {"no reply", {}};
            reply = std::move(socket.received);
        }
        const std::size_t bodyAt = reply.find("\r\n\r\n");
        return {reply.substr(0, reply.find("\r\n")),
                bodyAt == std::string::npos ? Bytes{} : ToBytes(std::string_view(reply).substr(bodyAt + 4))};
    }
    void Hello(const std::string& device) {
        const auto [status, body] = Ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = device}));
        if (!status.starts_with("HTTP/1.1 200"))
            Fail("Hello: {}", status);
        session = Json::ParseBson(body)["sid"].AsString();
    }
    Bytes SaveBody(const std::string& name, Bytes data, std::int64_t counter) const {
        const kit::ReqSaveGame upload{.game_id = game,
                                      .progress = counter + 1,
                                      .version = 5,
                                      .save_counter = counter,
                                      .files = {{{name, kit::MakeBlob(std::move(data))}}}};
        return ToBson(upload);
    }
    std::string TrySave(const std::string& name, Bytes data, std::int64_t counter) const {
        return Ask("games/save", SaveBody(name, std::move(data), counter)).first;
    }
    void Save(const std::string& name, Bytes data, std::int64_t counter) const {
        if (const auto status = TrySave(name, std::move(data), counter); !status.starts_with("HTTP/1.1 200"))
            Fail("Save: {}", status);
    }
    /// Asked again a second after a 503, as the game does, since the crowd's last loads may still hold every place.
    kit::GameSave StoredGame() const {
        for (const auto giveUp = Steady::now() + 20s;; std::this_thread::sleep_for(1s)) {
            auto [status, body] = Ask("games/load", ToBson(kit::ReqLoadGame{}));
            if (status.starts_with("HTTP/1.1 200"))
                return FromBson<kit::RespLoadGame>(body).game.value();
            if (!status.starts_with("HTTP/1.1 503") || Steady::now() > giveUp)
                Fail("Load: {}", status);
        }
    }
};

enum class Kind {
    /// Sends nothing.
    Idle,
    /// A byte of a request every 1.5 s.
    Trickle,
    /// Header lines without end.
    Headers,
    /// A load of the largest game, whose reply it never reads.
    Load,
    /// The header of an 8 MiB body, by length or chunked, and nothing more.
    Announce,
    /// All of an 8 MiB body but its last byte.
    Upload,
    /// The first bytes of a TLS handshake.
    Handshake,
    /// A whole TLS client hello, and nothing after the server's answer to it.
    TlsHello,
    /// An honest player of its own, who saves a game of 8 MB, asks again a second after a 503 as the game does, and
    /// saves anew once it is stored.
    Save,
};

constexpr std::size_t LargeSave = 8'000'000;

/// The save of a player of the crowd, unlike the other players' and their own earlier saves.
Bytes CrowdSave(std::size_t player, std::int64_t counter) {
    Bytes data(LargeSave, static_cast<std::uint8_t>('a' + counter % 26));
    std::ranges::copy(fmt::format("{}:{}", player, counter), data.begin());
    return data;
}

/// One connection of the crowd, opened again a moment after the server closes it.
struct Attack {
    Kind kind;
    std::string from;
    std::unique_ptr<RawSocket> socket;
    Steady::time_point openedAt;
    Steady::time_point nextAt;
    std::size_t sent = 0;
    int opened = 0;
    /// A saver's own player, the request that it sends until it is stored, and the counter of its last stored save.
    std::optional<Player> player;
    std::string request;
    /// Made beside the crowd, as making 8 MB takes long enough to hold up the others' bytes.
    std::future<std::string> next;
    std::int64_t counter = 0;
    std::int64_t stored = -1;
};

/// What the crowd saw of the server.
struct Outcome {
    Seconds longestTrickle{};
    int headerFloodsRefused = 0;
    int savesStored = 0;
    /// Saves whose connection ended before all of the request was sent, or with neither a 200 nor a 503.
    std::vector<std::string> savesBroken;
};

struct Band {
    Kind kind;
    int count;
};

/// A crowd from `addresses` addresses, 127.0.0.2 and up, while a player on 127.0.0.1 says hello, or saves a game of
/// `saveSize` bytes, every half second.
struct Case {
    const char* name;
    std::vector<Band> bands;
    int addresses;
    std::chrono::seconds time;
    std::size_t saveSize = 0;
    /// Of the player's requests, those answered 200 promptly: within a second, or three under the sanitizers, or within
    /// `Slowdown` times as long as with no crowd on a machine that slows them anyway.
    double answered = 1;
    bool isTls = false;

    bool Has(Kind kind) const {
        return std::ranges::any_of(bands, [&](const Band& band) { return band.kind == kind; });
    }
};

void PrintTo(const Case& crowd, std::ostream* out) {
    *out << crowd.name;
}

class Crowd {
public:
    Crowd(const ServerProcess& server, const Case& crowd, std::string load) : _server(server), _load(std::move(load)) {
        // Mixed, so that whatever the server lets in from one address holds some of each.
        const int most = std::ranges::max_element(crowd.bands, {}, &Band::count)->count;
        for (int i = 0; i < most; ++i)
            for (const Band& band : crowd.bands)
                if (i < band.count)
                    _attacks.push_back(
                        {.kind = band.kind, .from = fmt::format("127.0.0.{}", 2 + _attacks.size() % crowd.addresses)});
        for (std::size_t i = 0; i < _attacks.size(); ++i)
            if (Attack& attack = _attacks[i]; attack.kind == Kind::Save) {
                attack.player.emplace(Player{server, attack.from.c_str(), ""});
                attack.player->Hello(fmt::format("saver-{}", i));
                MakeNextSave(attack);
            }
        // All at once.
        for (Attack& attack : _attacks)
            if (attack.next.valid())
                attack.next.wait();
    }

    void Step(Steady::time_point now) {
        for (Attack& attack : _attacks) {
            if (!attack.socket) {
                if (now >= attack.nextAt &&
                    (!attack.next.valid() || attack.next.wait_for(0s) == std::future_status::ready))
                    Open(attack, now);
            } else if (IsOver(attack, now)) {
                Close(attack, now);
            } else {
                Speak(attack, now);
            }
        }
    }
    Outcome Finish(Steady::time_point now) {
        for (Attack& attack : _attacks)
            if (attack.kind == Kind::Save)
                attack.socket.reset();
            else if (attack.socket)
                Close(attack, now);
        return _outcome;
    }
    /// What each saver's server game should hold: its last stored save, or the one it was sending at the end. More
    /// saves come than one writer can store, so some savers may have had none stored yet.
    void ExpectSavesStored() const {
        for (std::size_t i = 0; i < _attacks.size(); ++i)
            if (const Attack& attack = _attacks[i]; attack.kind == Kind::Save) {
                // Asked again a second after a 503, as the game does, while the saves that came last are stored.
                auto reply = attack.player->Ask("games/load", ToBson(kit::ReqLoadGame{}));
                for (int tries = 0; reply.first.starts_with("HTTP/1.1 503") && tries < 30; ++tries) {
                    std::this_thread::sleep_for(1s);
                    reply = attack.player->Ask("games/load", ToBson(kit::ReqLoadGame{}));
                }
                ASSERT_THAT(reply.first, testing::StartsWith("HTTP/1.1 200"));
                const auto game = FromBson<kit::RespLoadGame>(reply.second).game;
                const Bytes stored = game ? *game->files->at("userSave") : Bytes{};
                const bool isLastStored = attack.stored < 0 ? !game : stored == CrowdSave(i, attack.stored);
                EXPECT_TRUE(isLastStored || stored == CrowdSave(i, attack.counter))
                    << attack.from << " stored " << AsText(ByteView(stored).first(16));
            }
    }

private:
    /// A load's reply is never read: it is over once the server has sent it all, or has given up writing it.
    static bool IsOver(Attack& attack, Steady::time_point now) {
        if (attack.kind == Kind::Load)
            return attack.socket->HasServerEnded() || now - attack.openedAt > LongestDeadline + 1s;
        // A save is over once its reply has come; a server that refuses it still reads the rest.
        return attack.sent >= attack.request.size() && !attack.socket->IsOpen();
    }
    void Open(Attack& attack, Steady::time_point now) {
        try {
            attack.socket = std::make_unique<RawSocket>(_server.port, attack.from.c_str());
        } catch (const Error&) {
            attack.nextAt = now + ReconnectTime;
            return;
        }
        attack.openedAt = attack.nextAt = now;
        attack.sent = 0;
        ++attack.opened;
        if (attack.kind == Kind::Load)
            attack.socket->Send(_load);
        if (attack.kind == Kind::Headers)
            attack.socket->Send("POST /hello HTTP/1.1\r\nHost: localhost\r\n");
        if (attack.kind == Kind::Handshake)
            attack.socket->Send(std::string_view("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
        static const std::string tlsHello = TlsClientHello();
        if (attack.kind == Kind::TlsHello)
            attack.socket->Send(tlsHello);
        if (attack.next.valid())
            attack.request = attack.next.get();
        if (attack.kind == Kind::Announce || attack.kind == Kind::Upload)
            attack.socket->Send(fmt::format("POST /games/save HTTP/1.1\r\nHost: localhost\r\n{}\r\n",
                                            attack.kind == Kind::Announce && attack.opened % 2 == 0
                                                ? "Transfer-Encoding: chunked\r\n"
                                                : fmt::format("Content-Length: {}\r\n", LargestBody)));
    }
    void Speak(Attack& attack, Steady::time_point now) {
        if (attack.kind == Kind::Trickle && now >= attack.nextAt) {
            attack.socket->SendSome(std::string_view(_load).substr(attack.sent++ % _load.size(), 1));
            attack.nextAt += TrickleTime;
        }
        static const std::string lines = [] {
            std::string text;
            while (text.size() < (16 << 10))
                text += "X-Filler: " + std::string(100, 'a') + "\r\n";
            return text;
        }();
        if (attack.kind == Kind::Headers && attack.socket->SendSome(lines) < 0)
            Close(attack, now);
        static const std::string body(LargestBody - 1, 'u');
        if (attack.kind == Kind::Upload && attack.sent < body.size())
            if (const long sent = attack.socket->SendSome(std::string_view(body).substr(attack.sent)); sent > 0)
                attack.sent += sent;
        // A server that refuses a body still reads it, so that the refusal can be read: a save that it cuts is broken.
        if (attack.kind == Kind::Save && attack.sent < attack.request.size()) {
            if (const long sent = attack.socket->SendSome(std::string_view(attack.request).substr(attack.sent));
                sent > 0)
                attack.sent += sent;
            else if (sent < 0)
                Close(attack, now);
        }
    }
    void MakeNextSave(Attack& attack) const {
        attack.next = std::async(std::launch::async, [&attack, index = Index(attack), key = _server.key] {
            return SignedPost(key, "games/save",
                              attack.player->SaveBody("userSave", CrowdSave(index, attack.counter), attack.counter),
                              attack.player->session);
        });
    }
    std::size_t Index(const Attack& attack) const { return static_cast<std::size_t>(&attack - _attacks.data()); }
    /// A save whose connection has ended: stored, refused for now, or cut.
    void Settle(Attack& attack, Steady::time_point now) {
        const std::string status = attack.socket->received.substr(0, attack.socket->received.find("\r\n"));
        if (attack.sent == attack.request.size() && status.starts_with("HTTP/1.1 200")) {
            ++_outcome.savesStored;
            attack.stored = attack.counter++;
            attack.request.clear();
            MakeNextSave(attack);
            // An upload that the crowd's one thread could not send within the server's time is cut by right.
        } else if (attack.sent < attack.request.size() ? now - attack.openedAt < LongestDeadline
                                                       : !status.starts_with("HTTP/1.1 503")) {
            _outcome.savesBroken.push_back(fmt::format("{} after {} of {} bytes: {}", attack.from, attack.sent,
                                                       attack.request.size(), status.empty() ? "no reply" : status));
        }
        // Asked again a second after a refusal, as the game does.
        attack.nextAt = now + (attack.next.valid() ? ReconnectTime : 1s);
    }
    void Close(Attack& attack, Steady::time_point now) {
        if (attack.kind == Kind::Trickle)
            _outcome.longestTrickle = std::max<Seconds>(_outcome.longestTrickle, now - attack.openedAt);
        if (attack.kind == Kind::Headers && attack.socket->received.starts_with("HTTP/1.1 431"))
            ++_outcome.headerFloodsRefused;
        // Its next save, or the same again after a refusal, as the game does.
        attack.nextAt = now + ReconnectTime;
        if (attack.kind == Kind::Save && (attack.sent < attack.request.size() || !attack.socket->IsOpen()))
            Settle(attack, now);
        attack.socket.reset();
    }

    const ServerProcess& _server;
    std::string _load;
    std::vector<Attack> _attacks;
    Outcome _outcome;
};

struct Crowds : testing::TestWithParam<Case> {
    static void SetUpTestSuite() {
        // A crowd of thousands needs as many sockets here.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &files);
    }
};

TEST_P(Crowds, PlayerIsAnsweredWithinASecondAndMemoryStaysBounded) {
    const Case& crowd = GetParam();
    const TempFolder folder;
    ASSERT_GE(crowd.time, CrowdTime) << "a crowd shorter than the server's deadlines misses what follows them";
    const ServerProcess server(folder.Get(), crowd.isTls);
    Player ann{server, "127.0.0.1", ""};
    ann.Hello("ann");
    ann.Save("userSave", Bytes(14'000, 'a'), 0);
    const Bytes annsGame = ToBson(ann.StoredGame());
    Player eve{server, "127.0.0.2", ""};
    eve.Hello("eve");
    if (crowd.Has(Kind::Load)) {
        // The largest game there may be, in two uploads as no request may be larger.
        eve.Save("first", Bytes(8'000'000, 'e'), 0);
        eve.Save("second", Bytes(8'000'000, 'v'), 1);
    }

    Crowd attackers(server, crowd, SignedPost(server.key, "games/load", ToBson(kit::ReqLoadGame{}), eve.session));
    std::int64_t counter = 1;
    std::optional<Bytes> lastStored;
    // The player's request as the crowd's cases ask it: its status line and how long it took.
    const auto ask = [&] {
        const auto start = Steady::now();
        std::string status;
        if (crowd.saveSize == 0) {
            status = ann.Ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = "ann"})).first;
        } else {
            Bytes data(crowd.saveSize, static_cast<std::uint8_t>('a' + counter % 26));
            status = ann.TrySave("userSave", data, counter++);
            if (status.starts_with("HTTP/1.1 200"))
                lastStored = std::move(data);
        }
        return std::pair<std::string, Seconds>(std::move(status), Steady::now() - start);
    };
    // The same request with no crowd, on this machine as loaded as it is now.
    std::vector<Seconds> quiet;
    for (int i = 0; i < QuietAsks; ++i) {
        quiet.push_back(ask().second);
        std::this_thread::sleep_for(AskTime / 2);
    }
    std::ranges::sort(quiet);
    const Seconds usual = quiet[quiet.size() / 2];
    const Seconds promptly = std::max<Seconds>(Promptly, Slowdown * usual);

    std::atomic<bool> isAttacking = true;
    std::vector<std::pair<std::string, Seconds>> answers;
    std::thread player([&] {
        for (auto at = Steady::now() + 1s; isAttacking; at += AskTime) {
            std::this_thread::sleep_until(at);
            answers.push_back(ask());
        }
    });
    const auto start = Steady::now();
    for (auto now = start; now - start < crowd.time; now = Steady::now()) {
        attackers.Step(now);
        std::this_thread::sleep_for(20ms);
    }
    isAttacking = false;
    player.join();
    const Outcome outcome = attackers.Finish(Steady::now());
    const double memory = server.PeakMemory();

    const auto answered = std::ranges::count_if(answers, [&](const auto& answer) {
        return answer.first.starts_with("HTTP/1.1 200") && answer.second < promptly;
    });
    const double share = static_cast<double>(answered) / static_cast<double>(answers.size());
    const Seconds slowest =
        std::ranges::max_element(answers, {}, [](const auto& answer) { return answer.second; })->second;
    const auto withinASecond = std::ranges::count_if(
        answers, [](const auto& answer) { return answer.first.starts_with("HTTP/1.1 200") && answer.second < 1s; });
    fmt::print("{}: {} requests, {:.0f} % answered 200 within {:.2f} s ({:.0f} % within 1 s), the slowest {:.3f} s, "
               "{:.0f} times the {:.4f} s with no crowd; server memory peak {:.0f} MB; longest trickle {:.1f} s; {} "
               "header floods refused with 431; {} saves stored\n",
               crowd.name, answers.size(), 100 * share, promptly.count(),
               100.0 * static_cast<double>(withinASecond) / static_cast<double>(answers.size()), slowest.count(),
               slowest / usual, usual.count(), memory, outcome.longestTrickle.count(), outcome.headerFloodsRefused,
               outcome.savesStored);
    EXPECT_GE(share, crowd.answered);
#if __has_feature(address_sanitizer)
    // The sanitizer's allocator holds freed blocks back and shadows every byte, so the bound is the release run's.
    (void)memory;
#else
    EXPECT_LT(memory, 500);
#endif
    EXPECT_LT(outcome.longestTrickle, 11.5s);
    if (crowd.Has(Kind::Headers))
        EXPECT_GT(outcome.headerFloodsRefused, 0);
    EXPECT_THAT(outcome.savesBroken, testing::IsEmpty());
    if (crowd.Has(Kind::Save))
        attackers.ExpectSavesStored();
    // A request that was refused changed nothing.
    ann.Hello("ann");
    const kit::GameSave stored = ann.StoredGame();
    if (lastStored)
        EXPECT_EQ(*stored.files->at("userSave"), *lastStored);
    else
        EXPECT_EQ(ToBson(stored), annsGame);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, Crowds,
    testing::Values(Case{"one address",
                         {{Kind::Idle, 300}, {Kind::Trickle, 200}, {Kind::Headers, 32}, {Kind::Load, 16}},
                         1,
                         CrowdTime},
                    // Within every cap of one address, 4 unread loads of the largest game from each of 64.
                    Case{"unread loads", {{Kind::Load, 256}}, 64, CrowdTime},
                    // Cheap to send, and the player's game has grown.
                    Case{"announced bodies", {{Kind::Announce, 24}}, 3, CrowdTime, 1'000'000},
                    Case{"stalled uploads", {{Kind::Upload, 24}}, 6, CrowdTime, 14'000},
                    Case{"connections", {{Kind::Idle, 1024}, {Kind::Trickle, 1024}}, 64, CrowdTime, 0, 0.95},
                    Case{"stalled handshakes", {{Kind::Handshake, 2048}}, 64, CrowdTime, 0, 1, true},
                    // Each costs the server its part of a handshake, a key exchange and a signature, and lasts until
                    // its deadline.
                    Case{"unfinished handshakes", {{Kind::TlsHello, 2048}}, 64, CrowdTime, 0, 1, true},
                    // Honest players all at once, each saving the largest game that one request may carry.
                    Case{"large saves", {{Kind::Save, 100}}, 100, CrowdTime}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

/// Players who save at once, each one thing at a time and trying again as the game does.
struct Throng {
    const char* name;
    int addresses;
};

void PrintTo(const Throng& throng, std::ostream* out) {
    *out << throng.name;
}

struct ManyPlayers : testing::TestWithParam<Throng> {};

TEST_P(ManyPlayers, EverySaveIsStoredWholeAndFromTheirOwnAddressesNoneIsRefused) {
    constexpr int Players = 50;
    constexpr int Saves = 20;
    const Throng& throng = GetParam();
    const TempFolder folder;
    const ServerProcess server(folder.Get());

    struct Tally {
        std::vector<Seconds> answered;
        int refused = 0;
        int unanswered = 0;
        std::string failure;
    };
    std::vector<Tally> tallies(Players);
    std::vector<Bytes> lastSaves(Players);
    std::vector<std::string> addresses;
    for (int i = 0; i < Players; ++i)
        addresses.push_back(fmt::format("127.0.0.{}", 1 + i % throng.addresses));
    std::vector<Player> players;
    for (const std::string& address : addresses)
        players.push_back({server, address.c_str(), ""});

    const auto start = Steady::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < Players; ++i)
        threads.emplace_back([&, i] {
            Player& player = players[i];
            Tally& tally = tallies[i];
            try {
                // A 502, a 503 or no reply is asked again a second later, the same request, as the game does.
                const auto ask = [&](std::string_view path, const Bytes& body) {
                    for (const auto giveUp = Steady::now() + 60s; Steady::now() < giveUp;) {
                        const auto sent = Steady::now();
                        auto [status, reply] = player.Ask(path, body);
                        if (status.starts_with("HTTP/1.1 200")) {
                            tally.answered.push_back(Steady::now() - sent);
                            return reply;
                        }
                        if (status.starts_with("HTTP/1.1 502") || status.starts_with("HTTP/1.1 503"))
                            ++tally.refused;
                        else if (status == "no reply")
                            ++tally.unanswered;
                        else
                            Fail("{}: {}", path, status);
                        std::this_thread::sleep_for(1s);
                    }
                    Fail("{}: never answered", path);
                };
                const std::string device = fmt::format("player-{}", i);
                player.session =
                    Json::ParseBson(ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = device})))["sid"]
                        .AsString();
                for (std::int64_t counter = 0; counter < Saves; ++counter) {
                    // Of a size that a late game's save has, and unlike any other player's or save's.
                    Bytes data(120'000, static_cast<std::uint8_t>('a' + (i + counter) % 26));
                    std::ranges::copy(device, data.begin() + counter);
                    const kit::ReqSaveGame upload{.game_id = player.game,
                                                  .progress = counter + 1,
                                                  .version = 5,
                                                  .save_counter = counter,
                                                  .files = {{{"userSave", kit::MakeBlob(data)}}}};
                    ask("games/save", ToBson(upload));
                    lastSaves[i] = std::move(data);
                }
            } catch (const Error& error) {
                tally.failure = error.what();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const Seconds took = Steady::now() - start;

    std::vector<Seconds> answered;
    int refused = 0;
    int unanswered = 0;
    for (const Tally& tally : tallies) {
        answered.insert(answered.end(), tally.answered.begin(), tally.answered.end());
        refused += tally.refused;
        unanswered += tally.unanswered;
        EXPECT_EQ(tally.failure, "");
    }
    std::ranges::sort(answered);
    ASSERT_FALSE(answered.empty());
    const auto at = [&](double share) { return answered[static_cast<std::size_t>(share * (answered.size() - 1))]; };
    fmt::print("{}: {} players x {} saves in {:.1f} s; answered in {:.3f} s at the median, {:.3f} s at the 99th "
               "percentile, {:.3f} s at most; {} refused with 503 and asked again, {} unanswered; server memory peak "
               "{:.0f} MB\n",
               throng.name, Players, Saves, took.count(), at(0.5).count(), at(0.99).count(), answered.back().count(),
               refused, unanswered, server.PeakMemory());
    EXPECT_EQ(unanswered, 0);
    if (throng.addresses == Players)
        EXPECT_EQ(refused, 0);
    for (int i = 0; i < Players; ++i)
        EXPECT_EQ(*players[i].StoredGame().files->at("userSave"), lastSaves[i]) << addresses[i];
}

INSTANTIATE_TEST_SUITE_P(Saving, ManyPlayers,
                         testing::Values(Throng{"one address", 1}, Throng{"their own addresses", 50}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::ranges::replace(name, ' ', '_');
                             return name;
                         });

} // namespace
} // namespace vm::test
