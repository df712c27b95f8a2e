#pragma once

#include "base/task.h"
#include "game/combat/playback/combat_stage.h"
#include "rules/combat/actions/combat_action.h"

namespace vm {
class CombatEnv;
}

namespace vm::game {

/// What the replay does once an action has played.
enum class ActionPostRun {
    /// Goes on with the next action.
    Next,
    /// Stops here and leaves the rest queued: a dialog is open.
    Wait,
    /// Stops for good: the screen is being left.
    End,
};

/// The mediator's side of the replay: the lock, the dialogs and the tutorial.
class ReplayHost {
public:
    virtual ~ReplayHost() = default;
    virtual void ChangeLockControls(bool locked) = 0;
    /// Opens the pending offer or in-fight dialog, if any; true when one opened.
    virtual bool PlayerNewTurnActions() = 0;
    /// Opens the mastery offer when there is one; true when it opened.
    virtual bool ShowMasteryDialog() = 0;
    virtual void ShowTutorialStep() = 0;
    /// Closes the card level-up offer that is still open, if any; ends once it has gone.
    virtual Task<> CloseCardLevelUp() { return {}; }
};

/// What one action plays on, read-only on the rules' side.
struct PlaybackContext {
    const CombatEnv* env = nullptr;
    CombatStage* stage = nullptr;
    ReplayHost* host = nullptr;
    /// What the HUD shows once the action has played, when it carries that.
    std::optional<UpdateInterfaceData> snapshot;
};

/// Plays one queued action on the stage and says how the replay goes on. One coroutine for each kind of record; the
/// owner's end stops it at its next wait.
Task<ActionPostRun> PlayAction(AliveToken owner, QueuedAction action, PlaybackContext context);

/// How long the replay waits for a cast before it goes on while the cast still plays.
float CastTimeout(const UnitAction& action);

} // namespace vm::game
