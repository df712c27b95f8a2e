/*
 * Turns the animators' shared enter and exit events into tasks that each end with the first
 * matching state of one animator. There is no time limit here, so a caller that cannot count on
 * the state has to bound the wait itself.
 */
#include "game/combat/fx/animation_state_handler.h"

namespace vm::game {
namespace {

Task<AnimatorStateInfo> AwaitState(Event<Animator&, const AnimatorStateInfo&>& event, int instanceId) {
    const CompletionSource<AnimatorStateInfo> reached;
    const Connection connection =
        event.Subscribe([reached, instanceId](Animator& animator, const AnimatorStateInfo& state) {
            // The event reports every animator, so others are passed over by id.
            if (animator.InstanceId() == instanceId)
                reached.SetResult(state);
        });
    co_return co_await reached.GetTask();
}

} // namespace

Task<AnimatorStateInfo> AnimationStateHandler::AwaitStateEnterEvent(const Animator& animator) {
    return AwaitState(Animator::StateEntered(), animator.InstanceId());
}

Task<AnimatorStateInfo> AnimationStateHandler::AwaitStateExitEvent(const Animator& animator) {
    return AwaitState(Animator::StateExited(), animator.InstanceId());
}

} // namespace vm::game
