#include "base/paths.h"
#include "base/random.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/user_env.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>

// Plays whole runs of a map through the run controller with no screen, for testing and balancing.
int main(int argc, char** argv) {
    int mapId = 1;
    std::string difficultyName = "Normal";
    std::string hero = "hr_knight";
    int runs = 100;
    std::uint64_t seed = 1;
    std::string policyName = "random";

    CLI::App app("Plays runs of a map with no screen and prints how they went.");
    app.add_option("--map", mapId, "The regular map's id")->capture_default_str();
    app.add_option("--difficulty", difficultyName, "Normal, Hard or Heroic")->capture_default_str();
    app.add_option("--hero", hero, "The hero's kind")->capture_default_str();
    app.add_option("--runs", runs, "How many runs to play")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--seed", seed, "The seed of every random source")->capture_default_str();
    app.add_option("--policy", policyName, "random or greedy")
        ->check(CLI::IsMember({"random", "greedy"}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const std::optional<vm::CombatDifficulty> difficulty = vm::TryParseEnum<vm::CombatDifficulty>(difficultyName, true);
    if (!difficulty) {
        fmt::print(stderr, "Unknown difficulty {}\n", difficultyName);
        return 2;
    }
    const vm::BotPolicy policy = policyName == "greedy" ? vm::BotPolicy::Greedy : vm::BotPolicy::Random;

    int errors = 0;
    const vm::Connection reports =
        vm::kit::Quorvane::ErrorReported().Subscribe([&](const vm::kit::ErrorReport& report) {
            ++errors;
            fmt::print(stderr, "error report: {} {} {}\n", report.group, report.condition, report.exception);
        });
    try {
        // Nothing of the player's own profile is read or written.
        const std::filesystem::path scratch =
            std::filesystem::temp_directory_path() / fmt::format("vellmoor-sim-{}", ::getpid());
        std::filesystem::create_directories(scratch);
        vm::Paths::SetUserData(scratch);
        vm::Random::SeedAll(seed);

        vm::GameSession session;
        session.LoadTables();
        session.RegisterStorages();
        session.Saves().InitializationSuccess(std::make_shared<vm::kit::MemoryFilesystem>());
        for (int bit = 1; bit < 63; ++bit)
            vm::GameRules::SetTutorialFlagAsCompleted(static_cast<vm::TutorialFlag>(std::uint64_t{1} << bit));
        vm::GameRules::SetActiveTutorial(vm::TutorialFlag::None);
        vm::GameRules::DisableTutorial();
        vm::UserEnv& user = vm::GameRules::UserEnv();
        user.SetHeroKind(hero);
        vm::CombatEnv& env = vm::GameRules::CombatEnv();

        vm::RunBot bot(policy, seed);
        int wins = 0, stalled = 0;
        long inputs = 0, actions = 0, turns = 0;
        std::uint64_t hash = seed;
        std::chrono::duration<double> playing{0};
        for (int run = 0; run < runs; ++run) {
            env.InitRegular(mapId, *difficulty);
            vm::RunController controller(env);
            const auto start = std::chrono::steady_clock::now();
            const vm::BotRunOutcome outcome = bot.Play(controller);
            playing += std::chrono::steady_clock::now() - start;
            controller.Close();
            wins += outcome.IsWin ? 1 : 0;
            stalled += outcome.IsStalled ? 1 : 0;
            inputs += outcome.Inputs;
            actions += outcome.Actions;
            turns += outcome.Turns;
            hash = hash * 1099511628211ULL ^ outcome.Hash;
        }
        const double seconds = std::max(playing.count(), 1e-9);
        fmt::print("map {} {} {} {} runs, policy {}, seed {}\n", mapId, vm::EnumName(*difficulty), hero, runs,
                   policyName, seed);
        fmt::print("win rate      {:.1f} %\n", 100.0 * wins / runs);
        fmt::print("turns a run   {:.1f}\n", static_cast<double>(turns) / runs);
        fmt::print("stalemates    {}\n", stalled);
        fmt::print("inputs a sec  {:.0f}\n", static_cast<double>(inputs) / seconds);
        fmt::print("actions a sec {:.0f}\n", static_cast<double>(actions) / seconds);
        fmt::print("outcome hash  {:016x}\n", hash);
        std::filesystem::remove_all(scratch);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
    if (errors > 0) {
        fmt::print(stderr, "{} error reports\n", errors);
        return 1;
    }
    return 0;
}
