/*
 * Reads enemy rows and checks the reactions parsed from their cells, then the rules that enemies
 * apply in play. A reaction cell starts with "effect" or "action", and the column decides which of
 * the two is allowed; a wrong one stops the load with the file and line. The remaining tests set
 * fields directly, without a table, to check healing, immunities and kind prefixes, and the last
 * reads the dice event variant with its drops.
 */
#include "rules/config/csv.h"
#include "rules/config/enemies.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

const std::string Header = "kind,type,damage,defence,health,special_turn,special_hit,special,special_rarity,immunity,"
                           "random_immunity,on_spawn,on_hit,on_death,select_effect_scale\n";

Table<VOCombatEnemy> Read(std::string_view rows) {
    return CSV::ReadTable<VOCombatEnemy>("combat/enemy.csv", Header + std::string(rows));
}

// Gives the message of the error that reading the rows raises. The call inside is qualified, since
// the plain name would find this function instead.
std::string ErrorOf(std::string_view rows) {
    return test::ErrorOf([&] { Read(rows); });
}

TEST(Enemies, ReadsNumbersSpellsAndReactions) {
    // Lists inside a cell are split at ";", as a comma would start the next column. The second row
    // leaves its optional cells empty, and the third repeats "en_wolf" with other numbers.
    const auto rows = Read("en_wolf,melee,5,2,30,1,2,ensp_howl,rare,poison;freeze,fire;cold,effect damage 5 2,"
                           "action steal_gold 10 2,action spawn en_pup 2,1.5\n"
                           "en_bat,range,1,0,5,,,,,,,,action vampirism,,\n"
                           "en_wolf,any,9,9,9,,,,,,,,,,\n");
    ASSERT_EQ(rows.size(), 2u) << "a repeated kind is dropped";
    const VOCombatEnemy& wolf = rows[0];
    EXPECT_EQ(wolf.Type, VOCombatEnemyType::Melee);
    EXPECT_EQ(wolf.Health, 30);
    EXPECT_EQ(wolf.SpecialHit, 2);
    EXPECT_EQ(wolf.Special, "ensp_howl");
    EXPECT_EQ(wolf.SpecialRarity, TRarity::Rare);
    EXPECT_EQ(wolf.ImmunityList, (std::vector<std::string>{"poison", "freeze"}));
    ASSERT_TRUE(wolf.OnSpawn);
    EXPECT_EQ(wolf.OnSpawn->EffectDesc.Kind, "damage");
    EXPECT_EQ(wolf.OnSpawn->EffectDesc.Values, (std::vector<int>{5, 2}));
    // The numbers of the description are also held as effect values, in the same order, so index 1
    // is the 2 of "5 2".
    ASSERT_EQ(wolf.OnSpawn->EffectValue.Values.size(), 2u);
    EXPECT_EQ(wolf.OnSpawn->EffectValue.Values[1].Value, 2);

    ASSERT_TRUE(wolf.OnHit);
    ASSERT_EQ(wolf.OnHit->Type(), OnHitEffectType::Action);
    // The cast to a reference throws if parsing chose another class, so it checks the type as
    // well.
    const auto& steal = dynamic_cast<const OnHitActionStealGold&>(*wolf.OnHit);
    EXPECT_EQ(steal.goldValue, 10);
    EXPECT_EQ(steal.healPerGoldValue, 2);
    EXPECT_EQ(steal.VFX(), "on_hit_steal_gold");
    EXPECT_EQ(steal.AttackPanelBgAffix(), "_steal_gold");
    ASSERT_TRUE(wolf.OnDeath);
    // "spawn" takes a kind and then a count.
    EXPECT_EQ(wolf.OnDeath->SpawnKind, "en_pup");
    EXPECT_EQ(wolf.OnDeath->SpawnCount, 2);
    EXPECT_EQ(wolf.OverrideSelectEffectScale, 1.5f);

    const VOCombatEnemy& bat = rows[1];
    const auto& vampirism = dynamic_cast<const OnHitActionVampirism&>(*bat.OnHit);
    // An action may come without numbers, which leaves Values empty rather than failing.
    EXPECT_TRUE(vampirism.Values.empty());
    EXPECT_EQ(vampirism.VFX(), "on_hit_vampirism");
    // An empty cell leaves the reaction or the scale unset, which differs from a scale of 0.
    EXPECT_FALSE(bat.OnSpawn);
    EXPECT_FALSE(bat.OnDeath);
    EXPECT_FALSE(bat.OverrideSelectEffectScale);
    EXPECT_EQ(bat.Special, "");
    EXPECT_EQ(bat.SpecialRarity, TRarity::Common);
}

TEST(Enemies, BrokenReactionsStopTheLoadNamingTheRow) {
    struct Case {
        std::string columns; // on_spawn,on_hit,on_death
        std::string message;
    };
    // The columns accept different words: on_spawn takes an effect, on_death an action, and on_hit
    // either. So "action damage 5" is refused on spawn and "effect spawn en_pup 2" on death. A
    // first word without anything after it is reported as an incorrect effect, not as an incorrect
    // type.
    const std::vector<Case> cases{
        {",effect,", "incorrect onhit effect: effect"},
        {",damage 5,", "incorrect onhit type: damage 5"},
        {",action fly 3,", "cant parse on hit action fly"},
        {",action steal_gold,", "steal_gold"},
        {",action steal_gold x,", ""},
        {"action damage 5,,", "incorrect onspawn type: action damage 5"},
        {"effect,,", "incorrect onspawn effect: effect"},
        {",,effect spawn en_pup 2", "incorrect ondeath type: effect spawn en_pup 2"},
        {",,action", "incorrect ondeath effect: action"},
        {",,action grow en_pup 2", "cant parse on death action grow"},
        {",,action spawn en_pup", "spawn"},
        // "damage" takes two numbers; a third would be read past its list in a fight.
        {",effect damage 5 2 1,", ""},
        {",effect no_such_effect 5,", "no_such_effect"},
        {",effect damage 5  2,", ""},
    };
    for (const Case& c : cases) {
        // The six empty cells run from special_turn to random_immunity. Each case then supplies
        // the three reaction cells with their two commas, and the last cell, the scale, stays
        // empty.
        const std::string error = ErrorOf(fmt::format("en_a,any,1,1,1,,,,,,,{},\n", c.columns));
        // The row must be named whichever part of the reaction is broken, as the same kind of
        // mistake can occur in many rows.
        EXPECT_THAT(error, HasSubstr("combat/enemy.csv:2")) << c.columns;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.columns;
    }
    // Outside the reactions, an unknown type word and a scale that is not a number stop the load
    // in the same way.
    EXPECT_THAT(ErrorOf("en_a,flyer,1,1,1,,,,,,,,,,\n"), HasSubstr("combat/enemy.csv:2"));
    EXPECT_THAT(ErrorOf("en_a,any,1,1,1,,,,,,,,,,big\n"), HasSubstr("combat/enemy.csv:2"));
}

TEST(Enemies, StealGoldHealsBelowAHundredPercent) {
    OnHitActionStealGold steal;
    steal.goldValue = 80;
    steal.healPerGoldValue = 2;
    // Each gold piece heals 2 %: 5 gives 10 and 49 gives 98. 50 would give 100 and is held at 99,
    // so stealing gold stays short of a full heal.
    EXPECT_EQ(steal.HealPercent(5), 10);
    EXPECT_EQ(steal.HealPercent(49), 98);
    EXPECT_EQ(steal.HealPercent(50), 99);
    EXPECT_EQ(steal.HealPercent(80), 99);
    EXPECT_EQ(steal.HealPercent(0), 0);
    // 80 x 2^30 does not fit in a 32-bit int, so the cap has to hold for a product beyond that
    // range too.
    steal.healPerGoldValue = 1 << 30;
    EXPECT_EQ(steal.HealPercent(80), 99) << "no overflow";
}

TEST(Enemies, ImmunitiesOfANewUnit) {
    test::Sandbox sandbox;
    VOCombatEnemy enemy;
    enemy.ImmunityList = {"a"};
    enemy.RandomImmunityList = {"b", "c"};
    // Collecting the results in a set shows which outcomes occur at all. With two equally likely
    // outcomes, 40 draws miss one of them about once in 5 x 10^11 runs.
    std::set<std::vector<std::string>> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(enemy.CalcNewImmunities());
    // The fixed immunity comes first and one drawn from the random list follows, so a unit has
    // two.
    EXPECT_EQ(seen, (std::set<std::vector<std::string>>{{"a", "b"}, {"a", "c"}}));

    enemy.ImmunityList.clear();
    seen.clear();
    for (int i = 0; i < 40; ++i)
        seen.insert(enemy.CalcNewImmunities());
    // Without a fixed immunity two are drawn, in either order and without repeating one.
    EXPECT_EQ(seen, (std::set<std::vector<std::string>>{{"b", "c"}, {"c", "b"}}));

    enemy.RandomImmunityList = {"b"};
    // A random list that is too short gives what it has, and two empty lists give none.
    EXPECT_EQ(enemy.CalcNewImmunities(), std::vector<std::string>{"b"});
    enemy.RandomImmunityList.clear();
    EXPECT_TRUE(enemy.CalcNewImmunities().empty());
}

TEST(Enemies, KindPrefixes) {
    VOCombatEnemy enemy;
    // The two prefixes differ: "en_mimic" counts by itself, but a totem needs something after
    // "en_totem_", so plain "en_totem" is not one.
    const std::vector<std::tuple<std::string, bool, bool>> cases{{"en_mimic", true, false},
                                                                 {"en_mimic_boss", true, false},
                                                                 {"en_totem", false, false},
                                                                 {"en_totem_fire", false, true},
                                                                 {"en_wolf", false, false}};
    for (const auto& [kind, mimic, totem] : cases) {
        enemy.Kind = kind;
        EXPECT_EQ(enemy.IsMimic(), mimic) << kind;
        EXPECT_EQ(enemy.IsTotem(), totem) << kind;
    }
    EXPECT_FALSE(enemy.IsEventable());
}

TEST(Enemies, DiceEventEnemiesCarryDrops) {
    // The header leaves out most of the combat columns, such as damage and special, so a column
    // that is absent must not stop the load.
    const auto rows =
        CSV::ReadTable<VOEventableEnemy>("dice_event/event_enemy.csv", "kind,type,health,event,kill_drop,win_drop\n"
                                                                       "en_imp,melee,4,dice_1,event_point 3,\n"
                                                                       "en_ghoul,range,4,dice_1,,\n");
    // A plain VOCombatEnemy answers false to the same question.
    EXPECT_TRUE(rows[0].IsEventable());
    EXPECT_EQ(rows[0].Event, "dice_1");
    EXPECT_EQ(rows[0].KillDrop, std::vector<VOCost>{VOCost("event_point", 3)});
    // An empty drop cell gives an empty list, not a cost with a count of 0.
    EXPECT_TRUE(rows[0].WinDrop.empty());
    EXPECT_TRUE(rows[1].KillDrop.empty());
}

} // namespace
} // namespace vm
