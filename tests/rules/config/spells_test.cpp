/*
 * Follows spell rows from CSV text to sorted, typed actions, and then to the numbers they give for
 * a caster's stats. Reading takes two steps: the table reader fills the plain columns, and
 * ParseSpellActions turns the raw action and value pairs into actions. The later cases cover
 * player cards, hero abilities and enemy spells, which share the action columns but differ in
 * their keys and in the columns they heed. Faults are checked by their message text, so a change
 * of wording shows up here.
 */
#include "rules/config/csv.h"
#include "rules/config/spells.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

using test::ErrorOf;

// Reads a table and then parses the actions of each row. Without the second step Actions would not
// be filled, so tests that look at actions go through here. The file name has a default because it
// appears in the fault messages that some tests compare.
template <class Row>
Table<Row> ReadSpells(std::string_view text, std::string_view file = "combat/spells.csv") {
    Table<Row> rows = CSV::ReadTable<Row>(file, text);
    for (Row& row : rows)
        row.ParseSpellActions();
    return rows;
}

// Reduces a spell to the kinds of its actions in their final order, so that order can be compared
// in one line.
std::vector<SpellAction> ActionsOf(const VOCombatSpell& spell) {
    std::vector<SpellAction> actions;
    for (const VOCombatSpellAction& action : spell.Actions)
        actions.push_back(action.Action);
    return actions;
}

TEST(Spells, ActionColumnsEndAtTheFirstMissingNumber) {
    const auto rows =
        ReadSpells<VOCombatPlayerSpell>("kind,level,targeting,action1,value1,action2,value2,action4,value4\n"
                                        "sp_a,1,any_enemy,effect_target,damage 5 2,phys_damage,150,heal_self,10\n"
                                        "sp_b,1,hero,,,heal_self,20,,\n");
    // There is no action3 column, so the scan stops after the second pair and heal_self under
    // action4 is not read. The two that remain come out with the damage before the effect, against
    // their column order.
    EXPECT_EQ(ActionsOf(rows[0]), (std::vector{SpellAction::PhysicalDamageTarget, SpellAction::EffectTarget}));
    EXPECT_EQ(rows[0].RawActions.size(), 2u);
    // An empty action1 cell is passed over and does not end the scan; only a missing column number
    // does.
    EXPECT_EQ(ActionsOf(rows[1]), std::vector{SpellAction::HealSelf});
    EXPECT_EQ(rows[1].Actions[0].As<SpellActionValue>().Value, 20);
}

TEST(Spells, ActionsRunDamageEffectsHealsThenTheRest) {
    const auto rows = ReadSpells<VOCombatPlayerSpell>(
        "kind,level,targeting,action1,value1,action2,value2,action3,value3,action4,value4,action5,value5,action6,"
        "value6\n"
        "sp_a,1,none,custom,,heal_target,5,effect_self,damage,magick_damage,40,recover_ap,1,phys_damage,20\n");
    using A = SpellAction;
    EXPECT_EQ(ActionsOf(rows[0]), (std::vector{A::MagicalDamageTarget, A::PhysicalDamageTarget, A::EffectSelf,
                                               A::HealTarget, A::RecoverAP, A::Custom}));
    EXPECT_TRUE(rows[0].IsCustom());
    // magick_damage stands in column 4 and phys_damage in column 6. Their priority is the same, so
    // the sort has to be stable to leave the 40 ahead of the 20.
    EXPECT_EQ(rows[0].Actions[0].As<SpellActionValue>().Value, 40) << "equal priorities keep their column order";
    // An effect named without numbers is valid and has an empty value list, as has a custom action
    // with an empty cell.
    EXPECT_TRUE(rows[0].Actions[2].As<SpellActionEffectValue>().Values.empty());
    EXPECT_TRUE(rows[0].Actions[5].As<SpellActionCustomValue>().Values.empty());
}

TEST(Spells, ValueTextsByAction) {
    const auto holy = VOCombatSpellAction::Parse("holy_damage", "100 2").As<SpellActionDoubleValue>();
    EXPECT_EQ(holy.Value2, 2);
    const auto summon = VOCombatSpellAction::Parse("summon", "en_imp 3").As<SpellActionKindValue>();
    EXPECT_EQ(summon.Kind, "en_imp");
    EXPECT_EQ(summon.Value, 3);
    const auto custom = VOCombatSpellAction::Parse("custom", "10 -2 7").As<SpellActionCustomValue>();
    EXPECT_EQ(custom.GetValue(1), -2);
    // An empty custom value parses; asking for a number that it lacks is what throws.
    EXPECT_THROW(VOCombatSpellAction::Parse("custom", "").As<SpellActionCustomValue>().GetValue(0), Error);

    // Each entry holds an action, its value text and a part of the expected message. Where the
    // message is left empty the first loop proves nothing, since any text contains the empty
    // string, so the second loop asks that there be an error text at all.
    const std::vector<std::tuple<std::string, std::string, std::string>> broken{
        {"summon", "en_imp", "Bad combat spell value"},
        {"holy_damage", "100", "Bad combat spell value"},
        {"phys_damage", "10 5", "Bad combat spell value"},
        {"effect_target", "damage 5 2 1", "Bad combat spell value"},
        {"effect_target", "no_such 5", "effect modifier not found for: no_such"},
        {"shield_self", "", ""},
        {"kill", "x", ""},
        {"Phys_damage", "10", ""},
    };
    for (const auto& [action, value, message] : broken)
        EXPECT_THAT(ErrorOf([&] { VOCombatSpellAction::Parse(action, value); }), HasSubstr(message))
            << action << " '" << value << "'";
    for (const auto& [action, value, message] : broken)
        EXPECT_NE(ErrorOf([&] { VOCombatSpellAction::Parse(action, value); }), "") << action;
}

TEST(Spells, NumbersAgainstTheCaster) {
    // The value is a percentage of the caster's stat: 150% of 20 is 30.
    EXPECT_EQ(SpellActionValue{150}.ApplyAsPhysicalModifier(20), 30);
    EXPECT_EQ(SpellActionValue{5}.ApplyAsPhysicalModifier(50), 2) << "2.5 goes to the even 2";
    EXPECT_EQ(SpellActionValue{5}.ApplyAsPhysicalModifier(70), 4) << "3.5 goes to the even 4";
    EXPECT_EQ((SpellActionDoubleValue{100, 2}.ApplyAsHolyModifier(40, 50)), 44);
    // The flag picks the second percentage: 30% of 200 is 60, where the first would give 20.
    EXPECT_EQ((SpellActionDoubleValue{10, 30}.ApplyAsPhysicalModifier(200, true)), 60);

    // "punishment" scales its first number by magic damage and keeps its second.
    const auto value = VOCombatSpellAction::Parse("effect_target", "punishment 50 3").As<SpellActionEffectValue>();
    const CombatEffectDesc desc = value.CreateCombatEffectDesc(10, 80, 4);
    EXPECT_EQ(desc.Kind, "punishment");
    // The first number is 50% of the magic damage of 80, which is 40; the physical damage of 10
    // plays no part.
    EXPECT_EQ(desc.Values, (std::vector<int>{40, 3}));
    EXPECT_EQ(desc.CasterId, 4);
}

TEST(Spells, PlayerCardRows) {
    const std::string header = "kind,level,cost,reusable,class,subclass,requirement,targeting,type,enabled,"
                               "selectable,power,rarity,hit_type\n";
    const auto rows =
        ReadSpells<VOCombatPlayerSpell>(header + "sp_a,2,0,1,mage;priest,hr_sage,level 5,all_enemies,magic,1,"
                                                 "1,12,epic,Fire\n"
                                                 "sp_b,1,3,0,,,,hero,earth,0,,0,,holy\n");
    const VOCombatPlayerSpell& a = rows[0];
    EXPECT_EQ(a.Cost, 0);
    EXPECT_EQ(a.Reusable, VOSpellReusable::Reusable);
    EXPECT_EQ(a.Targeting, PlayerTargeting::AllEnemies);
    EXPECT_EQ(a.Type, VOSpellType::Magic);
    EXPECT_EQ(a.Rarity, TRarity::Epic);
    EXPECT_EQ(a.HitType, VOSpellHitType::None) << "hit types are lower case";
    EXPECT_TRUE(a.Requirement.has_value());
    EXPECT_TRUE(a.Enabled);
    EXPECT_TRUE(a.IsOkHeroClass("mage"));
    // The class cell is a list split at ";", so mage and priest pass and any other class is turned
    // away.
    EXPECT_FALSE(a.IsOkHeroClass("warrior"));
    EXPECT_TRUE(a.IsOkHeroClassSubclass("hr_sage"));
    EXPECT_TRUE(a.IsFailedHeroSubclass("hr_monk"));
    const VOCombatPlayerSpell& b = rows[1];
    // An unknown type such as "earth" falls back to None and the row still loads, unlike the
    // unknown targeting further down, which is refused.
    EXPECT_EQ(b.Type, VOSpellType::None);
    EXPECT_EQ(b.HitType, VOSpellHitType::Holy);
    // An empty class cell lets every class use the card.
    EXPECT_TRUE(b.IsOkHeroClass("anyone"));
    EXPECT_FALSE(b.Enabled);

    const std::string brief = "kind,level,cost,class,subclass,targeting\n";
    EXPECT_THAT(ErrorOf([&] { ReadSpells<VOCombatPlayerSpell>(brief + "sp_a,1,0,,,hero\nsp_c,3,-1,,,hero\n"); }),
                HasSubstr("combat/spells.csv:3: Cost cant be less than 0 sp_c/3"));
    EXPECT_THAT(ErrorOf([&] { ReadSpells<VOCombatPlayerSpell>(brief + "sp_c,2,1,,hr_sage,hero\n"); }),
                HasSubstr("VOCombatSpell has subclass but no class: sp_c/2"));
    EXPECT_THAT(ErrorOf([&] { ReadSpells<VOCombatPlayerSpell>(brief + "sp_c,2,1,,,everyone\n"); }),
                HasSubstr("combat/spells.csv:2"));
}

TEST(Spells, ActiveAbilitiesAndEnemySpells) {
    const auto active = ReadSpells<VOCombatPlayerActiveSpell>(
        "kind,level,targeting,requirement,rarity,action1,value1\nab_roar,3,hero,,epic,shield_self,15\n",
        "combat/active_spells.csv");
    EXPECT_EQ(active[0].Level, 3);
    // The row says epic, but the column is not heeded for abilities, so the default Common stays.
    EXPECT_EQ(active[0].Rarity, TRarity::Common) << "abilities have no rarity";
    EXPECT_FALSE(active[0].Requirement);

    test::LogCapture log;
    const auto enemy = ReadSpells<VOCombatEnemySpell>("kind,rarity,targeting,icon,is_attack,action1,value1\n"
                                                      "ensp_a,rare,ally_or_self,ic_a,1,heal_target,20\n"
                                                      "ensp_a,epic,self,ic_a,,heal_self,30\n"
                                                      "ensp_a,rare,self,ic_b,,heal_self,40\n",
                                                      "combat/enemy_spells.csv");
    // The third row repeats ensp_a with rare and is dropped. The first such row wins, which is why
    // entry 0 still targets an ally or itself.
    ASSERT_EQ(enemy.size(), 2u) << "kind and rarity are the key";
    EXPECT_EQ(enemy[0].Targeting, EnemyTargeting::AllyOrSelf);
    EXPECT_TRUE(enemy[0].IsAttackSpell);
    EXPECT_FALSE(enemy[1].IsAttackSpell);
    // Targeting is matched by exact case, and a miss refuses the row.
    EXPECT_THROW(ReadSpells<VOCombatEnemySpell>("kind,targeting\nensp_b,Self\n", "combat/enemy_spells.csv"), ConfError);
}

TEST(Spells, LooksComeFromTheirKindsEntry) {
    SpellsConfig looks;
    // Two entries share a kind; Find gives the first, so "cast" is expected and not "other".
    looks.m_Spells = {{"sp_a", "cast", "spark", "burst"}, {"sp_a", "other", "", ""}};
    VOCombatSpell spell;
    spell.Kind = "sp_a";
    spell.ParseSpellsConfig(looks.Find("sp_a"));
    EXPECT_EQ(spell.Animation, "cast");
    EXPECT_EQ(spell.TargetVFX, "burst");
    VOCombatSpell attack;
    attack.Kind = "sm_attack";
    // The spell is handed a filled look on purpose: its kind alone makes it pass the look over.
    attack.ParseSpellsConfig(looks.Find("sp_a"));
    EXPECT_EQ(attack.Animation, "") << "the plain attack keeps the caster's look";
}

} // namespace
} // namespace vm
