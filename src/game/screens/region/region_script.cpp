#include "engine/script/script_driver.h"
#include "game/screens/region/region_map.h"
#include "game/shell/game_env.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace vm::game {
namespace {

/// Runs that the scripts' bot may play to win one level, since a run may be lost.
constexpr int Tries = 10;

/// For scripts: the rules' bot plays the level to a win off screen, as a player at the board would. A few runs are
/// allowed, since a run may be lost.
Task<> BotWinLevel(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error("bot_win_level MAP: the game has not started, or no map is named");
    const int mapId = std::stoi(words[1]);
    const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
    vm::CombatEnv& env = GameEnv::CombatEnv();
    RunBot bot(BotPolicy::Greedy, 1);
    bool won = false;
    for (int tries = 0; tries < Tries && !won; ++tries) {
        env.InitRegular(mapId, difficulty);
        RunController controller(env);
        won = bot.Play(controller).IsWin;
        controller.Close();
    }
    if (!won)
        throw std::runtime_error(fmt::format("bot_win_level: level {} was not won", mapId));
    GameEnv::UserEnv().CheckLevelChanges();
    GameEnv::BonusMapEnv().CheckNewPositionForBonusMaps();
    // As a won fight does, the map opens again at the player's progress.
    GameEnv::Navigation().ResetScroll();
    SaveManager::Instance().Save(SaveProgress::None);
    // A map on show is drawn again at the new progress.
    if (GameEnv::GetCurrentSectionId() == GameSectionId::Region)
        GameEnv::ShowRegion();
    co_return;
}

/// For scripts: every cell of a won level is cleared, as a player who walked the whole board would have it.
Task<> CompleteLevel(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error("complete_level MAP: the game has not started, or no map is named");
    const int mapId = std::stoi(words[1]);
    const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
    if (mapId >= GameEnv::UserEnv().GetMapId(difficulty))
        throw std::runtime_error(fmt::format("complete_level: level {} is not won yet", mapId));
    const VOBoardMap& map = *Conf::GetBoardMap(mapId);
    for (const VOBoardCell& cell : map.Cells)
        GameEnv::UserEnv().TryCompleteCell(map, difficulty, cell.PosX, cell.PosY);
    SaveManager::Instance().Save(SaveProgress::None);
    co_return;
}

/// For scripts: the player spends what it holds as the simulator's bot does between two maps (castle, hero levels,
/// passives, the strongest items, upgrades), as a player that far would have; the maps from the sixth on expect it.
Task<> BotSpend(ScriptDriver::Arguments) {
    if (!GameEnv::Exists())
        throw std::runtime_error("bot_spend: the game has not started");
    UserEnv& user = GameEnv::UserEnv();
    bot_spending::SpendOnHero(user, GameEnv::BarracksEnv(), GameEnv::CastleEnv(), user.HeroKind);
    SaveManager::Instance().Save(SaveProgress::None);
    co_return;
}

/// For scripts: the rules' bot plays the bonus map that stands beside a level, entered as for energy, to a win. With
/// `entered` it plays the map that the player has already entered and paid for, without entering it again.
Task<> BotWinBonusMap(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error(
            "bot_win_bonus_map POSITION|entered: the game has not started, or no position is named");
    vm::BonusMapEnv& bonus = GameEnv::BonusMapEnv();
    const bool entered = words[1] == "entered";
    BonusMapPtr map;
    if (entered) {
        const auto found = std::ranges::find_if(bonus.Maps(), [](const BonusMapPtr& each) {
            return each->MapType == BonusMapDataSaveType::EnteredOnce && each->PendingForWinRewards;
        });
        map = found != bonus.Maps().end() ? *found : nullptr;
    } else {
        map = bonus.FindMap(std::stoi(words[1]));
    }
    if (!map)
        throw std::runtime_error(fmt::format("bot_win_bonus_map: no bonus map {}", words[1]));
    const int position = map->MapPosition;
    if (!entered)
        bonus.BonusMapEntered(position, false);
    const BonusMapData data = map->MapData;
    vm::CombatEnv& env = GameEnv::CombatEnv();
    RunBot bot(BotPolicy::Greedy, 1);
    bool won = false;
    for (int tries = 0; tries < Tries && !won; ++tries) {
        env.InitBonus(data, position, CombatDifficulty::Normal);
        RunController controller(env);
        won = bot.Play(controller).IsWin;
        controller.Close();
    }
    if (!won)
        throw std::runtime_error(fmt::format("bot_win_bonus_map: the map at {} was not won", position));
    SaveManager::Instance().Save(SaveProgress::None);
    co_return;
}

/// For scripts: a step of the tutorial is open again, as the steps before it leave it.
Task<> TutorialStep(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error("tutorial_step NAME: the game has not started, or no step is named");
    const std::optional<TutorialFlag> flag = TryParseEnum<TutorialFlag>(words[1]);
    if (!flag)
        throw std::runtime_error(fmt::format("tutorial_step: no step {}", words[1]));
    vm::UserEnv& user = GameEnv::UserEnv();
    user.TutorialFlags =
        TutorialFlag{static_cast<std::uint64_t>(user.TutorialFlags) & ~static_cast<std::uint64_t>(*flag)};
    if (const TutorialFlag active = GameEnv::ActiveTutorial(); active != TutorialFlag::None)
        GameEnv::SetInactiveTutorial(active);
    GameEnv::SetActiveTutorial(*flag);
    SaveManager::Instance().Save(SaveProgress::None);
    co_return;
}

/// For scripts: experience as a fight would bring it, for the level-up that the map shows next.
Task<> GrantExp(ScriptDriver::Arguments words) {
    if (!GameEnv::Exists() || words.size() < 2)
        throw std::runtime_error("grant_exp AMOUNT: the game has not started, or no amount is named");
    GameEnv::UserEnv().ChangeCost(VOCost::Exp, std::stoi(words[1]));
    SaveManager::Instance().Save(SaveProgress::None);
    co_return;
}

} // namespace

void RegionMap::AddScriptCommands() {
    ScriptDriver::AddCommand("bot_win_level", BotWinLevel);
    ScriptDriver::AddCommand("complete_level", CompleteLevel);
    ScriptDriver::AddCommand("grant_exp", GrantExp);
    ScriptDriver::AddCommand("bot_win_bonus_map", BotWinBonusMap);
    ScriptDriver::AddCommand("bot_spend", BotSpend);
    ScriptDriver::AddCommand("tutorial_step", TutorialStep);
}

} // namespace vm::game
