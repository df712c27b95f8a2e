#pragma once

#include "base/task.h"
#include "rules/combat/actions/unit_action.h"

#include <functional>
#include <string>

namespace vm::game {

class CombatBoard;

/// Called as a hit lands on a target, or on all of them (the no-unit index), for its texts and the bars after it.
using HitLanded = std::function<void(UnitActionAttackData& hit, int targetId)>;

/// Plays one cast on the board: the caster turns to its targets and plays its clip, as which the dodgers step aside;
/// its effect and sound come at the cast moment, then at the target moment each hit's effect by element (the hits of a
/// multi-hit cast half a second apart), flying or landing on each target (or once over the arena), whose impact brings
/// the target's reaction: a hit, a shield or a death with its dissolve. A target that the effect never reached still
/// reacts, and a missing effect is warned of and skipped. The caster turns back once its clip is over. Ends when every
/// reaction has played.
/// A cast without a clip shows nothing on the board and only hands each hit's texts on.
Task<> PlayCastEffects(Ref<CombatBoard> board, UnitAction action, HitLanded landed);

/// Called as a status effect of a cast shows on its unit, for its texts: before its effect plays, or at once without
/// one.
using StatusShown = std::function<void(int unitIndex, const EffectRecord& record)>;

/// The effects a cast added, in rounds: the first effect of every unit together, then the second, each round half a
/// second after the one before has ended.
Task<> PlayStatusEffects(Ref<CombatBoard> board, std::vector<UnitActionEffectData> effects, StatusShown shown);

/// A status or cell effect on one fighter, or over the arena when it has none; a missing effect is warned of.
Task<> PlayUnitEffect(Ref<CombatBoard> board, int unitIndex, std::string vfx);

} // namespace vm::game
