/*
 * Turns the start of the node or two named clip events into one coroutine, which waits out the
 * delay and then raises a static event or logs an action it does not know.
 */
#include "engine/animation/common_action_runner.h"

#include "base/log.h"
#include "engine/animation/animator.h"

namespace vm {

void CommonActionRunner::OnCreated() {
    // The animator has to be on the node already; one added later is not heard.
    if (auto* animator = GetNode().Get<Animator>())
        animator->ClipEventRaised.Add(this, [this](const std::string& name, int argument) {
            if (name == "AnimEvent_RunCur")
                AnimEvent_RunCur();
            else if (name == "AnimEvent_RunCustom")
                AnimEvent_RunCustom(argument);
        });
}

void CommonActionRunner::OnStart() {
    if (When & WhenType::OnStart)
        RunInternal(Action, Delay).Forget();
}

void CommonActionRunner::AnimEvent_RunCur() {
    RunInternal(Action, Delay).Forget();
}

void CommonActionRunner::AnimEvent_RunCustom(int actionType) {
    // The number comes with the clip event and may be no listed action; RunInternal then logs it.
    RunInternal(static_cast<ActionType>(actionType), 0).Forget();
}

Task<> CommonActionRunner::RunInternal(ActionType action, float delay) {
    // A member coroutine: destroying the node ends the wait silently.
    if (delay > 0)
        co_await vm::Delay(delay);
    if (action == ActionType::ShakeCamera)
        CameraShakeRequested().RaiseGuarded();
    else
        Log::Error("[CommonActionRunner] RunInternalAsync: bad actionType: '{}', this: '{}'", static_cast<int>(action),
                   GetNode().Name());
}

Event<>& CommonActionRunner::CameraShakeRequested() {
    static Event<> requested;
    return requested;
}

} // namespace vm
