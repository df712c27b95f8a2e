/*
 * Loads the complete set of game tables into Conf and checks the outcome, both for the shipped
 * files and for copies with one thing broken. A test changes files first, then runs Conf::Init
 * through files.Source(), directly or by LoadFault, and then looks at Conf's static tables or at
 * the message. Since those tables are shared, the order matters: lookups after LoadFault see
 * whatever that load left behind. Problems in the tables mostly stop the load as a ConfError,
 * while the separate content checks write to the error log.
 */
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

// Members are destroyed in reverse order, so the files go first and the sandbox last.
struct Loading : testing::Test {
    test::Sandbox sandbox;
    test::ConfReset reset;
    test::TableFiles files;

    /// The message of the fault that stops the load.
    std::string LoadFault() {
        try {
            // When nothing is thrown the tables stay loaded, and the event test further down reads
            // them after this call. Only ConfError is caught; another exception leaves the
            // function and fails the test.
            Conf::Init(files.Source());
        } catch (const ConfError& error) {
            return error.what();
        }
        return "no fault";
    }
};

TEST_F(Loading, ReadsEveryShippedFile) {
    Conf::Init(files.Source());
    // Read is asked after Init because it tells which files the load requested. A table added to
    // or removed from the load changes this count.
    EXPECT_EQ(files.Read().size(), 78u);
    EXPECT_TRUE(Conf::IsInited);
    EXPECT_EQ(Conf::BalancesDict.size(), 3u);
    EXPECT_FALSE(Conf::RegionsList.empty());
    // The final level is the last row of the board maps, so the order of that file has a meaning.
    EXPECT_EQ(Conf::FinalLevelId, Conf::BoardMaps.back().Id);
}

TEST_F(Loading, BuildsTheListsThatTheTablesImply) {
    Conf::Init(files.Source());
    // Kinds and classes once each, in order of first appearance.
    std::vector<std::string> kinds;
    for (const VOHero& hero : Conf::HeroList)
        if (!Contains(kinds, hero.Kind))
            kinds.push_back(hero.Kind);
    EXPECT_EQ(Conf::HeroKindList, kinds);

    // Each hero counts its own active upgrades from 1.
    std::map<std::string, int> active;
    for (const VOHeroUpgrade& row : Conf::HeroUpgrades)
        if (row.Upgrade.Variant == HeroUpgradeVariant::Active)
            EXPECT_EQ(row.Upgrade.IntValue, ++active[row.Kind]) << row.Kind << " level " << row.Level;
    // With at least two heroes counted, one running number shared by them could not pass the loop
    // above.
    EXPECT_GT(active.size(), 1u);

    // Disabled spells do not reach this list, and the highest level noted for a kind is no lower
    // than that of its rows.
    for (const VOCombatPlayerSpell& spell : Conf::CombatPlayerSpells) {
        EXPECT_TRUE(spell.Enabled);
        EXPECT_GE(*Conf::CombatSpellsMaxLevels.Find(spell.Kind), spell.Level);
    }
    // A region takes its biome from its maps, so the maps of one region have to agree on it.
    for (const VORegion& region : Conf::RegionsList)
        for (const int mapId : region.MapIds)
            EXPECT_EQ(Conf::BoardMaps.Find(mapId)->Biome, region.Biome);
}

TEST_F(Loading, BuildingsComeBeforeMines) {
    Conf::Init(files.Source());
    // Two of the split pieces are not rows: the header and the empty piece after the last line
    // break. A text of a header and one row, each with its line break, splits into three and
    // counts as one.
    const auto rows = [&](const std::string& file) { return SizeOf(Split(files.Shipped(file), '\n')) - 2; };
    EXPECT_EQ(SizeOf(Conf::BuildingList), rows("building.csv") + rows("garbages.csv"));
    // The total alone would not show the order, so the first entry is compared with the first kind
    // in building.csv.
    EXPECT_EQ(Conf::BuildingList.front().Kind, Split(Split(files.Shipped("building.csv"), '\n')[1], ',')[0]);
}

// One broken line: the line of file that begins with lineStart is replaced by line, and message is
// a part of the error that has to follow.
struct Fault {
    std::string file;
    std::string lineStart;
    std::string line;
    std::string message;
};

TEST_F(Loading, AFaultStopsTheLoadWithTheFileTheRowAndTheReason) {
    const std::vector<Fault> faults{
        {"hero.csv", "hr_knight,knight,2,", "hr_knight,knight,2,1x,9,88,2,5,50,3,0,60", "hero.csv:3: "},
        {"combat/board_maps.csv", "1,", "1,1,1,forest,[-1;1;enemy 001000;]",
         "combat/board_maps.csv:2: Map Regular/1: no start cell, map is incorrect"},
        {"combat/board_maps.csv", "2,", "2,1,2,snow,[0;0;start;]", "region have maps with different biomes"},
        {"combat/board_maps.csv", "1,", "1,1,1,forest,[0;0;start;];[0;1;chest nothing;]",
         "Map Regular/1: validation failed at Chestnothing, kind is incorrect"},
        {"daily_rewards.csv", "3,", "4,energy 5", "daily_rewards.csv:4: VODailyReward days order incorrect"},
        {"combat_difficulties/normal/level_difficulties.csv", "1,", "1,10000,0.80,0.05,0.08,2,en_bramble_wolf,x,",
         "level_difficulties.csv:2: Balance for map id: 1 have incorrect BaseDamage"},
        {"combat_difficulties/hard/level_difficulties.csv", "1,",
         "1,0.70,0.80,0.05,0.08,2,en_bramble_wolf,en_old_tusk,",
         "Balance for map id: 1 have incorrect Enemies list: haveMelee:True haveRange:False"},
        {"combat/enemy.csv", "en_toadcap,", "en_toadcap,range,3,12,sm_nothing,35,10,,,",
         "Enemy en_toadcap validation failed: enemy spell check false"},
        {"bonus_maps/bonus_difficulties.csv", "1,", "1,forest,en_bark_warden;en_hedge_witch,en_nobody",
         "bonus_difficulties.csv:2: Balance for map id: bonus 1 have incorrect Boss"},
        {"rating_competitions/bosses.csv", "en_hoar_king,", "en_hoar_king,max_damage,en_hoar_king,,102010,snow",
         "bosses.csv:2: Balance for map id: rating en_hoar_king have incorrect Enemies list"},
        {"equipments/armor.csv", "ar_ranger,1,", "ar_ranger,1,rare,all,21,2,0,0,0,,15,set_nowhere",
         "Set validation failed: equipment references non-existent set ar_ranger=>set_nowhere"},
        {"combat/spells.csv", "sp_attack,2,",
         "sp_attack,2,common,1,1,,physical,,any_enemy,1,1,10,phys_damage,105,phys_damage,5,,",
         "incorrect action values count, spell: 'sp_attack', valueCnt: '1', cnt: '2'"},
        {"bonus_maps/bonus_rewards_scaling.csv", "1,15,", "2,15,1,1.0,1.0,1.0,1.0",
         "ValidateBonusRewardsScaling: failed"},
        {"combat/board_chests.csv", "gold1,", "gold1,mdust 15", "Chest gold1 validation failed: invalid chest content"},
        {"combat/board_spellboxes.csv", "lunge_box,", "lunge_box,1,0,rare,sp_nothing",
         "board_spellboxes.csv:9: Spellbox lunge_box validation failed: spell sp_nothing does not exists"},
        {"combat/mastery.csv", "damage_mastery,rare,", "damage_mastery,rare,no_such_effect 13,1,1",
         "mastery.csv:3: Mastery damage_mastery validation failed: effect check false"},
        {"combat/board_buffs.csv", "damage_buff,", "damage_buff,effect,no_such_effect 15",
         "Buff damage_buff validation failed: effect check false"},
        {"combat/board_traps.csv", "secret_debuff_ap,", "secret_debuff_ap,apply_effect,no_such_effect 1 2",
         "Trap secret_debuff_ap ApplyEffect validation failed: effect check false"},
        {"rating_competitions/references.csv", "nickname_price,", "start_requirement,level 3",
         "references.csv:4: The key \"start_requirement\" is repeated"},
    };
    for (const Fault& fault : faults) {
        // A fresh set for each fault: the load stops at the first problem, so a leftover from the
        // previous case would hide the next one.
        test::TableFiles broken;
        broken.ReplaceLine(fault.file, fault.lineStart, fault.line);
        files = broken;
        EXPECT_THAT(LoadFault(), HasSubstr(fault.message)) << fault.file;
    }
}

TEST_F(Loading, EventsMayNeitherOverlapNorTouch) {
    const std::string header = "event_id,start,end\n";
    files.Replace("daily_event_rewards.csv", "event_id,day,rewards\na,1,gold 5\nb,1,gold 5\n");
    // Event a ends at the very minute in which b starts, which is already refused. The message
    // names row 3, the later of the two.
    files.Replace("daily_events.csv",
                  header + "a,01.01.2025_00:00,02.01.2025_00:00\nb,02.01.2025_00:00,03.01.2025_00:00\n");
    EXPECT_THAT(LoadFault(), HasSubstr("daily_events.csv:3: Events order not match"));
    // Starting b one minute later is enough. The rows are also in reverse order here, so events
    // are compared by time and not by their place in the file.
    files.Replace("daily_events.csv",
                  header + "b,02.01.2025_00:01,03.01.2025_00:00\na,01.01.2025_00:00,02.01.2025_00:00\n");
    EXPECT_EQ(LoadFault(), "no fault");
    // The rewards are cut down together with the events, so that both files go on naming the same
    // event.
    files.Replace("daily_event_rewards.csv", "event_id,day,rewards\na,1,gold 5\n");
    files.Replace("daily_events.csv", header + "a,02.01.2025_00:00,01.01.2025_00:00\n");
    EXPECT_THAT(LoadFault(), HasSubstr("Event ends before start"));
}

// Moments are written to the minute: an event that ends at 23:59 runs through that minute, and the next, at 00:00 at
// the earliest, follows it with no moment between them when neither is running.
TEST_F(Loading, AnEventRunsThroughItsEndMinuteSoTheNextFollowsWithoutAGap) {
    files.Replace("daily_event_rewards.csv", "event_id,day,rewards\na,1,gold 5\nb,1,gold 5\n");
    files.Replace("daily_events.csv",
                  "event_id,start,end\na,01.01.2025_00:00,02.01.2025_23:59\nb,03.01.2025_00:00,04.01.2025_23:59\n");
    // The cases below read the tables of this load, so they would mean nothing after a fault.
    ASSERT_EQ(LoadFault(), "no fault");
    // Three hours ahead of UTC: 23:59 there is 20:59 here.
    struct Case {
        DateTime now;
        const char* running;
    };
    for (const Case& c :
         {Case{DateTime::FromDate(2025, 1, 2, 20, 59), "a"}, Case{DateTime::FromDate(2025, 1, 2, 20, 59, 30), "a"},
          Case{DateTime::FromDate(2025, 1, 2, 20, 59, 59), "a"}, Case{DateTime::FromDate(2025, 1, 2, 21, 0), "b"},
          Case{DateTime::FromDate(2025, 1, 4, 20, 59, 59), "b"}, Case{DateTime::FromDate(2025, 1, 4, 21, 0), ""}}) {
        const VODailyEvent* event = Conf::GetCurrentDailyEvent(c.now);
        // No running event becomes an empty string, which is what the last case expects. Both
        // sides are compared by content, as the left one is a std::string.
        EXPECT_EQ(event ? event->EventId : "", c.running) << c.now.ToIso();
    }
    // A row still may not end in the minute that it begins.
    files.Replace("daily_event_rewards.csv", "event_id,day,rewards\na,1,gold 5\n");
    files.Replace("daily_events.csv", "event_id,start,end\na,01.01.2025_00:00,01.01.2025_00:00\n");
    EXPECT_THAT(LoadFault(), HasSubstr("Event ends before start"));
}

TEST_F(Loading, BrokenSettingsAndMissingFilesAreFaultsToo) {
    files.Replace("UISettings.asset", "{\"m_RarityItems\": [{\"m_RarityStr\": \"Mythic\"}]}");
    EXPECT_THAT(LoadFault(), HasSubstr("UISettings.asset: "));

    // Starting from a new set brings the settings back; otherwise they would stop this load before
    // the missing file is reached.
    files = test::TableFiles();
    files.Remove("combat_difficulties/hard/map_rewards.csv");
    EXPECT_THAT(LoadFault(),
                HasSubstr("null result, path: 'Assets/GameData/conf/combat_difficulties/hard/map_rewards.csv'"));
    // A load that stops is not rolled back: the Normal balances read before the fault stay, while
    // Hard and the later daily rewards are absent. IsInited is true all the same, so it does not
    // tell a full load from a partial one.
    EXPECT_TRUE(Conf::IsInited);
    EXPECT_TRUE(Conf::BalancesDict.contains(CombatDifficulty::Normal));
    EXPECT_FALSE(Conf::BalancesDict.contains(CombatDifficulty::Hard));
    EXPECT_TRUE(Conf::DailyRewards.empty());
}

TEST_F(Loading, ContentChecksFindNothingInTheShippedTables) {
    Conf::Init(files.Source());
    Conf::Assert_CheckSpecialItems(Conf::SpecialItemsList);
    Conf::Assert_CheckSeasonPass(Conf::HeroSeasonPassItems, "hero");
    Conf::Assert_CheckSeasonPass(Conf::DiceSeasonPassItems, "dice");
    // The list has to be empty at this point, because the check at the end expects exactly two
    // entries in the same log.
    EXPECT_THAT(sandbox.log.errors, testing::IsEmpty());

    VOSeasonPassItem level;
    // The same skin stands in the free and in the paid pass, and the check counts across both,
    // which gives the counter of 2.
    level.FreePass = {{"sk_hr_knight_gold", 1}};
    level.PaidPass = VOCost("sk_hr_knight_gold", 1);
    Table<VOSeasonPassItem> pass;
    pass.Add(level);
    VOEquipment item;
    item.Kind = "ar_plain";
    item.Class = "knight";
    Table<VOEquipment> special;
    special.Add(item);
    Conf::Assert_CheckSeasonPass(pass, "test");
    Conf::Assert_CheckSpecialItems(special);
    // ElementsAre compares in order, so the season pass has to be checked before the special
    // items.
    EXPECT_THAT(sandbox.log.errors,
                testing::ElementsAre(HasSubstr("duplicate SkinReward, Key: 'sk_hr_knight_gold', Counter: '2'"),
                                     HasSubstr("need valid kind (or prefix), item: [Kind: 'ar_plain'")));
}

TEST_F(Loading, AVariantTableIsReadUnderItsSuffix) {
    // Settings are never read in a variant, even when listed.
    ABTestReference::CSV_LIST = {"hero", "UISettings"};
    Conf::csvVariance = "a";
    Conf::csvOverride = "t";
    Quorvane::SetIsAdmin(false);
    // Only a listed table gets a suffix: hero becomes hero_a, while exp keeps its name. For an
    // admin the override takes the place of the variance, which gives hero_t.
    EXPECT_EQ(Conf::FixCsvPath("hero"), "hero_a");
    EXPECT_EQ(Conf::FixCsvPath("exp"), "exp");
    Quorvane::SetIsAdmin(true);
    EXPECT_EQ(Conf::FixCsvPath("hero"), "hero_t");
    Conf::csvOverride.clear();
    EXPECT_FALSE(Conf::UseCSVOverride());

    // The variance comes from the server and becomes part of a file name.
    files.Replace("hero_b.csv", files.Shipped("hero.csv"));
    // The two suffixes are treated differently when they can't be part of a file name: a bad
    // override is dropped and the load goes on, while a bad variance, as below, stops it.
    Conf::Init(files.Source(), "b", "../../etc");
    EXPECT_TRUE(files.Read().contains("hero_b.csv"));
    EXPECT_EQ(Conf::csvOverride, "");
    EXPECT_THROW(Conf::Init(files.Source(), "b/../x"), ConfError);
    EXPECT_EQ(Conf::csvVariance, "a");
    EXPECT_FALSE(files.Read().contains("UISettings_b.asset"));
    // The admin flag and the list are static and outlast this test, so they are set back for the
    // ones that follow.
    Quorvane::SetIsAdmin(false);
    ABTestReference::CSV_LIST.clear();
}

} // namespace
} // namespace vm
