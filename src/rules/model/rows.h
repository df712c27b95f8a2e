#pragma once

#include "rules/config/conf.h"

#include <string_view>
#include <vector>

namespace vm::rows {

// The table rows that the player's models read, found through the tables' own indexes. A missing row gives null.

/// The row of the highest level that is not above the one asked for; the lowest when all are above.
const VOHero* Hero(std::string_view kind, int level);
/// Empty for a kind that has no row.
std::string HeroClass(std::string_view kind);
const VOHeroRequirements* HeroRequirements(std::string_view kind);
/// The upgrades of every level of the kind up to the one given, in table order.
std::vector<const HeroUpgrade*> HeroUpgrades(std::string_view kind, int level);
const Table<VOEquipment>& EquipmentTable(EquipmentType type);
const VOEquipment* Equipment(EquipmentType type, std::string_view kind, int level);
const VOSet* Set(std::string_view kind);
const VOCombatPlayerSpell* PlayerSpell(std::string_view kind, int level);
const VOBoardMap* BoardMap(int mapId);
const VORegion* Region(int regionId);
/// The region whose maps include the map, or 0.
int RegionIdOfMap(int mapId);
const VOMapRewards* MapRewards(CombatDifficulty difficulty, int mapId);
const VORegionRewards* RegionRewards(int regionId, CombatDifficulty difficulty);
const VOBuilding* Building(std::string_view kind, int level);
const VOUpturn* Upturn(TRarity rarity, int level);
const VOForging* Forging(ForgingType type, TRarity rarity);
/// The level whose range of total experience holds the amount.
int HeroLevelOfExp(int exp);
/// The total experience at which the level starts.
int StartExpOfLevel(int level);

} // namespace vm::rows
