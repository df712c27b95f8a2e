// Deaths in a fight, what a kill pays, and the won fight's return to the board.
#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

// Handles deaths, kill rewards and the way back to the board after a won fight.
// CheckUnitConditions passes the enemies to CheckEnemyCondition, which pays through
// PayKillRewards, removes the dead and runs their death action before defeat is checked.
// CompleteCombatMode strips the hero's fight effects, completes the cell and pays a mimic's prize
// if one was met. Rewards go both to the user and into m_CurrentMapDrops, the running total of the
// map.
struct StageCell {
    int MapId, X, Y;
    StatisticsStage Stage;
};

// Looked up by map id and cell when a fight on a regular map is won. The coordinates are compared
// after a death token's replacement is undone, so they name the original cell.
constexpr std::array FirstFightStages{
    StageCell{1, -1, 1, StatisticsStage::FinishFirstBattle},
    StageCell{1, -1, 3, StatisticsStage::FinishSecondBattle},
    StageCell{2, -1, 1, StatisticsStage::FinishFirstBattleLevel2},
    StageCell{2, 0, 4, StatisticsStage::FinishSecondBattleLevel2},
    StageCell{2, -1, 7, StatisticsStage::FinishThirdBattleLevel2},
    StageCell{3, 0, 1, StatisticsStage::FinishFirstBattleLevel3},
};

} // namespace

void CombatEnv::CheckEnemyCondition(CombatEnemy& enemy) {
    // KillUnit has the last word: when it returns false, the enemy stays in the fight and nothing
    // is paid.
    if (enemy.CurrentHealth() > 0 || !KillUnit(enemy))
        return;
    // The enemy leaves m_Enemies below but its death action still reads it.
    const std::shared_ptr<CombatEnemy> keep = std::static_pointer_cast<CombatEnemy>(enemy.shared_from_this());
    Costs rewards;
    if (enemy.RewardApplies())
        rewards = PayKillRewards(enemy);
    // The removal comes before the death action, so a spawn on death can use the place that was
    // freed.
    RemoveEnemy(enemy, rewards);
    GameRules::DailyQuestTaskProgress(enemy.IsBoss() ? DailyQuestTask::KillBosses : DailyQuestTask::KillEnemies, 1);
    if (const std::optional<OnDeathActionSpawn>& onDeath = enemy.Enemy().OnDeath) {
        const std::string message = onDeath->ApplyAction(*this, enemy);
        if (!message.empty()) {
            AddMessageAction(message, CombatActionMessage::NoUnit, VOSpellHitType::None);
            TryShowAccumulatedMessages();
        }
    }
    const int cards = m_PlayerHero->GetMechanicValue(EffectMechanic::CardHunter);
    if (cards > 0)
        for (const std::string& kind : GetRandomSpells(cards))
            AddSpell(kind, false);
}

CombatEnv::Costs CombatEnv::PayKillRewards(const CombatEnemy& enemy) {
    int expFactor = 1, goldFactor = 1;
    // Mimic is tested first, so an enemy that is both mimic and elite is paid by the mimic
    // factors.
    if (enemy.IsMimic()) {
        expFactor = References::MIMIC_EXP_MULTI;
        goldFactor = References::MIMIC_GOLD_MULTI;
    } else if (enemy.IsElite()) {
        expFactor = References::ELITE_EXP_MULTI;
        goldFactor = References::ELITE_GOLD_MULTI;
    }
    int exp = expFactor * References::MASTERY_ENEMY;
    const int bonus = m_PlayerHero->GetMechanicValue(EffectMechanic::MasteryExpForKill);
    // The percentage is taken from the experience after the factor, so a mimic or elite also
    // raises the bonus.
    if (bonus > 0)
        exp += Utils::ValueOfPercent(exp, bonus);
    ChangeMasteryExp(exp);
    // The factor applies to the base prize alone. With a prize of 10, a factor of 3 and 5 from the
    // hero's effect, the kill pays 5 + 3 * 10 = 35.
    Costs rewards{VOCost("gold", m_PlayerHero->GetMechanicValue(EffectMechanic::DropGoldForKill) +
                                     goldFactor * References::ENEMY_KILL_GOLD_PRIZE)};
    if (enemy.IsElite() && enemy.Enemy().IsEventable()) {
        const Costs drops = TakeEventEnemyDrops(enemy);
        rewards.insert(rewards.end(), drops.begin(), drops.end());
    }
    _user.ChangeCost(rewards, false, 1);
    VOCost::AddCostToList(m_CurrentMapDrops, rewards);
    return rewards;
}

CombatEnv::Costs CombatEnv::TakeEventEnemyDrops(const CombatEnemy& enemy) const {
    // The row that the enemy was drawn from: a kind that several events field drops what its own event's row says,
    // where a lookup by kind would find the first event's.
    const auto* row = static_cast<const VOEventableEnemy*>(&enemy.Enemy());
    // Win drops are held as pending under the map's id, while the kill drops returned below are
    // paid at once.
    if (!row->WinDrop.empty()) {
        if (Map().IsBonusMap())
            GameRules::BonusMapEnv().AddPendingForWinRewards(Map().Id, row->WinDrop);
        else
            Quorvane::ReportError("CombatEnv", fmt::format("CheckEn..: unexpected m_BoardMap.MapType: '{}', when ev "
                                                           "elite with wdrop, enemy.Kind: '{}'",
                                                           EnumName(Map().MapType), enemy.Kind()));
    }
    return row->KillDrop;
}

bool CombatEnv::CheckUnitConditions() {
    // Walked from the back, and over a copy: a death may summon others in the dead one's place.
    const EnemyList enemies = m_Enemies;
    for (auto it = enemies.rbegin(); it != enemies.rend(); ++it)
        if (Contains(m_Enemies, *it))
            CheckEnemyCondition(**it);
    return CheckDefeatCondition();
}

CombatEnv::Costs CombatEnv::PayMimicPrize(MapPos position) {
    Costs prize{Conf::GetRandomEquipmentPrize("equip_random_common")};
    // Only the first dust entry of the map prize is added; a map prize without dust adds none.
    const auto dust = std::ranges::find_if(m_Rewards.MapPrize, [](const VOCost& c) { return c.Kind == "mdust"; });
    if (dust != m_Rewards.MapPrize.end())
        prize.push_back(*dust);
    const VOBoardCell* cell = Map().GetCell(position.X, position.Y);
    if (cell && cell->Type == BoardCellType::PrizeChest) {
        const VOBoardPrizeChest& chest = Require(Conf::GetBoardPrizeChest(cell->Data()), "The prize chest");
        VOCost::AddCostToList(prize, UnpackPrize(chest.Prize, chest.RandomPrize, false));
    }
    // Bonuses from effects go in first, and the paid bonuses then work on that result. Both come
    // before the payout, so the amounts paid, added to the drops and returned are the same.
    prize = TryApplyPaidBonusesToRewards(TryApplyEffectResourcesBonus(std::move(prize)));
    PayFlyingLoot(prize);
    VOCost::AddCostToList(m_CurrentMapDrops, prize);
    // Cleared once paid, so the prize is not given again for a later fight.
    m_EncounterWithMimic = false;
    return prize;
}

void CombatEnv::CompleteCombatMode() {
    if (!m_InCombat)
        Fail("Cant Complete Combat Mode not in combat");
    MapPos position = CurrentPosition();
    ++combatsCount;
    // If the hero stands on the second cell of the replacement, the first is the one completed,
    // and the prize, statistics and tutorial checks below use it too.
    if (DeathTokenCellReplacement && DeathTokenCellReplacement->second == position)
        position = DeathTokenCellReplacement->first;
    for (EffectCategory category : {EffectCategory::Negative, EffectCategory::NegativeLocked, EffectCategory::Positive})
        for (const EffectPtr& effect : m_PlayerHero->GetEffectsByCategory(category))
            if (m_PlayerHero->HasEffect(effect->EffectIndex()))
                RemoveEffect(*m_PlayerHero, effect->EffectIndex());
    m_PlayerHero->OnNewTurn(true);
    AddAction(CompleteCombatAction{});
    RefillDeck(true);
    m_InCombat = false;
    unitTurnCounter = 0;
    bool justCompleted = false;
    // CompleteCell sets justCompleted, which the victory check below needs, so this call has to
    // come first.
    Costs shown = CompleteCell(position.X, position.Y, justCompleted);
    if (m_EncounterWithMimic)
        VOCost::AddCostToList(shown, PayMimicPrize(position));
    AddAction(CompleteCellAction{m_CurrentPositionX, m_CurrentPositionY, std::move(shown)});
    if (Map().IsRegularMap())
        for (const StageCell& stage : FirstFightStages)
            if (stage.MapId == Map().Id && stage.X == position.X && stage.Y == position.Y)
                _user.TrySendStatisticsStageFlag(stage.Stage, true);
    // A won map ends here, without the tutorial step, the mastery offer or the return to
    // exploration.
    if (CheckVictoryCondition(justCompleted))
        return;
    if (CheckTutorialPosition(TutorialFlag::ClickFirstCardHex, position.X, position.Y)) {
        // A first fight won before its turn was ended leaves nothing for the end-turn step to show.
        if (GameRules::ActiveTutorial() == TutorialFlag::ClickFirstEndTurnBt)
            GameRules::CompleteTutorialFlag(TutorialFlag::ClickFirstEndTurnBt);
        GameRules::SetActiveTutorial(TutorialFlag::ClickFirstCardHex);
    }
    CheckMasteryLevelUp();
    // Masteries on offer after the level check are shown before the return to the board, followed
    // by a card box if the config grants one.
    if (m_Masteries) {
        AddAction(PlayerMasteryAction{});
        if (References::MASTERY_CARD_REWARD)
            OpenSpellbox("levelup_box_any");
    }
    AddAction(ReturnToExplorationAction{});
}

} // namespace vm
