#include "base/record.h"
#include "base/text.h"
#include "kit/client/records.h"
#include "kit/client/server.h"
#include "server/database.h"
#include "server/operator.h"
#include "support/base/sandbox.h"
#include "support/kit/kit_fixture.h"
#include "support/server/raw_socket.h"
#include "support/server/server_process.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vm::test {
namespace {

using namespace std::chrono_literals;
using kit::Server;
using testing::ElementsAre;
using testing::HasSubstr;

/// Runs the program with those arguments, its output going to the file descriptor.
pid_t Spawn(const std::vector<std::string>& arguments, int output) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

/// The output of a program run to its end, and its exit code.
std::pair<int, std::string> RunToEnd(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe(ends) != 0)
        Fail("No pipe");
    const pid_t child = Spawn(arguments, ends[1]);
    close(ends[1]);
    std::string output;
    char buffer[512];
    for (ssize_t size; (size = read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

/// The server program as an operator runs it beside the game, with a self-signed certificate of its own.
struct ServerProgram : KitFixture {
    TempFolder folder;
    std::string url;
    pid_t serving = 0;

    ServerProgram() {
        StopServer();
        const auto [status, output] =
            RunToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", (folder / "key.pem"),
                      "-out", (folder / "cert.pem")});
        if (status != 0)
            Fail("openssl could not make a certificate: {}", output);
    }
    ~ServerProgram() override {
        if (serving > 0) {
            ::kill(serving, SIGKILL);
            waitpid(serving, nullptr, 0);
        }
    }

    static std::string Program() {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vellmoor-server").string();
    }
    std::vector<std::string> Command(std::initializer_list<std::string> arguments) const {
        std::vector<std::string> command{Program(), "--data-dir", (folder / "data").string()};
        command.insert(command.end(), arguments);
        return command;
    }
    /// Runs an operator's command and answers what it printed.
    std::string Operate(std::initializer_list<std::string> arguments) const {
        const auto [status, output] = RunToEnd(Command(arguments));
        if (status != 0)
            ADD_FAILURE() << "exit code " << status << ": " << output;
        return output;
    }

    void Serve() {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        serving = Spawn(Command({"--port", "0", "--cert", folder / "cert.pem", "--key", folder / "key.pem"}), ends[1]);
        close(ends[1]);
        std::string line;
        for (char c = 0; read(ends[0], &c, 1) == 1 && c != '\n';)
            line += c;
        close(ends[0]);
        ASSERT_THAT(line, testing::StartsWith("Listening on https://127.0.0.1:"));
        url = line.substr(line.find("https://"));
        settings.productionServers = {url};
        settings.signingKey = Trim(ReadFileText(folder / "data/signing.key").value());
        settings.caFile = (folder / "cert.pem").string();
    }
    /// Asks it to stop as a terminal would, and answers its exit code.
    int Stop() {
        ::kill(serving, SIGTERM);
        int status = 0;
        waitpid(std::exchange(serving, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<bool> answers;
};

TEST_F(ServerProgram, ServesOverTlsAndTakesTheOperatorsCommandsWhileRunning) {
    Serve();
    Launch();
    ASSERT_TRUE(Server::IsInitialized());
    game.Save("250", 1);
    Play(1);
    Server::GetGame(
        game.save->ID(), [&](const auto&) { answers.push_back(true); },
        [&](const ServerError& error) {
            EXPECT_EQ(error.Message, "Only an admin may do that");
            answers.push_back(false);
            return false;
        });
    Play(1);

    EXPECT_THAT(Operate({"players"}), HasSubstr(Quorvane::DeviceId()));
    Operate({"promo", "SPRING", "gold:50"});
    Operate({"mail", "--text", "Sorry", "crystal:5"});
    Operate({"admin"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        Quorvane::ActivatePromoCode("SPRING", [&](bool accepted, const std::string&) { answers.push_back(accepted); });
        Play(1);
    }
    EXPECT_THAT(answers, ElementsAre(false, true, false));

    Launch();
    EXPECT_EQ(game.Gold(), "250");
    EXPECT_NE(Server::AdminRequests(), nullptr);
    ASSERT_THAT(game.events, testing::SizeIs(1));
    EXPECT_EQ(game.events[0].Argument, R"({"reward_1":"crystal:5","description":"Sorry"})");
    EXPECT_EQ(Stop(), 0);
}

TEST_F(ServerProgram, ListsWhatPlayersWroteEscapedAndTakesAnIdAsListed) {
    // As a server that took any bytes for an id may have stored them.
    const std::string forged = "ann\x1b[2J\nbob  \\";
    server::Operator(folder / "data").SetAdmin(forged);
    EXPECT_EQ(Operate({"players"}), R"("ann\x1b[2J\x0abob  \\"  (admin))"
                                    "\n");
    Operate({"admin", "--revoke", "--player", R"("ann\x1b[2J\x0abob  \\")"});
    EXPECT_FALSE(server::Operator(folder / "data").Players().at(0).isAdmin);
}

TEST_F(ServerProgram, EveryCommandReachesThePlayerWhoseLineWasCopied) {
    const server::Operator owner(folder / "data");
    owner.SetAdmin(R"(w1\\x)", false);
    owner.SetAdmin(R"(w1\x)", false);
    const std::vector<std::string> lines = Split(Trim(Operate({"players"})), '\n');
    ASSERT_THAT(lines, ElementsAre(R"("w1\\\\x")", R"("w1\\x")"));
    Operate({"admin", "--player", lines[1]});
    Operate({"mail", "--player", lines[1], "crystal:5"});
    EXPECT_EQ(Operate({"players"}), lines[0] + "\n" + lines[1] + "  (admin)\n");
    server::Database database(folder / "data");
    EXPECT_EQ(database.First("SELECT player FROM events").value().at(0).Text(), R"(w1\x)");

    const auto [deleted, deleteOutput] = RunToEnd(Command({"delete", "--player", lines[1]}));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(deleteOutput, lines[1] + " has no game on this server, so nothing was deleted\n");
    const auto [everyone, everyoneOutput] =
        RunToEnd(Command({"mail", "--everyone", "--player", lines[0], "crystal:1"}));
    EXPECT_NE(everyone, 0);
    EXPECT_THAT(everyoneOutput, HasSubstr("excludes"));
    // Gold is spent inside a level and the next one starts it anew: a letter of it would be lost.
    const auto [gold, goldOutput] = RunToEnd(Command({"mail", "--player", lines[1], "crystal:5", "gold:500"}));
    EXPECT_EQ(gold, 1);
    EXPECT_THAT(goldOutput, HasSubstr("gold lives only inside a level"));
    EXPECT_THAT(goldOutput, HasSubstr("crystal, mdust"));
    EXPECT_EQ(database.First("SELECT count(*) FROM events").value().at(0).Int(), 1);
}

TEST_F(ServerProgram, CommandsRefuseWhatTheGameCouldNotUseAndChangeNothing) {
    const server::Operator owner(folder / "data");
    owner.SetAdmin("ann", false);
    Operate({"promo", "SPRING", "crystal:50"});
    const std::string kinds = "It knows crystal, mdust (magic dust), energy";
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"mail", "GOLD:5"}, "GOLD lives only inside a level"},
        {{"mail", "gold :5"}, R"("gold :5" is not a reward: write it kind:count)"},
        {{"mail", "nonsense_kind:5"}, R"("nonsense_kind" is not a kind of reward that the game knows. )" + kinds},
        {{"mail", "Crystal:5"}, "(kinds are written in small letters). " + kinds},
        {{"mail", "crystal: 7"}, R"("crystal: 7" is not a reward)"},
        {{"mail", "crystal:+7"}, R"("crystal:+7" is not a reward)"},
        {{"mail", "crys\ntal:7"}, R"("crys\x0atal:7" is not a reward)"},
        {{"promo", "MORE", "mithril:1", "sp_:1"}, R"("sp_" is not a kind of reward)"},
        {{"advance", "nan"}, R"("nan" is not a number of hours: write one from 0 to 100000, such as 24 or 1.5)"},
        {{"advance", "0x10"}, R"("0x10" is not a number of hours)"},
        {{"advance", "1e3"}, R"("1e3" is not a number of hours)"},
        {{"advance", "-2"}, R"("-2" is not a number of hours)"},
        {{"promo", "spring", "crystal:500"},
         "SPRING is a promo code already, giving crystal:50; add --replace to give crystal:500 instead"},
        {{"promo", "SP\tRING", "crystal:5"}, R"("SP\x09RING" cannot be a promo code: a player could not type it)"},
        {{"promo", "SPR\xffNG", "crystal:5"}, R"("SPR\xffNG" cannot be a promo code)"},
        {{"promo", "SPR\u200bING", "crystal:5"}, R"("SPR\u{200b}ING" cannot be a promo code)"}};
    for (const auto& [arguments, message] : refused) {
        std::vector<std::string> command = Command({});
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto [status, output] = RunToEnd(command);
        EXPECT_EQ(status, 1) << testing::PrintToString(arguments);
        EXPECT_THAT(output, HasSubstr(message)) << testing::PrintToString(arguments);
    }
    server::Database database(folder / "data");
    EXPECT_EQ(database.First("SELECT count(*) FROM events").value().at(0).Int(), 0);
    EXPECT_EQ(database.Setting("clock_offset_ms"), 0);
    EXPECT_THAT(database.Run("SELECT code FROM promo_codes"), testing::SizeIs(1));

    EXPECT_EQ(Operate({"promo", "spring", "crystal:500", "--replace"}),
              "SPRING gave crystal:50, and now gives crystal:500\n");
    EXPECT_EQ(Operate({"advance", "1.5"}), "");
    EXPECT_EQ(database.Setting("clock_offset_ms"), 5'400'000);
}

TEST_F(ServerProgram, CertificateThatIsNotTrustedGetsNoHello) {
    Serve();
    settings.caFile.clear();
    StartKit();
    Play(3);
    EXPECT_FALSE(Server::IsInitialized());
}

TEST_F(ServerProgram, RefusesPlainHttpBeyondLoopbackAndABadCertificate) {
    const auto [plain, plainOutput] = RunToEnd(Command({"--host", "0.0.0.0", "--port", "0"}));
    EXPECT_EQ(plain, 1);
    EXPECT_THAT(plainOutput, HasSubstr("needs a certificate"));
    const auto [swapped, swappedOutput] =
        RunToEnd(Command({"--port", "0", "--cert", folder / "key.pem", "--key", folder / "cert.pem"}));
    EXPECT_EQ(swapped, 1);
    EXPECT_THAT(swappedOutput, HasSubstr("Cannot use the certificate"));
}

TEST(ServerStop, TakesNoMoreConnectionsAnswersWhatItTookAndExitsWithZero) {
    const TempFolder folder;
    ServerProcess server(folder.Get());
    // Players on addresses of their own, each with a save sent but for its last byte.
    std::vector<std::unique_ptr<RawSocket>> saves;
    for (int i = 0; i < 8; ++i) {
        const std::string from = fmt::format("127.0.0.{}", 2 + i);
        RawSocket hello(server.port, from.c_str());
        hello.Send(SignedPost(server.key, "hello", ToBson(kit::HelloRequestPacket{.DeviceId = from})));
        ASSERT_TRUE(hello.IsClosedWithin(5s));
        const std::string session =
            Json::ParseBson(ToBytes(hello.received.substr(hello.received.find("\r\n\r\n") + 4)))["sid"].AsString();
        const kit::ReqSaveGame upload{.game_id = Guid::New(),
                                      .progress = 1,
                                      .version = 5,
                                      .files = {{{"userSave", kit::MakeBlob(ToBytes(from))}}}};
        const std::string request = SignedPost(server.key, "games/save", ToBson(upload), session);
        saves.push_back(std::make_unique<RawSocket>(server.port, from.c_str()));
        saves.back()->Send(std::string_view(request).substr(0, request.size() - 1));
    }

    server.Signal(SIGTERM);
    std::this_thread::sleep_for(300ms);
    EXPECT_ANY_THROW(RawSocket(server.port));
    for (const auto& save : saves) {
        // The last byte of a BSON document.
        save->Send(std::string(1, '\0'));
        EXPECT_TRUE(save->IsClosedWithin(5s));
        EXPECT_THAT(save->received, testing::StartsWith("HTTP/1.1 200"));
    }
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_THAT(server.Output(),
                testing::ContainsRegex("Stopping: no new connections; answering the [0-9]+ open(.|\n)*Stopped"));
    EXPECT_EQ(server::Database(folder.Get()).First("SELECT count(*) FROM files").value().at(0).Int(), 8);
}

} // namespace
} // namespace vm::test
