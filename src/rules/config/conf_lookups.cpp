/*
 * Answers questions about the configuration tables: one row by its key, rows filtered by kind or
 * level, the event running at a given time, or the enemy for a board position. A lookup that
 * returns a pointer gives null when no row fits, while one that returns a reference to a row ends
 * in Fail instead. Rows are handed out as pointers or references into the static tables of Conf,
 * so those tables must be filled first and left unchanged while a result is in use. Equipment
 * lists for a mixed rarity and the choice of enemies also draw random numbers, so repeated calls
 * can differ.
 */
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

#include <algorithm>
#include <climits>

namespace vm {
namespace {

// Compares whole strings in a linear scan. An empty list gives false, so an empty exclude list
// excludes nobody and a balance with no Enemies admits nobody.
bool InList(std::string_view item, const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// First half of a two-step lookup: it picks the table by difficulty, and the caller then finds the
// row by id. A missing difficulty ends in Fail, with what naming the lookup that asked, so it
// can't be mistaken for a missing row.
template <class Row>
const Table<Row>& TableOf(const OrderedMap<CombatDifficulty, Table<Row>>& dict, CombatDifficulty difficulty,
                          std::string_view what) {
    if (const Table<Row>* rows = dict.Find(difficulty))
        return *rows;
    Fail("{}: no table for the difficulty {}", what, difficulty);
}

// The back row fights at range and the front row hand to hand. Any other position ends in Fail, so
// this may be called only for enemies that stand on one of these six places.
VOCombatEnemyType WantedTypeAt(CombatUnitPosition position) {
    switch (position) {
    case CombatUnitPosition::RearLeft:
    case CombatUnitPosition::RearRight:
    case CombatUnitPosition::RearCenter:
        return VOCombatEnemyType::Range;
    case CombatUnitPosition::FrontLeft:
    case CombatUnitPosition::FrontRight:
    case CombatUnitPosition::FrontCenter:
        return VOCombatEnemyType::Melee;
    default:
        Fail("The position {} is out of range for a common enemy", position);
    }
}

// Collects candidates first and draws one afterwards, so each candidate has a place in the same
// draw. The balance limits the choice at every stage; the custom list and the exclude list are
// preferences that give way when they leave nobody.
const VOCombatEnemy& PickCommonEnemy(const VOBoardMapBalance& balance, CombatUnitPosition position,
                                     const std::vector<std::string>& excludeList,
                                     const std::vector<const VOCombatEnemy*>& customCombatEnemies) {
    const VOCombatEnemyType wanted = WantedTypeAt(position);
    // Both conditions must hold. For a FrontLeft position, an enemy of type Melee or Any passes if
    // its kind is listed in the balance, and one of type Range is refused even if it is listed.
    const auto fits = [&](const VOCombatEnemy& enemy) {
        return (enemy.Type == VOCombatEnemyType::Any || enemy.Type == wanted) && InList(enemy.Kind, balance.Enemies);
    };
    std::vector<const VOCombatEnemy*> candidates;
    // A custom list that isn't empty replaces the full table as the source. Its entries may be
    // null and still have to pass the same test.
    if (customCombatEnemies.empty()) {
        for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
            if (fits(enemy) && !InList(enemy.Kind, excludeList))
                candidates.push_back(&enemy);
    } else {
        for (const VOCombatEnemy* enemy : customCombatEnemies)
            if (enemy && fits(*enemy) && !InList(enemy->Kind, excludeList))
                candidates.push_back(enemy);
    }
    // Starts again from the full table without the exclude list. If the balance allows two melee
    // kinds and both are excluded, both become candidates again, so a repeated enemy is accepted
    // rather than an empty place.
    if (candidates.empty())
        for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
            if (fits(enemy))
                candidates.push_back(&enemy);
    // A balance that nothing checked may have no enemy for this side of the board.
    if (candidates.empty())
        Fail("Cant get VOCombatEnemy: no {} enemy in the balance of map {}", wanted, balance.MapId);
    // The reference leads to the enemy itself and not to the local vector of pointers, so it stays
    // good after the return.
    return *At(candidates, ConfUtils::RandomIndex(candidates));
}

const VOCombatEnemy& RequireEnemy(std::string_view kind) {
    if (const VOCombatEnemy* enemy = Conf::GetCombatEnemy(kind))
        return *enemy;
    Fail("Cant get VOCombatEnemy: no enemy '{}'", kind);
}

} // namespace

const VOBuilding* Conf::GetBuilding(std::string_view kind, int level) {
    return BuildingList.Find({kind, level});
}

const VOPower& Conf::GetPower(std::string_view kind) {
    return Require(Power.Find(kind), fmt::format("The power of '{}'", kind));
}

// The last item is the last in table order; no date is compared here.
const VONewsItem* Conf::GetLastNewsItemOrNull() {
    return NewsItems.empty() ? nullptr : &NewsItems.back();
}

// Falls back to the nearest lower level when there is no row for the exact one. With rows for
// levels 1, 5 and 10, asking for level 7 gives the row of level 5, and asking for level 0 gives
// null.
const VOHero* Conf::GetHero(std::string_view kind, int level) {
    if (const VOHero* exact = HeroList.Find({kind, level}))
        return exact;
    const VOHero* pick = nullptr;
    for (const VOHero& row : HeroList)
        if (row.Kind == kind && row.Level <= level && (!pick || row.Level > pick->Level))
            pick = &row;
    return pick;
}

// The class is read from the first level, so it doesn't depend on the level a hero has reached. A
// hero with no row at level 1 or below ends in Fail.
const std::string& Conf::GetHeroClass(std::string_view kind) {
    return Require(GetHero(kind, 1), fmt::format("The first level of the hero '{}'", kind)).Class;
}

const VOHeroRequirements* Conf::GetHeroRequirements(std::string_view kind) {
    return HeroRequirementsList.Find(kind);
}

std::vector<const VOHeroSkin*> Conf::GetSkins(std::string_view kind, HeroSkinType type) {
    std::vector<const VOHeroSkin*> skins;
    for (const VOHeroSkin& row : HeroSkinsList)
        if (row.Kind == kind && row.Type == type)
            skins.push_back(&row);
    return skins;
}

std::vector<const VOHeroSkin*> Conf::GetSkinsPack(std::string_view pack) {
    std::vector<const VOHeroSkin*> skins;
    for (const VOHeroSkin& row : HeroSkinsList)
        if (row.Pack == pack)
            skins.push_back(&row);
    return skins;
}

std::vector<const VOHeroUpgrade*> Conf::GetHeroUpgradesData(std::string_view kind) {
    std::vector<const VOHeroUpgrade*> rows;
    for (const VOHeroUpgrade& row : HeroUpgrades)
        if (row.Kind == kind)
            rows.push_back(&row);
    return rows;
}

// Upgrades add up: the result holds those of each level up to and including the given one, in
// table order. The pointers lead to the Upgrade inside each row, so they depend on the table just
// as row pointers do.
std::vector<const HeroUpgrade*> Conf::GetHeroUpgrades(std::string_view kind, int level) {
    std::vector<const HeroUpgrade*> upgrades;
    for (const VOHeroUpgrade& row : HeroUpgrades)
        if (row.Kind == kind && row.Level <= level)
            upgrades.push_back(&row.Upgrade);
    return upgrades;
}

// Scans for the lowest level because a hero may have several Active rows and the table order isn't
// relied on. With such rows at levels 8 and 3 the answer is 3.
int Conf::GetHeroActiveAbilityRequiredLevel(std::string_view kind) {
    const VOHeroUpgrade* lowest = nullptr;
    for (const VOHeroUpgrade& row : HeroUpgrades)
        if (row.Kind == kind && row.Upgrade.Variant == HeroUpgradeVariant::Active &&
            (!lowest || row.Level < lowest->Level))
            lowest = &row;
    return Require(lowest, fmt::format("The active ability of the hero '{}'", kind)).Level;
}

// Row i holds the experience at which level i + 2 begins, since level 1 needs no row. With the
// values 100, 300 and 600, experience 350 matches row 1 and gives level 3, while 99 matches
// nothing and gives level 1. Searching from the end finds the highest level reached, which needs
// the values to be in ascending order.
int Conf::GetHeroLevel(int exp) {
    for (int i = SizeOf(ExpList) - 1; i >= 0; --i)
        if (ExpList[i].Value <= exp)
            return i + 2;
    return 1;
}

// Begins at the last row but one, so that i + 1 stays inside the list. With 100, 300 and 600,
// experience 350 gives 600, and so does 700, because past the last threshold the answer stays
// there. The list must not be empty.
int Conf::GetNextHeroLevelExp(int exp) {
    for (int i = SizeOf(ExpList) - 2; i >= 0; --i)
        if (ExpList[i].Value <= exp)
            return ExpList[i + 1].Value;
    return ExpList.front().Value;
}

// Gives the experience at which the level itself begins, the inverse of GetHeroLevel: with 100,
// 300 and 600, level 3 gives 300. Level 1 and below give 0. The level must not exceed the size of
// ExpList plus one, as the index isn't checked here.
int Conf::GetPrevHeroLevelExp(int level) {
    return level < 2 ? 0 : ExpList[level - 2].Value;
}

// Here the level is the index itself, so level 0 is the first row, unlike the shift by two used
// for hero levels.
const VOExp* Conf::GetMasteryExp(int level) {
    return level >= 0 && level < SizeOf(MasteryExpList) ? &MasteryExpList[level] : nullptr;
}

// The switch has no default, so a value outside the listed types falls through to Fail. A new type
// needs its own case before GetEquipment or GetEquipmentList can serve it.
const Table<VOEquipment>& Conf::GetEquipmentTable(EquipmentType type) {
    switch (type) {
    case EquipmentType::Weapon:
        return WeaponsList;
    case EquipmentType::Gloves:
        return GlovesList;
    case EquipmentType::Accessory:
        return AccessoryList;
    case EquipmentType::Helmet:
        return HelmetsList;
    case EquipmentType::Armor:
        return ArmorsList;
    case EquipmentType::Boots:
        return BootsList;
    case EquipmentType::Special:
        return SpecialItemsList;
    }
    Fail("The equipment type {} is out of range", static_cast<int>(type));
}

const VOEquipment* Conf::GetEquipment(EquipmentType type, std::string_view kind, int level) {
    return GetEquipmentTable(type).Find({kind, level});
}

std::vector<std::string> Conf::GetEquipmentList(EquipmentType type, TRarity rarity) {
    return GetEquipmentList(GetEquipmentTable(type), rarity);
}

// All is not a filter that lets everything through: it is replaced by a single rarity rolled once
// for the call. The result therefore holds kinds of one rarity, and two calls with All may return
// different lists. The rolled index is used in CHEST_RARITIES, so the odds must stand in the same
// order as the rarities.
std::vector<std::string> Conf::GetEquipmentList(const Table<VOEquipment>& rows, TRarity rarity) {
    if (rarity == TRarity::All)
        rarity = At(References::CHEST_RARITIES, ConfUtils::RandomIndexProbs(References::EQUIP_CHEST_RARITY_PROPS));
    std::vector<std::string> kinds;
    // The tables are keyed by kind and level, so a kind can occur in several rows. Listing it once
    // keeps an item with ten levels from being ten times as likely in a later draw.
    for (const VOEquipment& row : rows)
        if (row.Rarity == rarity && !InList(row.Kind, kinds))
            kinds.push_back(row.Kind);
    return kinds;
}

const VOSet& Conf::GetSet(std::string_view kind) {
    return Require(SetsList.Find(kind), fmt::format("The set '{}'", kind));
}

const VOUpturn* Conf::GetUpturn(TRarity rarity, int level) {
    return UpturnsList.Find({EnumName(rarity), level});
}

// The key pairs the name of the type as text with the rarity as an enum value, while UpturnsList
// uses the name of the rarity as text.
const VOForging& Conf::GetForging(ForgingType type, TRarity rarity) {
    if (const VOForging* row = ForgingList.Find({EnumName(type), rarity}))
        return *row;
    Fail("null forgingConf, type: '{}', rarity: '{}'", type, rarity);
}

const VOBoardMap* Conf::GetBoardMap(int mapId) {
    return BoardMaps.Find(mapId);
}

const VOBonusMap* Conf::GetBonusMapData(int mapId) {
    return BonusMaps.Find(mapId);
}

// Only Normal scales by the map itself. At any other difficulty the row that covers FinalLevelId
// is used, whatever map was asked for.
const VOBonusMapRewardScale& Conf::GetBonusMapScaling(CombatDifficulty difficulty, int mapId) {
    const int id = difficulty == CombatDifficulty::Normal ? mapId : FinalLevelId;
    const VOBonusMapRewardScale* row =
        FindWhere(BonusMapRewardScaling, [&](const VOBonusMapRewardScale& scale) { return scale.Covers(id); });
    return Require(row, fmt::format("The bonus map scaling of map {}", id));
}

const VORegion* Conf::GetRegion(int regionIndex) {
    return RegionsList.Find(regionIndex);
}

// Returns the RegionId of the first region that lists the map, which is the key GetRegion expects
// and not a position in the table.
int Conf::GetRegionIndexByMapIndex(int mapLevel) {
    const VORegion* region =
        FindWhere(RegionsList, [&](const VORegion& row) { return Contains(row.MapIds, mapLevel); });
    return Require(region, fmt::format("The region of map {}", mapLevel)).RegionId;
}

// Null means only that the region has no rewards at this difficulty; a difficulty without a table
// ends in Fail.
const VORegionRewards* Conf::GetRegionRewards(int regionIndex, CombatDifficulty difficulty) {
    return TableOf(RegionRewardsDict, difficulty, "GetRegionRewards").Find(regionIndex);
}

const VOMapRewards& Conf::GetRewards(CombatDifficulty difficulty, int mapId) {
    const VOMapRewards* row = TableOf(RewardsDict, difficulty, "GetRewards").Find(mapId);
    return Require(row, fmt::format("The {} rewards of map {}", difficulty, mapId));
}

const VOBoardMapBalance& Conf::GetBalance(CombatDifficulty difficulty, int mapId) {
    const VOBoardMapBalance* row = TableOf(BalancesDict, difficulty, "GetBalance").Find(mapId);
    return Require(row, fmt::format("The {} balance of map {}", difficulty, mapId));
}

const VOBoardTrap* Conf::GetBoardTrap(std::string_view kind) {
    return BoardTraps.Find(kind);
}
const VOBoardBuff* Conf::GetBoardBuff(std::string_view kind) {
    return BoardBuffs.Find(kind);
}
const VOBoardChest* Conf::GetBoardChest(std::string_view kind) {
    return BoardChests.Find(kind);
}
const VOBoardPrizeChest* Conf::GetBoardPrizeChest(std::string_view kind) {
    return BoardPrizeChests.Find(kind);
}
const VOBoardSpellbox* Conf::GetBoardSpellbox(std::string_view kind) {
    return BoardSpellboxes.Find(kind);
}

// A cell type without kinds of its own gets ValidNoKind and not an error, so a caller can check a
// kind against the result for any type.
const std::vector<std::string>& Conf::GetValidKindsForCellType(BoardCellType type) {
    switch (type) {
    case BoardCellType::SpellBox:
        return ValidBoardSpellboxes;
    case BoardCellType::Trap:
        return ValidBoardTraps;
    case BoardCellType::Buff:
        return ValidBoardBuffs;
    case BoardCellType::Chest:
        return ValidBoardChests;
    case BoardCellType::CardLevelUp:
        return ValidCardLevelUps;
    case BoardCellType::PrizeChest:
        return ValidBoardPrizeChests;
    default:
        return ValidNoKind;
    }
}

const VOCombatEffect* Conf::GetCombatEffect(std::string_view kind) {
    return CombatEffects.Find(kind);
}

// An unknown kind counts as not permanent and doesn't fail.
bool Conf::IsPermanentEffect(std::string_view kind) {
    const VOCombatEffect* effect = GetCombatEffect(kind);
    return effect && effect->Category == EffectCategory::Permanent;
}

const VOCombatPlayerSpell* Conf::GetCombatPlayerSpell(std::string_view kind, int level) {
    return CombatPlayerSpells.Find({kind, level});
}

const VOCombatPlayerActiveSpell* Conf::GetCombatPlayerActiveSpell(std::string_view kind, int level) {
    return CombatPlayerActiveSpells.Find({kind, level});
}

const VOCombatEnemySpell* Conf::GetCombatEnemySpell(std::string_view kind, TRarity rarity) {
    return CombatEnemySpells.Find({kind, rarity});
}

// A maximum of 1 means the spell starts at its last level. That same 1 goes into each VOCost as
// its amount.
std::vector<VOCost> Conf::GetNonUpgradableCombatPlayerSpells() {
    std::vector<VOCost> spells;
    for (const auto& [kind, maxLevel] : CombatSpellsMaxLevels)
        if (maxLevel == 1)
            spells.emplace_back(kind, maxLevel);
    return spells;
}

const VOCombatMastery* Conf::GetCombatMastery(std::string_view kind, TRarity rarity) {
    return CombatMasteries.Find({kind, rarity});
}

const VOCombatSphere* Conf::GetCombatSphere(std::string_view kind) {
    return CombatSpheres.Find(kind);
}

const VOClassBonus* Conf::GetClassBonus(std::string_view kind, int level) {
    return ClassBonuses.Find({kind, level});
}

const VOCombatEnemy* Conf::GetCombatEnemy(std::string_view kind) {
    return CombatEnemies.Find(kind);
}

// Commons are drawn from what the balance allows, bosses and mimics are fetched by a fixed kind,
// and elites come from the custom list or else the balance. The exclude list affects only commons.
// Position steers commons and mimics and restricts elites, but bosses ignore it.
const VOCombatEnemy& Conf::GetCombatEnemyByTypePosition(const VOBoardMapBalance& balance, VOBoardEnemyType type,
                                                        CombatUnitPosition position,
                                                        const std::vector<std::string>& excludeList,
                                                        const std::vector<const VOCombatEnemy*>& customCombatEnemies,
                                                        bool isRatingMode) {
    switch (type) {
    case VOBoardEnemyType::Common:
    case VOBoardEnemyType::HardCommon:
        return PickCommonEnemy(balance, position, excludeList, customCombatEnemies);
    case VOBoardEnemyType::Boss:
    case VOBoardEnemyType::HardBoss:
        return RequireEnemy(balance.Boss);
    case VOBoardEnemyType::Mimic: {
        // Any position that isn't in front takes the ranged mimic, so no position fails here, in
        // contrast to commons.
        const bool front = position == CombatUnitPosition::FrontLeft || position == CombatUnitPosition::FrontRight ||
                           position == CombatUnitPosition::FrontCenter;
        return RequireEnemy(front ? "en_mimic" : "en_mimic_range");
    }
    case VOBoardEnemyType::BossMimic:
        return RequireEnemy("en_mimic_boss");
    case VOBoardEnemyType::Elite: {
        // Outside rating mode an elite may stand only at RearCenter. In rating mode the check is
        // lifted, so an elite at FrontLeft passes there and fails elsewhere.
        if (position != CombatUnitPosition::RearCenter && !isRatingMode)
            Fail("Cant get VOCombatEnemy: wrong position for elite: {}", position);
        std::vector<const VOCombatEnemy*> elites;
        // Custom elites come first: if there is even one, the balance isn't asked. They are
        // matched by type alone, not against the Enemies of the balance.
        for (const VOCombatEnemy* enemy : customCombatEnemies)
            if (enemy && enemy->Type == VOCombatEnemyType::Elite)
                elites.push_back(enemy);
        if (!elites.empty())
            return *At(elites, Utils::RandomIndex(elites));
        return RequireEnemy(balance.GetRandomElite());
    }
    default:
        Fail("The enemy type {} is out of range", type);
    }
}

std::vector<const VOShopDailyOffer*> Conf::GetShopDailyOffers(int slotNumber) {
    std::vector<const VOShopDailyOffer*> offers;
    for (const VOShopDailyOffer& row : ShopDailyOffers)
        if (!row.Hidden && Contains(row.SlotNumber, slotNumber))
            offers.push_back(&row);
    return offers;
}

// Both ends of a range belong to it, so a row from 4 to 10 covers places 4 and 10. If ranges
// overlap, the first match in the table decides.
const std::vector<VOCost>& Conf::GetRatingCompetitionReward(int place) {
    const VORatingCompetitionReward* row =
        FindWhere(RatingCompetitionRewards, [&](const VORatingCompetitionReward& reward) {
            return reward.MinPlace <= place && place <= reward.MaxPlace;
        });
    if (!row)
        Fail("GetRatingCompetitionReward: rewardConf == null, place: '{}'", place);
    // An empty cell is no reward: the table is at fault, not the player.
    if (row->Reward.empty())
        Fail("GetRatingCompetitionReward: reward == null, place: '{}'", place);
    return row->Reward;
}

const VODailyEvent* Conf::GetCurrentDailyEvent(DateTime now) {
    return FindWhere(DailyEvents, [&](const VODailyEvent& row) { return row.IsRunningAt(now); });
}

// Takes the earliest start that isn't before now; an event starting exactly now still counts as
// next. Because of the <= between starts, the later row wins when two events start together.
const VODailyEvent* Conf::GetNextDailyEvent(DateTime now) {
    const VODailyEvent* next = nullptr;
    for (const VODailyEvent& row : DailyEvents)
        if (row.EventStart >= now && (!next || row.EventStart <= next->EventStart))
            next = &row;
    return next;
}

const VODiceEvent* Conf::GetCurrentDiceEvent(DateTime now) {
    return FindWhere(DiceEvents, [&](const VODiceEvent& row) { return row.IsRunningAt(now); });
}

// The index counts from 0 and the days in the tables from 1, so index 0 asks for day 1. During an
// event its own rewards are used, and a missing day there fails without falling back to the
// default rewards.
const VODailyReward& Conf::GetCurrentDailyReward(int index, const VODailyEvent* currentEvent) {
    const int day = index + 1;
    if (currentEvent) {
        const VODailyEventReward* row = DailyEventRewards.Find({currentEvent->EventId, day});
        return Require(row, fmt::format("The reward of day {} of the event '{}'", day, currentEvent->EventId));
    }
    return Require(DailyRewards.Find(day), fmt::format("The daily reward of day {}", day));
}

// Returns the block of seven days that holds the index, keyed by the index from 0 and not by Day.
// Sorting by Day first makes the position in the list independent of the table order.
std::map<int, const VODailyReward*> Conf::GetDefaultDailyRewards(int currentIndex) {
    std::vector<const VODailyReward*> sorted;
    for (const VODailyReward& row : DailyRewards)
        sorted.push_back(&row);
    StableSortBy(sorted, [](const VODailyReward* row) { return row->Day; });
    std::map<int, const VODailyReward*> week;
    // Integer division rounds down to the start of the week: index 9 gives 7, so the block is 7 to
    // 13. With ten rows in the table only keys 7, 8 and 9 are filled.
    const int begin = currentIndex / 7 * 7;
    // A table whose length is no multiple of seven gives a short last week.
    for (int i = begin; i < begin + 7 && i < SizeOf(sorted); ++i)
        if (i >= 0)
            week[i] = sorted[i];
    return week;
}

// Returns the whole event and not one week, again keyed from 0 in order of Day. An event without
// rows gives an empty map.
std::map<int, const VODailyReward*> Conf::GetEventDailyRewards(const VODailyEvent& currentEvent) {
    std::vector<const VODailyReward*> sorted;
    for (const VODailyEventReward& row : DailyEventRewards)
        if (row.EventId == currentEvent.EventId)
            sorted.push_back(&row);
    StableSortBy(sorted, [](const VODailyReward* row) { return row->Day; });
    std::map<int, const VODailyReward*> days;
    for (int i = 0; i < SizeOf(sorted); ++i)
        days[i] = sorted[i];
    return days;
}

} // namespace vm
