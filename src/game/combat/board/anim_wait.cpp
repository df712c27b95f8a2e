/*
 * Turns animator exits and dissolve tweens into tasks that can be awaited. The waits listen to one
 * exit event shared by all animators, pick theirs by instance id and give up after a time-out, so
 * a missing exit cannot hold the caller for good.
 */
#include "game/combat/board/anim_wait.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "game/combat/fx/vfx_manager.h"

namespace vm::game {

Task<bool> AwaitStateExit(int animatorId, std::string what, double timeout) {
    CompletionSource<> exited;
    // The handler holds an id, not a reference, so the wait does not depend on the animator
    // staying alive.
    const Connection connection =
        Animator::StateExited().Subscribe([exited, animatorId](Animator& animator, const AnimatorStateInfo&) {
            if (animator.InstanceId() == animatorId)
                exited.SetResult();
        });
    const bool inTime = co_await WithTimeout(exited.GetTask(), timeout);
    if (!inTime)
        Log::Warning("The animation {} did not end within {} s", what, timeout);
    co_return inTime;
}

Task<> PlayAndAwait(Animator& animator, std::string trigger) {
    if (!animator.HasTrigger(trigger) && !animator.HasState(trigger)) {
        Log::Warning("The model has no animation {}", trigger);
        co_return;
    }
    // The wait comes before the trigger so that a prompt exit is not missed. Its result is
    // dropped, as a time-out has already been logged.
    Task<bool> exit = AwaitStateExit(animator.InstanceId(), trigger);
    animator.SetTrigger(trigger);
    co_await exit;
}

Task<> PlayDissolveEffect(std::vector<Ref<MeshRenderer>> renderers, float seconds, std::string caller) {
    // One tween for each part, so that a part that goes takes only its own burn with it.
    std::erase_if(renderers, [](const Ref<MeshRenderer>& renderer) { return !renderer; });
    co_await WhenAll(VFXManager::PlayDissolveEffect(std::move(renderers), seconds, Ease::Linear, std::move(caller)));
}

std::vector<Ref<MeshRenderer>> RenderersUnder(Node& node) {
    std::vector<Ref<MeshRenderer>> found;
    for (MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>())
        found.emplace_back(*renderer);
    return found;
}

} // namespace vm::game
