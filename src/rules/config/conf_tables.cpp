/*
 * Gives storage to the static members of Conf, which hold the game's rules as typed tables, lists
 * and settings. The tables start empty and the two level and region ids start at zero, so nothing
 * here is usable until a load has filled it. Other rules code reads the members directly, for
 * instance the validation methods and the cost lookups. Reset puts the mutable members back to
 * their default state in one call, so that a later load doesn't mix with old rows.
 */
#include "rules/config/conf.h"

namespace vm {

// These are namespace-scope objects with constructors. C++ fixes no order between such objects in
// different source files, so a static initializer elsewhere must not read them.
Table<VOHero> Conf::HeroList;
Table<VOHeroSkin> Conf::HeroSkinsList;
Table<VOHeroRequirements> Conf::HeroRequirementsList;
Table<VOExp> Conf::ExpList;
Table<VOExp> Conf::MasteryExpList;
Table<VOHeroCard> Conf::HeroCards;
Table<VOHeroUpgrade> Conf::HeroUpgrades;
Table<VOHeroPassiveUpgrade> Conf::HeroPassiveUpgrades;
Table<VOBlessingBonus> Conf::BlessingBonuses;
Table<VOBuilding> Conf::BuildingList;
Table<VOPower> Conf::Power;
Table<VONewsItem> Conf::NewsItems;
Table<VOProfileItem> Conf::ProfileItems;
Table<VOProfileTask> Conf::ProfileTasks;
std::vector<std::string> Conf::HeroKindList;
std::vector<std::string> Conf::HeroClassList;

// The seven equipment tables share one row type, and each slot has its own table. ValidateSets
// walks all seven by name, so a new slot table has to be added there as well as in Reset.
Table<VOEquipment> Conf::HelmetsList;
Table<VOEquipment> Conf::GlovesList;
Table<VOEquipment> Conf::WeaponsList;
Table<VOEquipment> Conf::ArmorsList;
Table<VOEquipment> Conf::BootsList;
Table<VOEquipment> Conf::AccessoryList;
Table<VOEquipment> Conf::SpecialItemsList;
Table<VOSet> Conf::SetsList;
Table<VOUpturn> Conf::UpturnsList;
Table<VOForging> Conf::ForgingList;

Table<VOCombatEffect> Conf::CombatEffects;
Table<VOCombatPlayerSpell> Conf::CombatPlayerSpells;
Table<VOCombatPlayerActiveSpell> Conf::CombatPlayerActiveSpells;
Table<VOCombatEnemySpell> Conf::CombatEnemySpells;
Table<VOCombatMastery> Conf::CombatMasteries;
Table<VOCombatSphere> Conf::CombatSpheres;
Table<VOCombatEnemy> Conf::CombatEnemies;
Table<VOEventableEnemy> Conf::CombatEventEnemies;
Table<VOClassBonus> Conf::ClassBonuses;
std::vector<std::string> Conf::CombatSpellsList;
OrderedMap<std::string, int> Conf::CombatSpellsMaxLevels;

Table<VOBoardSpellbox> Conf::BoardSpellboxes;
Table<VOBoardTrap> Conf::BoardTraps;
Table<VOBoardBuff> Conf::BoardBuffs;
Table<VOBoardChest> Conf::BoardChests;
Table<VOBoardPrizeChest> Conf::BoardPrizeChests;
// Five lists of strings that pair by name with the five tables above. Reset empties lists and
// tables in the same call, so neither side is left over without the other.
std::vector<std::string> Conf::ValidBoardSpellboxes;
std::vector<std::string> Conf::ValidBoardTraps;
std::vector<std::string> Conf::ValidBoardBuffs;
std::vector<std::string> Conf::ValidBoardChests;
std::vector<std::string> Conf::ValidBoardPrizeChests;

Table<VOBoardMap> Conf::BoardMaps;
Table<VORegion> Conf::RegionsList;
// The three dictionaries hold a whole table for each difficulty, so a lookup picks the difficulty
// first and the row second.
OrderedMap<CombatDifficulty, Table<VOBoardMapBalance>> Conf::BalancesDict;
OrderedMap<CombatDifficulty, Table<VOMapRewards>> Conf::RewardsDict;
OrderedMap<CombatDifficulty, Table<VORegionRewards>> Conf::RegionRewardsDict;
// Zero means no level yet. ValidateBonusRewardsScaling counts from 1 up to this id, so at zero it
// checks no map at all.
int Conf::FinalLevelId = 0;
int Conf::FinalRegionId = 0;
Table<VOBonusMap> Conf::BonusMaps;
Table<VOBonusMapBalance> Conf::BonusMapBalances;
Table<VOBonusMapRewards> Conf::BonusMapRewards;
Table<VOBonusMapRewardScale> Conf::BonusMapRewardScaling;

Table<VOShopItem> Conf::ShopItems;
Table<VOShopLootBox> Conf::ShopLootBoxes;
Table<VOShopDailyOffer> Conf::ShopDailyOffers;
Table<VOSeasonPassItem> Conf::HeroSeasonPassItems;
Table<VODailyReward> Conf::DailyRewards;
Table<VODailyEventReward> Conf::DailyEventRewards;
Table<VODailyEvent> Conf::DailyEvents;
Table<VODailyQuest> Conf::DailyQuests;
Table<VODailyQuestReward> Conf::DailyQuestRewards;
Table<VODiceEvent> Conf::DiceEvents;
Table<VODiceBoardElement> Conf::DiceBoardElements;
Table<VODiceDailyQuest> Conf::DiceDailyQuests;
Table<VOSeasonPassItem> Conf::DiceSeasonPassItems;
Table<VODiceShopExchangeItem> Conf::DiceShopExchangeItems;
Table<VODiceShopOfferItem> Conf::DiceShopOfferItems;
Table<VORatingCompetitionBoss> Conf::RatingCompetitionBosses;
Table<VORatingCompetitionReward> Conf::RatingCompetitionRewards;
Table<VORatingCompetitionSeason> Conf::RatingCompetitionSeasons;
VORatingCompetitionReferences Conf::RatingCompetitionReferences;

SpellsConfig Conf::PlayerSpellsConfig;
SpellsConfig Conf::PlayerActiveSpellsConfig;
SpellsConfig Conf::EnemySpellsConfig;
// These three members have the same names as their types. Inside Conf the plain name finds the
// member, so the type has to be written with vm:: in front.
vm::GameplayConfig Conf::GameplayConfig;
vm::CameraConstants Conf::CameraConstants;
vm::UISettings Conf::UISettings;

std::string Conf::csvVariance;
std::string Conf::csvOverride;

// Both lists are const and stay out of Reset, which assigns to each of its arguments.
const std::vector<std::string> Conf::ValidNoKind{""};
const std::vector<std::string> Conf::ValidCardLevelUps{"random", "select"};

void Conf::Reset() {
    // Assigns a value-initialized object to each argument, which empties a table and turns an int
    // into 0. The decltype of a reference parameter is itself a reference, so the reference must
    // be stripped before a fresh value can be built.
    const auto clear = [](auto&... fields) { ((fields = std::remove_reference_t<decltype(fields)>()), ...); };
    // The list is kept by hand. A mutable member that is left out compiles without complaint and
    // keeps its old content through a reset. IsInited goes back together with the data it speaks
    // for.
    clear(HeroList, HeroSkinsList, HeroRequirementsList, ExpList, MasteryExpList, HeroCards, HeroUpgrades,
          HeroPassiveUpgrades, BlessingBonuses, BuildingList, Power, NewsItems, ProfileItems, ProfileTasks,
          HeroKindList, HeroClassList, HelmetsList, GlovesList, WeaponsList, ArmorsList, BootsList, AccessoryList,
          SpecialItemsList, SetsList, UpturnsList, ForgingList, CombatEffects, CombatPlayerSpells,
          CombatPlayerActiveSpells, CombatEnemySpells, CombatMasteries, CombatSpheres, CombatEnemies,
          CombatEventEnemies, ClassBonuses, CombatSpellsList, CombatSpellsMaxLevels, BoardSpellboxes, BoardTraps,
          BoardBuffs, BoardChests, BoardPrizeChests, ValidBoardSpellboxes, ValidBoardTraps, ValidBoardBuffs,
          ValidBoardChests, ValidBoardPrizeChests, BoardMaps, RegionsList, BalancesDict, RewardsDict, RegionRewardsDict,
          FinalLevelId, FinalRegionId, BonusMaps, BonusMapBalances, BonusMapRewards, BonusMapRewardScaling, ShopItems,
          ShopLootBoxes, ShopDailyOffers, HeroSeasonPassItems, DailyRewards, DailyEventRewards, DailyEvents,
          DailyQuests, DailyQuestRewards, DiceEvents, DiceBoardElements, DiceDailyQuests, DiceSeasonPassItems,
          DiceShopExchangeItems, DiceShopOfferItems, RatingCompetitionBosses, RatingCompetitionRewards,
          RatingCompetitionSeasons, RatingCompetitionReferences, PlayerSpellsConfig, PlayerActiveSpellsConfig,
          EnemySpellsConfig, GameplayConfig, CameraConstants, UISettings, IsInited, csvVariance, csvOverride);
}

} // namespace vm
