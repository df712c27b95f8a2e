/*
 * Checks how an enemy gets its stats from a table row and multipliers, how it picks its next turn,
 * and how it is rebuilt from a save. The first two tests work on live units, while the last one
 * sends a save through JSON text and compares the rebuilt enemy with the one it came from.
 */
#include "base/record.h"
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

using EnemiesTest = EffectsFixture;

TEST_F(EnemiesTest, MultipliersScaleHealthDamageAndShieldInSinglePrecision) {
    enemyRow.Health = 11;
    enemyRow.Damage = 7;
    enemyRow.Defence = 10;
    CombatEnemy enemy(enemyRow, true, CombatUnitPosition::RearLeft, nullptr, 1.5f, 1.2f, 1.5f, 1.f, {});
    EXPECT_EQ(enemy.BaseHealth(), 20); // ceil(19.8)
    EXPECT_EQ(enemy.CurrentHealth(), 20);
    EXPECT_EQ(enemy.BaseDamage(), 11);    // ceil(10.5)
    // Single precision matters here: 1.2f lies slightly above 1.2, so the same product in double
    // would be just over 18 and its ceiling 19.
    EXPECT_EQ(enemy.CurrentShield(), 18); // ceil(1.5 x 10 x 1.2)

    // The hit leaves a shield of 3. A new turn fills it up to 18 and does not add 18 to it, and a
    // shield already above that, such as 28, is not lowered.
    enemy.ApplyDamage(15, false, false);
    enemy.OnNewTurn(false);
    EXPECT_EQ(enemy.CurrentShield(), 18);
    enemy.ApplyShield(10);
    enemy.OnNewTurn(false);
    EXPECT_EQ(enemy.CurrentShield(), 28);
}

TEST_F(EnemiesTest, PlansWithoutASpecial) {
    const auto enemy = Enemy();
    EXPECT_EQ(enemy->CalcNextTurn(true, true), CombatEnemyTurn::Wait);
    EXPECT_EQ(enemy->CalcNextTurn(false, true), CombatEnemyTurn::Attack);
    enemy->AddEffect(Desc("madness", {10}), false);
    EXPECT_EQ(enemy->CalcNextTurn(true, false), CombatEnemyTurn::Attack);

    enemyRow.Kind = "en_totem_fire";
    const auto totem = Enemy();
    EXPECT_EQ(totem->CalcNextTurn(true, false), CombatEnemyTurn::Special);
    totem->AddEffect(Desc("silence", {1}), false);
    EXPECT_EQ(totem->CalcNextTurn(false, true), CombatEnemyTurn::Wait);
    // A totem's charge stays at 100 whatever is set here, and the save holds that figure too.
    totem->SetSpellCharge(10);
    EXPECT_EQ(totem->SpellCharge(), 100);
    EXPECT_EQ(totem->GetSave().m_SpellCharge, 100);
}

TEST_F(EnemiesTest, ASavedEnemyComesBackAsItWas) {
    enemyRow.Defence = 10;
    const auto enemy = Enemy({"stun"});
    enemy->ApplyDamage(25, false, false);
    enemy->CalcNextTurn(false, false);
    enemy->AddEffect(Desc("poison", {6, 2}), false);
    enemy->AddEffect(Desc("persistence_mastery", {10}), false);
    enemy->AddEffect(Desc("deathmark", {20, 0}), false);

    CombatEnemySave save;
    ReadJson(Json::Parse(ToJson(enemy->GetSave()).ToText()), save);
    EXPECT_EQ(save.UnitId, enemy->UnitIndex());
    ASSERT_EQ(save.Effects.size(), 3u);

    CombatUnit::ResetGlobalIndexCount();
    CombatEnemy restored(enemyRow, nullptr, save);
    // The constructor restores the unit without its effects, so they are added here, in saved
    // order, as restored ones.
    for (const CombatEffectDesc& effect : save.Effects)
        restored.AddEffect(effect, false);
    EXPECT_EQ(restored.UnitIndex(), enemy->UnitIndex());
    // The shield of 10 took its part of the 25, so health lost 15.
    EXPECT_EQ(restored.CurrentHealth(), 85);
    EXPECT_EQ(restored.CurrentShield(), 0);
    EXPECT_EQ(restored.NextTurn(), CombatEnemyTurn::Attack);
    EXPECT_EQ(restored.Immunities(), std::vector<std::string>{"stun"});
    ASSERT_EQ(restored.Effects().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(restored.Effects()[i]->GetSaveTotal(), enemy->Effects()[i]->GetSaveTotal());
    // The restored deathmark works as before: 10 and 20 per cent make 12.
    EXPECT_EQ(restored.CalcRawDamage(10), 12);
}

} // namespace
} // namespace vm::test
