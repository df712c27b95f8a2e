#pragma once

#include "base/task.h"
#include "engine/animation/animator.h"

namespace vm::game {

/// Waits for an animator to enter or leave one of its reporting states. The wait listens from the call on, so a caller
/// that asks first and starts the animation after still sees what that animation does; a state already running does
/// not count.
class AnimationStateHandler {
public:
    static Task<AnimatorStateInfo> AwaitStateEnterEvent(const Animator& animator);
    static Task<AnimatorStateInfo> AwaitStateExitEvent(const Animator& animator);
};

} // namespace vm::game
