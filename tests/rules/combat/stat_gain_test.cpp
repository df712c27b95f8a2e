/*
 * Compares the percentage an effect offers with the percentage that a hero's whole-number stats
 * can show after rounding. The tests with a hero build it from a row of Conf::HeroList and ask for
 * the predicted gains of an effect description. Two of them then apply that same effect and
 * measure the hero again. StatChangeAgainstBase is the common yardstick, giving the distance from
 * the base stat in percent of that base.
 */
#include "rules/combat/units/stat_gain.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

class StatGainTest : public CombatFixture {
protected:
    // The stats are small on purpose of the arithmetic: one point of 8 magic is already 12.5%, so
    // rounding is visible. A later test copies HeroList.back(), so this row has to stay the last
    // one added here.
    StatGainTest() {
        VOHero knight;
        knight.Kind = "hr_sage";
        knight.Class = "sage";
        knight.Level = 1;
        knight.Health = 80;
        knight.Damage = 10;
        knight.DamageMagicK = 8;
        knight.Defence = 2;
        knight.ActionPoints = 3;
        Conf::HeroList.Add(knight);
    }
};

TEST_F(StatGainTest, AnOfferTellsTheChangeThatTheHerosStatsWillShow) {
    struct Case {
        std::string kind;
        int value;
        EffectMechanic mechanic;
        int shown;
    };
    // 13% of 8 magic rounds up to 2, a quarter; 15% of 10 damage to 2, a fifth; 15% of 80 health is 12 exactly.
    const std::vector<Case> cases = {
        {"magick_mastery", 13, EffectMechanic::ModifyMagick, 25},
        {"damage_buff", 15, EffectMechanic::ModifyDamage, 20},
        {"health_buff", 15, EffectMechanic::ModifyMaxHealth, 15},
        {"magick_mastery", 13, EffectMechanic::ModifyMagick, 25},
        {"defence_buff", 15, EffectMechanic::ModifyDefence, 50},
    };
    // All rows share this hero and their effects pile up. The repeated magick_mastery therefore
    // takes magic from 8 to 10 and then to 12, 25% each time. Rounding the summed 26% only once
    // would give 11 and fail.
    const auto hero = MakeHero("hr_sage");
    // Reads the stats afresh on each call. Mechanics without a case of their own are measured as
    // maximum health, so a row for another stat needs a new case.
    const auto change = [&](EffectMechanic mechanic) {
        switch (mechanic) {
        case EffectMechanic::ModifyMagick:
            return StatChangeAgainstBase(hero->CurrentMagicDamage(), hero->BaseMagicDamage());
        case EffectMechanic::ModifyDamage:
            return StatChangeAgainstBase(hero->CurrentDamage(), hero->BaseDamage());
        case EffectMechanic::ModifyDefence:
            return StatChangeAgainstBase(hero->CurrentDefence(), hero->BaseDefence());
        default:
            return StatChangeAgainstBase(hero->CurrentMaxHealth(), hero->BaseHealth());
        }
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        const CombatEffectDesc desc = Desc(test.kind, {test.value});
        const std::vector<PercentStatGain> gains = PercentStatGains(*hero, desc);
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(gains[0].Mechanic, test.mechanic);
        EXPECT_EQ(gains[0].Offered, test.value);
        EXPECT_EQ(gains[0].Shown, test.shown);
        // The text appears only when rounding changes the offer: 13% shown as 25% gets one, while
        // 15% health shown as 15% gets none.
        EXPECT_EQ(PercentStatGainText(*hero, desc).empty(), test.shown == test.value);
        // Taken, the effect moves the stats dialog's number by just as much.
        const int before = change(test.mechanic);
        env.AddEffect(*hero, desc, true, false);
        EXPECT_EQ(change(test.mechanic) - before, test.shown);
    }
}

TEST_F(StatGainTest, EffectsOfOtherStatsAndUnknownKindsTellNothing) {
    const auto hero = MakeHero("hr_sage");
    EXPECT_TRUE(PercentStatGains(*hero, Desc("critchance", {5})).empty());
    EXPECT_TRUE(PercentStatGains(*hero, Desc("no_such_effect", {5})).empty());
    EXPECT_EQ(PercentStatGainText(*hero, Desc("critchance", {5})), "");
}

TEST_F(StatGainTest, AHeroWithoutTheStatIsToldNothingOfIt) {
    // The copy keeps every other stat of the sage row, so only the missing defence can explain the
    // result.
    VOHero bare = Conf::HeroList.back();
    bare.Kind = "hr_bare";
    bare.Defence = 0;
    Conf::HeroList.Add(bare);
    const auto hero = MakeHero("hr_bare");
    const CombatEffectDesc desc = Desc("defence_buff", {15});
    const std::vector<PercentStatGain> gains = PercentStatGains(*hero, desc);
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_FALSE(gains[0].HasBase);
    // No "+0% defence": the effect still raises the shields she casts.
    EXPECT_EQ(PercentStatGainText(*hero, desc), "");
    EXPECT_EQ(hero->CalcShield(20), 20);
    env.AddEffect(*hero, desc, true, false);
    // 15% of a shield of 20 is 3, hence 23.
    EXPECT_EQ(hero->CalcShield(20), 23);
}

TEST_F(StatGainTest, ABaseOfNothingShowsNoChange) {
    // A base of zero has no percentage, so the answer is 0 instead of a division by zero.
    EXPECT_EQ(StatChangeAgainstBase(5, 0), 0);
    EXPECT_EQ(StatChangeAgainstBase(105, 100), 5);
    EXPECT_EQ(StatChangeAgainstBase(10, 8), 25);
}

} // namespace
} // namespace vm::test
