// A run on a contract: its board and balance are built for the run from the contract's rows.
#include "base/collections.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm {

// Sets up a contract run by clearing the old fight, building balance, rewards and board from
// config rows, and handing over to Init with the saved context. One difficulty and map id pair
// scales both the balance and the rewards, so the two stay in step.
void CombatEnv::InitBonus(const BonusMapData& data, int mapId, CombatDifficulty difficulty,
                          const CombatContextSave* context) {
    ClearCombat();
    m_Difficulty = difficulty;
    // A DifficultyMapId of -1 means the row fixes no scale, and the pair comes from the user's
    // data instead.
    const auto [scaleDifficulty, scaleMapId] = data.DifficultyMapId == -1
                                                   ? _user.GetBonusMapDifficultyData()
                                                   : std::pair{data.Difficulty, data.DifficultyMapId};
    const VOBonusMapBalance& balance = Single(
        Conf::BonusMapBalances, [&](const VOBonusMapBalance& row) { return row.Id == data.BalanceId; },
        "contract balance");
    m_Balance = balance.CreateMapBalance(Conf::GetBalance(scaleDifficulty, scaleMapId));
    const VOBonusMapRewards& rewards = Single(
        Conf::BonusMapRewards, [&](const VOBonusMapRewards& row) { return row.Id == data.RewardsId; },
        "contract rewards");
    m_Rewards = rewards.CreateMapRewards(Conf::GetBonusMapScaling(scaleDifficulty, scaleMapId));
    const VOBonusMap& map = Require(Conf::GetBonusMapData(data.BonusMapId), "The contract's map");
    // BonusMapId picks the template row, while the board is created under the caller's mapId and
    // the balance row's biome.
    m_BoardMap = std::make_shared<const VOBoardMap>(map.CreateBoardMap(mapId, data.IsMirrored, balance.Biome));
    Init(context);
}

} // namespace vm
