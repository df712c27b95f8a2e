#pragma once

#include "rules/combat/engine/run_records.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/effect_desc.h"
#include "rules/model/map_progress.h"
#include "rules/save/base_storage.h"
#include "rules/save/dictionary_save.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

/// One mastery of a saved offer.
struct MasterySave {
    void Fields(Record& record);

    std::string Kind;
    TRarity Rarity{};
};

/// The fight in progress.
struct FightSave {
    void Fields(Record& record);

    bool encounterWithMimic = false;
    bool mimicSpawnLocked = false;
    bool eliteSpawnLocked = false;
    int m_Shield = 0;
    int m_CurrentActionPoints = 0;
    int m_CurrentMaxActionPoints = 0;
    std::vector<PlayerSpellSave> playerHandList;
    std::vector<int> handFreezeIndexes;
    std::vector<PlayerSpellSave> playerDiscardList;
    std::vector<PlayerSpellSave> playerExileList;
    std::vector<CombatEnemySave> enemyList;
};

/// The state of a run. The lists of an offer that is not open are null.
struct CombatContextSave {
    template <class T>
    using OptionalList = std::optional<std::vector<T>>;

    void Fields(Record& record);

    int m_CurrentPositionX = 0;
    int m_CurrentPositionY = 0;
    int heroHealth = 0;
    int heroCharge = 0;
    std::vector<PlayerSpellSave> playerDeckList;
    std::vector<CombatEffectDesc> heroEffects;
    std::vector<CombatEffectDesc> heroEffectsBeforeCombat;
    int unitTurnCounter = 0;
    std::vector<VOCost> m_CurrentMapDrops;
    DictionarySave<int, int> m_CardLevelUpDict;
    std::optional<std::string> m_Spellbox;
    OptionalList<std::string> m_SpellboxContent;
    OptionalList<ExtraButtonType> m_SpellboxAppliedButtons;
    OptionalList<MasterySave> m_Masteries;
    OptionalList<ExtraButtonType> m_MasteriesAppliedButtons;
    OptionalList<TRarity> m_MasteriesReqRarities;
    OptionalList<std::string> m_ShopSphere;
    OptionalList<std::string> m_ShopSpherePurchased;
    OptionalList<ExtraButtonType> m_ShopSphereAppliedButtons;
    OptionalList<std::string> m_ShopSpell;
    OptionalList<std::string> m_ShopSpellPurchased;
    OptionalList<ExtraButtonType> m_ShopSpellAppliedButtons;
    bool m_ShopSpellCardRemoved = false;
    bool m_SelectCardLevelUp = false;
    OptionalList<int> m_SelectCardLevelUpSpellIndexes;
    OptionalList<ExtraButtonType> m_SelectCardLevelUpAppliedButtons;
    int gold = 0;
    int masteryExp = 0;
    int masteryLevel = 0;
    int expBeforeFight = 0;
    std::optional<FightSave> fight;
    int combatsCount = 0;
    ResurrectionStage resurrectionStage = ResurrectionStage::None;
    int vipResurrectedCount = 0;
    std::optional<int> lastHitEnemyIndex;
    bool mimicSpawnLocked = false;
    bool eliteSpawnLocked = false;
    bool eventEliteSpawnLocked = false;
    std::optional<std::pair<MapPos, MapPos>> deathTokenCellReplacement;
    /// Older files lack it; it is then worked out from the open offers.
    std::optional<RatingRoundActionType> ratingRoundAction;
    /// 0 in older files: the screen draws one anew.
    int arenaVariant = 0;
    /// The magic dust held when the run began; older saves have none.
    std::optional<int> dustAtStart;
};

/// The file "combatSave".
struct CombatSave : BaseStorageContent {
    void Fields(Record& record);

    CombatDifficulty difficulty{};
    BoardMapType mapType{};
    /// The map's id plus one; 0 means that there is no run.
    int mapId = 0;
    std::optional<CombatContextSave> Context;
};

} // namespace vm
