#include "base/collections.h"
#include "base/paths.h"
#include "base/random.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"
#include "rules/model/user_env.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>

namespace {

/// Spends what the player holds as the greedy bot does.
void SpendOnHero(vm::UserEnv& user, vm::BarracksEnv& barracks, const std::string& heroKind) {
    vm::bot_spending::SpendOnHero(user, barracks, vm::GameRules::CastleEnv(), heroKind);
}

/// How the player spends after each won map: always as the greedy bot, or on the tutorial's maps only what the
/// tutorial's hand shows and as the bot after them.
enum class Spending { Eager, Tutorial };

/// The last map of the tutorial, after which a player who followed it has seen every way to spend.
constexpr int TutorialMaps = 5;

/// Whether the player spends as the bot once it has won up to wonMapId of the difficulty.
bool SpendsEagerly(Spending spending, vm::CombatDifficulty difficulty, int wonMapId) {
    return spending == Spending::Eager || difficulty != vm::CombatDifficulty::Normal || wonMapId > TutorialMaps;
}

/// How far one player got through the maps of a difficulty, and in how many runs.
struct CampaignResult {
    int reached = 0;
    int runs = 0;
};

/// The hero that a player who wants `heroKind` fights with now: that one once it is open, and until then the first
/// hero, which is always open, as the game allows no fight with a locked hero.
const std::string& PlayedHero(const std::string& heroKind) {
    return vm::GameRules::BarracksEnv().IsUnlockedHero(heroKind) ? heroKind : vm::Conf::HeroKindList.at(0);
}

/// Plays the maps of the difficulty in order as one player, from map 1 to the one before `stopMapId` (0 for all),
/// each until it is won but at most `maxTries` times, and spends the rewards after every win.
CampaignResult PlayCampaign(vm::RunBot& bot, vm::CombatDifficulty difficulty, const std::string& wantedHero,
                            int stopMapId, int maxTries, bool print, Spending spending) {
    vm::UserEnv& user = vm::GameRules::UserEnv();
    vm::CombatEnv& env = vm::GameRules::CombatEnv();
    CampaignResult result;
    for (const vm::VOMapRewards& row : vm::Conf::RewardsDict.at(difficulty)) {
        if (row.MapId == stopMapId)
            break;
        const std::string heroKind = PlayedHero(wantedHero);
        if (user.HeroKind != heroKind) {
            user.SetHeroKind(heroKind);
            if (SpendsEagerly(spending, difficulty, result.reached))
                SpendOnHero(user, vm::GameRules::BarracksEnv(), heroKind);
        }
        int tries = 0;
        bool won = false;
        while (!won && tries < maxTries) {
            env.InitRegular(row.MapId, difficulty);
            vm::RunController controller(env);
            won = bot.Play(controller).IsWin;
            controller.Close();
            ++tries;
        }
        result.runs += tries;
        if (!won) {
            if (print)
                fmt::print("map {:2}  not won in {} tries\n", row.MapId, tries);
            break;
        }
        result.reached = row.MapId;
        user.CheckLevelChanges();
        if (SpendsEagerly(spending, difficulty, row.MapId))
            SpendOnHero(user, vm::GameRules::BarracksEnv(), heroKind);
        else
            vm::bot_spending::SpendAsTutorial(user, vm::GameRules::BarracksEnv(), vm::GameRules::CastleEnv(),
                                              row.MapId);
        if (print) {
            const vm::Hero& hero = vm::GameRules::BarracksEnv().GetHero(heroKind);
            fmt::print("map {:2}  tries {:2}  player level {:2}  {} level {}  item power {}\n", row.MapId, tries,
                       user.HeroLevel, heroKind, hero.Level, hero.TotalEquipmentPower());
        }
    }
    return result;
}

} // namespace

/// Names the map asked for and the ids there are, rather than failing later on a map that is not there.
void RequireRegularMap(int mapId) {
    int first = 0, last = 0;
    for (const vm::VOBoardMap& map : vm::Conf::BoardMaps)
        if (map.MapType == vm::BoardMapType::Regular) {
            first = first == 0 ? map.Id : std::min(first, map.Id);
            last = std::max(last, map.Id);
        }
    const vm::VOBoardMap* map = vm::Conf::GetBoardMap(mapId);
    if (!map || map->MapType != vm::BoardMapType::Regular)
        vm::Fail("There is no regular map {}: the regular maps are {} to {}", mapId, first, last);
}

// Plays whole runs of a map through the run controller with no screen, for testing and balancing.
int main(int argc, char** argv) {
    int mapId = 1;
    std::string difficultyName = "Normal";
    std::string hero = "hr_knight";
    int runs = 100;
    std::uint64_t seed = 1;
    std::string policyName = "random";
    bool progress = false;
    bool campaign = false;
    bool tutorial = false;
    int level = 0;

    CLI::App app("Plays runs of a map with no screen and prints how they went.");
    app.set_version_flag("--version", "vellmoor-sim " + vm::BuildVersion());
    app.add_option("--map", mapId, "The regular map's id")->capture_default_str();
    app.add_option("--difficulty", difficultyName, "Normal, Hard or Heroic")->capture_default_str();
    app.add_option("--hero", hero, "The hero's kind")->capture_default_str();
    app.add_option("--runs", runs, "How many runs to play")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--seed", seed, "The seed of every random source")->capture_default_str();
    app.add_option("--policy", policyName, "random or greedy")
        ->check(CLI::IsMember({"random", "greedy"}))
        ->capture_default_str();
    app.add_flag("--progress", progress,
                 "Measure the map with the player a bot becomes on its way there: it first wins every earlier map "
                 "(all of Normal before Hard, and so on), each in at most 50 tries, and after every win levels the "
                 "hero with its cards, wears the strongest items and spends on upgrades of items and deck cards");
    app.add_flag("--campaign", campaign,
                 "Play the difficulty's maps in order as one player, each until it is won but at most --runs times, "
                 "spending the rewards on the hero after every win; tells how far it got and whether Hard opened");
    app.add_flag("--tutorial", tutorial,
                 "With --progress or --campaign, spend after each of the tutorial's maps (Normal 1-5) only what its "
                 "steps buy, as a new player who does no more than the tutorial shows (which sends out the mage "
                 "after map 5), and as the bot after later maps");
    app.add_option("--level", level, "The player's level, from the experience table (with --progress, at least this)")
        ->check(CLI::PositiveNumber);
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
    // Nothing of the player's own profile is read or written.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / fmt::format("vellmoor-sim-{}", ::getpid());
    try {
        std::filesystem::create_directories(scratch);
        vm::Paths::SetUserData(scratch);
        vm::Random::SeedAll(seed);

        vm::GameSession session;
        session.LoadTables();
        RequireRegularMap(mapId);
        session.RegisterStorages();
        session.Saves().InitializationSuccess(std::make_shared<vm::kit::MemoryFilesystem>());
        for (int bit = 1; bit < 63; ++bit)
            vm::GameRules::SetTutorialFlagAsCompleted(static_cast<vm::TutorialFlag>(std::uint64_t{1} << bit));
        vm::GameRules::SetActiveTutorial(vm::TutorialFlag::None);
        vm::GameRules::DisableTutorial();
        vm::UserEnv& user = vm::GameRules::UserEnv();
        user.SetHeroKind(hero);
        if (level > 0 && level > user.HeroLevel) {
            user.SetCost("exp",
                         vm::UserEnv::GetRequiredExp(std::min<int>(level, vm::SizeOf(vm::Conf::ExpList))).second);
            user.CheckLevelChanges();
        }
        vm::CombatEnv& env = vm::GameRules::CombatEnv();

        vm::RunBot bot(policy, seed);
        const Spending spending = tutorial ? Spending::Tutorial : Spending::Eager;
        if (campaign) {
            const CampaignResult result = PlayCampaign(bot, *difficulty, hero, 0, runs, true, spending);
            fmt::print("campaign      {} {}, policy {}, seed {}: won up to map {} in {} runs\n",
                       vm::EnumName(*difficulty), hero, policyName, seed, result.reached, result.runs);
            const vm::CombatDifficulty next =
                *difficulty == vm::CombatDifficulty::Normal ? vm::CombatDifficulty::Hard : vm::CombatDifficulty::Heroic;
            fmt::print("{} opened   {}\n", vm::EnumName(next), user.CheckDifficultyRequirement(next) ? "yes" : "no");
            std::filesystem::remove_all(scratch);
            return errors > 0 ? 1 : 0;
        }
        if (progress) {
            // A map that the bot cannot win stops its way there; the map is then measured with what it had.
            constexpr int ProgressTries = 50;
            for (vm::CombatDifficulty passed :
                 {vm::CombatDifficulty::Normal, vm::CombatDifficulty::Hard, vm::CombatDifficulty::Heroic}) {
                if (passed > *difficulty)
                    break;
                const CampaignResult result =
                    PlayCampaign(bot, passed, hero, passed == *difficulty ? mapId : 0, ProgressTries, false, spending);
                fmt::print("progress      won {} maps 1-{} in {} runs\n", vm::EnumName(passed), result.reached,
                           result.runs);
                if (passed < *difficulty && result.reached < 75)
                    break;
            }
            // The map is measured with the hero asked for, wearing what fits it.
            if (user.HeroKind != hero) {
                user.SetHeroKind(hero);
                if (SpendsEagerly(spending, *difficulty, mapId - 1))
                    SpendOnHero(user, vm::GameRules::BarracksEnv(), hero);
            }
        }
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
        const vm::Hero& played = vm::GameRules::BarracksEnv().GetHero(hero);
        std::string deck;
        for (const vm::DeckSpell& card : user.GetSelectedSpellsOrDefault(hero))
            deck += fmt::format(" {}", user.SpellLevels.ValueOr(card.kind));
        fmt::print("player        level {}, hero level {}, item power {}, items {}, card levels{}\n", user.HeroLevel,
                   played.Level, played.TotalEquipmentPower(), played.GetEquipments().size(), deck);
        fmt::print("win rate      {:.1f} %\n", 100.0 * wins / runs);
        fmt::print("turns a run   {:.1f}\n", static_cast<double>(turns) / runs);
        fmt::print("stalemates    {}\n", stalled);
        fmt::print("inputs a sec  {:.0f}\n", static_cast<double>(inputs) / seconds);
        fmt::print("actions a sec {:.0f}\n", static_cast<double>(actions) / seconds);
        fmt::print("outcome hash  {:016x}\n", hash);
        std::filesystem::remove_all(scratch);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
        return 1;
    }
    if (errors > 0) {
        fmt::print(stderr, "{} error reports\n", errors);
        return 1;
    }
    return 0;
}
