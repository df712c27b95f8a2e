// Older run saves brought up to the current content version.
#include "base/log.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

/// A contract board is built anew from its table; an old position may no longer be on it.
bool ContractRunStillFits(const BonusMapDataSave& state, const CombatContextSave& context, int position) {
    // A completed contract has nothing left to resume, whatever its board looks like.
    if (state.MapType == BonusMapDataSaveType::Completed)
        return false;
    const VOBonusMap* source = Conf::GetBonusMapData(state.MapData.BonusMapId);
    if (!source)
        return false;
    // Position and mirroring come from the contract, as they decide the board to compare with. The
    // biome is a constant because only cells are looked up.
    const VOBoardMap board = source->CreateBoardMap(position, state.MapData.IsMirrored, BoardMapBiome::Forest);
    if (!board.GetCell(context.m_CurrentPositionX, context.m_CurrentPositionY))
        return false;
    return !context.deathTokenCellReplacement ||
           board.GetCell(context.deathTokenCellReplacement->first.X, context.deathTokenCellReplacement->first.Y);
}

} // namespace

void CombatEnv::MigrateSave(CombatSave& save) {
    if (save.ContentVersion == 1 && save.Context) {
        for (CombatEffectDesc& effect : save.Context->heroEffects)
            if (effect.Kind == "class_bonus_knight") {
                // Emptying the effect first keeps fields of the old kind from surviving beside the
                // new kind and its data.
                effect = CombatEffectDesc{};
                effect.Kind = "class_bonus";
                effect.SaveData = "hr_knight,1";
                Log::Info("[{}/MigrateSave] Converted old class bonus to new", ClassName());
            }
    } else if (save.ContentVersion == 2) {
        MigrateToVersion3(save);
    }
    Log::Info("[{}/MigrateSave] Migration from content version {} complete", ClassName(), save.ContentVersion);
}

void CombatEnv::MigrateToVersion3(CombatSave& save) {
    if (save.mapType != BoardMapType::Bonus || !save.Context)
        return;
    // Saves count maps from one, so that 0 can mean no run: a saved 3 is position 2.
    const int position = save.mapId - 1;
    BonusMapEnv& contracts = GameRules::BonusMapEnv();
    const BonusMapPtr state = contracts.FindMap(position);
    // Without a contract at this position, or with one that still fits, the save stays as it is.
    if (!state || ContractRunStillFits(*state, *save.Context, position))
        return;

    Log::Info("[{}/MigrateSave] Bonus Map Context is invalid, exiting and completing map", ClassName());
    const BonusMapData& data = state->MapData;
    // A map id of -1 means that the contract carries no difficulty of its own, so the user's
    // current one scales the rewards.
    const auto [difficulty, difficultyMapId] = data.DifficultyMapId == -1
                                                   ? _user.GetBonusMapDifficultyData()
                                                   : std::pair{data.Difficulty, data.DifficultyMapId};
    const VOBonusMapRewards& row = Single(
        Conf::BonusMapRewards, [&](const VOBonusMapRewards& rewards) { return rewards.Id == data.RewardsId; },
        "contract rewards");
    const VOMapRewards rewards = row.CreateMapRewards(Conf::GetBonusMapScaling(difficulty, difficultyMapId));
    // The contract counts as completed, so its map prizes are paid here, at their plain counts:
    // the bonuses that PayMapPrize adds play no part.
    for (const VOCost& prize : rewards.MapPrize)
        contracts.ChangeCost(position, prize.Kind, prize.Count(), false);
    for (const VOCost& prize : rewards.MapRandomPrize)
        contracts.ChangeCost(position, prize.Kind, prize.Count(), false);
    // The state is closed together with the payment; left open, the contract could be played and
    // paid again.
    state->MapType = BonusMapDataSaveType::Completed;
    state->DeathTokenPosition.reset();
    // With no context and map id 0, LoadContent finds no run to keep.
    save.Context.reset();
    save.mapType = BoardMapType::Regular;
    save.mapId = 0;
    save.difficulty = CombatDifficulty::Normal;
}

} // namespace vm
