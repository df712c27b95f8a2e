/*
 * Plays a whole run by asking the controller for its legal inputs, picking one, applying it and
 * emptying the action queue, until the run has ended or is left. A random policy takes any input,
 * while the greedy one ranks them by kind and lets chance settle ties. Both draw from the bot's
 * own seeded generator, so equal seeds and runs give equal choices. The outcome gathers counters
 * and a hash along the way, which lets two runs be compared by a single number.
 */
#include "rules/combat/control/run_bot.h"

#include "rules/combat/engine/combat_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

/// A stable mix of the numbers, so that the same seed gives the same hash on any machine.
void Mix(std::uint64_t& hash, std::uint64_t value) {
    // The shifts feed the old hash back in, so the order of the values matters as well as the
    // values. Unsigned arithmetic wraps around on overflow, which is well defined.
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

void MixText(std::uint64_t& hash, std::string_view text) {
    // Whether char is signed depends on the platform. The cast makes byte 0xE9 count as 233
    // everywhere, not as a huge number widened from -23.
    for (char c : text)
        Mix(hash, static_cast<unsigned char>(c));
}

/// The greedy player's liking for an input: higher goes first.
int Liking(const RunInput& input) {
    // Only the order of the numbers matters. Choose falls with the index, so item 0 scores 80 and
    // item 1 scores 79, and the first item wins. A resurrection that is not paid for with the
    // price scores 55 against 50. Kinds not named here, such as a reroll, score 0 and lose even to
    // closing the offer.
    return std::visit(
        [](const auto& in) -> int {
            using T = std::decay_t<decltype(in)>;
            if constexpr (std::is_same_v<T, input::PlayCard>)
                return 90;
            else if constexpr (std::is_same_v<T, input::UseAbility>)
                return 95;
            else if constexpr (std::is_same_v<T, input::Choose>)
                return 80 - in.item;
            else if constexpr (std::is_same_v<T, input::UpgradeCard>)
                return 70;
            else if constexpr (std::is_same_v<T, input::TakeFromExile>)
                return 60;
            else if constexpr (std::is_same_v<T, input::Resurrect>)
                return in.payment == Payment::Price ? 50 : 55;
            else if constexpr (std::is_same_v<T, input::UpdateCards>)
                return 20;
            else if constexpr (std::is_same_v<T, input::Move>)
                return 10;
            else if constexpr (std::is_same_v<T, input::CloseOffer> || std::is_same_v<T, input::EndTurn>)
                return 5;
            else
                return 0;
        },
        input);
}

} // namespace

// The list must not be empty: both policies index into it. Play makes sure of that before it
// calls.
RunInput RunBot::Pick(const RunController& run, const std::vector<RunInput>& inputs) {
    (void)run;
    if (_policy == BotPolicy::Random)
        return inputs.at(static_cast<std::size_t>(_random.Next(static_cast<int>(inputs.size()))));
    // Starts below 0 so that inputs with a liking of 0 can still be picked when there is nothing
    // better.
    int best = -1;
    std::vector<const RunInput*> ties;
    for (const RunInput& input : inputs) {
        const int liking = Liking(input);
        // A better liking throws away the ties so far. Likings of 5, 90, 90 leave the two inputs
        // at 90, and chance picks between them. The pointers lead into the caller's list, which
        // outlives the call.
        if (liking > best) {
            best = liking;
            ties.clear();
        }
        if (liking == best)
            ties.push_back(&input);
    }
    return *ties.at(static_cast<std::size_t>(_random.Next(static_cast<int>(ties.size()))));
}

BotRunOutcome RunBot::Play(RunController& run) {
    BotRunOutcome outcome;
    CombatEnv& env = const_cast<CombatEnv&>(run.Env());
    bool wasInCombat = false;
    // Empties the queue and keeps what the end of the run reports. It has to run after Open and
    // after each input, since the EndAction is the one source of the win, exit, dust and rewards.
    const auto drain = [&] {
        while (std::optional<QueuedAction> action = run.TakeAction()) {
            ++outcome.Actions;
            if (const auto* end = std::get_if<EndAction>(&action->Record)) {
                outcome.IsWin = end->IsWin;
                outcome.Exit = end->Exit;
                outcome.KeptDust = end->KeptDust;
                Mix(outcome.Hash, end->IsWin ? 1 : 2);
                for (const VOCost& reward : end->Rewards) {
                    MixText(outcome.Hash, reward.Kind);
                    Mix(outcome.Hash, static_cast<std::uint64_t>(reward.Count()));
                }
            }
        }
    };
    run.Open();
    drain();
    bool updatedThisTurn = false;
    while (run.GetPending() != Pending::Ended) {
        // Tested before an input is chosen, so the count never goes past the limit.
        if (outcome.Inputs >= MaxInputs) {
            outcome.IsStalled = true;
            break;
        }
        // A rating fight whose season has closed can only be left.
        if (run.IsRatingTimeOver()) {
            run.Exit();
            break;
        }
        std::vector<RunInput> inputs = run.LegalInputs();
        if (inputs.empty())
            Fail("No legal input while {} is pending", EnumName(run.GetPending()));
        if (run.GetPending() == Pending::Resurrection)
            run.OnPendingShown();
        // One swap of the hand a turn is enough to find out whether it helps.
        if (updatedThisTurn)
            std::erase_if(inputs, [](const RunInput& in) { return std::holds_alternative<input::UpdateCards>(in); });
        const RunInput input = Pick(run, inputs);
        if (!run.Apply(input))
            Fail("A listed input was refused");
        updatedThisTurn = std::holds_alternative<input::UpdateCards>(input);
        if (std::holds_alternative<input::EndTurn>(input))
            ++outcome.Turns;
        ++outcome.Inputs;
        // Only the index of the input's kind goes in, not its target. Reordering the alternatives
        // of RunInput would therefore change the hashes of unchanged runs.
        Mix(outcome.Hash, input.index());
        drain();
        // Counts a fight on the step from outside to inside combat. The flag starts as false, so a
        // fight already under way when the run was opened is counted after the first input that
        // leaves it going.
        if (env.InCombat() && !wasInCombat)
            ++outcome.Fights;
        wasInCombat = env.InCombat();
        if (AfterInput)
            AfterInput(run);
    }
    Mix(outcome.Hash, static_cast<std::uint64_t>(outcome.Inputs));
    return outcome;
}

} // namespace vm
