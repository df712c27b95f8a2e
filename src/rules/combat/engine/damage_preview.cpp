// What a card would deal, shown on the board while it is aimed. Only reads.
#include "base/collections.h"
#include "base/error.h"
#include "base/math.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/references.h"

namespace vm {
namespace {

/// The hit of a direct damage action before the target's effects, or nothing for other actions; the same
/// numbers as the cast itself.
std::optional<int> DirectHit(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster) {
    if (!IsDamageAction(action.Action))
        return std::nullopt;
    return CalcActionDamage(action, caster);
}

const IReadOnlyCombatUnit& CasterOf(const SpellCardData& card) {
    return Require(card.Caster.get(), "The caster of the card");
}

const VOCombatPlayerSpell& SpellOf(const SpellCardData& card) {
    return Require(card.SpellData, "The spell of the card");
}

int EffectTickDamage(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster,
                     const IReadOnlyCombatUnit& target) {
    const CombatEffectDesc desc = action.As<SpellActionEffectValue>().CreateCombatEffectDesc(caster);
    if (Contains(target.Immunities(), desc.Kind))
        return 0;
    int amount = 0;
    const std::vector<EffectMechanic>& mechanics = CombatHelper::GetEffectMechanics(desc.Kind);
    for (int position = 0; position < SizeOf(mechanics); ++position)
        // A kind whose damage is worked out when it lands has no number here to show.
        if (mechanics[static_cast<std::size_t>(position)] == EffectMechanic::DamageOverTime &&
            position < SizeOf(desc.Values))
            amount = target.CalcRawDamage(desc.Values[static_cast<std::size_t>(position)]);
    return amount;
}

} // namespace

int CombatEnv::GetSpellRawDamage(const SpellCardData& card, const IReadOnlyCombatUnit& target) {
    const IReadOnlyCombatUnit& caster = CasterOf(card);
    int total = 0;
    for (const VOCombatSpellAction& action : SpellOf(card).Actions)
        if (const std::optional<int> hit = DirectHit(action, caster))
            total = SaturatingAdd(total, target.CalcRawDamage(*hit));
    return total;
}

int CombatEnv::GetSpellDotTickRawDamage(const SpellCardData& card, const IReadOnlyCombatUnit& target) {
    const IReadOnlyCombatUnit& caster = CasterOf(card);
    int total = 0;
    for (const VOCombatSpellAction& action : SpellOf(card).Actions) {
        int amount = 0;
        if (action.Action == SpellAction::HolyDamageTarget) {
            if (!Contains(target.Immunities(), "holy_stack")) {
                const float hit = static_cast<float>(*DirectHit(action, caster));
                const float stacks = static_cast<float>(action.As<SpellActionDoubleValue>().Value2);
                amount = target.CalcRawDamage(CeilToInt(hit * stacks * References::HolyStack_Dot_Factor));
            }
        } else if (action.Action == SpellAction::EffectTarget || action.Action == SpellAction::EffectSelf) {
            amount = EffectTickDamage(action, caster, target);
        }
        total = SaturatingAdd(total, amount);
    }
    return total;
}

} // namespace vm
