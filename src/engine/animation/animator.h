#pragma once

#include "base/event.h"
#include "engine/animation/animation_clip.h"
#include "engine/scene/node.h"

#include <deque>
#include <set>

namespace vm {

struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    bool loops = false;
    /// 1 is once through; it goes on counting in a loop.
    float normalizedTime = 0;

    bool IsName(std::string_view other) const { return name == other; }
};

/// Plays one clip at a time on the nodes at and under its own, in scaled time. It serves models and UI alike:
///
///     node.Add<Animator>(AnimationSet{{.name = "idle", .loops = true, .reports = false},
///                                     {.name = "show", .length = 0.3f, .sample = [](Node& n, float t) { ... }}});
class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimationSet> clips);
    explicit Animator(AnimationSet clips) : Animator(std::make_shared<const AnimationSet>(std::move(clips))) {}

    /// Raised for the reporting states of every animator.
    static Event<Animator&, const AnimatorStateInfo&>& StateEntered();
    static Event<Animator&, const AnimatorStateInfo&>& StateExited();

    /// Raised with the name and the argument of each clip event, even if a long frame steps over it.
    Event<const std::string&, int> ClipEventRaised;
    float speed = 1;

    int InstanceId() const { return _id; }
    const AnimationSet& Clips() const { return *_clips; }
    bool HasState(std::string_view name) const;
    bool HasTrigger(std::string_view name) const { return ClipForTrigger(name) != nullptr; }
    AnimatorStateInfo CurrentState() const;
    /// A change of state is still to come, or the old pose is still fading out.
    bool IsInTransition() const;

    /// These take effect at the next Advance, one trigger at a time. An unknown name is warned of.
    void Play(std::string_view state, float normalizedTime = 0);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const { return _bools.contains(name); }

    /// Runs by itself once a frame. Advance(0) applies a Play or a trigger at once.
    void Advance(float seconds);
    /// Goes back to the first state and the rest pose, reporting nothing, and looks the nodes up afresh.
    void Rebind();

private:
    /// One channel of one node that some clip moves.
    struct Binding {
        std::string name;
        Channel channel;
        Ref<Node> node;
        Vec3 rest;
        Quat restRotation;
        Vec3 shown;
        Vec3 blendFrom;
    };

    void OnUpdate() override;

    const AnimationClip* ClipNamed(std::string_view name) const;
    const AnimationClip* ClipForTrigger(std::string_view name) const;
    const AnimationClip& RestingClip() const;
    void TakeRequests();
    void Enter(const AnimationClip* clip, float normalizedTime, bool blends);
    void RaiseEvents(float from, float to);
    void Bind();
    void Pose();
    static void Show(Binding& binding, Vec3 value);

    std::shared_ptr<const AnimationSet> _clips;
    int _id;
    /// Null in the end state.
    const AnimationClip* _clip;
    float _time = 0;
    bool _isFresh = true;
    float _blendLeft = 0;
    int _stateChanges = 0;
    std::optional<std::pair<const AnimationClip*, float>> _request;
    std::deque<const AnimationClip*> _triggers;
    std::set<std::string, std::less<>> _bools;
    std::optional<std::vector<Binding>> _bindings;
};

} // namespace vm
