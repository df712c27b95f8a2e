#include "base/record.h"
#include "base/text.h"
#include "kit/client/records.h"
#include "support/base/sandbox.h"
#include "support/server/raw_socket.h"

#include <gmock/gmock.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vm::test {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr const char* Attacker = "127.0.0.2";
constexpr auto AttackTime = 13s;
constexpr auto TrickleTime = 1500ms;
constexpr auto HelloTime = 500ms;
constexpr auto ReconnectTime = 500ms;

/// The server program in a process of its own, so that its memory can be read. VM_SERVER_PROGRAM names another build
/// of it, to measure that one.
class ServerProcess {
public:
    explicit ServerProcess(const Path& folder) {
        const char* other = std::getenv("VM_SERVER_PROGRAM");
        const std::string program =
            other ? other
                  : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vellmoor-server").string();
        std::vector<std::string> arguments{program, "--data-dir", folder.string(), "--port", "0"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        int ends[2];
        if (pipe(ends) != 0)
            Fail("No pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const int failed = posix_spawn(&_process, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string line;
        for (char c = 0; !failed && read(ends[0], &c, 1) == 1 && c != '\n';)
            line += c;
        close(ends[0]);
        if (failed || !line.starts_with("Listening on http://"))
            Fail("{} did not start: {}", program, line);
        port = TryParseInt(line.substr(line.rfind(':') + 1)).value();
        key = Trim(ReadFileText(folder / "signing.key").value());
    }
    ServerProcess(const ServerProcess&) = delete;
    ~ServerProcess() {
        ::kill(_process, SIGKILL);
        waitpid(_process, nullptr, 0);
    }

    /// The most memory that it has held, in MB.
    double PeakMemory() const {
        const std::string status = ReadFileText(fmt::format("/proc/{}/status", _process)).value();
        const std::size_t at = status.find("VmHWM:");
        return TryParseInt(Trim(status.substr(at + 6, status.find("kB", at) - at - 6))).value() / 1024.0;
    }

    int port = 0;
    std::string key;

private:
    pid_t _process = 0;
};

/// A player who asks one thing at a time, each on a connection of its own, as the game does.
struct Player {
    const ServerProcess& server;
    const char* from;
    std::string session;
    Guid game = Guid::New();

    /// The reply's status line and body.
    std::pair<std::string, Bytes> Ask(std::string_view path, const Bytes& body) const {
        RawSocket socket(server.port, from);
        socket.Send(SignedPost(server.key, path, body, session));
        if (!socket.IsClosedWithin(20s))
            return {"no reply", {}};
        const std::string& reply = socket.received;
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
    void Save(const std::string& name, Bytes data, std::int64_t counter) const {
        const kit::ReqSaveGame upload{.game_id = game,
                                      .progress = counter + 1,
                                      .version = 5,
                                      .save_counter = counter,
                                      .files = {{{name, kit::MakeBlob(std::move(data))}}}};
        if (const auto status = Ask("games/save", ToBson(upload)).first; !status.starts_with("HTTP/1.1 200"))
            Fail("Save: {}", status);
    }
    Bytes StoredGame() const {
        return ToBson(FromBson<kit::RespLoadGame>(Ask("games/load", ToBson(kit::ReqLoadGame{})).second).game.value());
    }
};

enum class Kind { Idle, Trickle, Headers, Load };

/// One connection of the crowd, opened again a moment after the server closes it.
struct Attack {
    Kind kind;
    std::unique_ptr<RawSocket> socket;
    Steady::time_point openedAt;
    Steady::time_point nextAt;
    std::size_t sent = 0;
};

/// What the crowd saw of the server.
struct Outcome {
    Seconds longestTrickle{};
    int headerFloodsRefused = 0;
};

class Crowd {
public:
    Crowd(const ServerProcess& server, std::string load) : _server(server), _load(std::move(load)) {
        // Mixed, so that whatever the server lets in from one address holds some of each.
        for (int i = 0; i < 300; ++i)
            for (Kind kind : {Kind::Idle, Kind::Trickle, Kind::Headers, Kind::Load})
                if (i < Count(kind))
                    _attacks.push_back({.kind = kind});
    }

    void Step(Steady::time_point now) {
        for (Attack& attack : _attacks) {
            if (!attack.socket) {
                if (now >= attack.nextAt)
                    Open(attack, now);
            } else if (attack.kind != Kind::Load && !attack.socket->IsOpen()) {
                Close(attack, now);
            } else {
                Speak(attack, now);
            }
        }
    }
    Outcome Finish(Steady::time_point now) {
        for (Attack& attack : _attacks)
            if (attack.socket)
                Close(attack, now);
        return _outcome;
    }

private:
    static int Count(Kind kind) {
        return kind == Kind::Idle ? 300 : kind == Kind::Trickle ? 200 : kind == Kind::Headers ? 32 : 16;
    }

    void Open(Attack& attack, Steady::time_point now) {
        try {
            attack.socket = std::make_unique<RawSocket>(_server.port, Attacker);
        } catch (const Error&) {
            attack.nextAt = now + ReconnectTime;
            return;
        }
        attack.openedAt = attack.nextAt = now;
        attack.sent = 0;
        if (attack.kind == Kind::Load)
            attack.socket->Send(_load);
        if (attack.kind == Kind::Headers)
            attack.socket->Send("POST /hello HTTP/1.1\r\nHost: localhost\r\n");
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
    }
    void Close(Attack& attack, Steady::time_point now) {
        if (attack.kind == Kind::Trickle)
            _outcome.longestTrickle = std::max<Seconds>(_outcome.longestTrickle, now - attack.openedAt);
        if (attack.kind == Kind::Headers && attack.socket->received.starts_with("HTTP/1.1 431"))
            ++_outcome.headerFloodsRefused;
        attack.socket.reset();
        // Loads come again only once their replies have been given up.
        attack.nextAt = now + (attack.kind == Kind::Load ? AttackTime : ReconnectTime);
    }

    const ServerProcess& _server;
    std::string _load;
    std::vector<Attack> _attacks;
    Outcome _outcome;
};

TEST(Crowd, HelloIsAnsweredWithinASecondAndMemoryStaysBoundedWhateverAnotherAddressSends) {
    const TempFolder folder;
    const ServerProcess server(folder.Get());
    Player ann{server, "127.0.0.1", ""};
    ann.Hello("ann");
    ann.Save("userSave", Bytes(14'000, 'a'), 0);
    const Bytes annsGame = ann.StoredGame();
    // The largest game there may be, in two uploads as no request may be larger.
    Player eve{server, Attacker, ""};
    eve.Hello("eve");
    eve.Save("first", Bytes(8'000'000, 'e'), 0);
    eve.Save("second", Bytes(8'000'000, 'v'), 1);

    Crowd crowd(server, SignedPost(server.key, "games/load", ToBson(kit::ReqLoadGame{}), eve.session));
    std::atomic<bool> isAttacking = true;
    std::vector<Seconds> hellos;
    std::vector<std::string> statuses;
    std::thread player([&] {
        for (auto at = Steady::now() + 1s; isAttacking; at += HelloTime) {
            std::this_thread::sleep_until(at);
            const auto start = Steady::now();
            statuses.push_back(ann.Ask("hello", ToBson(kit::HelloRequestPacket{.DeviceId = "ann"})).first);
            hellos.push_back(Steady::now() - start);
        }
    });
    const auto start = Steady::now();
    for (auto now = start; now - start < AttackTime; now = Steady::now()) {
        crowd.Step(now);
        std::this_thread::sleep_for(20ms);
    }
    isAttacking = false;
    player.join();
    const Outcome outcome = crowd.Finish(Steady::now());
    const double memory = server.PeakMemory();

    const Seconds slowest = *std::ranges::max_element(hellos);
    fmt::print("{} hellos, the slowest {:.3f} s; server memory peak {:.0f} MB; longest trickle {:.1f} s; {} header "
               "floods refused with 431\n",
               hellos.size(), slowest.count(), memory, outcome.longestTrickle.count(), outcome.headerFloodsRefused);
    EXPECT_THAT(statuses, testing::Each(testing::StartsWith("HTTP/1.1 200")));
    EXPECT_LT(slowest, 1s);
#if __has_feature(address_sanitizer)
    // The sanitizer's allocator holds freed blocks back and shadows every byte, so the bound is the release run's.
    (void)memory;
#else
    EXPECT_LT(memory, 500);
#endif
    EXPECT_LT(outcome.longestTrickle, 11.5s);
    EXPECT_GT(outcome.headerFloodsRefused, 0);
    ann.Hello("ann");
    EXPECT_EQ(ann.StoredGame(), annsGame);
}

} // namespace
} // namespace vm::test
