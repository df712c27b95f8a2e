// Starting or resuming a run on a board.
#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

// Reverses SavePile and keeps the order of the cards.
CombatEnv::Cards RestorePile(const std::vector<PlayerSpellSave>& saves) {
    CombatEnv::Cards pile;
    pile.reserve(saves.size());
    for (const PlayerSpellSave& save : saves)
        pile.push_back(PlayerSpell::FromSave(save));
    return pile;
}

std::shared_ptr<const Hero> RunHero(const UserEnv& user) {
    const BarracksEnv& barracks = Require(PlayerLinks::Get().Barracks, "The barracks");
    return barracks.Heroes.at(user.HeroKind);
}

// The save holds only the kind, so the row is searched in steps: regular enemies, then the running
// event's own row, then the event table by kind alone.
const VOCombatEnemy* FindEnemyRow(std::string_view kind) {
    if (const VOCombatEnemy* row = Conf::CombatEnemies.Find(std::string(kind)))
        return row;
    // A kind that several events field comes back as the running event's own.
    if (const VODiceEvent* event = GameRules::DiceEventEnv().CurrentEvent())
        for (const VOEventableEnemy& row : Conf::CombatEventEnemies)
            if (row.Kind == kind && row.Event == event->EventId)
                return &row;
    // Reached when no event is running or the running one has no such enemy. The row found may
    // then belong to a different event; null means the kind is in neither table.
    return Conf::CombatEventEnemies.Find(std::string(kind));
}

} // namespace

// Map and difficulty must be set before Init, because restoring a run asks for the map's death
// token, which is looked up by both. The cells returned belong to the config tables.
const std::vector<VOBoardCell>& CombatEnv::InitRegular(int mapId, CombatDifficulty difficulty,
                                                       const CombatContextSave* context) {
    ClearCombat();
    m_Difficulty = difficulty;
    const VOBoardMap* map = &Require(Conf::GetBoardMap(mapId), "The board map");
    // The tables own regular maps; the pointer only borrows it.
    m_BoardMap = std::shared_ptr<const VOBoardMap>(std::shared_ptr<const VOBoardMap>(), map);
    m_Balance = Conf::GetBalance(difficulty, mapId);
    m_Rewards = Conf::GetRewards(difficulty, mapId);
    Init(context);
    return map->Cells;
}

// A null context means a new run.
void CombatEnv::Init(const CombatContextSave* context) {
    if (context)
        RestoreRun(*context);
    else
        InitNewRun();
}

// Rebuilds the run in dependency order: the death token first, then the costs and position, the
// hero, his effects, the piles and offers, and the fight last.
void CombatEnv::RestoreRun(const CombatContextSave& context) {
    DeathTokenCellReplacement = context.deathTokenCellReplacement;
    // A token on the final cell needs a replacement cell. If the save lacks one, it is reported
    // and built again from the token.
    if (CheckDeathTokenIsFinalCell() && !DeathTokenCellReplacement) {
        Quorvane::ReportError("[CombatEnv]", "DeathTokenCellReplacement is missing");
        CreateDeathTokenReplacement();
    }
    // Also checks a replacement created just above, and may drop it together with the token.
    CheckDeathTokenReplacementPosition();

    ExpBeforeLastMap = context.expBeforeFight;
    m_DustAtStart = context.dustAtStart;
    // Overwrites the balances _user holds now with those saved with the run.
    _user.SetCost("mastery_exp", context.masteryExp);
    _user.SetCost("mastery_level", context.masteryLevel);
    _user.SetCost("gold", context.gold);
    m_CurrentPositionX = context.m_CurrentPositionX;
    m_CurrentPositionY = context.m_CurrentPositionY;
    _resurrectionStage = context.resurrectionStage;
    VipResurrectedCount = context.vipResurrectedCount;
    lastHitEnemyIndex = context.lastHitEnemyIndex;

    // Depends on the stage restored above. The hero's constructor takes this flag beside the saved
    // health, and it is true for these two stages alone.
    const bool zeroHealth =
        _resurrectionStage == ResurrectionStage::NeedShow || _resurrectionStage == ResurrectionStage::Active;
    m_PlayerHero = std::make_shared<CombatHero>(RunHero(_user), _blessings.CampBlessing, context.heroCharge,
                                                context.heroHealth, zeroHealth);
    // Before-combat effects go in first, and the last argument tells them from the ones in the
    // next loop.
    for (const CombatEffectDesc& effect : context.heroEffectsBeforeCombat)
        AddEffect(*m_PlayerHero, effect, false, true);
    for (const CombatEffectDesc& effect : context.heroEffects)
        AddEffect(*m_PlayerHero, effect, false, false);

    m_PlayerDeck = RestorePile(context.playerDeckList);
    unitTurnCounter = context.unitTurnCounter;
    // Appended, not assigned, so any drops already in the list would stay ahead of the saved ones.
    m_CurrentMapDrops.insert(m_CurrentMapDrops.end(), context.m_CurrentMapDrops.begin(),
                             context.m_CurrentMapDrops.end());
    // Without saved keys there is nothing to load, and the upgrade levels are left as they are.
    if (context.m_CardLevelUpDict.Keys)
        context.m_CardLevelUpDict.Load(m_CardLevelUpDict);
    RestoreOffers(context);
    // Older saves keep these only with a fight.
    m_MimicSpawnLocked = context.mimicSpawnLocked;
    m_EliteSpawnLocked = context.eliteSpawnLocked;
    m_EventEliteSpawnLocked = context.eventEliteSpawnLocked;
    combatsCount = context.combatsCount;
    if (context.ratingRoundAction)
        RatingRoundAction = *context.ratingRoundAction;
    ArenaVariant = context.arenaVariant;
    // Comes last because it needs the hero and merges its spawn locks into the ones set above.
    if (context.fight)
        RestoreFight(*context.fight);
}

// An absent list loads as empty, while an absent offer leaves its shop closed. The split matters
// because the shops test the optional itself to tell whether they are open.
void CombatEnv::RestoreOffers(const CombatContextSave& context) {
    if (context.m_Spellbox) {
        // Only the kind was saved, so the row is fetched from the config again; a kind no longer
        // found there fails the load.
        m_Spellbox = &Require(Conf::GetBoardSpellbox(*context.m_Spellbox), "The saved spellbox");
        m_SpellboxContent = context.m_SpellboxContent.value_or(Kinds{});
        m_SpellboxAppliedButtons = context.m_SpellboxAppliedButtons.value_or(Buttons{});
    }
    if (context.m_Masteries) {
        MasteryList& masteries = m_Masteries.emplace();
        for (const MasterySave& mastery : *context.m_Masteries)
            masteries.push_back(&Require(Conf::GetCombatMastery(mastery.Kind, mastery.Rarity), "The saved mastery"));
    }
    m_MasteriesAppliedButtons = context.m_MasteriesAppliedButtons.value_or(Buttons{});
    m_MasteriesReqRarities = context.m_MasteriesReqRarities;
    m_ShopSphere = context.m_ShopSphere;
    m_ShopSpherePurchased = context.m_ShopSpherePurchased.value_or(Kinds{});
    m_ShopSphereAppliedButtons = context.m_ShopSphereAppliedButtons.value_or(Buttons{});
    m_ShopSpell = context.m_ShopSpell;
    m_ShopSpellPurchased = context.m_ShopSpellPurchased.value_or(Kinds{});
    m_ShopSpellAppliedButtons = context.m_ShopSpellAppliedButtons.value_or(Buttons{});
    m_ShopSpellCardRemoved = context.m_ShopSpellCardRemoved;
    m_SelectCardLevelUp = context.m_SelectCardLevelUp;
    m_SelectCardLevelUpSpellIndexes = context.m_SelectCardLevelUpSpellIndexes.value_or(std::vector<int>{});
    m_SelectCardLevelUpAppliedButtons = context.m_SelectCardLevelUpAppliedButtons.value_or(Buttons{});
}

// Expects the hero to exist and the run's locks to be set already, which RestoreRun sees to.
void CombatEnv::RestoreFight(const FightSave& fight) {
    m_InCombat = true;
    m_EncounterWithMimic = fight.encounterWithMimic;
    // A lock counts if either copy has it: false from the run and true from the fight gives true.
    // Plain assignment would lose a lock stored only with the run.
    m_MimicSpawnLocked = m_MimicSpawnLocked || fight.mimicSpawnLocked;
    m_EliteSpawnLocked = m_EliteSpawnLocked || fight.eliteSpawnLocked;
    m_PlayerHero->ApplyShield(fight.m_Shield);
    m_PlayerHero->InitActionPoints(fight.m_CurrentActionPoints, fight.m_CurrentMaxActionPoints);
    m_PlayerHand = RestorePile(fight.playerHandList);
    m_PlayerHandFreezeIndexes = fight.handFreezeIndexes;
    m_PlayerDiscard = RestorePile(fight.playerDiscardList);
    m_PlayerExile = RestorePile(fight.playerExileList);

    std::vector<const CombatEnemySave*> saves;
    for (const CombatEnemySave& save : fight.enemyList)
        saves.push_back(&save);
    // Puts the enemies in rising UnitId order whatever their order in the save, with equal ids
    // keeping theirs. Pointers are sorted because the save itself is const.
    StableSort(saves, [](const CombatEnemySave* a, const CombatEnemySave* b) { return a->UnitId < b->UnitId; });
    for (const CombatEnemySave* save : saves) {
        const VOCombatEnemy* row = FindEnemyRow(save->Kind);
        // An enemy with no config row is reported and left out, so the rest of the fight can still
        // be restored.
        if (!row) {
            Quorvane::ReportError("CombatEnv",
                                  "Init: skip enemy, null enemyInfo, enemyData.Kind: '" + save->Kind + "'");
            continue;
        }
        // Stays null for an enemy without a special. A special that is named but not in the config
        // fails instead of being skipped.
        std::shared_ptr<BaseEnemySpell> spell;
        if (!row->Special.empty())
            spell = CombatHelper::CreateSpell(
                Require(Conf::GetCombatEnemySpell(row->Special, row->SpecialRarity), "The enemy's special"));
        auto enemy = std::make_shared<CombatEnemy>(*row, std::move(spell), *save);
        for (const CombatEffectDesc& effect : save->Effects)
            AddEffect(*enemy, effect, false, false);
        m_Enemies.push_back(std::move(enemy));
    }
}

// Strips the stored token down to its position; nullopt means this map and difficulty have none.
std::optional<MapPos> CombatEnv::GetDeathToken() const {
    const DeathToken token = GetMapProgressContainer().GetDeathToken(Map().Id, m_Difficulty);
    return token ? std::optional(token->second) : std::nullopt;
}

void CombatEnv::ClearDeathToken() {
    GetMapProgressContainer().ClearDeathToken(Map().Id, m_Difficulty);
}

bool CombatEnv::CheckDeathTokenIsFinalCell() const {
    return GetMapProgressContainer().CheckDeathTokenIsFinalCell(Map(), m_Difficulty);
}

// Places the replacement one step further in Y: a token at 2,9 pairs with 2,10. Without a token
// Require fails.
void CombatEnv::CreateDeathTokenReplacement() {
    const MapPos token = Require(GetDeathToken(), "The death token");
    DeathTokenCellReplacement = std::pair{token, MapPos{token.X, token.Y + 1}};
}

// Verifies three things in turn: the replacement starts at the token, the token lies on an enemy
// cell, and the target cell is free. With no replacement or no token there is nothing to verify.
void CombatEnv::CheckDeathTokenReplacementPosition() {
    const std::optional<MapPos> token = GetDeathToken();
    if (!DeathTokenCellReplacement || !token)
        return;
    // Clears the replacement and the stored token together, so neither is left without the other.
    const auto drop = [&](std::string message) {
        Quorvane::ReportError("[CombatEnv]", message);
        DeathTokenCellReplacement.reset();
        ClearDeathToken();
    };
    // These names refer into DeathTokenCellReplacement, which drop resets, so they must not be
    // used after it. The messages below are formatted before drop runs.
    const auto& [from, to] = *DeathTokenCellReplacement;
    if (!(from == *token))
        return drop(fmt::format("DeathTokenCellReplacement is incorrect: {},{}", token->X, token->Y));
    const VOBoardCell* cell = Map().GetCell(token->X, token->Y);
    if (!cell || cell->Type != BoardCellType::Enemy)
        return drop(fmt::format("DeathTokenCellReplacement type is incorrect: {}",
                                cell ? EnumName(cell->Type) : std::string("none")));
    // The replacement must add a cell the map lacks; a token at 2,9 is refused if 2,10 already
    // exists.
    if (Map().GetCell(to.X, to.Y))
        return drop(fmt::format("DeathToken tried to replace cell into existing cell: regular={},{}/{}:{}",
                                Map().IsRegularMap(), Map().Id, to.X, to.Y));
}

} // namespace vm
