#pragma once

#include "rules/combat/units/combat_unit.h"

#include <vector>

namespace vm {

/// Those among the candidates (unit indexes, looked up in others) to which a rebound from a unit at the source place
/// may go: the ones beside it or in the centre when there are any, else all of them.
std::vector<CombatUnit*> ReboundVariants(const std::vector<int>& candidates, const std::vector<UnitPtr>& others,
                                         CombatUnitPosition source);

} // namespace vm
