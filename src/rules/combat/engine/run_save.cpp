// The run as the save file holds it.
#include "rules/combat/engine/combat_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

// Keeps the pile's order, which RestorePile reads back unchanged.
std::vector<PlayerSpellSave> SavePile(const CombatEnv::Cards& pile) {
    std::vector<PlayerSpellSave> saves;
    saves.reserve(pile.size());
    for (const PlayerSpell& card : pile)
        saves.push_back(card.GetSave());
    return saves;
}

/// The list while its offer is open, else null.
template <class T>
std::optional<std::vector<T>> WhileOpen(bool open, const std::vector<T>& list) {
    // An open offer with an empty list still yields a list, while a closed one yields nullopt.
    // RestoreOffers loads both as empty.
    return open ? std::optional(list) : std::nullopt;
}

} // namespace

// Handles three cases in order: a run read but not yet resumed, no run, and a live run. The first
// must be tested before the second, since both have a null m_BoardMap.
void CombatEnv::SaveContent(CombatSave& save) const {
    // A run read from the save but not resumed yet is written back as it was read, or a save before the resume would
    // lose it.
    if (!m_BoardMap && _context) {
        save = *_context;
        return;
    }
    // Every run field is overwritten, so a CombatSave that held an earlier run does not keep parts
    // of it.
    if (!m_BoardMap) {
        save.mapType = BoardMapType::Regular;
        save.mapId = 0;
        save.difficulty = CombatDifficulty::Normal;
        save.Context.reset();
        return;
    }
    save.mapType = m_BoardMap->MapType;
    // Stored one higher than the real id, because 0 is what the branch above writes for no run.
    // Map 0 is saved as 1 and map 4 as 5, so a reader has to subtract one.
    save.mapId = m_BoardMap->Id + 1;
    save.difficulty = m_Difficulty;

    // Starts from a fresh context, so the optional parts skipped below, such as the fight, stay
    // empty instead of keeping old values.
    CombatContextSave& context = save.Context.emplace();
    context.m_CurrentPositionX = m_CurrentPositionX;
    context.m_CurrentPositionY = m_CurrentPositionY;
    if (m_PlayerHero) {
        context.heroHealth = m_PlayerHero->CurrentHealth();
        context.heroCharge = m_PlayerHero->SpellCharge();
        // Effects are split by their flag because RestoreRun adds the two lists separately, with a
        // different last argument to AddEffect.
        for (const EffectPtr& effect : m_PlayerHero->Effects())
            (effect->IsEffectAppliedBeforeCombat ? context.heroEffectsBeforeCombat : context.heroEffects)
                .push_back(effect->GetSaveTotal());
    }
    context.playerDeckList = SavePile(m_PlayerDeck);
    context.unitTurnCounter = unitTurnCounter;
    context.m_CurrentMapDrops = m_CurrentMapDrops;
    context.m_CardLevelUpDict = DictionarySave<int, int>(m_CardLevelUpDict);
    SaveOffers(context);
    // These three costs live in _user but belong to the run's save; RestoreRun sets them back
    // there.
    context.gold = _user.GetCost("gold");
    context.masteryExp = _user.GetCost("mastery_exp");
    context.masteryLevel = _user.GetCost("mastery_level");
    context.expBeforeFight = ExpBeforeLastMap;
    context.combatsCount = combatsCount;
    context.resurrectionStage = _resurrectionStage;
    context.vipResurrectedCount = VipResurrectedCount;
    context.lastHitEnemyIndex = lastHitEnemyIndex;
    // The mimic and elite locks are also written with the fight, and RestoreFight combines the two
    // copies.
    context.mimicSpawnLocked = m_MimicSpawnLocked;
    context.eliteSpawnLocked = m_EliteSpawnLocked;
    context.eventEliteSpawnLocked = m_EventEliteSpawnLocked;
    context.deathTokenCellReplacement = DeathTokenCellReplacement;
    context.ratingRoundAction = RatingRoundAction;
    context.arenaVariant = ArenaVariant;
    context.dustAtStart = m_DustAtStart;
    // The presence of a fight is what makes a resumed run enter combat again, so it is written
    // just while one is going on.
    if (m_InCombat)
        context.fight = SaveFight();
}

// Spell box and masteries are pointers to config rows, so they are saved by kind, masteries with
// their rarity too, and looked up again on load.
void CombatEnv::SaveOffers(CombatContextSave& context) const {
    const bool spellbox = m_Spellbox != nullptr;
    if (spellbox)
        context.m_Spellbox = m_Spellbox->Kind;
    context.m_SpellboxContent = WhileOpen(spellbox, m_SpellboxContent);
    context.m_SpellboxAppliedButtons = WhileOpen(spellbox, m_SpellboxAppliedButtons);
    if (m_Masteries) {
        std::vector<MasterySave>& masteries = context.m_Masteries.emplace();
        for (const VOCombatMastery* mastery : *m_Masteries)
            masteries.push_back({mastery->Kind, mastery->Rarity});
    }
    context.m_MasteriesAppliedButtons = WhileOpen(m_Masteries.has_value(), m_MasteriesAppliedButtons);
    context.m_MasteriesReqRarities = m_MasteriesReqRarities;
    context.m_ShopSphere = m_ShopSphere;
    // Saved even when the sphere shop is closed, since later offers leave out these kinds and the
    // purchase limit counts them.
    context.m_ShopSpherePurchased = m_ShopSpherePurchased;
    context.m_ShopSphereAppliedButtons = WhileOpen(m_ShopSphere.has_value(), m_ShopSphereAppliedButtons);
    context.m_ShopSpell = m_ShopSpell;
    context.m_ShopSpellPurchased = m_ShopSpellPurchased;
    context.m_ShopSpellAppliedButtons = WhileOpen(m_ShopSpell.has_value(), m_ShopSpellAppliedButtons);
    context.m_ShopSpellCardRemoved = m_ShopSpellCardRemoved;
    context.m_SelectCardLevelUp = m_SelectCardLevelUp;
    context.m_SelectCardLevelUpSpellIndexes = WhileOpen(m_SelectCardLevelUp, m_SelectCardLevelUpSpellIndexes);
    context.m_SelectCardLevelUpAppliedButtons = WhileOpen(m_SelectCardLevelUp, m_SelectCardLevelUpAppliedButtons);
}

// Holds what exists beside the run's own state in a fight. The deck is absent here because
// SaveContent has already stored it with the context.
FightSave CombatEnv::SaveFight() const {
    FightSave fight;
    fight.encounterWithMimic = m_EncounterWithMimic;
    fight.mimicSpawnLocked = m_MimicSpawnLocked;
    fight.eliteSpawnLocked = m_EliteSpawnLocked;
    if (m_PlayerHero) {
        fight.m_Shield = m_PlayerHero->CurrentShield();
        fight.m_CurrentActionPoints = m_PlayerHero->CurrentActionPoints();
        fight.m_CurrentMaxActionPoints = m_PlayerHero->CurrentMaxActionPoints();
    }
    fight.playerHandList = SavePile(m_PlayerHand);
    fight.handFreezeIndexes = m_PlayerHandFreezeIndexes;
    fight.playerDiscardList = SavePile(m_PlayerDiscard);
    fight.playerExileList = SavePile(m_PlayerExile);
    for (const auto& enemy : m_Enemies)
        fight.enemyList.push_back(enemy->GetSave());
    return fight;
}

} // namespace vm
