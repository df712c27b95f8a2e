/*
 * Builds the engine and wipes a run from it. ClearCombat empties the action queue, the board, the
 * hero, the piles, the enemies and the offers in one pass, with small helpers for the groups that
 * are also declared on their own. The board pointer doubles as the mark of a run in progress:
 * ResetContent clears only while it is set, so a second call in a row does nothing.
 */
#include "rules/combat/engine/combat_env.h"

#include "base/collections.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"

namespace vm {

// Both environments are held by reference, so they must outlive the engine.
CombatEnv::CombatEnv(UserEnv& user, BlessingEnv& blessings, std::string debugId)
    : DebugId(std::move(debugId)), _user(user), _blessings(blessings) {}

CombatEnv::~CombatEnv() = default;

void CombatEnv::ClearCombat() {
    ResetActions();
    RatingRoundAction = RatingRoundActionType::None;
    ArenaVariant = 0;
    m_DustAtStart.reset();
    _runActionCounter = 0;
    m_BoardMap.reset();
    m_RatingImmunities.reset();
    m_Difficulty = CombatDifficulty::Normal;
    m_CurrentMapDrops.clear();
    m_PlayerHero.reset();
    m_CardLevelUpDict.clear();
    m_PlayerDeck.clear();
    m_PlayerHand.clear();
    m_PlayerHandFreezeIndexes.clear();
    m_PlayerDiscard.clear();
    m_PlayerExile.clear();
    unitTurnCounter = 0;
    m_Enemies.clear();
    m_EnemyHadTurnIndexes.clear();
    m_InCombat = false;
    combatsCount = 0;
    m_EncounterWithMimic = m_MimicSpawnLocked = m_EliteSpawnLocked = m_EventEliteSpawnLocked = false;
    m_CurrentPositionX = m_CurrentPositionY = 0;
    m_Spellbox = nullptr;
    m_SpellboxContent.clear();
    m_SpellboxAppliedButtons.clear();
    ClearMasteries();
    // Reset, not just emptied, because an empty offer still counts as open.
    m_ShopSphere.reset();
    m_ShopSpherePurchased.clear();
    m_ShopSphereAppliedButtons.clear();
    m_ShopSpell.reset();
    m_ShopSpellPurchased.clear();
    m_ShopSpellAppliedButtons.clear();
    m_ShopSpellCardRemoved = false;
    ResetSelectCardLevelUp();
    DeathTokenCellReplacement.reset();
    lastHitEnemyIndex.reset();
    _resurrectionStage = ResurrectionStage::None;
    VipResurrectedCount = 0;
    // Left behind, these would show in the next run or let it take a card from an old exile.
    AccumulatedMessages.clear();
    m_TakeExileSpellData.reset();
    // These amounts live among the user's costs, not in this object, so clearing the members above
    // does not touch them.
    for (std::string_view kind : {"mastery_exp", "mastery_level", "gold"})
        _user.SetCost(kind, 0);
}

void CombatEnv::ClearMasteries() {
    m_Masteries.reset();
    m_MasteriesAppliedButtons.clear();
    m_MasteriesReqRarities.reset();
}

void CombatEnv::ResetSelectCardLevelUp() {
    m_SelectCardLevelUp = false;
    m_SelectCardLevelUpSpellIndexes.clear();
    m_SelectCardLevelUpAppliedButtons.clear();
}

void CombatEnv::ResetContent() {
    if (m_BoardMap)
        ClearCombat();
}

} // namespace vm
