#include "support/rules/run_walk.h"

#include "rules/combat/engine/combat_env.h"

#include <algorithm>
#include <variant>

namespace vm::test {

void DrainActions(RunController& run) {
    while (run.TakeAction()) {
    }
}

bool WalkToFirstFight(RunController& run, int steps) {
    DrainActions(run);
    for (int step = 0; step < steps && !run.Env().InCombat(); ++step) {
        const std::vector<RunInput> inputs = run.LegalInputs();
        if (inputs.empty())
            return false;
        const auto move = std::ranges::find_if(
            inputs, [](const RunInput& input) { return std::holds_alternative<input::Move>(input); });
        if (!run.Apply(move != inputs.end() ? *move : inputs.front()))
            return false;
        DrainActions(run);
    }
    return run.Env().InCombat();
}

} // namespace vm::test
