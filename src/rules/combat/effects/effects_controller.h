#pragma once

#include "rules/combat/effects/base_effect.h"

#include <array>

namespace vm {

/// One effect's share of a mechanic. It keeps the effect alive and reads its cell live.
struct EffectMechanicValue {
    EffectPtr Effect;
    EffectMechanic Mechanic;
    const CombatEffectValue* Cell;

    int Value() const { return Cell->Value; }
};

/// The index from mechanic to the effects of one holder that declare it, in the holder's order.
class EffectsController {
public:
    using Entries = std::vector<EffectMechanicValue>;

    /// Needed whenever the list changes, but not when a value does.
    void CalcUnitEffects(const EffectList& effects);

    bool HaveEffectMechanic(EffectMechanic mechanic) const { return !EntriesOf(mechanic).empty(); }
    /// The sum over all effects, those from before the fight included.
    int GetMechanicValue(EffectMechanic mechanic) const;
    /// The sum without the effects whose bonus hangs on the fight's state.
    int GetUnconditionalMechanicValue(EffectMechanic mechanic) const;
    std::optional<EffectMechanicValue> GetFirstEffectMechanic(EffectMechanic mechanic) const;
    /// A copy, safe to walk while effects come and go.
    Entries GetEffectMechanics(EffectMechanic mechanic, bool applyEffectsBeforeCombat) const;
    /// No copy: for walks that add and remove no effect.
    const Entries& EntriesOf(EffectMechanic mechanic) const { return _mechanics[static_cast<std::size_t>(mechanic)]; }

private:
    std::array<Entries, EffectMechanicCount> _mechanics;
};

} // namespace vm
