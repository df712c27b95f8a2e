/*
 * Lists the fields of a saved run, and the name each has in the file, for a record that either
 * reads or writes them. The save nests: the outer record identifies the board, its context holds
 * what lasts for the whole run, and the context's fight holds what matters only during a fight.
 * Because one list serves both directions, a changed name string no longer matches files already
 * written. Piles under their older names are picked up after the current ones have been read.
 */
#include "rules/combat/engine/combat_save.h"

#include "base/record.h"

namespace vm {
namespace {

/// Older files kept the piles as bare kinds; such cards get a fresh index when the run is restored.
void ReadOldPile(Record& record, std::string_view name, std::vector<PlayerSpellSave>& pile) {
    // When writing there is nothing to convert, so a new file gets no pile from here under its old
    // name.
    if (!record.IsReading())
        return;
    std::vector<std::string> kinds;
    record.ReadOnly(name, kinds);
    // Cards already read under the current name win, so the pile must be read before this call. An
    // old list of two kinds, for example, fills an empty pile with two cards in the same order,
    // neither with an index.
    if (!pile.empty())
        return;
    for (std::string& kind : kinds)
        pile.push_back({std::move(kind), std::nullopt});
}

} // namespace

void MasterySave::Fields(Record& record) {
    record("Kind", Kind);
    record("Rarity", Rarity);
}

void FightSave::Fields(Record& record) {
    record("encounterWithMimic", encounterWithMimic);
    record("mimicSpawnLocked", mimicSpawnLocked);
    record("eliteSpawnLocked", eliteSpawnLocked);
    // Shield and action points belong to the fight, while health and charge outlast it and are
    // saved with the run.
    record("m_Shield", m_Shield);
    record("m_CurrentActionPoints", m_CurrentActionPoints);
    record("m_CurrentMaxActionPoints", m_CurrentMaxActionPoints);
    // The deck is missing here because between fights it holds every card, so it is saved with the
    // run.
    record("playerHandList", playerHandList);
    record("handFreezeIndexes", handFreezeIndexes);
    record("playerDiscardList", playerDiscardList);
    record("playerExileList", playerExileList);
    record("enemyList", enemyList);
    ReadOldPile(record, "handList", playerHandList);
    ReadOldPile(record, "discardList", playerDiscardList);
    ReadOldPile(record, "exileList", playerExileList);
}

void CombatContextSave::Fields(Record& record) {
    record("m_CurrentPositionX", m_CurrentPositionX);
    record("m_CurrentPositionY", m_CurrentPositionY);
    record("heroHealth", heroHealth);
    record("heroCharge", heroCharge);
    record("playerDeckList", playerDeckList);
    record("heroEffects", heroEffects);
    record("heroEffectsBeforeCombat", heroEffectsBeforeCombat);
    record("unitTurnCounter", unitTurnCounter);
    record("m_CurrentMapDrops", m_CurrentMapDrops);
    // Upgrades are keyed by card index, so they fit their cards only while the piles keep the same
    // indexes.
    record("m_CardLevelUpDict", m_CardLevelUpDict);
    record("m_Spellbox", m_Spellbox);
    record("m_SpellboxContent", m_SpellboxContent);
    record("m_SpellboxAppliedButtons", m_SpellboxAppliedButtons);
    record("m_Masteries", m_Masteries);
    record("m_MasteriesAppliedButtons", m_MasteriesAppliedButtons);
    record("m_MasteriesReqRarities", m_MasteriesReqRarities);
    record("m_ShopSphere", m_ShopSphere);
    record("m_ShopSpherePurchased", m_ShopSpherePurchased);
    record("m_ShopSphereAppliedButtons", m_ShopSphereAppliedButtons);
    record("m_ShopSpell", m_ShopSpell);
    record("m_ShopSpellPurchased", m_ShopSpellPurchased);
    record("m_ShopSpellAppliedButtons", m_ShopSpellAppliedButtons);
    record("m_ShopSpellCardRemoved", m_ShopSpellCardRemoved);
    record("m_SelectCardLevelUp", m_SelectCardLevelUp);
    record("m_SelectCardLevelUpSpellIndexes", m_SelectCardLevelUpSpellIndexes);
    record("m_SelectCardLevelUpAppliedButtons", m_SelectCardLevelUpAppliedButtons);
    record("gold", gold);
    record("masteryExp", masteryExp);
    record("masteryLevel", masteryLevel);
    record("expBeforeFight", expBeforeFight);
    record("fight", fight);
    record("combatsCount", combatsCount);
    record("resurrectionStage", resurrectionStage);
    record("vipResurrectedCount", vipResurrectedCount);
    record("lastHitEnemyIndex", lastHitEnemyIndex);
    // Kept here as well as in the fight, so that a run resumed between fights still spawns each at most once.
    record("mimicSpawnLocked", mimicSpawnLocked);
    record("eliteSpawnLocked", eliteSpawnLocked);
    // Unlike the two locks above, this one has no copy in the fight.
    record("eventEliteSpawnLocked", eventEliteSpawnLocked);
    record("deathTokenCellReplacement", deathTokenCellReplacement);
    record("ratingRoundAction", ratingRoundAction);
    record("arenaVariant", arenaVariant);
    record("dustAtStart", dustAtStart);
    // Has to follow the read of playerDeckList, whose being empty decides whether the old list is
    // used.
    ReadOldPile(record, "deckList", playerDeckList);
}

void CombatSave::Fields(Record& record) {
    record("difficulty", difficulty);
    record("mapType", mapType);
    record("mapId", mapId);
    record("Context", Context);
    BaseStorageContent::Fields(record);
}

} // namespace vm
