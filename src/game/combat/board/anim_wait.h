#pragma once

#include "base/task.h"
#include "engine/render/mesh_renderer.h"

#include <string>
#include <vector>

namespace vm {
class Animator;
}

namespace vm::game {

/// How long a view waits for an animation that never reports its end before it goes on without it.
constexpr double AnimationTimeout = 6;

/// Ends at the next reported state exit of the animator, or after the time-out with a warning. Start it before the
/// trigger that is to be waited for. False on a time-out.
Task<bool> AwaitStateExit(int animatorId, std::string what, double timeout = AnimationTimeout);
/// Sets the trigger and waits as above; a model without that trigger is warned of and ends at once.
Task<> PlayAndAwait(Animator& animator, std::string trigger);

/// Burns the renderers away over the time; renderers that go meanwhile are skipped.
Task<> PlayDissolveEffect(std::vector<Ref<MeshRenderer>> renderers, float seconds, std::string caller);

/// Every renderer at and under the node.
std::vector<Ref<MeshRenderer>> RenderersUnder(Node& node);

} // namespace vm::game
