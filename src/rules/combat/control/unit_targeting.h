#pragma once

#include "rules/combat/units/combat_unit.h"
#include "rules/config/spells.h"

#include <vector>

namespace vm {

class CombatEnv;

/// Which fighters a card may be dropped on, and which of them a drop hits.
class UnitTargeting {
public:
    /// The fighters that the card can reach now, in board order.
    static std::vector<UnitPtr> GetUnitTargets(const CombatEnv& env, const VOCombatPlayerSpell& spell);
    /// The fighters hit by a drop on the slot; empty when the slot holds none of the targets where one must.
    static UnitSelections GetSelectedUnits(const std::vector<UnitPtr>& targets, PlayerTargeting targeting,
                                           CombatUnitPosition selectedTarget);
    /// Whether a drop on the slot must name one of the targets.
    static bool NeedsSlot(PlayerTargeting targeting);
    static CombatUnitPosition OverridePositionToClosest(const std::vector<CombatUnitPosition>& available,
                                                        CombatUnitPosition selected);
};

} // namespace vm
