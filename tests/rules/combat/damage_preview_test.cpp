/*
 * Checks the damage figures of a spell card against a given target: the sum of its direct hits,
 * and what one later tick adds. The fixture builds a caster with round stats and turns a list of
 * actions into a card. The tests pass card and target to static functions of CombatEnv, so no
 * spell has to be cast.
 */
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

    // The card points at the fixture's own spell, so a second call in one test would also change
    // the actions behind the first card.
    SpellCardData Card(std::vector<VOCombatSpellAction> actions) {
        spell.Actions = std::move(actions);
        SpellCardData card;
        card.SpellData = &spell;
        card.Caster = std::make_shared<CombatEnemy>(casterRow, true, CombatUnitPosition::FrontLeft, nullptr, 1.f, 1.f,
                                                    1.f, 1.f, std::vector<std::string>{});
        return card;
    }

    VOCombatEnemy casterRow;
    VOCombatPlayerSpell spell;
};

TEST_F(DamagePreviewTest, DirectHitsAddUpAfterTheTargetsEffects) {
    // The caster has damage 40, magic damage 100 and defence 10.
    const SpellCardData card = Card({
        MakeAction(SpellAction::PhysicalDamageTarget, SpellActionValue{150}),                   // 60
        MakeAction(SpellAction::MagicalDamageTarget, SpellActionValue{30}),                     // 30
        MakeAction(SpellAction::HolyDamageTarget, SpellActionDoubleValue{100, 3}),              // 40 + 23 % = 49
        MakeAction(SpellAction::PhysicalShieldDamageTarget, SpellActionValue{50}),              // 20 + 5
        MakeAction(SpellAction::PhysicalLifestealDamageTarget, SpellActionDoubleValue{50, 10}), // 20
        MakeAction(SpellAction::HealSelf, SpellActionValue{50}),
    });
    const auto target = Enemy();
    EXPECT_EQ(CombatEnv::GetSpellRawDamage(card, *target), 184);
    target->AddEffect(Desc("deathmark", {10, 2}), false);
    // The deathmark's 10 per cent is added to each hit and rounded up before the sum: 49 gives
    // 53.9 and so 54, 25 gives 27.5 and so 28.
    EXPECT_EQ(CombatEnv::GetSpellRawDamage(card, *target), 66 + 33 + 54 + 28 + 22);
}

TEST_F(DamagePreviewTest, ATickShowsHolyStacksAndLingeringDamage) {
    const SpellCardData card = Card({
        MakeAction(SpellAction::HolyDamageTarget, SpellActionDoubleValue{100, 3}), // 49 x 3 / 2, rounded up
        MakeAction(SpellAction::EffectTarget, MakeEffectValue("poison", {20, 2})), // 20 % of magic damage 100
        MakeAction(SpellAction::EffectTarget, MakeEffectValue("stun", {1})),
    });
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy()), 74 + 20);
    // The names given to Enemy are immunities: one to poison removes the 20, one to holy_stack the
    // 74 as well. The stun adds no damage.
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy({"poison"})), 74);
    EXPECT_EQ(CombatEnv::GetSpellDotTickRawDamage(card, *Enemy({"holy_stack", "poison"})), 0);
}

} // namespace
} // namespace vm::test
