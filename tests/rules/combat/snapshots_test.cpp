/*
 * Checks that the data copied from an enemy for display stands still while the enemy goes on
 * changing. The enemy gets a shield, immunities and effects, the copy is made, and the enemy is
 * then altered to see that the copy is not.
 */
#include "rules/combat/actions/snapshots.h"
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

class SnapshotsTest : public EffectsFixture {
protected:
    SnapshotsTest() {
        // Each kind gets an icon of its own, so the lists of icons below show which effects went
        // in and in what order.
        for (auto& row : Conf::CombatEffects)
            row.Icon = "icon_" + row.Kind;
        Conf::CombatEffects.FindForEdit(std::string("stun"))->Category = EffectCategory::NegativeLocked;
    }
};

TEST_F(SnapshotsTest, AnEnemyIsCopiedAsItStood) {
    const auto enemy = Enemy({"poison", "freeze"});
    enemy->ApplyShield(7);
    enemy->AddEffect(Desc("stun", {2}), false);
    enemy->AddEffect(Desc("damage_buff", {10}), false);
    // The variable is called poison but holds the ignite effect, which is removed further down.
    const EffectPtr poison = enemy->AddEffect(Desc("ignite", {5, 3}), false);
    enemy->AddEffect(Desc("bleeding_stack", {4}), false);

    const UpdateEnemyData data = UpdateEnemyData::Create(*enemy);
    EXPECT_EQ(data.UnitIndex, enemy->UnitIndex());
    EXPECT_EQ(data.CurrentShield, 7);
    EXPECT_EQ(data.MaxShield, 7);
    EXPECT_EQ(data.CurrentHealth, 100);
    EXPECT_TRUE(data.Ability.empty());
    // The lists hold views, not strings, so the icon texts have to outlive the copy.
    EXPECT_EQ(data.ImmunityList, (std::vector<std::string_view>{"icon_poison", "icon_freeze"}));
    // The locked stun came first but the plain negatives are listed before it.
    EXPECT_EQ(data.NegativeEffectsList,
              (std::vector<std::string_view>{"icon_ignite", "icon_bleeding_stack", "icon_stun"}));
    // All four effects are here, the damage buff included, which the list of negative ones leaves
    // out.
    ASSERT_EQ(data.Effects.size(), 4u);

    // One effect goes and another grows after the copy was made; the copy still has four effects
    // and a counter of 4.
    enemy->RemoveEffect(poison->EffectIndex());
    enemy->AddEffect(Desc("bleeding_stack", {1}), false);
    EXPECT_EQ(data.Effects.size(), 4u);
    const auto bleeding = std::ranges::find(data.Effects, "bleeding_stack",
                                            [](const EffectSnapshot& effect) { return effect.Data->Kind; });
    ASSERT_NE(bleeding, data.Effects.end());
    EXPECT_EQ(bleeding->Counter, 4);
    EXPECT_FALSE(bleeding->Duration);
}

TEST_F(SnapshotsTest, AnEnemyWithoutShieldOrImmunities) {
    const UpdateEnemyData data = UpdateEnemyData::Create(*Enemy());
    EXPECT_EQ(data.CurrentShield, 0);
    EXPECT_EQ(data.MaxShield, 0);
    EXPECT_TRUE(data.ImmunityList.empty());
    EXPECT_TRUE(data.NegativeEffectsList.empty());
}

} // namespace
} // namespace vm::test
