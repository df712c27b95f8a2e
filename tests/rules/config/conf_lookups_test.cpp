/*
 * Checks the lookups of Conf against small tables built by hand. The fixture empties the static
 * tables before and after a test; a test then adds just the rows it needs and asks Conf for a row,
 * a level or a list. Three kinds of answer have to be told apart: a null pointer for a row that
 * may be missing, an Error where the caller can't go on without one, and a fallback to other
 * candidates when an enemy is chosen. Several tables are filled out of order on purpose, so that
 * an answer can't depend on the order of rows.
 */
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

struct Lookups : testing::Test {
    test::Sandbox sandbox;

    // Conf is static, so rows from an earlier test would otherwise still be found.
    Lookups() { Conf::Reset(); }
    ~Lookups() override { Conf::Reset(); }

    static void AddHero(std::string kind, int level, std::string heroClass = "warrior") {
        VOHero row;
        row.Kind = std::move(kind);
        row.Level = level;
        row.Class = std::move(heroClass);
        Conf::HeroList.Add(row);
    }
    // The values are thresholds of total experience and have to be given in rising order, since a
    // level is the place of a row in this list.
    static void SetLadder(std::initializer_list<int> values) {
        for (const int value : values) {
            VOExp row;
            row.Value = value;
            Conf::ExpList.Add(row);
        }
    }
    // Returns the stored row and not the local one, so that a test can pass its address to Conf as
    // a custom enemy.
    static VOCombatEnemy& AddEnemy(std::string kind, VOCombatEnemyType type) {
        VOCombatEnemy row;
        row.Kind = std::move(kind);
        row.Type = type;
        return Conf::CombatEnemies.Add(row);
    }
};

TEST_F(Lookups, HeroIsTheHighestLevelNotAboveWhateverTheRowOrder) {
    // The knight's rows rise and the monk's fall. A search that stops at the first row not above
    // the level would be right for the monk but give level 1 for the knight.
    for (const int level : {1, 5, 10})
        AddHero("hr_knight", level);
    for (const int level : {10, 5, 1})
        AddHero("hr_monk", level);
    for (const char* kind : {"hr_knight", "hr_monk"}) {
        SCOPED_TRACE(kind);
        // Level 7 has no row of its own and falls back to 5, the highest not above it. Level 99
        // gets 10 in the same way, and level 0 lies below the lowest row and gets null.
        EXPECT_EQ(Conf::GetHero(kind, 7)->Level, 5);
        EXPECT_EQ(Conf::GetHero(kind, 10)->Level, 10);
        EXPECT_EQ(Conf::GetHero(kind, 99)->Level, 10);
        EXPECT_EQ(Conf::GetHero(kind, 0), nullptr);
    }
    EXPECT_EQ(Conf::GetHero("hr_none", 5), nullptr);
    EXPECT_EQ(Conf::GetHeroClass("hr_knight"), "warrior");
    // The class has no empty answer, so an unknown hero throws here, while GetHero gives null.
    EXPECT_THROW(Conf::GetHeroClass("hr_none"), Error);
}

TEST_F(Lookups, ExperienceLadder) {
    SetLadder({100, 300, 600});
    // The level is 1 plus the number of thresholds reached: 299 has reached only 100 and is level
    // 2, and exactly 300 makes level 3. Three thresholds therefore give four levels.
    const std::vector<std::pair<int, int>> levels{{50, 1}, {100, 2}, {299, 2}, {300, 3}, {900, 4}};
    for (const auto& [exp, level] : levels)
        EXPECT_EQ(Conf::GetHeroLevel(exp), level) << exp;
    // The next threshold is strictly above the experience, so 300 gives 600. Past the top the last
    // threshold is returned again.
    const std::vector<std::pair<int, int>> next{{50, 100}, {150, 300}, {300, 600}, {900, 600}};
    for (const auto& [exp, threshold] : next)
        EXPECT_EQ(Conf::GetNextHeroLevelExp(exp), threshold) << exp;
    EXPECT_EQ(Conf::GetPrevHeroLevelExp(1), 0);
    EXPECT_EQ(Conf::GetPrevHeroLevelExp(2), 100);
    // Level 4 is the highest that three thresholds allow, and it began at 600. Level 5 has no
    // threshold behind it and throws.
    EXPECT_EQ(Conf::GetPrevHeroLevelExp(4), 600);
    EXPECT_THROW(Conf::GetPrevHeroLevelExp(5), Error);

    Conf::MasteryExpList = Conf::ExpList;
    // This lookup takes a position from 0 and not a level: 2 is the third row. A position outside
    // the table, negative ones included, gives null.
    EXPECT_EQ(Conf::GetMasteryExp(2)->Value, 600);
    EXPECT_EQ(Conf::GetMasteryExp(3), nullptr);
    EXPECT_EQ(Conf::GetMasteryExp(-1), nullptr);
}

TEST_F(Lookups, IndexedLookupsAgreeWithAScanForTheFirstRow) {
    for (const auto& [kind, level, damage] :
         std::vector<std::tuple<std::string, int, int>>{{"wp_axe", 1, 3}, {"wp_axe", 2, 5}, {"wp_bow", 1, 4}}) {
        VOEquipment row;
        row.Kind = kind;
        row.Level = level;
        row.Damage = damage;
        Conf::WeaponsList.Add(row);
    }
    EXPECT_EQ(Conf::GetEquipment(EquipmentType::Weapon, "wp_axe", 2)->Damage, 5);
    EXPECT_EQ(Conf::GetEquipment(EquipmentType::Weapon, "wp_axe", 3), nullptr);
    // The weapon kind exists, but each equipment type has its own table, and the one for helmets
    // is empty.
    EXPECT_EQ(Conf::GetEquipment(EquipmentType::Helmet, "wp_axe", 1), nullptr);
    // An unknown type throws, unlike an unknown kind or level, which gives null.
    EXPECT_THROW(Conf::GetEquipment(static_cast<EquipmentType>(40), "wp_axe", 1), Error);

    // Effect rows keep repeated kinds; the first one is found.
    for (const auto category : {EffectCategory::Negative, EffectCategory::Permanent}) {
        VOCombatEffect row;
        row.Kind = "poison";
        row.Category = category;
        Conf::CombatEffects.Add(row);
    }
    VOCombatEffect armor;
    armor.Kind = "armor_up";
    armor.Category = EffectCategory::Permanent;
    Conf::CombatEffects.Add(armor);
    EXPECT_EQ(Conf::GetCombatEffect("poison")->Category, EffectCategory::Negative);
    // The second poison row is Permanent, yet the answer is false, because only the first row of a
    // kind counts.
    EXPECT_FALSE(Conf::IsPermanentEffect("poison"));
    EXPECT_TRUE(Conf::IsPermanentEffect("armor_up"));
    // An unknown kind is simply not permanent and does not throw.
    EXPECT_FALSE(Conf::IsPermanentEffect("unknown"));

    VOClassBonus bonus;
    bonus.Kind = "hr_knight";
    bonus.Level = 2;
    Conf::ClassBonuses.Add(bonus);
    EXPECT_NE(Conf::GetClassBonus("hr_knight", 2), nullptr);
    // Class bonuses need an exact level. There is no fallback to another row as there is for
    // heroes.
    EXPECT_EQ(Conf::GetClassBonus("hr_knight", 1), nullptr);
}

TEST_F(Lookups, DailyEvents) {
    // A fixed moment keeps the test independent of the clock.
    const DateTime now = DateTime::FromUnixSeconds(1'800'000'000);
    for (const auto& [id, start] : std::vector<std::pair<std::string, int>>{{"in5", 5}, {"in2", 2}, {"ago1", -1}}) {
        VODailyEvent row;
        row.EventId = id;
        row.EventStart = now.AddDays(start);
        row.EventEnd = row.EventStart.AddDays(1);
        Conf::DailyEvents.Add(row);
    }
    // in5 stands first in the table, but in2 starts sooner, so the next event is chosen by time.
    EXPECT_EQ(Conf::GetNextDailyEvent(now)->EventId, "in2");
    // ago1 began a day before now and lasts one day, so now is exactly its end and still belongs
    // to it.
    EXPECT_EQ(Conf::GetCurrentDailyEvent(now)->EventId, "ago1");
    EXPECT_EQ(Conf::GetCurrentDailyEvent(now.AddDays(2).AddDays(1))->EventId, "in2") << "the end is included";
    // Six days on, even in5 has started, so nothing lies ahead.
    EXPECT_EQ(Conf::GetNextDailyEvent(now.AddDays(6)), nullptr);
}

TEST_F(Lookups, DailyRewardsByWeekAndByEvent) {
    // Added from day 10 down to day 1, so the lookups have to go by Day and not by the place of a
    // row.
    for (int day = 10; day >= 1; --day) {
        VODailyReward row;
        row.Day = day;
        row.Rewards = {VOCost("gold", day * 10)};
        Conf::DailyRewards.Add(row);
    }
    // The index counts from 0 while Day counts from 1, so index 0 is day 1. Index 10 lies behind
    // the last of ten days and throws instead of starting over.
    EXPECT_EQ(Conf::GetCurrentDailyReward(0, nullptr).Day, 1);
    EXPECT_THROW(Conf::GetCurrentDailyReward(10, nullptr), Error);

    // Returns the whole week around the index, keyed by index: 3 lies in the first week, with keys
    // 0 to 6, and key 6 holds day 7.
    const auto firstWeek = Conf::GetDefaultDailyRewards(3);
    ASSERT_EQ(firstWeek.size(), 7u);
    EXPECT_EQ(firstWeek.begin()->first, 0);
    EXPECT_EQ(firstWeek.at(6)->Day, 7);
    // Ten rows leave three for the second week, and nothing past the table is read.
    const auto secondWeek = Conf::GetDefaultDailyRewards(9);
    ASSERT_EQ(secondWeek.size(), 3u);
    EXPECT_EQ(secondWeek.begin()->first, 7);
    EXPECT_EQ(secondWeek.at(9)->Day, 10);

    // The days of ev are in reverse order with a row of another event between them, so the result
    // has to be both filtered and sorted.
    for (const auto& [id, day] : std::vector<std::pair<std::string, int>>{{"ev", 2}, {"other", 1}, {"ev", 1}}) {
        VODailyEventReward row;
        row.EventId = id;
        row.Day = day;
        Conf::DailyEventRewards.Add(row);
    }
    VODailyEvent event;
    event.EventId = "ev";
    const auto days = Conf::GetEventDailyRewards(event);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days.at(0)->Day, 1);
    EXPECT_EQ(days.at(1)->Day, 2);
    // With an event given, the index counts within that event's own days. It has two, so index 2
    // throws and does not fall back to the default rewards.
    EXPECT_EQ(Conf::GetCurrentDailyReward(1, &event).Day, 2);
    EXPECT_THROW(Conf::GetCurrentDailyReward(2, &event), Error);
}

TEST_F(Lookups, BonusMapScalingUsesTheFinalMapAboveNormal) {
    for (const auto& [min, max, multi] : std::vector<std::tuple<int, int, float>>{{1, 5, 1}, {6, 50, 2}}) {
        VOBonusMapRewardScale row;
        row.MinLevel = min;
        row.MaxLevel = max;
        row.MdustMulti = multi;
        Conf::BonusMapRewardScaling.Add(row);
    }
    Conf::FinalLevelId = 40;
    // Map 3 on Normal falls in the range from 1 to 5. On Hard the same map gets the row from 6 to
    // 50, where FinalLevelId, 40, lies.
    EXPECT_EQ(Conf::GetBonusMapScaling(CombatDifficulty::Normal, 3).MdustMulti, 1);
    EXPECT_EQ(Conf::GetBonusMapScaling(CombatDifficulty::Hard, 3).MdustMulti, 2);
    // Level 51 is in neither range. There is no fallback to the nearest row.
    EXPECT_THROW(Conf::GetBonusMapScaling(CombatDifficulty::Normal, 51), Error);
}

TEST_F(Lookups, EnemiesBySlot) {
    AddEnemy("en_wolf", VOCombatEnemyType::Melee);
    AddEnemy("en_archer", VOCombatEnemyType::Range);
    AddEnemy("en_slime", VOCombatEnemyType::Any);
    AddEnemy("en_mimic", VOCombatEnemyType::Melee);
    AddEnemy("en_mimic_range", VOCombatEnemyType::Range);
    AddEnemy("en_lich", VOCombatEnemyType::Boss);
    AddEnemy("en_champion", VOCombatEnemyType::Elite);
    VOBoardMapBalance balance;
    balance.MapId = 3;
    balance.Enemies = {"en_wolf", "en_archer", "en_slime"};
    balance.Boss = "en_lich";
    balance.Elites = {"en_champion"};
    using P = CombatUnitPosition;
    using T = VOBoardEnemyType;

    // Mimics come from the enemy table and not from the balance, which names none; the slot
    // decides between the ranged kind at the rear and the other at the front.
    EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Mimic, P::RearLeft).Kind, "en_mimic_range");
    EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Mimic, P::FrontCenter).Kind, "en_mimic");
    EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::HardBoss, P::RearCenter).Kind, "en_lich");
    EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Elite, P::RearCenter).Kind, "en_champion");
    // An elite is refused in the front left slot unless the last argument is true, as the next
    // line shows.
    EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Elite, P::FrontLeft, {}, {}, true).Kind, "en_champion");
    EXPECT_THROW(Conf::GetCombatEnemyByTypePosition(balance, T::Elite, P::FrontLeft), Error);
    EXPECT_THROW(Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::Hero), Error);
    EXPECT_THROW(Conf::GetCombatEnemyByTypePosition(balance, T::Empty, P::RearLeft), Error);

    // The choice is random, so the kinds are gathered over many picks. Front slots take Melee and
    // Any, rear slots Range and Any. If two candidates are equally likely, the chance that 50
    // picks miss one of them is 1 in 2^49.
    std::set<std::string> front, rear;
    for (int i = 0; i < 50; ++i) {
        front.insert(Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::FrontLeft).Kind);
        rear.insert(Conf::GetCombatEnemyByTypePosition(balance, T::HardCommon, P::RearRight).Kind);
    }
    EXPECT_EQ(front, (std::set<std::string>{"en_wolf", "en_slime"}));
    EXPECT_EQ(rear, (std::set<std::string>{"en_archer", "en_slime"}));
    // Excluding every candidate falls back to the balance's own enemies.
    const std::string& fallback =
        Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::RearLeft, {"en_archer", "en_slime"}).Kind;
    EXPECT_TRUE(fallback == "en_archer" || fallback == "en_slime") << fallback;

    // Custom enemies replace the table, but still have to be in the balance.
    VOCombatEnemy& hound = AddEnemy("en_hound", VOCombatEnemyType::Melee);
    VOCombatEnemy& guest = AddEnemy("en_guest", VOCombatEnemyType::Melee);
    VOCombatEnemy& knight = AddEnemy("en_knight", VOCombatEnemyType::Elite);
    balance.Enemies.push_back("en_hound");
    // Holds addresses of rows in Conf::CombatEnemies, taken from references that were returned
    // before later rows were added. This relies on the table keeping its rows in place as it
    // grows.
    const std::vector<const VOCombatEnemy*> custom{&hound, &guest, &knight};
    for (int i = 0; i < 10; ++i) {
        // en_guest is Melee as well but not in balance.Enemies, so en_hound is the only candidate
        // left.
        EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::FrontRight, {}, custom).Kind, "en_hound");
        // en_knight is chosen although balance.Elites names only en_champion, so the need to be in
        // the balance applies to common enemies here and not to elites.
        EXPECT_EQ(Conf::GetCombatEnemyByTypePosition(balance, T::Elite, P::RearCenter, {}, custom).Kind, "en_knight");
    }
    // Excluding en_hound leaves no custom candidate, so the choice goes back to the balance's own
    // front enemies. en_guest stays out even then.
    const std::string& outside =
        Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::FrontRight, {"en_hound"}, custom).Kind;
    EXPECT_TRUE(outside == "en_wolf" || outside == "en_slime" || outside == "en_hound") << outside;

    // A balance with no enemy for the rear is refused with a message, not read past its end.
    balance.Enemies = {"en_wolf"};
    EXPECT_THROW(Conf::GetCombatEnemyByTypePosition(balance, T::Common, P::RearLeft), Error);
}

TEST_F(Lookups, ValidKindsAreTheStoredLists) {
    Conf::ValidBoardTraps = {"trap_a"};
    // Compares addresses: the function returns the stored list itself and no copy, so later
    // changes to the list are seen through the reference.
    EXPECT_EQ(&Conf::GetValidKindsForCellType(BoardCellType::Trap), &Conf::ValidBoardTraps);
    EXPECT_EQ(Conf::GetValidKindsForCellType(BoardCellType::CardLevelUp), Conf::ValidCardLevelUps);
    // Enemy cells have no list of kinds, so they get the shared ValidNoKind.
    EXPECT_EQ(Conf::GetValidKindsForCellType(BoardCellType::Enemy), Conf::ValidNoKind);
}

TEST_F(Lookups, IndexesGiveTheFirstRowThatAScanFinds) {
    test::LogCapture log;
    Conf::CombatEffects = CSV::ReadTable<VOCombatEffect>("combat/effects.csv", "kind,category,icon\n"
                                                                               "a,positive,1\nb,negative,2\n"
                                                                               "a,negative,3\nc,mastery,4\n"
                                                                               "b,positive,5\n");
    // Kinds a and b are repeated with other values, so a pointer to the wrong row would show. Kind
    // d is absent, and both ways have to give null.
    for (const char* kind : {"a", "b", "c", "d"}) {
        const VOCombatEffect* scanned =
            FindWhere(Conf::CombatEffects, [&](const VOCombatEffect& row) { return row.Kind == kind; });
        EXPECT_EQ(Conf::GetCombatEffect(kind), scanned) << kind;
    }

    Conf::BoardMaps = CSV::ReadTable<VOBoardMap>("combat/board_maps.csv", "id,region,energy,biome,cells\n"
                                                                          "1,1,5,forest,[0;0;start;]\n"
                                                                          "2,1,6,forest,[0;0;start;]\n"
                                                                          "1,1,7,forest,[0;0;start;]\n");
    // Unlike the balance table, this one keeps a row with a repeated id, so it is the lookup that
    // has to settle on the first, with energy 5.
    ASSERT_EQ(Conf::BoardMaps.size(), 3u);
    EXPECT_EQ(Conf::GetBoardMap(1)->Energy, 5);
    EXPECT_EQ(Conf::GetBoardMap(3), nullptr);

    Conf::CombatEnemySpells = CSV::ReadTable<VOCombatEnemySpell>(
        "combat/enemy_spells.csv", "kind,rarity,targeting,icon\nx,rare,self,1\nx,epic,self,2\ny,rare,self,3\n");
    // Kind and rarity form the key together: x appears twice and each row is found by its own
    // rarity, while y has no epic row and gives null.
    for (const VOCombatEnemySpell& row : Conf::CombatEnemySpells)
        EXPECT_EQ(Conf::GetCombatEnemySpell(row.Kind, row.Rarity), &row);
    EXPECT_EQ(Conf::GetCombatEnemySpell("y", TRarity::Epic), nullptr);

    Conf::RegionsList.Add({1, {1, 2}, BoardMapBiome::Forest});
    // The only region stands at position 0, yet the answer is 1, as in its first field.
    EXPECT_EQ(Conf::GetRegionIndexByMapIndex(2), 1);
    EXPECT_THROW(Conf::GetRegionIndexByMapIndex(9), Error);
    EXPECT_THROW(Conf::GetBalance(CombatDifficulty::Hard, 1), Error) << "no table for the difficulty";
}

TEST_F(Lookups, RatingRewardsByPlace) {
    // The third row covers places 11 to 20 but has no reward, which makes it differ from a place
    // with no row.
    for (const auto& [min, max, gold] : std::vector<std::tuple<int, int, int>>{{1, 1, 100}, {2, 10, 50}, {11, 20, 0}}) {
        VORatingCompetitionReward row;
        row.MinPlace = min;
        row.MaxPlace = max;
        if (gold > 0)
            row.Reward = {VOCost("gold", gold)};
        Conf::RatingCompetitionRewards.Add(row);
    }
    EXPECT_EQ(Conf::GetRatingCompetitionReward(1)[0].Count(), 100);
    // Place 10 is the upper end of its row, and that end is included.
    EXPECT_EQ(Conf::GetRatingCompetitionReward(10)[0].Count(), 50);
    // The two errors tell the cases apart: place 15 has a row with an empty reward, while place 21
    // lies behind the last row.
    EXPECT_THAT(
        [] { Conf::GetRatingCompetitionReward(15); },
        testing::ThrowsMessage<Error>(testing::StrEq("GetRatingCompetitionReward: reward == null, place: '15'")));
    EXPECT_THAT(
        [] { Conf::GetRatingCompetitionReward(21); },
        testing::ThrowsMessage<Error>(testing::StrEq("GetRatingCompetitionReward: rewardConf == null, place: '21'")));
}

} // namespace
} // namespace vm
