// The shipped tables, held to the rules that the code takes for granted. The loader only refuses what it cannot read;
// these are the ones that would load and then fail in play.
#include "base/paths.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

namespace vm {
namespace {

// Loads the shipped tables afresh for each test, as the framework builds a new fixture object
// every time. The members are built in the order written and destroyed in reverse, so the table
// files go first and the sandbox lasts longest. Keep that order when adding a member.
struct Shipped : testing::Test {
    test::Sandbox sandbox;
    test::ConfReset reset;
    test::TableFiles files;

    // The tests read the static tables of Conf directly, so loading has to be done before a test
    // body starts. Helpers such as Rewards and Building rely on it too and may only be called from
    // inside a test.
    void SetUp() override { Conf::Init(files.Source()); }
};

/// The count of a kind in a list of costs, adding every entry of it.
int Amount(const std::vector<VOCost>& costs, std::string_view kind) {
    // Only Min() of each entry is added, so the sum is exact only for fixed costs. The tutorial
    // test therefore checks first that its map prizes are neither random nor given by chance. A
    // kind that is not in the list gives 0.
    int total = 0;
    for (const VOCost& cost : costs)
        if (cost.Kind == kind)
            total += cost.Min();
    return total;
}

const VOMapRewards& Rewards(int mapId, CombatDifficulty difficulty = CombatDifficulty::Normal) {
    return Conf::GetRewards(difficulty, mapId);
}

const VOBuilding& Building(std::string_view kind, int level) {
    return Require(Conf::GetBuilding(kind, level), "A building level");
}

// Gives the map that has to be won before this building level opens. A building with no
// requirement, or with one of another sort, gives -1. That lies below every map number, so both an
// exact comparison and an "at least 6" fail on it.
int RequiredLevel(const VOBuilding& building) {
    if (!building.UpgradeRequirement || building.UpgradeRequirement->Variance != VORequirement::LEVEL)
        return -1;
    return building.UpgradeRequirement->IntValue;
}

const VOBoardCell* CellAt(const VOBoardMapBase& map, int x, int y) {
    return map.GetCell(x, y);
}

// Counts the slots that hold anything other than Empty, so a boss counts as one enemy like the
// rest.
int EnemyCount(const VOBoardCell& cell) {
    int count = 0;
    for (const VOBoardEnemyType enemy : cell.Enemies())
        count += enemy != VOBoardEnemyType::Empty;
    return count;
}

// Slots go front and rear of the left, the centre and the right.
constexpr int FrontCentre = 2;

// Checks the rules shared by campaign and bonus maps. An ASSERT in here leaves only this helper,
// so the calling loop goes on to the next map. The trace puts the map's name on each failure.
void ExpectPlayableBoard(const VOBoardMapBase& map, const std::string& name) {
    SCOPED_TRACE(name);
    int starts = 0;
    int bosses = 0;
    const VOBoardCell* start = nullptr;
    for (const VOBoardCell& cell : map.Cells) {
        // No board may hold a Trap cell; the position is printed so that the cell can be found in
        // the table.
        EXPECT_NE(cell.Type, BoardCellType::Trap) << cell.PosX << ";" << cell.PosY;
        if (cell.Type == BoardCellType::Start) {
            ++starts;
            start = &cell;
        }
        for (const VOBoardEnemyType enemy : cell.Enemies())
            bosses += enemy == VOBoardEnemyType::Boss || enemy == VOBoardEnemyType::HardBoss;
    }
    // This has to stop the helper, because the walk further down dereferences start, which is null
    // when no start cell was found.
    ASSERT_EQ(starts, 1);
    EXPECT_LE(bosses, 1);
    EXPECT_LE(map.Energy, 15);

    // Any cell with nothing ahead ends the level, so there must be just one, and a fight.
    std::vector<const VOBoardCell*> finals;
    for (const VOBoardCell& cell : map.Cells)
        if (map.IsFinalCell(cell.PosX, cell.PosY))
            finals.push_back(&cell);
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0]->Type, BoardCellType::Enemy);

    // The walk begins with the start cell already in the list. Its final size can then equal the
    // number of all cells, and a smaller size means that some cell cannot be walked to from the
    // start.
    std::vector<const VOBoardCell*> reached{start};
    VOBoardMapBase::GetNeighborCells(
        start->PosX, start->PosY, [&](int x, int y) { return map.GetCell(x, y); }, reached, true);
    EXPECT_EQ(reached.size(), map.Cells.size()) << "cells that no path reaches";
}

TEST_F(Shipped, TheCampaignRunsFromMapOneToSeventyFiveInSevenRegions) {
    // The exact count is asserted first because the loop below indexes all 75 entries.
    ASSERT_EQ(Conf::BoardMaps.size(), 75u);
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(Conf::BoardMaps[i].Id, i + 1);
    EXPECT_EQ(Conf::FinalLevelId, 75);

    ASSERT_EQ(Conf::RegionsList.size(), 7u);
    int nextMap = 1;
    std::set<BoardMapBiome> biomes;
    for (int i = 0; i < 7; ++i) {
        const VORegion& region = Conf::RegionsList[i];
        EXPECT_EQ(region.RegionId, i + 1);
        // The counter runs on from one region to the next. Region 1 holds maps 1 to 3, so region 2
        // has to begin with 4; a gap, a repeat or a swap shifts each later comparison.
        for (const int mapId : region.MapIds)
            EXPECT_EQ(mapId, nextMap++) << "region " << region.RegionId;
        biomes.insert(region.Biome);
    }
    // Seven regions with six biomes means that exactly one biome is used twice.
    EXPECT_EQ(biomes.size(), 6u);
    EXPECT_EQ(Conf::RegionsList[0].MapIds, (std::vector{1, 2, 3}));
    EXPECT_EQ(Conf::RegionsList[1].MapIds.front(), 4);

    for (const VOBoardMap& map : Conf::BoardMaps)
        ExpectPlayableBoard(map, "map " + std::to_string(map.Id));
    // Bonus maps are numbered from 1 without gaps, and each number needs a balance row of its own.
    // A map added without its balance is caught here.
    for (std::size_t i = 0; i < Conf::BonusMaps.size(); ++i) {
        EXPECT_EQ(Conf::BonusMaps[i].Id, static_cast<int>(i) + 1);
        EXPECT_NE(Conf::BonusMapBalances.Find(static_cast<int>(i) + 1), nullptr) << "bonus map " << i + 1;
    }
    for (const VOBonusMap& map : Conf::BonusMaps)
        ExpectPlayableBoard(map, "bonus map " + std::to_string(map.Id));
}

TEST_F(Shipped, EveryDifficultyHasItsRowsAndItsChestsOnTheSameMaps) {
    // The maps with a region prize on Normal serve as the pattern. Each difficulty gathers its own
    // list below and has to match it exactly, so a chest moved on one difficulty alone fails.
    std::vector<int> chests;
    for (const VOMapRewards& rewards : Conf::RewardsDict[CombatDifficulty::Normal])
        if (!rewards.RegionPrize.empty())
            chests.push_back(rewards.MapId);
    EXPECT_THAT(chests, testing::IsSupersetOf({2, 6, 7}));
    EXPECT_THAT(chests, testing::Not(testing::Contains(1)));
    EXPECT_THAT(chests, testing::Not(testing::Contains(3)));

    for (const CombatDifficulty difficulty : Conf::Difficulties) {
        SCOPED_TRACE(EnumName(difficulty));
        const auto& balances = Conf::BalancesDict[difficulty];
        const auto& rewards = Conf::RewardsDict[difficulty];
        // These two have to stop the test, as the loop below reads 75 entries of both tables by
        // index.
        ASSERT_EQ(balances.size(), 75u);
        ASSERT_EQ(rewards.size(), 75u);
        std::vector<int> here;
        for (int i = 0; i < 75; ++i) {
            EXPECT_EQ(balances[i].MapId, i + 1);
            EXPECT_EQ(rewards[i].MapId, i + 1);
            EXPECT_FALSE(balances[i].Boss.empty());
            if (!rewards[i].RegionPrize.empty())
                here.push_back(rewards[i].MapId);
            // Paid as written: nothing random in what a chest or a sure prize holds.
            EXPECT_TRUE(rewards[i].RegionRandomPrize.empty()) << "map " << i + 1;
            for (const VOCost& cost : rewards[i].ChestPrize)
                EXPECT_FALSE(cost.IsRandom()) << "map " << i + 1;
            // The limit is on distinct kinds, not on entries: five entries of gold and dust count
            // as two.
            std::set<std::string> cellKinds;
            for (const VOCost& cost : rewards[i].CellPrize)
                cellKinds.insert(cost.Kind);
            EXPECT_LE(cellKinds.size(), 3u) << "map " << i + 1;
            // Sure and random prizes share one limit, so five of one and four of the other are
            // already too many.
            EXPECT_LE(rewards[i].MapPrize.size() + rewards[i].MapRandomPrize.size(), 8u) << "map " << i + 1;
        }
        EXPECT_EQ(here, chests);
        for (const VORegion& region : Conf::RegionsList)
            EXPECT_NE(Conf::GetRegionRewards(region.RegionId, difficulty), nullptr) << "region " << region.RegionId;
    }
    // Every board chest and every prize of a prize chest has to pay gold, whatever name the chest
    // goes by.
    for (const VOBoardChest& chest : Conf::BoardChests)
        EXPECT_EQ(chest.Value.Kind, "gold") << chest.Kind;
    for (const VOBoardPrizeChest& chest : Conf::BoardPrizeChests)
        for (const VOCost& cost : chest.Prize)
            EXPECT_EQ(cost.Kind, "gold") << chest.Kind;
}

TEST_F(Shipped, TheFirstMapsHaveTheCellsThatTheTutorialPointsAt) {
    const VOBoardMap& first = *Conf::GetBoardMap(1);
    // Cells are read by index here, so the order of the map's rows matters as well as the
    // positions. The start has to come first and the opening fight second.
    ASSERT_GE(first.Cells.size(), 2u);
    EXPECT_EQ(first.Cells[0].Type, BoardCellType::Start);
    EXPECT_EQ(std::pair(first.Cells[0].PosX, first.Cells[0].PosY), std::pair(0, 0));
    const VOBoardCell& opening = first.Cells[1];
    EXPECT_EQ(std::pair(opening.PosX, opening.PosY), std::pair(-1, 1));
    ASSERT_EQ(opening.Type, BoardCellType::Enemy);
    // Slot 2 is the front of the centre: slots 0 and 1 are the left, 2 and 3 the centre, 4 and 5
    // the right.
    EXPECT_NE(opening.Enemies().at(FrontCentre), VOBoardEnemyType::Empty);

    // An ASSERT inside a lambda leaves only the lambda, so one missing cell is reported and the
    // other positions are still checked.
    const auto expectType = [](const VOBoardMap& map, int x, int y, BoardCellType type) {
        const VOBoardCell* cell = CellAt(map, x, y);
        ASSERT_NE(cell, nullptr) << "map " << map.Id << " " << x << ";" << y;
        EXPECT_EQ(cell->Type, type) << "map " << map.Id << " " << x << ";" << y;
    };
    expectType(first, -1, 3, BoardCellType::Enemy);
    expectType(first, 0, 5, BoardCellType::CardLevelUp);
    expectType(first, 0, 6, BoardCellType::Enemy);
    // Both cells have to exist before their types are read through the pointers below.
    ASSERT_NE(CellAt(first, 0, 2), nullptr);
    ASSERT_NE(CellAt(first, 0, 4), nullptr);
    EXPECT_NE(CellAt(first, 0, 2)->Type, BoardCellType::Enemy);
    EXPECT_NE(CellAt(first, 0, 4)->Type, BoardCellType::Enemy);
    // The last fight shows the hand attacking a column of two.
    const VOBoardCell& last = *CellAt(first, 0, 6);
    EXPECT_GE(EnemyCount(last), 4);
    bool column = false;
    // Steps through the front slots; slot + 1 is the rear slot of the same side. With six slots in
    // three pairs, four enemies always fill at least one pair, so the count above already implies
    // the column. The loop states the wanted picture itself.
    for (int slot = 0; slot < VOBoardCell::EnemySlotCount; slot += 2)
        column |=
            last.Enemies()[slot] != VOBoardEnemyType::Empty && last.Enemies()[slot + 1] != VOBoardEnemyType::Empty;
    EXPECT_TRUE(column);

    // The first loop covers three fights on map 2 by position. Moving one of these cells in the
    // table means moving the step that points at it too.
    const VOBoardMap& second = *Conf::GetBoardMap(2);
    for (const auto [x, y] : {std::pair(-1, 1), std::pair(0, 4), std::pair(-1, 7)})
        expectType(second, x, y, BoardCellType::Enemy);
    expectType(*Conf::GetBoardMap(3), 0, 1, BoardCellType::Enemy);

    // The first fight is played with exactly three action points.
    EXPECT_EQ(Conf::GetHero("hr_knight", 1)->ActionPoints, 3);
}

TEST_F(Shipped, EachForcedTutorialStepIsPaidForByThePrizeBeforeIt) {
    // Checks one forced building step and gives back its price in dust. The step has to open with
    // the given map and its upgrade time has to lie between 1 and 60. The calls stand inside sums
    // below, so each takes off the price and runs these checks at once.
    const auto guided = [](std::string_view kind, int level, int afterMap) {
        const VOBuilding& building = Building(kind, level);
        EXPECT_EQ(RequiredLevel(building), afterMap) << kind << " " << level;
        EXPECT_GT(building.UpgradeTime, 0) << kind << " " << level;
        EXPECT_LE(building.UpgradeTime, 60) << kind << " " << level;
        return Amount(building.UpgradeCost, "mdust");
    };
    const std::vector<VOCost>& prize1 = Rewards(1).MapPrize;
    const std::vector<VOCost>& chest2 = Rewards(2).RegionPrize;
    const std::vector<VOCost>& prize3 = Rewards(3).MapPrize;
    const std::vector<VOCost>& prize4 = Rewards(4).MapPrize;
    const std::vector<VOCost>& prize5 = Rewards(5).MapPrize;
    // The sums below go by Min(), so a random amount or a mere chance in one of these prizes would
    // make them promise more than a player is sure to get.
    for (const auto& prize : {prize1, prize3, prize4, prize5})
        for (const VOCost& cost : prize)
            EXPECT_FALSE(cost.IsRandom() || cost.HasChance()) << cost.Kind;
    EXPECT_TRUE(Rewards(1).RegionPrize.empty());
    EXPECT_TRUE(Rewards(1).MapRandomPrize.empty());

    // Won 1: build the camp, put on the dagger and upgrade it.
    EXPECT_EQ(Amount(prize1, "wp_dagger"), 1);
    const VOUpturn& upturn = Require(Conf::GetUpturn(TRarity::Common, 1), "An upturn");
    // Counts 300 dust on top of the first prize, then takes off both the camp and the dagger's
    // first upturn. The remainder may be zero but not negative, because both steps are forced.
    int dust = 300 + Amount(prize1, "mdust");
    dust -= guided("bl_camp", 1, 1) + Amount(upturn.Cost, "mdust");
    EXPECT_GE(dust, 0);
    // Whatever the upturn costs besides dust has to come out of the same first prize, kind by
    // kind.
    for (const VOCost& cost : upturn.Cost)
        if (cost.Kind != "mdust")
            EXPECT_GE(Amount(prize1, cost.Kind), cost.Min()) << cost.Kind;
    EXPECT_EQ(Conf::GetEquipment(EquipmentType::Weapon, "wp_dagger", 2)->Class, "all");

    // Won 2: the chest pays the library and the first upgrade of the attack card.
    const SpellUpgradeCost& attackStep = References::GET_SPELL_UPGRADE_COST(TRarity::Common).at(1);
    // The chest has to meet two marks at once: the fixed 15 cards and the price in the ladder. If
    // the ladder gets dearer the second fails even though the first still holds. The dust below is
    // checked in the same way, after the library has been paid.
    EXPECT_GE(Amount(chest2, "sp_attack"), 15);
    EXPECT_GE(Amount(chest2, "sp_attack"), attackStep.shards);
    EXPECT_GE(Amount(chest2, "mdust") - guided("bl_library", 1, 2), 300);
    EXPECT_GE(Amount(chest2, "mdust") - guided("bl_library", 1, 2), attackStep.magicDust);
    EXPECT_EQ(Conf::GetCombatPlayerSpell("sp_attack", 1)->Rarity, TRarity::Common);
    EXPECT_NE(Conf::GetCombatPlayerSpell("sp_attack", 2), nullptr);
    // This card takes part in the tutorial as well, so it has to be Common, selectable, open to
    // the knight and not free to play.
    const VOCombatPlayerSpell& ice = Require(Conf::GetCombatPlayerSpell("sp_icearrow", 1), "sp_icearrow");
    EXPECT_EQ(ice.Rarity, TRarity::Common);
    EXPECT_TRUE(ice.Selectable);
    EXPECT_TRUE(ice.IsOkHeroClass("knight"));
    EXPECT_GT(ice.Cost, 0);

    // Won 3: three daggers to fuse, the knight's next level and the first passive step.
    EXPECT_EQ(Amount(prize1, "wp_dagger") + Amount(Rewards(2).MapPrize, "wp_dagger") + Amount(prize3, "wp_dagger"), 3);
    // The list holds pointers, hence the double dereference. The knight's first upgrade has to be
    // the one to level 2, since that is the level the prize of map 3 pays for.
    const VOHeroUpgrade& knight2 = **Conf::GetHeroUpgradesData("hr_knight").begin();
    EXPECT_EQ(knight2.Level, 2);
    EXPECT_GE(Amount(prize3, "hr_knight"), knight2.Card);
    // The price of a passive step is a pair, tokens first and dust second. The dust has to be left
    // over after the forge, which is paid from the same prize.
    const auto [tokens, passiveDust] = References::CLASS_PASSIVE_UPGRADES_COST.at(1);
    EXPECT_GE(Amount(prize3, "token_hero"), tokens);
    EXPECT_GE(Amount(prize3, "mdust") - guided("bl_forge", 1, 3), passiveDust);
    EXPECT_NE(Conf::HeroPassiveUpgrades.Find({"knight", 1}), nullptr);

    // Won 4: the forge's second level, a spare item to dismantle and a Rare forging.
    const VOForging& forging = Conf::GetForging(ForgingType::Random, TRarity::Rare);
    int spare = 0;
    // Looks for Common equipment among the prizes. The lookup gives null for kinds that are no
    // equipment, such as dust, and these are skipped. An entry counts once, whatever its amount.
    for (const VOCost& cost : prize4)
        if (const VOEquipment* item = VOCost::FindEquipmentConf(cost.Kind))
            spare += item->Rarity == TRarity::Common;
    EXPECT_GE(spare, 1);
    // When the forging is priced in something other than dust, the needed remainder is 0, but the
    // prize still has to cover the forge's second level.
    EXPECT_GE(Amount(prize4, "mdust") - guided("bl_forge", 2, 4),
              forging.Cost.Kind == "mdust" ? forging.Cost.Min() : 0);
    // One extra piece is counted when the price is in shard_common: a prize of 4 then covers a
    // cost of 5. For any other kind the prize has to cover the whole price.
    if (forging.Cost.Kind != "mdust")
        EXPECT_GE(Amount(prize4, forging.Cost.Kind) + (forging.Cost.Kind == "shard_common"), forging.Cost.Min());
    const VOEquipment* hood = Conf::GetEquipment(EquipmentType::Helmet, "hl_foresthood", 1);
    ASSERT_NE(hood, nullptr);
    EXPECT_EQ(hood->Rarity, TRarity::Rare);

    // Won 5: the camp's second level opens the mage, and nothing opens any other hero before it.
    EXPECT_GE(Amount(prize5, "mdust") - guided("bl_camp", 2, 5), 0);
    // The mage has to be second in the list, right after the knight, so both the length and the
    // order are checked.
    ASSERT_GE(Conf::HeroKindList.size(), 2u);
    EXPECT_EQ(Conf::HeroKindList[1], "hr_mage");
    const VOHeroRequirements& mage = *Conf::GetHeroRequirements("hr_mage");
    ASSERT_TRUE(mage.Requirement);
    // The requirement names a building and its level. It has to be the same camp level 2 that the
    // line above prices, or the paid step would not open her.
    EXPECT_EQ(mage.Requirement->Variance, VORequirement::BUILD);
    EXPECT_EQ(std::pair(mage.Requirement->StringValue, mage.Requirement->IntValue),
              std::pair(std::string("bl_camp"), 2));
    // Only heroes gated by a map are held to 6 or later. A hero gated by something else is left
    // alone here.
    for (const std::string& kind : Conf::HeroKindList) {
        const VOHeroRequirements* hero = Conf::GetHeroRequirements(kind);
        if (kind != "hr_knight" && kind != "hr_mage" && hero->Requirement &&
            hero->Requirement->Variance == VORequirement::LEVEL)
            EXPECT_GE(hero->Requirement->IntValue, 6) << kind;
    }

    // Other building steps wait until the tutorial is over, and the town hall holds the dearest chain.
    const std::set<std::pair<std::string, int>> steps{
        {"bl_camp", 1}, {"bl_library", 1}, {"bl_forge", 1}, {"bl_forge", 2}, {"bl_camp", 2}};
    // Any building level outside the five guided ones has to wait for map 6 or later. One without
    // a map requirement gives -1 and fails too, so a new building needs a requirement from the
    // start.
    for (const VOBuilding& building : Conf::BuildingList)
        if (!steps.contains({building.Kind, building.Level}))
            EXPECT_GE(RequiredLevel(building), 6) << building.Kind << " " << building.Level;
    // The first town hall has to hold a whole prize on top of 300 dust: a prize of 500 needs room
    // for 800.
    int storage = Amount(Building("bl_town_hall", 1).Storage, "mdust");
    for (const auto& prize : {prize1, prize3, prize4, prize5})
        EXPECT_GE(storage, Amount(prize, "mdust") + 300);

    // Adds the energy of maps 2 to 5. Together they may not cost more than 15, so the guided
    // stretch can be played in one go.
    int energy = 0;
    for (int map = 2; map <= 5; ++map)
        energy += Conf::GetBoardMap(map)->Energy;
    EXPECT_LE(energy, 15);
}

TEST_F(Shipped, HeroesAreTheEightOfTheStartingDecksInFourClasses) {
    std::vector<std::string> decks;
    for (const auto& [kind, cards] : References::STARTING_DECK)
        decks.push_back(kind);
    // The heroes and the starting decks have to name the same eight kinds, in any order. A hero
    // added without a deck fails, and so does a deck without a hero.
    EXPECT_THAT(Conf::HeroKindList, testing::UnorderedElementsAreArray(decks));
    ASSERT_EQ(Conf::HeroKindList.size(), 8u);
    EXPECT_EQ(Conf::HeroKindList.front(), "hr_knight");
    EXPECT_FALSE(Conf::GetHeroRequirements("hr_knight")->Requirement);
    EXPECT_EQ(Conf::HeroClassList.size(), 4u);
    EXPECT_THAT(Conf::HeroClassList, testing::IsSupersetOf({"knight", "mage", "paladin"}));

    bool dropsAtStart = false;
    for (const std::string& kind : Conf::HeroKindList) {
        SCOPED_TRACE(kind);
        EXPECT_NE(Conf::HeroList.Find({kind, 1}), nullptr);
        for (int level = 1; level <= 29; ++level)
            EXPECT_NE(Conf::HeroList.Find({kind, level}), nullptr) << level;
        EXPECT_NE(Conf::GetHeroRequirements(kind), nullptr);
        std::map<HeroUpgradeVariant, int> variants;
        // The tutorial sends the mage out at level 1 and shows no level-up of hers, so she holds her ability from the
        // start; the others gain theirs at level 2.
        const bool abilityFromStart = kind == "hr_mage";
        // Starts one below the first expected level, as the loop raises it before comparing. The
        // mage's upgrades have to run 1, 2, 3 and the others' 2, 3, 4, so a gap, a repeat or a
        // wrong order fails.
        int level = abilityFromStart ? 0 : 1;
        for (const VOHeroUpgrade* upgrade : Conf::GetHeroUpgradesData(kind)) {
            EXPECT_EQ(upgrade->Level, ++level);
            ++variants[upgrade->Upgrade.Variant];
        }
        const std::vector<const HeroUpgrade*> atStart = Conf::GetHeroUpgrades(kind, 1);
        // Compares two yes-or-no answers, so it holds in both directions: the mage has exactly one
        // upgrade at level 1 and it is her ability, and no other hero starts that way.
        EXPECT_EQ(atStart.size() == 1 && atStart.front()->Variant == HeroUpgradeVariant::Active, abilityFromStart);
        EXPECT_GE(variants[HeroUpgradeVariant::Active], 1);
        EXPECT_GE(variants[HeroUpgradeVariant::Passive], 1);
        EXPECT_GE(variants[HeroUpgradeVariant::Class], 1);
        // Each Active upgrade needs a level of the ability to go to, counted from 1. Two such
        // upgrades need ability levels 1 and 2.
        for (int step = 1; step <= variants[HeroUpgradeVariant::Active]; ++step)
            EXPECT_NE(Conf::GetCombatPlayerActiveSpell(kind + "_active", step), nullptr) << "active " << step;
        // The class bonus has one step more than there are upgrades of it, since step 1 exists
        // before any upgrade. Two upgrades need steps 1 to 3.
        for (int step = 1; step <= variants[HeroUpgradeVariant::Class] + 1; ++step)
            EXPECT_NE(Conf::GetClassBonus(kind, step), nullptr) << "class bonus " << step;
        EXPECT_NE(Conf::GetPlayerActiveSpellConfig(kind + "_active"), nullptr);
        std::vector<const VOSeasonPassItem*> pass;
        for (const VOSeasonPassItem& item : Conf::HeroSeasonPassItems)
            if (item.Kind == kind)
                pass.push_back(&item);
        ASSERT_FALSE(pass.empty());
        // The free track pays more than the hero's own cards, in bundles that are not the level's own number, which
        // read as a table never filled in.
        std::set<std::string> freeKinds;
        bool countIsLevel = true;
        for (std::size_t i = 0; i < pass.size(); ++i) {
            EXPECT_EQ(pass[i]->Level, static_cast<int>(i) + 1);
            // A chest may stand only on the last level, but the last level does not have to be
            // one. The dice pass, checked further down, is stricter.
            EXPECT_TRUE(!pass[i]->IsChest || i + 1 == pass.size()) << "a chest before the last level " << i + 1;
            ASSERT_FALSE(pass[i]->FreePass.empty()) << kind << " level " << i + 1;
            freeKinds.insert(pass[i]->FreePass.front().Kind);
            // Stays true only while each level's first free reward has as many pieces as the
            // level's number. One level that differs is enough to pass.
            countIsLevel = countIsLevel && pass[i]->FreePass.front().Count() == pass[i]->Level;
        }
        EXPECT_GT(freeKinds.size(), 1u) << kind;
        EXPECT_FALSE(countIsLevel) << kind;
        const VOHeroCard* card = Conf::HeroCards.Find(kind);
        // A hero without a card row counts as not dropping. One hero whose card has no requirement
        // is enough for the whole list.
        dropsAtStart |= card && !card->DropRequirement;
    }
    EXPECT_TRUE(dropsAtStart);

    // 29 player levels: 28 rising steps of experience.
    ASSERT_EQ(Conf::ExpList.size(), 28u);
    for (std::size_t i = 1; i < Conf::ExpList.size(); ++i)
        EXPECT_GT(Conf::ExpList[i].Value, Conf::ExpList[i - 1].Value);
    for (const std::string& heroClass : Conf::HeroClassList)
        for (int step = 1; step <= 85; ++step)
            EXPECT_NE(Conf::HeroPassiveUpgrades.Find({heroClass, step}), nullptr) << heroClass << " " << step;
    // With all 4 x 85 = 340 pairs found above, an equal size shows that the table holds no further
    // rows.
    EXPECT_EQ(Conf::HeroPassiveUpgrades.size(), 4u * 85);

    for (const char* kind : {"health", "damage", "magick", "defence", "crit_chance", "crit_damage", "luck"})
        EXPECT_GT(Conf::GetPower(kind).Step, 0) << kind;
}

TEST_F(Shipped, CardsCoverTheStartingDecksWithFullLadders) {
    std::set<std::string> starting;
    for (const auto& [hero, cards] : References::STARTING_DECK) {
        ASSERT_EQ(cards.size(), 8u);
        for (const std::string& card : cards) {
            starting.insert(card);
            const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(card, 1);
            ASSERT_NE(row, nullptr) << card;
            EXPECT_TRUE(row->Enabled && row->Selectable) << card;
        }
        // Each deck slot takes cards up to its own rarity.
        const std::array caps{TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend,
                              TRarity::Common, TRarity::Rare, TRarity::Rare, TRarity::Epic};
        for (std::size_t slot = 0; slot < caps.size(); ++slot)
            EXPECT_LE(Conf::GetCombatPlayerSpell(cards[slot], 1)->Rarity, caps[slot]) << hero << " slot " << slot + 1;
    }
    // The eight decks have 8 x 8 = 64 places but share many cards, so 27 distinct kinds remain.
    // Swapping a card in a deck can change this number.
    EXPECT_EQ(starting.size(), 27u);

    // Only this card has a rule for its custom action; the other kinds that may carry one only show an error.
    const std::set<std::string> custom{"sp_addition"};
    // These tops are the lengths of the upgrade ladders by rarity, so no card may have more levels
    // than its ladder prices. Keep them in step with the ladders.
    const std::map<TRarity, int> caps{
        {TRarity::Common, 40}, {TRarity::Rare, 33}, {TRarity::Epic, 26}, {TRarity::Legend, 20}};
    std::map<TRarity, int> upgradable;
    for (const auto& [kind, top] : Conf::CombatSpellsMaxLevels) {
        SCOPED_TRACE(kind);
        const VOCombatPlayerSpell& first = *Conf::GetCombatPlayerSpell(kind, 1);
        ASSERT_TRUE(caps.contains(first.Rarity));
        EXPECT_LE(top, caps.at(first.Rarity));
        // Counts the cards that can be upgraded at all. The map gives 0 for a rarity that never
        // came up, so a rarity without cards fails the check at the end.
        upgradable[first.Rarity] += top > 1;
        for (int level = 1; level <= top; ++level) {
            const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(kind, level);
            ASSERT_NE(row, nullptr) << level;
            // The first level's rarity chose the cap above, so a later level of another rarity
            // would be measured against the wrong ladder.
            EXPECT_EQ(row->Rarity, first.Rarity);
            if (row->IsCustom())
                EXPECT_TRUE(custom.contains(kind)) << "no rule plays a custom action of this card";
            EXPECT_FALSE(row->Requirement) << level;
        }
    }
    for (const auto& [rarity, cap] : caps)
        EXPECT_GE(upgradable[rarity], 4) << EnumName(rarity);
}

TEST_F(Shipped, EffectsEnemiesAndCellContentsAreThoseThatTheRulesAskFor) {
    EXPECT_EQ(Conf::CombatEffects.size(), 121u);
    std::set<std::string> effects;
    // insert() reports whether the kind was new, so a repeated effect fails under its own name.
    for (const VOCombatEffect& effect : Conf::CombatEffects)
        EXPECT_TRUE(effects.insert(effect.Kind).second) << effect.Kind;

    // What gear, sets, hero levels and blessings give lasts the whole run.
    const auto permanent = [](const std::optional<CombatEffectDesc>& desc, const std::string& where) {
        if (desc)
            EXPECT_TRUE(Conf::IsPermanentEffect(desc->Kind)) << where << ": " << desc->Kind;
    };
    for (const EquipmentType type : EnumValues<EquipmentType>())
        for (const VOEquipment& item : Conf::GetEquipmentTable(type))
            for (const CombatEffectDesc& desc : item.SpecialEffectDescArr)
                permanent(desc, item.Kind);
    for (const VOSet& set : Conf::SetsList)
        permanent(set.SpecialEffectDesc, set.Kind);
    for (const VOHeroUpgrade& upgrade : Conf::HeroUpgrades)
        permanent(upgrade.Upgrade.EffectDesc, upgrade.Kind);
    for (const VOBlessingBonus& blessing : Conf::BlessingBonuses)
        permanent(std::optional(blessing.Effect), blessing.Kind);

    for (const char* kind : {"en_mimic", "en_mimic_range", "en_mimic_boss", "en_spider_summon"})
        EXPECT_NE(Conf::GetCombatEnemy(kind), nullptr) << kind;
    // Flags gathered over the whole table: some totem needs both a special and damage, and some
    // enemy has to be Elite. The first cannot be split between two rows, as the parts are joined
    // within one row.
    bool totem = false;
    bool elite = false;
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies) {
        totem |= enemy.IsTotem() && !enemy.Special.empty() && enemy.Damage > 0;
        elite |= enemy.Type == VOCombatEnemyType::Elite;
        // Each enemy needs an attack look under its own kind, so "en_mimic" needs
        // "sm_attack_en_mimic". Event enemies stand in a table of their own and are held to the
        // same rule below.
        EXPECT_NE(Conf::GetEnemySpellConfig("sm_attack_" + enemy.Kind), nullptr) << enemy.Kind;
    }
    for (const VOEventableEnemy& enemy : Conf::CombatEventEnemies)
        EXPECT_NE(Conf::GetEnemySpellConfig("sm_attack_" + enemy.Kind), nullptr) << enemy.Kind;
    EXPECT_TRUE(totem);
    EXPECT_TRUE(elite);
    EXPECT_NE(Conf::GetCombatEnemySpell("sm_attack", TRarity::Common), nullptr);
    const std::set<std::string> customSpecials{"sm_theft", "sm_vampirism", "sm_attack_final"};
    for (const VOCombatEnemySpell& spell : Conf::CombatEnemySpells)
        if (spell.IsCustom())
            EXPECT_TRUE(customSpecials.contains(spell.Kind)) << "no rule plays the custom action of " << spell.Kind;
    // TryAs gives null for actions that hold no kind, so only summons are looked at. The summoned
    // kind has to exist, since its row is dereferenced at once, and it may not be an Elite.
    for (const VOCombatEnemySpell& spell : Conf::CombatEnemySpells)
        for (const VOCombatSpellAction& action : spell.Actions)
            if (const auto* summon = action.TryAs<SpellActionKindValue>())
                EXPECT_NE(Conf::GetCombatEnemy(summon->Kind)->Type, VOCombatEnemyType::Elite) << spell.Kind;
    // A totem only stands where a balance lists it.
    bool totemListed = false;
    // Only the Normal balances are searched, so a totem listed solely on a harder difficulty would
    // not count.
    for (const VOBoardMapBalance& balance : Conf::BalancesDict[CombatDifficulty::Normal])
        for (const std::string& kind : balance.Enemies)
            totemListed |= kind.starts_with("en_totem_");
    EXPECT_TRUE(totemListed);

    for (const char* kind : {"secret_box", "box_souls", "passive_magic_box", "epic_box_31", "levelup_box_any"})
        EXPECT_NE(Conf::GetBoardSpellbox(kind), nullptr) << kind;
    for (const char* kind : {"secret_spells", "secret_damage", "secret_debuff_ap"})
        EXPECT_NE(Conf::GetBoardTrap(kind), nullptr) << kind;
    // The trap is found by name above; this ties it to the one effect that it has to put on the
    // hero.
    EXPECT_EQ(Conf::GetBoardTrap("secret_debuff_ap")->EffectValue.Kind, "burn_ap_cell");
    EXPECT_NE(Conf::GetBoardBuff("secret_heal"), nullptr);
    for (int size = 1; size <= 5; ++size)
        EXPECT_NE(Conf::GetBoardChest("gold" + std::to_string(size)), nullptr) << size;
    for (const char* kind : {"equip_random_common", "hero_card_random"})
        EXPECT_NE(Conf::GetBoardPrizeChest(kind), nullptr) << kind;
    for (const char* kind : {"ad_damage", "ad_defence", "ad_resources"}) {
        bool found = false;
        for (const VOBlessingBonus& blessing : Conf::BlessingBonuses)
            found |= blessing.Kind == kind && blessing.Level == 1;
        EXPECT_TRUE(found) << kind;
    }
}

TEST_F(Shipped, TheCastleAndTheForgeHaveTheirLevels) {
    for (const char* kind :
         {"bl_town_hall", "bl_store_mdust", "bl_camp", "bl_library", "bl_forge", "bl_portal", "bl_mine_power"})
        EXPECT_NE(Conf::GetBuilding(kind, 1), nullptr) << kind;
    EXPECT_NE(Conf::GetBuilding("bl_library", 11), nullptr);
    EXPECT_NE(Conf::GetBuilding("bl_forge", 3), nullptr);
    EXPECT_NE(Conf::GetBuilding("bl_camp", 2), nullptr);
    const VOBuilding& mine = Building("bl_mine_power", 1);
    EXPECT_TRUE(mine.IsGarbageBuilding);
    ASSERT_TRUE(mine.MiningStorage);
    EXPECT_EQ(mine.MiningStorage->Kind, "mdust");
    // Searches the raw text of the file, so the words may not occur anywhere in it, be it as a
    // column or in a cell.
    EXPECT_EQ(files.Shipped("building.csv").find("mining_speed"), std::string::npos);

    // Takes the highest single price and the largest single store. Stores are not added together,
    // so one building level alone has to hold enough dust for the dearest upgrade.
    int dearest = 0;
    int storage = 0;
    for (const VOBuilding& building : Conf::BuildingList) {
        EXPECT_GT(building.UpgradeTime, 0) << building.Kind << " " << building.Level;
        dearest = std::max(dearest, Amount(building.UpgradeCost, "mdust"));
        storage = std::max(storage, Amount(building.Storage, "mdust"));
    }
    EXPECT_GE(storage, dearest);

    // Forging draws any type at any rarity from Rare on, and drops draw Common too.
    std::set<std::string> kinds;
    for (const EquipmentType type : EnumValues<EquipmentType>()) {
        for (const TRarity rarity : {TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend, TRarity::Ancient})
            EXPECT_FALSE(Conf::GetEquipmentList(type, rarity).empty()) << EnumName(type) << " " << EnumName(rarity);
        // Gathers the levels of each kind in a set. 30 distinct numbers with 1 as the lowest and
        // 30 as the highest can only be 1 to 30 without a gap, so the three checks below replace a
        // loop.
        std::map<std::string, std::set<int>> levels;
        for (const VOEquipment& item : Conf::GetEquipmentTable(type)) {
            levels[item.Kind].insert(item.Level);
            // An item in the Special slot has to belong to a certain class and may not be open to
            // all.
            if (type == EquipmentType::Special)
                EXPECT_NE(item.Class, "all") << item.Kind;
        }
        for (const auto& [kind, have] : levels) {
            EXPECT_EQ(have.size(), 30u) << kind;
            EXPECT_EQ(*have.begin(), 1) << kind;
            EXPECT_EQ(*have.rbegin(), 30) << kind;
            kinds.insert(kind);
        }
    }
    EXPECT_GE(kinds.size(), 35u);
    // Five rarities with 29 steps each make 145, so once the loop below has found them all there
    // is no room for a stray row. Items have 30 levels, hence 29 steps between them.
    EXPECT_EQ(Conf::UpturnsList.size(), 145u);
    for (const TRarity rarity : {TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend, TRarity::Ancient})
        for (int level = 1; level <= 29; ++level)
            EXPECT_NE(Conf::GetUpturn(rarity, level), nullptr) << EnumName(rarity) << " " << level;
    EXPECT_EQ(Conf::ForgingList.size(), 12u);
    // Forging starts at Rare, so Common is left out of the list. Every price has to be paid in
    // some kind of shard.
    for (const ForgingType type : EnumValues<ForgingType>())
        for (const TRarity rarity : {TRarity::Rare, TRarity::Epic, TRarity::Legend, TRarity::Ancient})
            EXPECT_TRUE(Conf::GetForging(type, rarity).Cost.Kind.starts_with("shard_")) << EnumName(type);
}

// An upgrade is paid for in dust, so a level that raises nothing reads to the player as dust thrown away.
TEST_F(Shipped, EveryLevelOfAnItemRaisesSomeStat) {
    // Puts whole and fractional stats into one array of floats, so that a single loop can compare
    // two levels. A new stat has to be added here or its rises go unseen.
    const auto stats = [](const Equipment& item) {
        return std::array{float(item.Heal()),         float(item.Armor()),   float(item.Damage()),
                          float(item.MagickDamage()), item.CriticalChance(), item.CriticalDamage(),
                          float(item.Luck())};
    };
    std::vector<std::string> flat;
    int steps = 0;
    for (const EquipmentType type : EnumValues<EquipmentType>())
        for (const VOEquipment& row : Conf::GetEquipmentTable(type)) {
            // The top level has no next row and is passed over, so a kind with 30 levels gives 29
            // steps.
            if (!Conf::GetEquipment(type, row.Kind, row.Level + 1))
                continue;
            ++steps;
            // Read as the game reads them, so that a rise lost to the reading's rounding counts as none.
            const auto now = stats(Equipment::Preview(row.Kind, row.Level));
            const auto next = stats(Equipment::Preview(row.Kind, row.Level + 1));
            bool raised = false;
            for (size_t i = 0; i < now.size(); ++i) {
                // No stat may fall from one level to the next, even when another one rises. Equal
                // values pass here, and the flag below demands one real rise.
                EXPECT_GE(next[i], now[i]) << row.Kind << " " << row.Level << " stat " << i;
                raised = raised || next[i] > now[i];
            }
            if (!raised)
                flat.push_back(row.Kind + " " + std::to_string(row.Level));
        }
    // Guards against a loop that compared nothing. At least 35 kinds with 29 steps each make 1015.
    EXPECT_GT(steps, 1000);
    EXPECT_THAT(flat, testing::IsEmpty());
}

TEST_F(Shipped, DailiesAndEventsAreLiveForANewPlayerOnAnyDay) {
    int open = 0;
    for (const VODailyQuest& quest : Conf::DailyQuests) {
        EXPECT_NE(quest.Task, DailyQuestTask::WatchAds);
        // Counts the quests open without any requirement, as these are all that a new player can
        // be given.
        open += !quest.Requirement;
    }
    EXPECT_GE(open, 10);
    // A day draws that many distinct rewards of each rarity.
    for (const auto& [rarity, count] : References::DAILY_QUEST_REWARD_RARITIES) {
        int rows = 0;
        for (const VODailyQuestReward& reward : Conf::DailyQuestRewards)
            rows += reward.Rarity == rarity;
        EXPECT_GE(rows, count) << EnumName(rarity);
    }
    // Rewards come in whole weeks, so each table's length has to divide by seven: 28 rows pass and
    // 30 fail.
    EXPECT_EQ(Conf::DailyRewards.size() % 7, 0u);
    std::map<std::string, int> eventDays;
    // Here the rule holds for each event by itself. Two events with 10 and 4 rows would add up to
    // 14 but still fail.
    for (const VODailyEventReward& reward : Conf::DailyEventRewards)
        ++eventDays[reward.EventId];
    for (const auto& [event, days] : eventDays)
        EXPECT_EQ(days % 7, 0) << event;

    // The daily event is one row, the fair a row every four weeks, each beginning the second after the last one's
    // end minute: from 01.01.2025_00:00 to 31.12.2037_23:59 three hours ahead of UTC, so that some fair runs at any
    // moment and its countdown reads in days.
    const DateTime start = DateTime::FromDate(2024, 12, 31, 21, 0);
    // The end is the last second of its minute: 20:59:59 in UTC is 23:59:59 three hours ahead.
    const DateTime end = DateTime::FromDate(2037, 12, 31, 20, 59, 59);
    ASSERT_EQ(Conf::DailyEvents.size(), 1u);
    EXPECT_EQ(Conf::DailyEvents[0].EventStart.ToIso(), start.ToIso());
    EXPECT_EQ(Conf::DailyEvents[0].EventEnd.ToIso(), end.ToIso());
    ASSERT_GE(Conf::DiceEvents.size(), 2u);
    EXPECT_EQ(Conf::DiceEvents.front().EventStart.ToIso(), start.ToIso());
    EXPECT_EQ(Conf::DiceEvents.back().EventEnd.ToIso(), end.ToIso());
    // The largest signed 32-bit count of seconds falls in January 2038, so the end of 2037 still
    // fits.
    EXPECT_LT(end.UnixSeconds(), std::numeric_limits<std::int32_t>::max());
    constexpr std::int64_t day = 86400;
    for (std::size_t i = 0; i < Conf::DiceEvents.size(); ++i) {
        const VODiceEvent& event = Conf::DiceEvents[i];
        EXPECT_LE(event.EventEnd.UnixSeconds() - event.EventStart.UnixSeconds(), 56 * day) << event.EventId;
        // A difference of exactly one second rules out both a gap and an overlap: one fair ends at
        // 20:59:59 and the next begins at 21:00:00.
        if (i > 0)
            EXPECT_EQ(event.EventStart.UnixSeconds() - Conf::DiceEvents[i - 1].EventEnd.UnixSeconds(), 1)
                << event.EventId;
        int offers = 0;
        for (const VODiceShopOfferItem& offer : Conf::DiceShopOfferItems)
            offers += offer.EventId == event.EventId;
        EXPECT_GE(offers, 1) << event.EventId;
    }
    // Addresses are compared, so the lookup has to give back the very row in the table and not
    // merely an equal one.
    EXPECT_EQ(Conf::GetCurrentDailyEvent(DateTime::FromDate(2031, 6, 1)), &Conf::DailyEvents[0]);
    EXPECT_EQ(Conf::GetCurrentDiceEvent(DateTime::FromDate(2025, 1, 1)), &Conf::DiceEvents[0]);
    for (const DateTime when : {DateTime::FromDate(2027, 3, 10, 9, 0), DateTime::FromDate(2031, 6, 1)}) {
        const VODiceEvent* running = Conf::GetCurrentDiceEvent(when);
        ASSERT_NE(running, nullptr) << when.ToIso();
        // Looks at two sample moments and allows at most 28 days to the end of the running fair.
        // The bound of 56 days above covers each fair's whole length.
        EXPECT_LE(running->EventEnd.UnixSeconds() - when.UnixSeconds(), 28 * day) << when.ToIso();
    }
    // A day past the last row finds no fair and gives null instead of the latest one.
    EXPECT_EQ(Conf::GetCurrentDiceEvent(DateTime::FromDate(2038, 1, 1)), nullptr);

    // The dice board has as many cells as the event's layout, with one random kind allowed.
    const int cells = static_cast<int>(Conf::DiceBoardElements.size());
    EXPECT_GE(cells, 12);
    EXPECT_LE(cells, 67);
    for (const VODiceBoardElement& element : Conf::DiceBoardElements)
        if (element.Reward && element.Reward->Kind.find("random") != std::string::npos)
            EXPECT_EQ(element.Reward->Kind, "hero_card_random");

    // Every key of the competition is set, and a duration has no ";".
    std::set<std::string> keys;
    // Goes through the raw lines, because a default in the parsed record would hide a missing key.
    // Lines without a comma and the header are skipped, and the set counts a repeated key once.
    for (const std::string& line : Split(files.Shipped("rating_competitions/references.csv"), '\n'))
        if (const auto comma = line.find(','); comma != std::string::npos && line.substr(0, comma) != "key")
            keys.insert(line.substr(0, comma));
    EXPECT_EQ(keys.size(), 18u);
    EXPECT_GT(Conf::RatingCompetitionReferences.CompDuration, 0);
    // Seasons are numbered from 0, unlike maps and pass levels, and the number has to equal the
    // place in the table.
    for (int season = 0; season < static_cast<int>(Conf::RatingCompetitionSeasons.size()); ++season)
        EXPECT_EQ(Conf::RatingCompetitionSeasons[season].Index, season);
    for (const PriceData& price : Conf::RatingCompetitionReferences.AttemptPriceArr)
        EXPECT_NE(price.Type, PriceType::InAppPurchase) << "an attempt that cannot be bought here would be free";
    for (const VORatingCompetitionBoss& boss : Conf::RatingCompetitionBosses) {
        EXPECT_EQ(boss.Placement.size(), 6u) << boss.Boss;
        // Six characters with exactly one '2' among them; the length check alone would let through
        // a layout with none or with several.
        EXPECT_EQ(std::count(boss.Placement.begin(), boss.Placement.end(), '2'), 1) << boss.Boss;
    }
    // Cell 0 is the one cell that may go without a reward.
    for (const VODiceBoardElement& element : Conf::DiceBoardElements)
        if (element.Cell != 0)
            EXPECT_TRUE(element.Reward) << "dice cell " << element.Cell;
    for (int place = 1; place <= 25; ++place)
        EXPECT_FALSE(Conf::GetRatingCompetitionReward(place).empty()) << place;
}

TEST_F(Shipped, NoNewsIsDatedAfterTheFirstDayThatThisBuildPlaysIn) {
    // News shows its date as written and is never held back, so a later date reads as news from the future to a
    // player who starts on the first day of the year this build plays in; an earlier one reads as stale news.
    ASSERT_FALSE(Conf::NewsItems.empty());
    const DateTime firstDay = DateTime::FromDate(2027, 1, 1);
    // The first fair has to have begun by this day; otherwise the day would lie outside what the
    // tables cover.
    ASSERT_LE(Conf::DiceEvents.front().EventStart.UnixSeconds(), firstDay.UnixSeconds());
    const std::regex date(R"((\d{2})\.(\d{2})\.(\d{4}))");
    for (const VONewsItem& news : Conf::NewsItems) {
        std::smatch parts;
        // regex_match takes the whole text, so words around the date fail. It has to stop the test
        // here, as the parts are turned into numbers next.
        ASSERT_TRUE(std::regex_match(news.Date, parts, date)) << news.Id << ": " << news.Date;
        // The text runs day, month, year while FromDate takes year, month, day, so the groups are
        // passed in reverse: "05.11.2026" becomes 2026, 11, 5.
        const DateTime dated = DateTime::FromDate(std::stoi(parts[3]), std::stoi(parts[2]), std::stoi(parts[1]));
        EXPECT_LE(dated.UnixSeconds(), firstDay.UnixSeconds()) << news.Id << ": " << news.Date;
    }
}

TEST_F(Shipped, TheShopAndTheFairHaveTheRowsThatTheirScreensExpect) {
    std::map<std::string, int> items;
    for (const VOShopItem& item : Conf::ShopItems)
        ++items[item.Kind];
    // Reading an absent kind from the map gives 0, so a missing row fails in the same way as a
    // doubled one.
    EXPECT_EQ(items["sh_ads_bonuses"], 1);
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(items["sh_vip_" + std::to_string(level)], 1) << level;
    std::set<std::string> bonusKinds;
    for (const VOShopItem& item : Conf::ShopItems)
        if (item.Kind == "sh_ads_bonuses")
            for (const VOCost& cost : item.Rewards)
                bonusKinds.insert(cost.Kind);
    EXPECT_GE(bonusKinds.size(), 6u);

    std::set<std::string> groups;
    for (const VOShopLootBox& box : Conf::ShopLootBoxes) {
        groups.insert(box.Group);
        // Each reward needs its own chance, so both lists have to be equally long; 3 rewards with
        // 2 chances fail.
        EXPECT_EQ(box.RewardProbabilityStrings.size(), box.NormalReward.size()) << box.Kind;
        EXPECT_GE(box.CoolRewardOpenCount, 1) << box.Kind;
    }
    EXPECT_EQ(groups.size(), 4u);

    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_GE(Conf::GetShopDailyOffers(slot).size(), 2u) << "a re-roll needs another candidate in slot " << slot;

    // Each dice quest pays the dice and the pass; the pass ends in its only chest.
    for (const VODiceDailyQuest& quest : Conf::DiceDailyQuests)
        EXPECT_EQ(quest.Rewards.size(), 2u) << EnumName(quest.Task);
    // Exchange rows are numbered from 1 in the order of the table, so a removed row means
    // renumbering those after it.
    for (int i = 0; i < static_cast<int>(Conf::DiceShopExchangeItems.size()); ++i)
        EXPECT_EQ(Conf::DiceShopExchangeItems[i].Number, i + 1);
    std::map<std::string, std::vector<const VOSeasonPassItem*>> passes;
    for (const VOSeasonPassItem& item : Conf::DiceSeasonPassItems)
        passes[item.Kind].push_back(&item);
    for (const VODiceEvent& event : Conf::DiceEvents) {
        // An unknown pass kind gives an empty list here, which the next line turns into a failure
        // that names it.
        const auto& levels = passes[event.SeasonPassKind];
        ASSERT_FALSE(levels.empty()) << event.SeasonPassKind;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i]->Level, static_cast<int>(i) + 1);
            // Holds in both directions: the last level has to be a chest and no earlier one may
            // be.
            EXPECT_EQ(levels[i]->IsChest, i + 1 == levels.size()) << "level " << i + 1;
        }
        bool elite = false;
        // The elite has to be tied to this very event, so one shared by name with another fair
        // does not count. A new fair needs an elite row as well as its shop offers and pass.
        for (const VOEventableEnemy& enemy : Conf::CombatEventEnemies)
            elite |= enemy.Event == event.EventId && enemy.Type == VOCombatEnemyType::Elite;
        EXPECT_TRUE(elite) << event.EventId;
    }

    // Profile tasks each pay an item of their own.
    std::set<std::string> prizes;
    for (const VOProfileTask& task : Conf::ProfileTasks) {
        ASSERT_TRUE(task.Reward) << task.Kind;
        EXPECT_TRUE(VOCost::IsProfileItem(task.Reward->Kind)) << task.Reward->Kind;
        // A second task with the same prize fails, since insert() then reports that the kind was
        // already there.
        EXPECT_TRUE(prizes.insert(task.Reward->Kind).second) << task.Reward->Kind;
    }
}

TEST_F(Shipped, RunsOfferEnoughToEveryClass) {
    // A spell box throws when a hero finds fewer cards for it than it shows.
    for (const VOBoardSpellbox& box : Conf::BoardSpellboxes)
        for (const std::string& heroClass : Conf::HeroClassList) {
            // Counts the box's listed cards that the class may play, taking the class from the
            // card's first level. A kind without a first level adds nothing. A box that shows 3
            // cards needs 3 fitting ones for each class, not 3 in total.
            int cards = 0;
            for (const std::string& kind : box.CustomSpellsList) {
                const VOCombatPlayerSpell* spell = Conf::GetCombatPlayerSpell(kind, 1);
                cards += spell && spell->IsOkHeroClass(heroClass);
            }
            EXPECT_GE(cards, box.SpellsCount) << box.Kind << " for a " << heroClass;
        }
    // Board buffs that put an effect on the hero have a model only for the four stats.
    for (const VOBoardBuff& buff : Conf::BoardBuffs)
        if (buff.Type == BuffType::Effect)
            EXPECT_THAT(buff.EffectValue.Kind,
                        testing::AnyOf("damage_buff", "health_buff", "magick_buff", "defence_buff"));

    std::set<std::string> firstMap;
    std::set<std::string> epic;
    // Gathers two overlapping groups, the masteries open by map 1 and the Epic ones. A mastery may
    // count in both.
    for (const VOCombatMastery& mastery : Conf::CombatMasteries) {
        if (mastery.MapIdRequirement <= 1)
            firstMap.insert(mastery.Kind);
        if (mastery.Rarity == TRarity::Epic)
            epic.insert(mastery.Kind);
    }
    EXPECT_GE(firstMap.size(), 4u);
    EXPECT_GE(epic.size(), 3u);
    EXPECT_GE(Conf::CombatSpheres.size(), 3u);
    std::set<std::string> extras;
    for (const VOBlessingBonus& blessing : Conf::BlessingBonuses) {
        // The plain "ad_life" may not exist, though "ad_life_bonus" has to. The list below is
        // exact, so a new kind ending in "_bonus" has to be added there.
        EXPECT_NE(blessing.Kind, "ad_life");
        if (blessing.Kind.ends_with("_bonus"))
            extras.insert(blessing.Kind);
    }
    EXPECT_THAT(extras,
                testing::UnorderedElementsAre("ad_life_bonus", "ad_damage_bonus", "ad_armorboost_bonus",
                                              "ad_chancecrit_bonus", "ad_damagecrit_bonus", "ad_resources_bonus"));
}

/// Every kind that a player can meet, each of which is its own text key.
std::vector<std::string> KindsWithTexts() {
    std::vector<std::string> kinds;
    // Skips empty kinds, so optional keys can be passed without a test at each call. Repeats are
    // dropped too, which lets many cells of one type add the same key and keeps each missing text
    // to one report. The order of first sight is kept.
    const auto add = [&](const std::string& kind) {
        if (!kind.empty() && !Contains(kinds, kind))
            kinds.push_back(kind);
    };
    // The barracks tells each hero's story under its name.
    for (const std::string& kind : Conf::HeroKindList) {
        add(kind);
        add(kind + "_desc");
    }
    for (const std::string& kind : Conf::HeroClassList)
        add(kind);
    for (const VOCombatPlayerSpell& spell : Conf::CombatPlayerSpells) {
        add(spell.Kind);
        add(spell.Kind + "_desc");
    }
    for (const VOCombatPlayerActiveSpell& spell : Conf::CombatPlayerActiveSpells)
        add(spell.Kind);
    for (const VOCombatEnemySpell& spell : Conf::CombatEnemySpells)
        add(spell.Kind);
    for (const VOCombatEffect& effect : Conf::CombatEffects) {
        add(effect.Kind);
        add(effect.Kind + "_name");
    }
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies) {
        add(enemy.Kind);
        // What an enemy does when it hits or dies is told on its panel.
        if (const auto* action = dynamic_cast<const OnHitAction*>(enemy.OnHit.get()))
            add(action->Kind());
        // An on-death action is asked for its kind directly, while the on-hit one is cast first.
        // The cast gives null for an absent action or one of another type, and then nothing is
        // added.
        if (enemy.OnDeath)
            add(enemy.OnDeath->Kind());
    }
    for (const VOEventableEnemy& enemy : Conf::CombatEventEnemies)
        add(enemy.Kind);
    for (const VOCombatMastery& mastery : Conf::CombatMasteries)
        add(mastery.Kind);
    for (const VOCombatSphere& sphere : Conf::CombatSpheres)
        add(sphere.Kind);
    for (const VOBuilding& building : Conf::BuildingList) {
        add(building.Kind);
        add(building.Kind + "_desc");
        add(building.NewFeatureKey);
    }
    // The VIP dialog names each bonus by its type in lower case.
    for (const VipBonusType type : EnumValues<VipBonusType>())
        if (type != VipBonusType::Unset)
            add(ToLower(EnumName(type)));
    for (const EquipmentType type : EnumValues<EquipmentType>())
        for (const VOEquipment& item : Conf::GetEquipmentTable(type)) {
            add(item.Kind);
            // The hint of the best items tells their story.
            if (item.Rarity >= TRarity::Legend)
                add(item.Kind + "_desc");
        }
    for (const VOSet& set : Conf::SetsList) {
        add(set.Kind);
        add(set.Kind + "_desc");
    }
    for (const VOBlessingBonus& blessing : Conf::BlessingBonuses) {
        add(blessing.Kind);
        // The "_bonus" blessings need only their name; the others also need a hint and a text for
        // the value of their effect.
        if (!blessing.Kind.ends_with("_bonus")) {
            add(blessing.Kind + "_hint");
            add(blessing.Effect.Kind + "_nameval");
        }
    }
    for (const VOShopItem& item : Conf::ShopItems)
        add(item.Kind);
    for (const VOShopLootBox& box : Conf::ShopLootBoxes) {
        add(box.Kind);
        // A hero box tells on a long press whose cards it holds; a plain or a dust box describes itself.
        if (box.LootBoxType == VOShopLootBoxType::HeroCard)
            add(box.Kind + "_hint");
        if (box.LootBoxType == VOShopLootBoxType::Default || box.LootBoxType == VOShopLootBoxType::MagicDust)
            add(box.Kind + "_desc");
        // The drop list names random rewards by their first and last word.
        std::vector<VOCost> drops = box.NormalReward;
        if (box.CoolReward)
            drops.push_back(*box.CoolReward);
        for (const VOCost& drop : drops)
            if (drop.Kind.starts_with("equip_random") || drop.Kind.starts_with("card_random")) {
                // For "equip_random_common" the words are equip, random and common, which gives
                // "sh_lb_equip_common" and the same with "_short". The middle words are dropped,
                // so kinds that differ only there share a text.
                const std::vector<std::string> words = Split(drop.Kind, '_');
                add("sh_lb_" + words.front() + "_" + words.back());
                add("sh_lb_" + words.front() + "_" + words.back() + "_short");
            }
    }
    for (const VOProfileItem& item : Conf::ProfileItems) {
        add(item.Kind);
        add(item.DescKey);
    }
    for (const VONewsItem& item : Conf::NewsItems)
        add(item.DescKey);
    for (const VOBoardSpellbox& box : Conf::BoardSpellboxes)
        add(box.Kind);
    for (const VOBoardTrap& trap : Conf::BoardTraps)
        add(trap.Kind);
    for (const VOBoardBuff& buff : Conf::BoardBuffs)
        add(buff.Kind);
    for (const VOBoardChest& chest : Conf::BoardChests)
        add(chest.Kind);
    for (const VOBoardPrizeChest& chest : Conf::BoardPrizeChests)
        add(chest.Kind);
    for (const VODiceEvent& event : Conf::DiceEvents) {
        add(event.EventId);
        add(event.SeasonPassKind);
    }
    for (const VODailyEvent& event : Conf::DailyEvents)
        add(event.EventId);
    for (const VORegion& region : Conf::RegionsList)
        add("region" + std::to_string(region.RegionId));
    // Each cell tells what it holds when pressed.
    add("it_cloud");
    add("it_enemy_final");
    for (const VOBoardMap& map : Conf::BoardMaps)
        for (const VOBoardCell& cell : map.Cells) {
            const std::string type = "it_" + VOBoardCell::ConvertCellType(cell.Type);
            // A level-up cell has a text for each sort of content, so its data is joined to the
            // type. The buff and box branches below choose by the row that the data names, and
            // that row has to exist because it is dereferenced.
            if (cell.Type == BoardCellType::CardLevelUp)
                add(type + "_" + cell.Data());
            else if (cell.Type == BoardCellType::Buff) {
                const VOBoardBuff& buff = *Conf::GetBoardBuff(cell.Data());
                add(buff.Type == BuffType::HealPercent ? "it_heal_percent" : "it_" + buff.EffectValue.Kind);
            } else if (cell.Type == BoardCellType::SpellBox) {
                const VOBoardSpellbox& box = *Conf::GetBoardSpellbox(cell.Data());
                // The choice is tested first, so a box of two cards that lets the player select
                // gets the option text and not the double one.
                add(box.CanSelect ? "it_spellbox_option" : box.SpellsCount == 2 ? "it_spellbox_double" : "it_spellbox");
            } else if (cell.Type != BoardCellType::ClassBonus)
                add(type);
        }
    for (const std::string& kind : VOCost::ResourcesList)
        add(kind);
    for (const VOHeroSkin& skin : Conf::HeroSkinsList) {
        add(skin.Skin);
        add(skin.Pack);
    }
    for (const VORatingCompetitionSeason& season : Conf::RatingCompetitionSeasons)
        add("rating_" + season.Boss);
    return kinds;
}

/// The "__NAME__" marks that a text fills in.
std::set<std::string> Placeholders(const std::string& text) {
    // Built once and kept, as this runs for every text in both languages. The lazy "+?" stops at
    // the first closing pair of underscores; a greedy match would take two marks standing side by
    // side for one.
    static const std::regex mark("__[A-Z0-9_]+?__");
    // A set, so a mark used twice in a text counts once, and the order of marks may differ between
    // languages.
    std::set<std::string> marks;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), mark); match != std::sregex_iterator(); ++match)
        marks.insert(match->str());
    return marks;
}

/// How many numbers a card's hint fills in: each action gives its own, counted on across the actions.
int HintValues(const VOCombatSpell& spell) {
    // For a card with holy damage, an effect with two values and a cleanse the count is 2 + 2 + 0
    // = 4, so its text has to use the marks 1 to 4. An action type that fills in some other number
    // than one needs a case here.
    int count = 0;
    for (const VOCombatSpellAction& action : spell.Actions) {
        switch (action.Action) {
        case SpellAction::HolyDamageTarget:
        case SpellAction::PhysicalLifestealDamageTarget:
        case SpellAction::SummonEnemy:
            count += 2;
            break;
        case SpellAction::EffectTarget:
        case SpellAction::EffectSelf:
            count += SizeOf(action.As<SpellActionEffectValue>().Values);
            break;
        case SpellAction::Custom:
            count += SizeOf(action.As<SpellActionCustomValue>().Values);
            break;
        case SpellAction::ReturnFromExile:
        case SpellAction::Cleanse:
        case SpellAction::Kill:
            break;
        // Any action not named above is taken to show a single number.
        default:
            ++count;
        }
    }
    return count;
}

TEST_F(Shipped, ACardsDescriptionShowsEachOfItsNumbers) {
    const Lang::Table english = Lang::LoadTable(Lang::Locale::EN);
    for (const std::string& kind : Conf::CombatSpellsList) {
        const auto text = english.find(kind + "_desc");
        if (text == english.end()) {
            ADD_FAILURE() << "no description of " << kind;
            continue;
        }
        // Builds the marks from 1 up to the count at level 1. The sets have to be equal, so a
        // number that the text leaves out fails, and so does a mark that nothing would fill.
        std::set<std::string> expected;
        for (int i = 1; i <= HintValues(*Conf::GetCombatPlayerSpell(kind, 1)); ++i)
            expected.insert("__VALUE" + std::to_string(i) + "__");
        EXPECT_EQ(Placeholders(text->second), expected) << kind;
    }
    // A hero's ability reads like a card.
    for (const std::string& hero : Conf::HeroKindList) {
        const std::string kind = hero + "_active";
        const auto text = english.find(kind + "_desc");
        if (text == english.end()) {
            // A missing text is reported and the loop goes on, because the lookup result must not
            // be dereferenced and the other heroes should still be checked.
            ADD_FAILURE() << "no description of " << kind;
            continue;
        }
        std::set<std::string> expected;
        for (int i = 1; i <= HintValues(*Conf::GetCombatPlayerActiveSpell(kind, 1)); ++i)
            expected.insert("__VALUE" + std::to_string(i) + "__");
        EXPECT_EQ(Placeholders(text->second), expected) << kind;
    }
}

TEST_F(Shipped, EveryKindReadsInEnglishAndRussianWithTheSameBlanks) {
    // The fixture has already loaded the tables, so messages from that stage are dropped first and
    // only those from the two language loads count below.
    sandbox.log.errors.clear();
    const Lang::Table english = Lang::LoadTable(Lang::Locale::EN);
    const Lang::Table russian = Lang::LoadTable(Lang::Locale::RU);
    // A key written in two files, or a list where a text belongs, would leave one of them unread.
    EXPECT_THAT(sandbox.log.errors, testing::IsEmpty());
    for (const std::string& kind : KindsWithTexts()) {
        const auto en = english.find(kind);
        EXPECT_TRUE(en != english.end() && !en->second.empty()) << "no English text for " << kind;
        // Only presence is asked here. An empty Russian text is caught in the next loop, which
        // goes through every English key.
        EXPECT_TRUE(russian.contains(kind)) << "no Russian text for " << kind;
    }
    for (const auto& [key, text] : english) {
        const auto ru = russian.find(key);
        if (ru == russian.end()) {
            ADD_FAILURE() << "no Russian text for " << key;
            continue;
        }
        EXPECT_FALSE(ru->second.empty()) << key;
        // The marks have to match as sets: a translation may move a number within the sentence but
        // may not drop or add one.
        EXPECT_EQ(Placeholders(text), Placeholders(ru->second)) << key;
    }
    // The loop above goes from English to Russian; this one finds the keys that exist in Russian
    // alone.
    for (const auto& [key, text] : russian)
        EXPECT_TRUE(english.contains(key)) << "no English text for " << key;
}

// A number is followed by its word in all its forms, "__VALUE2__ {turn/turns}", or a card reads "for 1 turns".
TEST_F(Shipped, EveryCountedWordAfterANumberHasTheFormsOfItsLanguage) {
    // Finds a group in braces that has at least one "/" and no braces inside, and captures what
    // stands between them.
    const std::regex group(R"(\{([^{}]*/[^{}]*)\})");
    // The patterns find a number mark followed by a bare word. The Russian one names the
    // characters that may follow instead of using "\b", because the matching goes byte by byte and
    // Cyrillic letters take two bytes each. For the same reason the no-break space is spelled as a
    // pair of bytes.
    const std::pair<Lang::Locale, std::regex> bare[] = {
        {Lang::Locale::EN,
         std::regex(
             R"(__[A-Z]+[0-9]*__ (turns?|action points?|cards?|fights?|foes?|spiderlings?|wounds?|holy marks?)\b)")},
        {Lang::Locale::RU,
         std::regex(
             R"(__[A-Z]+[0-9]*__(?: |\xC2\xA0)(ход|хода|ходов|очко|очка|очков|боя|боёв|карта|карты|карт|карту)( |\.|,|$))")}};
    for (const auto& [locale, uncounted] : bare) {
        // English has two forms and Russian three, such as those for 1, 2 and 5.
        const std::size_t forms = locale == Lang::Locale::RU ? 3 : 2;
        std::size_t counted = 0;
        for (const auto& [key, text] : Lang::LoadTable(locale)) {
            EXPECT_FALSE(std::regex_search(text, uncounted)) << key << ": " << text;
            for (auto match = std::sregex_iterator(text.begin(), text.end(), group); match != std::sregex_iterator();
                 ++match, ++counted) {
                const std::string inner = (*match)[1].str();
                // The number of forms is one more than the number of slashes: "turn/turns" has one
                // slash and two forms.
                EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(inner, '/')) + 1, forms) << key << ": " << text;
            }
        }
        // Without this a pattern that stopped matching would let the test pass with nothing
        // checked.
        EXPECT_GT(counted, 50u) << EnumName(locale);
    }
}

TEST_F(Shipped, EveryTextKeyThatTheCodeNamesReadsInBothLanguages) {
    // A key written out where a screen or a rule asks for its text; a literal that ends in "_" is a prefix that the
    // code completes with a kind, which the checks above cover.
    const std::regex call(
        R"re((?:Lang::GetString|Lang::getReplaceString|Lang::GetStringOrDefault|\bLabel|\bButton)\(\s*"([a-z][a-z0-9_]*[a-z0-9])")re");
    const Lang::Table english = Lang::LoadTable(Lang::Locale::EN);
    const Lang::Table russian = Lang::LoadTable(Lang::Locale::RU);
    // The sources are looked for beside the content directory. Where only the content is present
    // the test is skipped and not failed.
    const std::filesystem::path sources = Paths::Content().parent_path() / "src";
    if (!std::filesystem::is_directory(sources))
        GTEST_SKIP() << "no source tree beside the content";
    int named = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        // Only .cpp files are read, so a key named in a header goes unchecked.
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream file(entry.path());
        // The extra parentheses around the first iterator keep this from being read as the
        // declaration of a function.
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto match = std::sregex_iterator(source.begin(), source.end(), call); match != std::sregex_iterator();
             ++match) {
            // The pattern wants a letter or digit right before the closing quote, so
            // "it_enemy_final" is taken and a prefix such as "it_" is not.
            const std::string key = (*match)[1];
            ++named;
            EXPECT_TRUE(english.contains(key)) << "no English text for " << key << " in " << entry.path().filename();
            EXPECT_TRUE(russian.contains(key)) << "no Russian text for " << key << " in " << entry.path().filename();
        }
    }
    // A floor on the number of keys found, so that a renamed text function cannot quietly empty
    // this test.
    EXPECT_GT(named, 100);
}

TEST_F(Shipped, EveryRosterFillsBothRowsOfABoard) {
    // The spawner puts melee enemies in front and range ones behind and fails when a list has none for a row.
    const auto expectBothRows = [](const std::vector<std::string>& kinds, const std::string& where) {
        // An enemy of type Any serves in both rows, so a list with only such an enemy passes. An
        // Elite counts for neither row, so elites cannot stand in for a missing one.
        bool melee = false;
        bool range = false;
        for (const std::string& kind : kinds) {
            const VOCombatEnemy* enemy = Conf::GetCombatEnemy(kind);
            ASSERT_NE(enemy, nullptr) << where << ": " << kind;
            melee |= enemy->Type == VOCombatEnemyType::Melee || enemy->Type == VOCombatEnemyType::Any;
            range |= enemy->Type == VOCombatEnemyType::Range || enemy->Type == VOCombatEnemyType::Any;
        }
        EXPECT_TRUE(melee) << where << " has no enemy for the front row";
        EXPECT_TRUE(range) << where << " has no enemy for the rear row";
    };
    // All difficulties are checked, as each has rosters of its own. Bosses only have to exist,
    // while each listed elite has to be of the Elite type; a map without elites passes.
    for (const CombatDifficulty difficulty : Conf::Difficulties)
        for (const VOBoardMapBalance& balance : Conf::BalancesDict[difficulty]) {
            const std::string where = fmt::format("{} map {}", EnumName(difficulty), balance.MapId);
            expectBothRows(balance.Enemies, where);
            EXPECT_NE(Conf::GetCombatEnemy(balance.Boss), nullptr) << where;
            for (const std::string& elite : balance.Elites)
                EXPECT_EQ(Require(Conf::GetCombatEnemy(elite), "An elite").Type, VOCombatEnemyType::Elite) << where;
        }
    for (const VOBonusMapBalance& balance : Conf::BonusMapBalances)
        expectBothRows(balance.Enemies, fmt::format("bonus map {}", balance.Id));
    for (const VORatingCompetitionBoss& boss : Conf::RatingCompetitionBosses)
        expectBothRows(boss.Enemies, "rating boss " + boss.Boss);
}

TEST_F(Shipped, CellContentsStayWithinWhatTheirViewsAndRulesTake) {
    // A percent heal outside 1-99 heals nothing.
    for (const VOBoardBuff& buff : Conf::BoardBuffs)
        if (buff.Type == BuffType::HealPercent) {
            EXPECT_GE(buff.IntegerValue, 1) << buff.Kind;
            EXPECT_LE(buff.IntegerValue, 99) << buff.Kind;
        }
    // The class bonus and buff-cell effects are shown by their cells, and a VFX of their own throws.
    std::vector<std::string> cellEffects{"class_bonus"};
    for (const VOBoardBuff& buff : Conf::BoardBuffs)
        if (buff.Type == BuffType::Effect)
            cellEffects.push_back(buff.EffectValue.Kind);
    for (const std::string& kind : cellEffects) {
        const VOCombatEffect* effect = Conf::GetCombatEffect(kind);
        ASSERT_NE(effect, nullptr) << kind;
        // The effect has to exist before its VFX is read, and that cell has to be empty.
        EXPECT_EQ(effect->VFX, "") << kind;
    }
    // A box on the board shows one to four rarity cards, and no picture exists for "any rarity".
    for (const VOBoardSpellbox& box : Conf::BoardSpellboxes) {
        EXPECT_GE(box.RandomRarities.size(), 1u) << box.Kind;
        EXPECT_LE(box.RandomRarities.size(), 4u) << box.Kind;
        // The rule covers the whole list: one All among otherwise proper rarities already fails.
        EXPECT_THAT(box.RandomRarities, testing::Not(testing::Contains(TRarity::All))) << box.Kind;
        EXPECT_GE(box.SpellsCount, 1) << box.Kind;
        EXPECT_LE(box.SpellsCount, 3) << box.Kind;
    }
    // Rating fights offer masteries too.
    EXPECT_TRUE(std::ranges::any_of(Conf::CombatMasteries, [](const VOCombatMastery& m) { return m.EnableInRating; }));
}

TEST_F(Shipped, TheTutorialFindsWhatItPointsAtBeyondTheFights) {
    // Asks only whether the map has such a cell anywhere, as these steps do not depend on its
    // position.
    const auto hasCell = [](int mapId, BoardCellType type) {
        const VOBoardMap& map = *Conf::GetBoardMap(mapId);
        return std::ranges::any_of(map.Cells, [type](const VOBoardCell& cell) { return cell.Type == type; });
    };
    EXPECT_TRUE(hasCell(2, BoardCellType::ShopSpell));
    EXPECT_TRUE(hasCell(2, BoardCellType::CardLevelUp));
    EXPECT_TRUE(hasCell(3, BoardCellType::ShopSphere));

    // The library step points at both cards on its first screen, where the grid cannot scroll: sorted by rarity,
    // stably, they come first among the Common cards.
    std::vector<std::string> commons;
    // Common is the lowest rarity, so in a stable sort by rarity the Common cards lead in the
    // order of this list. Its first two Common entries are therefore the first two on the screen,
    // and rows of other rarities between them do no harm.
    for (const std::string& kind : Conf::CombatSpellsList)
        if (Conf::GetCombatPlayerSpell(kind, 1)->Rarity == TRarity::Common)
            commons.push_back(kind);
    ASSERT_GE(commons.size(), 2u);
    // Either order will do, as long as both cards fill the first two places.
    EXPECT_THAT((std::vector{commons[0], commons[1]}), testing::UnorderedElementsAre("sp_attack", "sp_icearrow"));
    // The first upgrade and the first fights' card hit one enemy.
    EXPECT_EQ(Conf::GetCombatPlayerSpell("sp_attack", 1)->Targeting, PlayerTargeting::AnyEnemy);
}

TEST_F(Shipped, AContractMeetsFourFightsOnAnyPathAndPaysOnOneScaleAMap) {
    // A path steps at most one row at a time, so a row of nothing but fights is met on every path.
    for (const VOBonusMap& map : Conf::BonusMaps) {
        std::map<int, bool> fightRows;
        int last = 0;
        for (const VOBoardCell& cell : map.Cells) {
            // The row's flag is created as true on first sight and fetched again afterwards. One
            // cell that is no fight turns it false for good: a row of Enemy, Enemy and Buff does
            // not count.
            bool& allFights = fightRows.try_emplace(cell.PosY, true).first->second;
            allFights = allFights && cell.Type == BoardCellType::Enemy;
            last = std::max(last, cell.PosY);
        }
        // The last row is taken out before counting, so the four full rows of fights have to come
        // before the final fight.
        fightRows.erase(last);
        EXPECT_GE(std::ranges::count_if(fightRows, [](const auto& row) { return row.second; }), 4)
            << "bonus map " << map.Id;
    }
    // Each map of the campaign has one reward scale.
    for (int mapId = 1; mapId <= Conf::FinalLevelId; ++mapId) {
        const auto covers = [mapId](const VOBonusMapRewardScale& scale) {
            // Both ends belong to the scale. Ranges of 1 to 25 and 25 to 50 would cover map 25
            // twice, and 1 to 24 and 26 to 50 would leave it out; the count of exactly 1 catches
            // both.
            return scale.MinLevel <= mapId && mapId <= scale.MaxLevel;
        };
        EXPECT_EQ(std::ranges::count_if(Conf::BonusMapRewardScaling, covers), 1) << "map " << mapId;
    }
}

TEST_F(Shipped, TheDebugChecksFindNothing) {
    // These checks report through warnings in the log, so those left over from loading the tables
    // are dropped first.
    sandbox.log.warnings.clear();
    Conf::Assert_CheckRatingConfs();
    Conf::Assert_CheckProfileConfs();
    Conf::Assert_CheckEnemyDuplicates();
    Conf::Assert_CheckPlayerSpells();
    for (const VOShopLootBox& box : Conf::ShopLootBoxes)
        box.Assert_CheckFields();
    EXPECT_THAT(sandbox.log.warnings, testing::IsEmpty());
}

} // namespace
} // namespace vm
