#include "game/combat/playback/action_replay.h"

#include "base/log.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"

namespace vm::game {
namespace {

constexpr double MessageDelay = 0.5;

Task<> Settle(AliveToken, Task<ActionPostRun> played) {
    co_await played;
}

} // namespace

void ActionReplay::Apply() {
    if (_ended || _running)
        return;
    if (!_run.Env().IsActions()) {
        _host.PlayerNewTurnActions();
        return;
    }
    _running = true;
    _idle = CompletionSource<>();
    // The controller has saved what needs saving before anything is played.
    _host.ChangeLockControls(true);
    Run().Forget();
}

ActionReplay::~ActionReplay() {
    // A frame left suspended is freed later, when this is gone: close the rules' bracket now.
    CloseBracket();
}

void ActionReplay::OpenBracket() {
    _run.BeginAction();
    _inAction = true;
}

void ActionReplay::CloseBracket() {
    if (std::exchange(_inAction, false))
        _run.FinishAction();
}

ActionReplay::Bracket::~Bracket() {
    if (token.IsAlive())
        replay->CloseBracket();
}

void ActionReplay::Stop() {
    CloseBracket();
    _ended = true;
    _running = false;
    _playing.Renew();
    _idle.SetResult();
}

Task<> ActionReplay::Run() {
    ActionPostRun result = ActionPostRun::Next;
    bool failed = false;
    try {
        while (std::optional<QueuedAction> action = _run.TakeAction()) {
            co_await PlayOne(std::move(*action), result);
            // A stop (the screen going, or the game reloading under it) leaves the queue to whoever plays next.
            if (_ended && !_running)
                co_return;
            if (result != ActionPostRun::Next)
                break;
        }
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        // The rest of the queue stays for the next replay; the player keeps the controls.
        Log::Error("The replay stopped at a failed action: {}", error.what());
        failed = true;
    }
    Tail(failed ? ActionPostRun::Wait : result);
}

Task<> ActionReplay::PlayOne(QueuedAction action, ActionPostRun& result) {
    OpenBracket();
    const Bracket bracket{this, Token()};
    const std::optional<UpdateInterfaceData> snapshot = action.IsUpdateInterface() ? action.Snapshot : std::nullopt;
    const std::vector<CombatActionMessage> messages = std::move(action.ActionMessages);
    const UnitAction* cast = std::get_if<UnitAction>(&action.Record);
    const std::optional<float> timeout = cast ? std::optional<float>(CastTimeout(*cast)) : std::nullopt;
    const PlaybackContext context{&_run.Env(), &_stage, &_host, snapshot};
    Task<ActionPostRun> played = PlayAction(_playing.Token(), std::move(action), context);
    if (timeout) {
        // A cast that overruns is left to finish on its own while the queue goes on.
        const bool inTime = co_await WithTimeout(Settle(_playing.Token(), played), *timeout);
        result = inTime ? played.Result() : ActionPostRun::Next;
        if (!inTime)
            played.Forget();
    } else {
        result = co_await played;
    }
    if (snapshot)
        _stage.UpdateInterface(*snapshot);
    for (const CombatActionMessage& message : messages) {
        // A text for a fighter whose view has gone floats free rather than ending the replay.
        if (message.UnitId != CombatActionMessage::NoUnit && !_stage.HasTextAnchor(message.UnitId))
            Log::Warning("ShowMessage Error at {} with message: {}\nMessages data:\n{}", message.UnitId,
                         message.Message, DescribeMessages(messages));
        _stage.FloatText(message.UnitId, message.Message, message.Type);
        co_await Delay(MessageDelay);
    }
}

void ActionReplay::Tail(ActionPostRun result) {
    if (result == ActionPostRun::End) {
        _ended = true;
        _running = false;
        _idle.SetResult();
        return;
    }
    _running = false;
    // Out of the tutorial this takes down the overlay of the step just finished.
    _host.ShowTutorialStep();
    if (result == ActionPostRun::Next)
        _host.PlayerNewTurnActions();
    _host.ChangeLockControls(false);
    _idle.SetResult();
}

} // namespace vm::game
