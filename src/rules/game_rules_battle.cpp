/*
 * Starts the regular, bonus and rating fights on the live combat environment and then asks for the
 * battle section. A bonus fight, or a regular one that keeps its start cell, is set up there
 * directly. A rating fight, or a regular one that skips its start cell, is first played one move
 * in a separate environment and copied over as bytes. InitFromContextBattle closes that second
 * path, so both end in the same section request.
 */
#include "base/enum_names.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/blessing_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/rating/rating_room.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

/// A room reply that can start a rating fight, or the reason why it cannot.
const RatingBossInfo& RequireBoss(const RoomPtr& room, int mapId, CombatDifficulty difficulty) {
    if (!room)
        Fail("GameEnv.InitRatingBattle: null response, mapId: '{}', difficulty: '{}'", mapId, difficulty);
    if (!room->BossInfo)
        Fail("GameEnv.InitRatingBattle: null BossInfo, mapId: '{}', difficulty: '{}'", mapId, difficulty);
    return *room->BossInfo;
}

} // namespace

void GameRules::InitRegularBattle(int mapId, CombatDifficulty difficulty, bool skipStartCell) {
    if (skipStartCell) {
        InitNewBattleAndSkipStartCell(BoardMapType::Regular, mapId, difficulty, nullptr);
        UserEnv().TrySendStatisticsMapFlag(mapId, difficulty, StatisticsMapStage::StartLevel);
        // The copied path has already requested the battle section inside InitFromContextBattle;
        // falling through would set the run up a second time.
        return;
    }
    CombatEnv().InitRegular(mapId, difficulty);
    UserEnv().TrySendStatisticsMapFlag(mapId, difficulty, StatisticsMapStage::StartLevel);
    SectionRequested()(Destination::Battle);
}

void GameRules::InitNewBattleAndSkipStartCell(BoardMapType mapType, int mapId, CombatDifficulty difficulty,
                                              const RatingMapDifficultySave* mapDifficultySave) {
    // The start cell is passed in a scratch run whose actions nobody sees; the live run then adopts its result.
    vm::CombatEnv scratch(UserEnv(), BlessingEnv(), fmt::format("{}.tmpCombatEnv", mapType));
    scratch.StopAddAction = true;
    scratch.IsTutorial = IsTutorial();
    const VOBoardCell* cell = nullptr;
    switch (mapType) {
    case BoardMapType::Regular:
        // The regular map hands back a list, from which index 1, its second entry, is the cell to
        // step on; the rating call returns its cell directly.
        cell = &At(scratch.InitRegular(mapId, difficulty), 1);
        break;
    case BoardMapType::RatingCompetition: {
        const RatingBossInfo& boss = RequireBoss(RatingCompetitionEnv().GetRoom(), mapId, difficulty);
        cell = &scratch.InitRating(mapId, difficulty, nullptr, boss, mapDifficultySave);
        break;
    }
    default:
        Fail("unexpected mapType: '{}'", mapType);
    }
    scratch.PlayerMoveAction(cell->PosX, cell->PosY);
    const Bytes snapshot = scratch.SaveBytes();
    ResetGlobalIndexCount(false, true);
    CombatEnv().LoadBytes(snapshot);
    InitFromContextBattle();
}

void GameRules::InitBonusBattle(const BonusMapData& data, int mapId) {
    CombatEnv().InitBonus(data, mapId, CombatDifficulty::Normal);
    SectionRequested()(Destination::Battle);
}

void GameRules::BeginRatingCombat() {
    vm::RatingCompetitionEnv& rating = RatingCompetitionEnv();
    // Refuse before the attempt is paid: a fight without a boss must cost nothing.
    RequireBoss(rating.GetRoom(), 1, CombatDifficulty::Normal);
    // The second member of the pair is copied into a local, because the next call takes it by
    // address and reads it while the scratch run is set up.
    const RatingMapDifficultySave difficulty = rating.BeginCombat().second;
    InitNewBattleAndSkipStartCell(BoardMapType::RatingCompetition, 1, CombatDifficulty::Normal, &difficulty);
}

void GameRules::InitFromContextBattle() {
    CombatEnv().InitFromContext();
    SectionRequested()(Destination::Battle);
}

} // namespace vm
