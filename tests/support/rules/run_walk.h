#pragma once

#include "rules/combat/control/run_controller.h"

namespace vm::test {

/// Forgets the run's queued actions: no screen plays them.
void DrainActions(RunController& run);

/// Steps a run forward from where it stands, moving on wherever it can and otherwise taking the first thing offered,
/// until a fight starts; the queued actions are forgotten on the way. False if the run ran out of inputs, refused
/// one, or took more than `steps` without meeting a fight.
bool WalkToFirstFight(RunController& run, int steps = 40);

} // namespace vm::test
