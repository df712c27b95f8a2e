#pragma once

#include "game/combat/playback/action_playback.h"

namespace vm {
class RunController;
}

namespace vm::game {

/// Plays the rules' queue of actions on the stage, one at a time, with the controls locked until it stops. It stops
/// when the queue is empty, for a dialog, or for good when the run has ended; a failed action is logged, the rest of
/// the queue is left for the next replay, and the controls are given back.
class ActionReplay : public Object {
public:
    ActionReplay(RunController& run, CombatStage& stage, ReplayHost& host) : _run(run), _stage(stage), _host(host) {}
    ActionReplay(const ActionReplay&) = delete;
    ActionReplay& operator=(const ActionReplay&) = delete;
    ~ActionReplay() override;

    /// Starts the replay and returns at once. A replay that is already running picks the new actions up itself.
    void Apply();
    bool IsRunning() const { return _running; }
    bool HasEnded() const { return _ended; }
    /// Done when no replay is running.
    Task<> Idle() const { return _idle.GetTask(); }

    /// Stops any replay at its next wait, for a screen that goes.
    void Stop();

private:
    /// Closes the rules' bracket around one action however its playing ends, unless the replay went first.
    struct Bracket {
        Bracket(ActionReplay* replay, AliveToken token) : replay(replay), token(std::move(token)) {}
        Bracket(const Bracket&) = delete;
        Bracket& operator=(const Bracket&) = delete;
        ~Bracket();
        ActionReplay* replay;
        AliveToken token;
    };
    void OpenBracket();
    void CloseBracket();
    Task<> Run();
    Task<> PlayOne(QueuedAction action, ActionPostRun& result);
    void Tail(ActionPostRun result);

    RunController& _run;
    CombatStage& _stage;
    ReplayHost& _host;
    Lifetime _playing;
    CompletionSource<> _idle;
    bool _running = false;
    bool _ended = false;
    bool _inAction = false;
};

} // namespace vm::game
