/*
 * Answers questions about single rows of the Conf tables. Most lookups build a row key from a kind
 * and a level or rarity, or take an id as it is, and ask the table's own index; the rest scan a
 * table in its order. Nothing is cached or changed here: a returned pointer leads into the Conf
 * table itself, so it must not outlive a reload of that table.
 */
#include "rules/model/rows.h"

namespace vm::rows {
namespace {

// Two lookups in one: a difficulty without a table and a table without the key both end as null,
// so one check covers both.
template <class Row>
const Row* InDictionary(const OrderedMap<CombatDifficulty, Table<Row>>& tables, CombatDifficulty difficulty, int key) {
    const Table<Row>* table = tables.Find(difficulty);
    return table ? table->Find(key) : nullptr;
}

} // namespace

const Table<VOEquipment>& EquipmentTable(EquipmentType type) {
    switch (type) {
    case EquipmentType::Weapon:
        return Conf::WeaponsList;
    case EquipmentType::Gloves:
        return Conf::GlovesList;
    case EquipmentType::Accessory:
        return Conf::AccessoryList;
    case EquipmentType::Helmet:
        return Conf::HelmetsList;
    case EquipmentType::Armor:
        return Conf::ArmorsList;
    case EquipmentType::Boots:
        return Conf::BootsList;
    case EquipmentType::Special:
        return Conf::SpecialItemsList;
    }
    Fail("Unknown equipment type {}", static_cast<int>(type));
}

// With rows at levels 1, 5 and 10, level 7 gives the row of 5, level 12 the row of 10 and level 0
// the row of 1. Null means that the kind has no row at all.
const VOHero* Hero(std::string_view kind, int level) {
    const VOHero* best = nullptr;
    const VOHero* lowest = nullptr;
    for (const VOHero& row : Conf::HeroList) {
        if (row.Kind != kind)
            continue;
        if (!lowest || row.Level < lowest->Level)
            lowest = &row;
        if (row.Level <= level && (!best || row.Level > best->Level))
            best = &row;
    }
    return best ? best : lowest;
}

// The first row of the kind decides, whatever its level.
std::string HeroClass(std::string_view kind) {
    for (const VOHero& row : Conf::HeroList)
        if (row.Kind == kind)
            return row.Class;
    return {};
}

const VOHeroRequirements* HeroRequirements(std::string_view kind) {
    return Conf::HeroRequirementsList.Find(RowKey(kind));
}

// The pointers lead to the upgrade inside each table row, so nothing is copied.
std::vector<const HeroUpgrade*> HeroUpgrades(std::string_view kind, int level) {
    std::vector<const HeroUpgrade*> upgrades;
    for (const VOHeroUpgrade& row : Conf::HeroUpgrades)
        if (row.Kind == kind && row.Level <= level)
            upgrades.push_back(&row.Upgrade);
    return upgrades;
}

const VOEquipment* Equipment(EquipmentType type, std::string_view kind, int level) {
    return EquipmentTable(type).Find(RowKey(kind, level));
}

const VOSet* Set(std::string_view kind) {
    return Conf::SetsList.Find(RowKey(kind));
}

const VOCombatPlayerSpell* PlayerSpell(std::string_view kind, int level) {
    return Conf::CombatPlayerSpells.Find(RowKey(kind, level));
}

const VOBoardMap* BoardMap(int mapId) {
    return Conf::BoardMaps.Find(mapId);
}

const VORegion* Region(int regionId) {
    return Conf::RegionsList.Find(regionId);
}

int RegionIdOfMap(int mapId) {
    for (const VORegion& region : Conf::RegionsList)
        if (Contains(region.MapIds, mapId))
            return region.RegionId;
    return 0;
}

const VOMapRewards* MapRewards(CombatDifficulty difficulty, int mapId) {
    return InDictionary(Conf::RewardsDict, difficulty, mapId);
}

const VORegionRewards* RegionRewards(int regionId, CombatDifficulty difficulty) {
    return InDictionary(Conf::RegionRewardsDict, difficulty, regionId);
}

const VOBuilding* Building(std::string_view kind, int level) {
    return Conf::BuildingList.Find(RowKey(kind, level));
}

const VOUpturn* Upturn(TRarity rarity, int level) {
    return Conf::UpturnsList.Find(RowKey(EnumName(rarity), level));
}

const VOForging* Forging(ForgingType type, TRarity rarity) {
    return Conf::ForgingList.Find(RowKey(EnumName(type), rarity));
}

// The row at index i holds the total at which level i + 2 starts. With values 100 and 300, 99 is
// level 1, 100 is level 2 and 300 is level 3. The loop stops at the first value above the amount,
// so the table must ascend.
int HeroLevelOfExp(int exp) {
    int level = 1;
    for (const VOExp& row : Conf::ExpList) {
        if (exp < row.Value)
            break;
        ++level;
    }
    return level;
}

// The inverse of HeroLevelOfExp: level 2 reads row 0. Level 1 has no row and starts at 0, and a
// level past the table's end gives 0 as well.
int StartExpOfLevel(int level) {
    return level < 2 || level - 2 >= static_cast<int>(Conf::ExpList.size()) ? 0 : Conf::ExpList[level - 2].Value;
}

} // namespace vm::rows
