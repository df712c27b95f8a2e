#pragma once

#include "base/enum_names.h"
#include "base/random.h"
#include "rules/combat/control/run_controller.h"

#include <cstdint>
#include <functional>

namespace vm {

VM_ENUM(BotPolicy, Random, Greedy);

/// What one played run came to.
struct BotRunOutcome {
    bool IsWin = false;
    /// Where the result dialog's button leads.
    RunExit Exit = RunExit::Castle;
    /// What the castle's dust store kept of the run.
    std::optional<int> KeptDust;
    /// The run reached the input limit with both sides unable to finish the other, and was left.
    bool IsStalled = false;
    int Inputs = 0;
    int Actions = 0;
    int Turns = 0;
    int Fights = 0;
    /// The run's gold and drops as they stood at its end.
    std::uint64_t Hash = 0;
};

/// Plays a run through the controller alone, as a player would, and throws when the run is left with nothing to do or
/// an input that it lists is refused.
class RunBot {
public:
    RunBot(BotPolicy policy, std::uint64_t seed) : _policy(policy), _random(seed) {}

    /// Called after each input, with the queue already drained.
    std::function<void(RunController&)> AfterInput;
    /// A run longer than this is taken to be a stalemate, and left.
    int MaxInputs = 20000;

    BotRunOutcome Play(RunController& run);
    RunInput Pick(const RunController& run, const std::vector<RunInput>& inputs);

private:
    BotPolicy _policy;
    Random _random;
};

} // namespace vm
