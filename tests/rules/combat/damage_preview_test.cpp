#include "rules/combat/engine/combat_env.h"
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

class DamagePreviewTest : public EffectsFixture {
protected:
    DamagePreviewTest() {
        casterRow.Kind = "en_caster";
        casterRow.Health = 100;
        casterRow.Damage = 40;
        casterRow.Defence = 10;
    }

    SpellCardData Card(std::vector<VOCombatSpellAction> actions) {
        spell.Actions = std::move(actions);
        SpellCardData card;
        card.SpellData = &spell;
        card.Caster = std::make_shared<CombatEnemy>(casterRow, true, CombatUnitPosition::FrontLeft, nullptr, 1.f, 1.f,
                                                    1.f, 1.f, std::vector<std::string>{});
        return card;
    }

    static VOCombatSpellAction Action(SpellAction action, ISpellActionValue value) {
        return {action, std::move(value)};
    }
    static ISpellActionValue Effect(std::string kind, std::vector<int> values) {
        SpellActionEffectValue effect{std::move(kind), {}};
        for (int value : values)
            effect.Values.push_back({value});
        return effect;
    }

    VOCombatEnemy casterRow;
    VOCombatPlayerSpell spell;
};

TEST_F(DamagePreviewTest, DirectHitsAddUpAfterTheTargetsEffects) {
    // The caster has damage 40, magic damage 100 and defence 10.
    const SpellCardData card = Card({
        Action(SpellAction::PhysicalDamageTarget, SpellActionValue{150}),                   // 60
        Action(SpellAction::MagicalDamageTarget, SpellActionValue{30}),                     // 30
        Action(SpellAction::HolyDamageTarget, SpellActionDoubleValue{100, 3}),              // 40 + 23 % = 49
        Action(SpellAction::PhysicalShieldDamageTarget, SpellActionValue{50}),              // 20 + 5
        Action(SpellAction::PhysicalLifestealDamageTarget, SpellActionDoubleValue{50, 10}), // 20
        Action(SpellAction::HealSelf, SpellActionValue{50}),
    });
    const auto target = Enemy();
    EXPECT_EQ(CombatEnv::GetSpellRawDamage(card, *target), 184);
    target->AddEffect(Desc("deathmark", {10, 2}), false);
    EXPECT_EQ(CombatEnv::GetSpellRawDamage(card, *target), 66 + 33 + 54 + 28 + 22);
}

TEST_F(DamagePreviewTest, ATickShowsHolyStacksAndLingeringDamage) {
    const SpellCardData card = Card({
        Action(SpellAction::HolyDamageTarget, SpellActionDoubleValue{100, 3}), // 49 x 3 / 2, rounded up
        Action(SpellAction::EffectTarget, Effect("poison", {20, 2})),          // 20 % of magic damage 100
        Action(SpellAction::EffectTarget, Effect("stun", {1})),
    });
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy()), 74 + 20);
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy({"poison"})), 74);
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy({"holy_stack", "poison"})), 0);
}

} // namespace
} // namespace vm::test
