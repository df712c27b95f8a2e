#pragma once

#include "base/task.h"
#include "rules/combat/actions/unit_action.h"

#include <functional>
#include <string>

namespace vm::game {

class CombatBoard;

/// Called as a hit lands on a target, or on all of them (the no-unit index), for its texts and the bars after it.
using HitLanded = std::function<void(UnitActionAttackData& hit, int targetId)>;

/// Plays one cast on the board: the caster's clip, its effect at the cast moment, then at the target moment each hit's
/// effect by element, flying or landing on each target (or once over the arena), whose impact brings the target's
/// reaction: a hit, a shield, a dodge or a death with its dissolve. A target that the effect never reached still
/// reacts, and a missing effect is warned of and skipped. Ends when every reaction has played.
Task<> PlayCastEffects(Ref<CombatBoard> board, UnitAction action, HitLanded landed);

/// A status or cell effect on one fighter, or over the arena when it has none; a missing effect is warned of.
Task<> PlayUnitEffect(Ref<CombatBoard> board, int unitIndex, std::string vfx);

} // namespace vm::game
