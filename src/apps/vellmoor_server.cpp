#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "server/http_server.h"
#include "server/operator.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <malloc.h>

namespace {

using vm::server::HttpServer;
using vm::server::Operator;

constexpr int DefaultPort = 8470;

void Serve(const HttpServer::Options& options) {
    // Blocked before the server starts its threads, so that only sigwait sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    HttpServer server(options);
    fmt::print("Listening on {}\nPlayers need a copy of {}\n", server.Url(),
               (options.dataFolder / "signing.key").string());
    std::fflush(stdout);
    // What it does as it stops goes to stderr with the warnings.
    vm::Log::SetConsoleLevel(vm::LogLevel::Info);
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
}

} // namespace

int main(int argc, char** argv) {
    // Large buffers straight from the system and back to it once freed. Else the allocator, having freed one reply of a
    // large game, keeps the next ones in its heaps, and a crowd of loads leaves the process holding far more than its
    // caps allow at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    HttpServer::Options options{.dataFolder = vm::Paths::UserData() / "server", .port = DefaultPort};
    std::string player, text, code, hours;
    std::vector<std::string> rewards;
    bool everyone = false, revoke = false, replace = false;

    CLI::App app("The Vellmoor game server. Without a command it serves until interrupted.");
    app.set_version_flag("--version", "vellmoor-server " + vm::BuildVersion());
    app.fallthrough()->require_subcommand(0, 1);
    app.add_option("--data-dir", options.dataFolder, "Its folder; by default that of this user's own game");
    app.add_option("--host", options.host, "The address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "0 takes a free port")->check(CLI::Range(0, 65535))->capture_default_str();
    auto* certificate = app.add_option("--cert", options.certificate, "A PEM certificate, for TLS");
    certificate->needs(app.add_option("--key", options.privateKey, "Its private key")->needs(certificate));

    auto* players = app.add_subcommand("players", "List the players");
    auto* mail = app.add_subcommand("mail", "Post mail with rewards");
    mail->add_option("--text", text, "The message");
    mail->add_flag("--everyone", everyone, "To every player, future ones too");
    auto* promo = app.add_subcommand("promo", "Add a promo code that each player can redeem once");
    promo->add_option("code", code)->required();
    promo->add_flag("--replace", replace, "Give these rewards instead of those of a code that is there already");
    auto* admin = app.add_subcommand("admin", "Make a player an admin");
    admin->add_flag("--revoke", revoke, "Take the right away");
    auto* remove = app.add_subcommand("delete", "Delete a player's game: their next launch starts anew");
    auto* advance = app.add_subcommand("advance", "Move the server's clock on, to try days and seasons");
    advance->add_option("hours", hours, "From 0 to 100000, such as 24 or 1.5")->required();
    for (auto* command : {mail, promo})
        command->add_option("rewards", rewards, "Such as crystal:50")->required();
    for (auto* command : {mail, admin, remove}) {
        auto* named = command->add_option(
            "--player", player, "A device id, or one as \"players\" lists it; not needed if there is one player");
        if (command == mail)
            named->excludes(mail->get_option("--everyone"));
    }
    CLI11_PARSE(app, argc, argv);

    try {
        if (app.get_subcommands().empty()) {
            Serve(options);
            return 0;
        }
        const Operator server(options.dataFolder);
        if (*players)
            // Written by the players' games, so nothing in them may act on the terminal or hide.
            for (const Operator::Player& each : server.Players())
                fmt::print("{}{}{}\n", each.name, each.nickname.empty() ? "" : "  " + vm::QuoteText(each.nickname),
                           each.isAdmin ? "  (admin)" : "");
        else if (*mail && everyone)
            server.PostGlobalMail(text, rewards);
        else if (*mail)
            server.PostMail(server.FindPlayer(player), text, rewards);
        else if (*promo) {
            if (const auto replaced = server.AddPromoCode(code, rewards, replace))
                fmt::print("{}\n", *replaced);
        } else if (*admin)
            server.SetAdmin(server.FindPlayer(player), !revoke);
        else if (*remove)
            server.DeleteGame(server.FindPlayer(player));
        else
            server.AdvanceClock(Operator::ParseHours(hours));
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
