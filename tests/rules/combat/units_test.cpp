/*
 * Exercises how an enemy takes damage and keeps its effects. Hits go through ApplyDamage, which
 * weighs shield, immunity and remaining health and returns either the health lost or a special
 * result. AddEffect feeds both the ordered list behind Effects and the index by mechanic in
 * EffectsController, and the tests check that the two stay in step when effects merge or are
 * removed. The expected numbers rest on the fixture's enemy starting with 100 health.
 */
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

using UnitsTest = EffectsFixture;

TEST_F(UnitsTest, ShieldsTakeHitsBeforeHealth) {
    struct Case {
        int shield, hit;
        int result, health, shieldLeft;
    };
    // A partly shielded hit returns only what reaches health: 30 against a shield of 20 gives 10.
    // The result is capped by the health left, so 250 returns 100. A hit of 0 without a shield
    // returns 0, not AbsorbedByShield.
    const std::vector<Case> cases = {
        {20, 20, CombatUnit::AbsorbedByShield, 100, 0},
        {20, 5, CombatUnit::AbsorbedByShield, 100, 15},
        {20, 30, 10, 90, 0},
        {0, 100, 100, 0, 0},
        {0, 250, 100, 0, 0},
        {0, 0, 0, 100, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.shield << " " << test.hit);
        const auto enemy = Enemy();
        enemy->ApplyShield(test.shield);
        EXPECT_EQ(enemy->ApplyDamage(test.hit, false, false), test.result);
        EXPECT_EQ(enemy->CurrentHealth(), test.health);
        EXPECT_EQ(enemy->CurrentShield(), test.shieldLeft);
    }
}

TEST_F(UnitsTest, ATrapLeavesOneHealthAndPiercingHitsPassImmunity) {
    const auto enemy = Enemy();
    enemy->ApplyShield(50);
    // With both flags set, the hit passes the shield of 50 untouched and stops one point short of
    // death, so 100 health loses 99.
    EXPECT_EQ(enemy->ApplyDamage(500, true, true), 99);
    EXPECT_EQ(enemy->CurrentHealth(), 1);
    EXPECT_EQ(enemy->CurrentShield(), 50);

    const auto immune = Enemy();
    ASSERT_TRUE(immune->AddEffect(Desc("damage_immunity", {}), false));
    EXPECT_EQ(immune->ApplyDamage(30, false, false), CombatUnit::StoppedByImmunity);
    EXPECT_EQ(immune->CurrentHealth(), 100);
    // The second argument alone makes the hit pass damage_immunity; the line above it with false
    // was stopped.
    EXPECT_EQ(immune->ApplyDamage(30, true, false), 30);
}

TEST_F(UnitsTest, IncomingHitsRiseBeforeTheyFall) {
    const auto enemy = Enemy();
    // The two percentages work one after the other. Adding them up to -5% would give 47.5 instead
    // of 45.
    enemy->AddEffect(Desc("deathmark", {20, 2}), false);
    enemy->AddEffect(Desc("magickarmor", {25, 2}), false);
    // 50 + 20 % = 60, then 60 - 25 % = 45.
    EXPECT_EQ(enemy->CalcRawDamage(50), 45);
    EXPECT_EQ(enemy->CalcRawDamage(0), 0);

    enemy->AddEffect(Desc("invulnerability", {1}), false);
    EXPECT_EQ(enemy->CalcRawDamage(50), 0);
    // Unlike damage_immunity, invulnerability also stops a piercing hit, and the result is a plain
    // 0.
    EXPECT_EQ(enemy->ApplyDamage(50, true, false), 0);
    EXPECT_EQ(enemy->CurrentHealth(), 100);
}

TEST_F(UnitsTest, ApplicationsMergeOnlyWithTheSameKindAndOrigin) {
    const auto enemy = Enemy();
    const EffectPtr freeze = enemy->AddEffect(Desc("freeze", {2}), false);
    // A merged application returns the effect already held, so comparing pointers tells a merge
    // from a new entry.
    EXPECT_EQ(enemy->AddEffect(Desc("freeze", {3}), false), freeze);
    EXPECT_NE(enemy->AddEffect(Desc("stun", {2}), false), freeze);
    const EffectPtr fire = enemy->AddEffect(Desc("fireweapon_mastery", {10, 20, 2}), false);
    // Kind and values are equal here; only the origin flag differs, and that is enough to keep the
    // two apart.
    EXPECT_NE(enemy->AddEffect(Desc("fireweapon_mastery", {10, 20, 2}), true), fire);
    const EffectPtr buff = enemy->AddEffect(Desc("damage_buff", {10}), false);
    const EffectPtr again = enemy->AddEffect(Desc("damage_buff", {10}), false);
    // damage_buff does not merge even with the same kind and origin, so each application has its
    // own index.
    EXPECT_NE(again->EffectIndex(), buff->EffectIndex());
    // One freeze, one stun, two fireweapon_mastery and two damage_buff make six.
    EXPECT_EQ(enemy->Effects().size(), 6u);
    // Merging a freeze of 3 into the freeze of 2 leaves this value at 2.
    EXPECT_EQ(freeze->MechanicValue(EffectMechanic::Duration), 2);
}

TEST_F(UnitsTest, HarmfulEffectsComeFirstOnAnEnemy) {
    const auto enemy = Enemy();
    enemy->AddEffect(Desc("damage_buff", {10}), false);
    enemy->AddEffect(Desc("poison", {5, 2}), false);
    enemy->AddEffect(Desc("critchance", {5}), false);
    enemy->AddEffect(Desc("weakness", {5, 2}), false);
    std::vector<std::string> kinds;
    for (const EffectPtr& effect : enemy->Effects())
        kinds.push_back(effect->Kind());
    // Within the harmful group and within the rest, the order of adding is kept.
    EXPECT_EQ(kinds, (std::vector<std::string>{"poison", "weakness", "damage_buff", "critchance"}));
}

TEST_F(UnitsTest, TheIndexFollowsTheListAndTheCells) {
    const auto enemy = Enemy();
    const EffectPtr first = enemy->AddEffect(Desc("lifesteal_mastery", {5}), false);
    enemy->AddEffect(Desc("lifesteal_sphere", {7}), true);
    const EffectsController& index = enemy->GetEffectsController();
    EXPECT_EQ(index.GetMechanicValue(EffectMechanic::ModifyLifesteal), 12);
    // Both effects count towards the sum of 12, but with false only one of the two is listed; with
    // true both are.
    EXPECT_EQ(index.GetEffectMechanics(EffectMechanic::ModifyLifesteal, false).size(), 1u);
    const auto copy = index.GetEffectMechanics(EffectMechanic::ModifyLifesteal, true);

    enemy->RemoveEffect(first->EffectIndex());
    EXPECT_EQ(index.GetMechanicValue(EffectMechanic::ModifyLifesteal), 7);
    // The list was returned by value before the removal, so it still holds both entries while the
    // index already reports 7.
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_THROW(enemy->RemoveEffect(first->EffectIndex()), std::exception);

    const EffectPtr bleeding = enemy->AddEffect(Desc("bleeding_stack", {2}), false);
    enemy->AddEffect(Desc("bleeding_stack", {3}), false);
    EXPECT_EQ(index.GetMechanicValue(EffectMechanic::StackCounter), 5);
    // The stacks of 2 and 3 merged into one effect, so removing the first removes all 5 and leaves
    // no entry for the mechanic.
    enemy->RemoveEffect(bleeding->EffectIndex());
    EXPECT_FALSE(index.HaveEffectMechanic(EffectMechanic::StackCounter));
    EXPECT_FALSE(index.GetFirstEffectMechanic(EffectMechanic::StackCounter));
}

TEST_F(UnitsTest, AMadEnemyShrugsOffFreezeAndStun) {
    const auto enemy = Enemy({"poison"});
    EXPECT_TRUE(enemy->CheckEffectImmunity("poison"));
    EXPECT_FALSE(enemy->CheckEffectImmunity("freeze"));
    // Freeze is checked before and after this call, which shows that the immunity comes from
    // madness and not from the list given to Enemy.
    enemy->AddEffect(Desc("madness", {10}), false);
    EXPECT_TRUE(enemy->CheckEffectImmunity("freeze"));
    EXPECT_TRUE(enemy->CheckEffectImmunity("stun"));
}

} // namespace
} // namespace vm::test
