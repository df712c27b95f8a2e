#include "rules/combat/spells/card_upgrade_gains.h"

#include "rules/config/spells.h"

namespace vm {
namespace {

/// The numbers of an action as the table writes them, before any caster scales them.
std::vector<int> RawNumbers(const VOCombatSpellAction& action) {
    std::vector<int> numbers;
    const auto addAll = [&](const std::vector<SpellActionValue>& values) {
        for (const SpellActionValue& value : values)
            numbers.push_back(value.Value);
    };
    if (const auto* single = action.TryAs<SpellActionValue>())
        numbers.push_back(single->Value);
    else if (const auto* pair = action.TryAs<SpellActionDoubleValue>())
        numbers = {pair->Value, pair->Value2};
    else if (const auto* kind = action.TryAs<SpellActionKindValue>())
        numbers.push_back(kind->Value);
    else if (const auto* effect = action.TryAs<SpellActionEffectValue>())
        addAll(effect->Values);
    else if (const auto* custom = action.TryAs<SpellActionCustomValue>())
        addAll(custom->Values);
    return numbers;
}

/// What the first number of an action means to the player, and whether it is a share of the hero's power or health.
std::pair<std::string, bool> Meaning(const VOCombatSpellAction& action) {
    if (const auto* effect = action.TryAs<SpellActionEffectValue>())
        return {effect->Kind + "_name", false};
    if (IsDamageAction(action.Action))
        return {"upgrade_gain_damage", true};
    switch (action.Action) {
    case SpellAction::HealSelf:
        return {"upgrade_gain_heal", true};
    case SpellAction::HealTarget:
        return {"upgrade_gain_heal", false};
    case SpellAction::ShieldSelf:
    case SpellAction::ShieldTarget:
        return {"upgrade_gain_shield", false};
    default:
        return {"upgrade_gain_other", false};
    }
}

} // namespace

std::vector<CardUpgradeGain> CardUpgradeGains(const VOCombatPlayerSpell& before, const VOCombatPlayerSpell& after) {
    std::vector<CardUpgradeGain> gains;
    if (before.Actions.size() != after.Actions.size())
        return gains;
    for (std::size_t i = 0; i < before.Actions.size(); ++i) {
        const VOCombatSpellAction &was = before.Actions[i], &now = after.Actions[i];
        if (was.Action != now.Action)
            return {};
        const std::vector<int> from = RawNumbers(was), to = RawNumbers(now);
        if (from.size() != to.size())
            return {};
        const auto [key, percent] = Meaning(was);
        for (std::size_t n = 0; n < from.size(); ++n)
            if (from[n] != to[n])
                // Only the first number of an action is what it names; the others, such as turns, are counted.
                gains.push_back({n == 0 ? key : "upgrade_gain_other", from[n], to[n], percent && n == 0, i});
    }
    return gains;
}

} // namespace vm
