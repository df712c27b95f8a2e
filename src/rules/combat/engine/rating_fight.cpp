// The rounds of a rating fight: the boss's growing damage, the final rounds, and the offers between rounds.
#include "base/collections.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/rating/rating_room.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

const VORatingCompetitionReferences& RatingReferences() {
    return Conf::RatingCompetitionReferences;
}

bool InRounds(const std::vector<int>& rounds, int round) {
    return Contains(rounds, round);
}

/// The server names the season boss's immunities; a kind without an effect row is left out rather than trusted.
std::vector<std::string> RatingImmunities(const RatingBossInfo& bossInfo) {
    std::vector<std::string> immunities;
    for (const std::string& kind : bossInfo.Immunities) {
        if (Conf::GetCombatEffect(kind))
            immunities.push_back(kind);
        else
            Quorvane::ReportError("CombatEnv", "InitRating: unknown immunity '" + kind + "' of " + bossInfo.Kind);
    }
    return immunities;
}

} // namespace

// Builds a map of two cells and a balance from the boss's config row, installs them in place of
// the old fight and returns the enemy cell. The kind must match a row in the boss table.
const VOBoardCell& CombatEnv::InitRating(int mapId, CombatDifficulty difficulty, const CombatContextSave* context,
                                         const RatingBossInfo& bossInfo, const RatingMapDifficultySave* mapDifficulty) {
    const VORatingCompetitionBoss& boss = Single(
        Conf::RatingCompetitionBosses, [&](const VORatingCompetitionBoss& row) { return row.Boss == bossInfo.Kind; },
        "rating boss " + bossInfo.Kind);
    RatingMapDifficultySave scale;
    if (mapDifficulty) {
        scale = *mapDifficulty;
    } else {
        // A missing saved difficulty is reported and calculated anew, so the fight can still
        // start.
        Quorvane::ReportError("CombatEnv", "InitRating: null mapDifficultySave, will new calc...");
        scale = RatingCompetitionEnv::CalcRatingMapDifficulty();
    }
    // Only the damage values and the gain step are taken from this balance. The enemies come from
    // the boss row, and the health values are fixed below.
    const VOBoardMapBalance& base = Conf::GetBalance(scale.Difficulty, scale.DifficultyMapId);
    auto map = std::make_shared<VOBoardMap>();
    map->Cells = {VOBoardCell(BoardCellType::Start, {}, 0, 0),
                  VOBoardCell(BoardCellType::Enemy, boss.Placement, -1, 1)};
    map->MapType = BoardMapType::RatingCompetition;
    map->RegionId = -1;
    map->Id = mapId;
    map->Biome = boss.Biome;
    VOBoardMapBalance balance;
    balance.MapId = mapId;
    balance.Boss = bossInfo.Kind;
    balance.Elites = boss.Elites;
    balance.Enemies = boss.Enemies;
    balance.AddDamage = base.AddDamage;
    balance.GainStep = base.GainStep;
    balance.BaseDamage = base.BaseDamage;
    balance.AddHealth = 0;
    balance.BaseHealth = 1;
    VOMapRewards rewards;
    rewards.MapId = mapId;

    // The old fight is cleared before the new fields are set, and all of them are set before Init.
    // InitCombatMode later creates its enemies from this balance and these immunities.
    ClearCombat();
    m_BoardMap = map;
    m_Difficulty = difficulty;
    m_Balance = std::move(balance);
    m_Rewards = std::move(rewards);
    m_RatingImmunities = RatingImmunities(bossInfo);
    Init(context);
    // Index 1 is the cell of type Enemy, which InitCombatMode insists on. The reference points
    // into the map that m_BoardMap holds, so it lasts only as long as that map.
    return map->Cells.at(1);
}

// True for the final round and every later one.
bool CombatEnv::IsRatingAndFinalRound() const {
    return IsRatingMap() && Round() >= RatingReferences().BossFinalRound;
}

// Begins one round later: with a final round of 10, this turns true at 11.
bool CombatEnv::IsBigRatingRound() const {
    return IsRatingMap() && Round() >= RatingReferences().BossFinalRound + 1;
}

// The multiplier grows in whole steps by integer division. With a gain step of 4, round 5 gives 12
// / 4 = 3 steps, and 0.1 a step makes 1.3. Round 1 always gives 1, and a gain step of 0 means no
// growth instead of a division by zero.
float CombatEnv::CalcEnemyModDamageRatingBoss() const {
    const int gainStep = m_Balance.GainStep;
    const int steps = gainStep == 0 ? 0 : (3 * Round() - 3) / gainStep;
    return m_Balance.AddDamage * static_cast<float>(steps) + 1;
}

// Called at the start of the enemies' turn, so in the final rounds the boss loses its negative
// effects before it acts. Without a boss on the field nothing is changed, the hero's evasion
// included.
void CombatEnv::TryPrepareUnitsForRatingFinal() {
    if (!IsRatingAndFinalRound())
        return;
    CombatEnemy* boss = FindBoss();
    if (!boss) {
        Quorvane::ReportError("CombatEnv", "TryPrepareUnitsForRatingFinal: stop, ratingBoss is null");
        return;
    }
    std::vector<std::string> removed;
    // Each effect is looked up on the boss again before removal, so one that has gone in the
    // meantime is neither removed twice nor reported.
    for (const EffectPtr& effect : boss->GetNegativeEffects())
        if (boss->HasEffect(effect->EffectIndex())) {
            removed.push_back(effect->Kind());
            RemoveEffect(*boss, effect->EffectIndex());
        }
    // The boss is charged and planned anew only if something was removed. Otherwise its existing
    // plan stands.
    if (!removed.empty()) {
        boss->SetSpellCharge(References::ENEMY_SPELL_CHARGE_REQUIRED);
        boss->CalcNextTurn(false, true);
    }
    m_PlayerHero->OverrideCurrentEvasion = 0;
    GameRules::SendFactToStat("CombatEnv", "TryPrepareUnitsForRatingFinal", {{"delEffects", Join(removed, ",")}});
}

// Pays the round's reward and prepares the offers due in this round. An offer still open is not
// replaced by a new one. TryAddRatingSelectBonusActions then decides which of them is shown.
void CombatEnv::TryGenRatingSelectBonus() {
    if (!IsRatingMap())
        return;
    const VORatingCompetitionReferences& references = RatingReferences();
    if (references.RoundReward) {
        const Costs reward{*references.RoundReward};
        // The reason is set only around the payment and reset right after, so later cost changes
        // are not booked as round rewards.
        m_UserCostChangeReason = UserCostChangeReason::RatingRoundFinish;
        _user.ChangeCost(reward, false, 1);
        m_UserCostChangeReason = UserCostChangeReason::None;
        VOCost::AddCostToList(m_CurrentMapDrops, reward);
        AddAction(PlayDropAction{reward, false});
    }
    const int round = Round();
    if (InRounds(references.LevelupCardRounds, round) && !m_SelectCardLevelUp)
        CellCardLevelUp(false);
    if (InRounds(references.SelectMasteryRounds, round) && !m_Masteries)
        GenerateNewMasteries();
    if (InRounds(references.BuySphereRounds, round) && !m_ShopSphere)
        CreateShopSphere();
    // The exiled cards come back at once. There is no choice to wait for, so the round is not held
    // up.
    if (InRounds(references.ReturnExileRounds, round))
        CreateReturnExileSpells();
}

// Returns one waiting offer at most, in the fixed order of card, masteries and sphere. None means
// that EnemyNewTurn can go straight on.
RatingRoundActionType CombatEnv::TryAddRatingSelectBonusActions(bool canAddAction) {
    if (!IsRatingMap())
        return RatingRoundActionType::None;
    const VORatingCompetitionReferences& references = RatingReferences();
    const int round = Round();
    RatingRoundActionType step = RatingRoundActionType::None;
    if (m_SelectCardLevelUp && InRounds(references.LevelupCardRounds, round))
        step = RatingRoundActionType::CardLevelup;
    else if (m_Masteries && InRounds(references.SelectMasteryRounds, round))
        step = RatingRoundActionType::Masteries;
    else if (m_ShopSphere && InRounds(references.BuySphereRounds, round))
        step = RatingRoundActionType::ShopSphere;
    // The interface action is not added twice in a row, and a caller that only wants the step can
    // pass false.
    if (step != RatingRoundActionType::None && canAddAction &&
        (_actions.empty() || !_actions.back().Is<PlayCellInterfaceAction>()))
        AddAction(PlayCellInterfaceAction{});
    return step;
}

// Only the closing of the offer the round waits for has an effect. Another type, or a repeated
// call after the reset, returns here and cannot start an extra round.
void CombatEnv::TryAddActionRatingRound(RatingRoundActionType type) {
    if (RatingRoundAction != type || type == RatingRoundActionType::None)
        return;
    // The round goes on as soon as its offer closes, in the same call, so that no save falls in between.
    RatingRoundAction = RatingRoundActionType::None;
    NextAction();
}

} // namespace vm
