#pragma once

#include "rules/config/board_map.h"
#include "rules/config/cost.h"
#include "rules/config/effect_desc.h"

namespace vm {

struct VOCombatPlayerSpell;

/// A cell that offers spell cards for the run's deck.
struct VOBoardSpellbox : VOEqual {
    std::string Kind;
    int SpellsCount = 0;
    /// The player picks one of the cards instead of taking all.
    bool CanSelect = false;
    std::vector<TRarity> RandomRarities;
    /// Spell kinds, or one of the keywords "any", "physical" and "magick".
    std::string spellsListSrc;
    std::vector<std::string> CustomSpellsList;
    /// The list names its spells one by one.
    bool isFixed = false;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
    /// Takes one row of each spell kind.
    void ParseSpells(std::span<const VOCombatPlayerSpell* const> playerSpells);
};

/// A trap. Its type decides which of the three values is filled.
struct VOBoardTrap : VOEqual {
    std::string Kind;
    BoardTrapType Type = BoardTrapType::RemoveSpell;
    int IntegerValue = 0;
    CombatEffectDesc EffectValue;
    std::vector<TRarity> RaritiesValue;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// A cell that heals the hero or gives an effect.
struct VOBoardBuff : VOEqual {
    std::string Kind;
    BuffType Type = BuffType::Effect;
    int IntegerValue = 0;
    CombatEffectDesc EffectValue;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// A chest of the run's gold.
struct VOBoardChest : VOEqual {
    std::string Kind;
    VOCost Value;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// A chest whose prize is taken home.
struct VOBoardPrizeChest : VOEqual {
    std::string Kind;
    /// A label for the table's authors.
    std::string Type;
    std::vector<VOCost> Prize;
    std::vector<VOCost> RandomPrize;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// The reward for completing a region at one difficulty.
struct VORegionRewards : VOEqual {
    int RegionId = 0;
    std::vector<VOCost> RegionPrize;

    void Assign(const CSV& row);
    RowKey Key() const { return RegionId; }
};

/// The rewards of one map at one difficulty.
struct VOMapRewards : VOEqual {
    int MapId = 0;
    std::vector<VOCost> CellPrize;
    std::vector<VOCost> MapPrize;
    std::vector<VOCost> MapRandomPrize;
    std::vector<VOCost> MapChancePrize;
    std::vector<VOCost> RegionPrize;
    std::vector<VOCost> RegionRandomPrize;
    std::vector<VOCost> ChestPrize;

    void Assign(const CSV& row);
    RowKey Key() const { return MapId; }
    std::vector<VOCost> AllMapPrize() const;
};

/// The cells from which a bonus map is made.
struct VOBonusMap : VOBoardMapBase {
    VOBonusMap() { MapType = BoardMapType::Bonus; }

    VOBoardMap CreateBoardMap(int mapId, bool isMirrored, BoardMapBiome biome) const;
};

/// The biome and the enemies of a bonus map.
struct VOBonusMapBalance : VOEqual {
    int Id = 0;
    BoardMapBiome Biome = BoardMapBiome::Forest;
    std::vector<std::string> Enemies;
    std::string Boss;

    void Assign(const CSV& row);
    RowKey Key() const { return Id; }
    /// These enemies at the strength of a regular map.
    VOBoardMapBalance CreateMapBalance(const VOBoardMapBalance& sourceBalance) const;
};

/// Reward multipliers for players whose progress lies in a range of map ids.
struct VOBonusMapRewardScale : VOEqual {
    int MinLevel = 0;
    int MaxLevel = 0;
    /// Scales experience too.
    float MdustMulti = 0;
    /// Scales hero tokens too.
    float CardMulti = 0;
    float EquipMulti = 0;
    float SteelMulti = 0;
    float SilverMulti = 0;

    void Assign(const CSV& row);
    bool CheckEqual(const VOBonusMapRewardScale& other) const {
        return MaxLevel >= other.MinLevel && other.MaxLevel >= MinLevel;
    }
    bool Covers(int mapId) const { return MinLevel <= mapId && mapId <= MaxLevel; }
};

/// The rewards of a bonus map before they are scaled to the player's progress.
struct VOBonusMapRewards : VOEqual {
    enum ScaleFlag : int {
        ScaleNothing = 0,
        ScaleExp = 2,
        ScaleDust = 4,
        ScaleEquip = 8,
        ScaleCard = 16,
        ScaleToken = 32,
        ScaleSteel = 64,
        ScaleSilver = 128,
    };
    static constexpr auto DailyQuestScaling = ScaleFlag(ScaleExp | ScaleDust | ScaleToken | ScaleSteel | ScaleSilver);
    static constexpr auto ContractScaling = ScaleFlag(DailyQuestScaling | ScaleEquip | ScaleCard);
    static constexpr auto ShopScaling = ContractScaling;

    int Id = 0;
    std::vector<VOCost> CellPrize;
    std::vector<VOCost> MapPrize;
    std::vector<VOCost> MapRandomPrize;

    /// A random cost stays random, with both ends scaled.
    static VOCost ScaleMapReward(const VOCost& source, const VOBonusMapRewardScale& rewardScaling, ScaleFlag scaleFlag);
    static std::vector<VOCost> ScaleMapReward(const std::vector<VOCost>& source,
                                              const VOBonusMapRewardScale& rewardScaling, ScaleFlag scaleFlag);

    void Assign(const CSV& row);
    RowKey Key() const { return Id; }
    VOMapRewards CreateMapRewards(const VOBonusMapRewardScale& rewardScaling) const;
};

/// One rolled bonus map, as it is saved.
struct BonusMapData {
    int BonusMapId = 0;
    int BalanceId = 0;
    std::string BossKind;
    int RewardsId = 0;
    bool IsMirrored = false;
    /// The regular map that sets the enemies' strength; -1 takes it from the player's progress on entering.
    CombatDifficulty Difficulty = CombatDifficulty::Normal;
    int DifficultyMapId = -1;

    void Fields(Record& record);
    bool operator==(const BonusMapData&) const = default;
};

} // namespace vm
