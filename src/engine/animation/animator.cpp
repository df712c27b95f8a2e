/*
 * Plays a set of clips as a state machine over nodes whose rest pose it remembers. Play,
 * SetTrigger and SetBool note what is wanted; Advance acts on it, moves the time, poses the nodes,
 * raises the clip events it passed and then follows a finished clip to its next one. Changes that
 * Advance makes go through Enter, which also raises the static reports. Handlers run in the midst
 * of this and may change the state themselves, so _stateChanges is compared before and after to
 * drop steps that no longer hold.
 */
#include "engine/animation/animator.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/assets/recipe.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/rotation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace vm {
namespace {

int NextInstanceId() {
    static int last = 0;
    return ++last;
}

/// A model's renderers take the opacity themselves; UI takes it through a group, which leaves each graphic's own alpha.
void SetOpacity(Node& node, float opacity) {
    for (MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>())
        renderer->material.color.a = opacity;
    if (CanvasGroup* group = node.Get<CanvasGroup>())
        group->Alpha = opacity;
    else if (node.GetInChildren<Graphic>())
        node.Add<CanvasGroup>().Alpha = opacity;
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimationSet> clips) : _clips(std::move(clips)), _id(NextInstanceId()) {
    if (!_clips || _clips->empty())
        Fail("An animator needs a clip");
    _clip = &_clips->front();
}

Event<Animator&, const AnimatorStateInfo&>& Animator::StateEntered() {
    static Event<Animator&, const AnimatorStateInfo&> entered;
    return entered;
}

Event<Animator&, const AnimatorStateInfo&>& Animator::StateExited() {
    static Event<Animator&, const AnimatorStateInfo&> exited;
    return exited;
}

const AnimationClip* Animator::ClipNamed(std::string_view name) const {
    const auto found = std::ranges::find(*_clips, name, &AnimationClip::name);
    return found == _clips->end() ? nullptr : &*found;
}

// A clip's own name beats a pattern, even that of an earlier clip; otherwise the longest matching
// pattern wins, and the first one on a tie.
const AnimationClip* Animator::ClipForTrigger(std::string_view name) const {
    const AnimationClip* best = nullptr;
    std::size_t longest = 0;
    for (const AnimationClip& clip : *_clips) {
        if (clip.name == name)
            return &clip;
        for (const std::string& pattern : clip.triggers) {
            if (pattern.size() > longest && MatchesPattern(pattern, name)) {
                best = &clip;
                longest = pattern.size();
            }
        }
    }
    return best;
}

const AnimationClip& Animator::RestingClip() const {
    const auto held =
        std::ranges::find_if(*_clips, [this](const AnimationClip& clip) { return GetBool(clip.whileSet); });
    return held == _clips->end() ? _clips->front() : *held;
}

bool Animator::HasState(std::string_view name) const {
    return ClipNamed(name) != nullptr;
}

AnimatorStateInfo Animator::CurrentState() const {
    if (!_clip)
        return {std::string(AnimationClip::End), 0, false, 1};
    return {_clip->name, _clip->length, _clip->loops, _time};
}

bool Animator::IsInTransition() const {
    return _request || !_triggers.empty() || _blendLeft > 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (const AnimationClip* clip = ClipNamed(state))
        _request = {clip, normalizedTime};
    else
        Log::Warning("{} has no animation state '{}'", GetNode().FullName(), state);
}

void Animator::SetTrigger(std::string_view name) {
    const AnimationClip* clip = ClipForTrigger(name);
    if (!clip)
        Log::Warning("{} has no animation trigger '{}'", GetNode().FullName(), name);
    else if (std::ranges::count(_triggers, clip) == 0)
        _triggers.push_back(clip);
}

// The queue holds clips, so this takes one out even if another name queued it. An unknown name
// gives null, which is never queued.
void Animator::ResetTrigger(std::string_view name) {
    std::erase(_triggers, ClipForTrigger(name));
}

void Animator::SetBool(std::string_view name, bool value) {
    if (value)
        _bools.emplace(name);
    else
        _bools.erase(std::string(name));
}

void Animator::OnUpdate() {
    Advance(FrameLoop::DeltaTime() * speed);
}

void Animator::Advance(float seconds) {
    TakeRequests();
    if (!_clip)
        return;
    // Handlers of events and reports may move the animator on; what they did then stands.
    const int changes = _stateChanges;
    // RaiseEvents leaves out the start of its span, so just after an entry the start is moved a
    // hair lower; otherwise an event at 0 would be missed.
    const float from = std::exchange(_isFresh, false) ? std::nextafter(_time, -1.f) : _time;
    _time += std::max(seconds, 0.f) / std::max(_clip->length, 1e-4f);
    _time = _clip->loops ? _time : std::min(_time, 1.f);
    _blendLeft = std::max(0.f, _blendLeft - seconds);
    Pose();
    RaiseEvents(from, _time);
    // The count is tested first, since a handler may have left the animator without a clip.
    if (changes != _stateChanges || _clip->loops || _time < 1)
        return;
    // A `next` that names no clip gives null and so ends the animator as End does. A clip that
    // leads to itself is not entered again but holds its last pose.
    if (_clip->next == AnimationClip::End)
        Enter(nullptr, 0, false);
    else if (const AnimationClip* next = _clip->next.empty() ? &RestingClip() : ClipNamed(_clip->next); next != _clip)
        Enter(next, 0, true);
}

void Animator::TakeRequests() {
    // Play goes before triggers, and these leave the queue one for each Advance. A request is
    // taken out before Enter, whose handlers may ask for something new.
    if (const auto request = std::exchange(_request, std::nullopt)) {
        Enter(request->first, request->second, false);
    } else if (!_triggers.empty()) {
        const AnimationClip* clip = _triggers.front();
        _triggers.pop_front();
        Enter(clip, 0, true);
    } else if (_clip && (_clip == &_clips->front() || !_clip->whileSet.empty()) && _clip != &RestingClip()) {
        // A changed bool moves the animator only out of the first clip or one with `whileSet`;
        // other clips play on.
        Enter(&RestingClip(), 0, true);
    }
}

void Animator::Enter(const AnimationClip* clip, float normalizedTime, bool blends) {
    // Taken before the switch, because the exit is reported once the new clip is in place and
    // CurrentState already tells of that one.
    const AnimatorStateInfo left = CurrentState();
    const bool reportsExit = _clip && _clip->reports;
    const int changes = ++_stateChanges;
    _clip = clip;
    _time = normalizedTime;
    _isFresh = true;
    _blendLeft = clip && blends ? clip->blend : 0;
    Bind();
    for (Binding& binding : *_bindings) {
        // After a full spin the way back is the short one.
        const Vec3 turns = binding.channel == Channel::Turn ? glm::round(binding.shown / 360.f * 0.6f) : Vec3(0);
        // A turn shown at 360 gives 0.6, which rounds to 1, and blends from 0; one at 270 gives
        // 0.45, rounds to 0 and blends back from 270.
        binding.blendFrom = binding.shown - turns * 360.f;
    }
    if (reportsExit)
        StateExited().RaiseGuarded(*this, left);
    if (clip && clip->reports && changes == _stateChanges)
        StateEntered().RaiseGuarded(*this, CurrentState());
}

void Animator::RaiseEvents(float from, float to) {
    const int changes = _stateChanges;
    for (const ClipEvent& event : _clip->events) {
        // In a loop this is the latest time at or before `to` when the event fell due. For an
        // event at 0.25, a step from 1.2 to 1.3 gives 0.25 + floor(1.05) = 1.25 and raises it. A
        // step over several rounds raises it once.
        const float due = event.time + (_clip->loops ? std::floor(to - event.time) : 0);
        if (due > from && due <= to && changes == _stateChanges)
            ClipEventRaised.RaiseGuarded(event.name, event.argument);
    }
}

void Animator::Rebind() {
    // Bound first, so that there is a rest pose to put back. The bindings are dropped after that,
    // and the next Bind reads nodes already at rest.
    Bind();
    for (Binding& binding : *_bindings)
        Show(binding, binding.channel == Channel::Show ? binding.rest : AnimationTrack::RestValue(binding.channel));
    _bindings.reset();
    _request.reset();
    _triggers.clear();
    _bools.clear();
    _clip = &_clips->front();
    _time = _blendLeft = 0;
    _isFresh = true;
    ++_stateChanges;
}

void Animator::Bind() {
    // The rest pose is read once, before the tracks first write to the nodes; reading it again in
    // mid-clip would take a moving pose for rest.
    if (_bindings)
        return;
    _bindings.emplace();
    for (const AnimationClip& clip : *_clips) {
        for (const AnimationTrack& track : clip.tracks) {
            const auto isSame = [&](const Binding& b) { return b.name == track.node && b.channel == track.channel; };
            Node* node = track.node.empty() ? &GetNode() : GetNode().Find(track.node);
            // Clips share one binding for the same node and channel. A track whose node is missing
            // has no effect until Rebind looks again.
            if (!node || std::ranges::any_of(*_bindings, isSame))
                continue;
            const Vec3 rest = track.channel == Channel::Move ? node->LocalPosition() : node->LocalScale();
            const Vec3 shown =
                track.channel == Channel::Show ? Vec3(node->IsActive()) : AnimationTrack::RestValue(track.channel);
            _bindings->push_back({track.node, track.channel, node, track.channel == Channel::Show ? shown : rest,
                                  node->LocalRotation(), shown, shown});
        }
    }
}

void Animator::Pose() {
    Bind();
    const float time = _clip->loops ? _time - std::floor(_time) : _time;
    // The old pose's share falls smoothly from 1 to 0: with a blend of 0.3 and 0.15 left it is
    // 0.5.
    const float oldShare = _blendLeft > 0 ? glm::smoothstep(0.f, _clip->blend, _blendLeft) : 0;
    for (Binding& binding : *_bindings) {
        const bool isSwitch = binding.channel == Channel::Show;
        Vec3 value = isSwitch ? binding.rest : AnimationTrack::RestValue(binding.channel);
        for (const AnimationTrack& track : _clip->tracks)
            if (track.channel == binding.channel && track.node == binding.name)
                value = track.Sample(time);
        Show(binding, isSwitch ? value : Lerp(value, binding.blendFrom, oldShare));
    }
    if (_clip->sample)
        _clip->sample(GetNode(), time);
}

void Animator::Show(Binding& binding, Vec3 value) {
    Node* node = binding.node.Get();
    // A value already shown is not written again, so what other code did to the node stays until
    // the value changes.
    if (!node || std::exchange(binding.shown, value) == value)
        return;
    switch (binding.channel) {
    case Channel::Move:
        return node->SetLocalPosition(binding.rest + value);
    case Channel::Turn:
        return node->SetLocalRotation(binding.restRotation * FromEuler(value));
    case Channel::Scale:
        return node->SetLocalScale(binding.rest * value);
    case Channel::Fade:
        return SetOpacity(*node, value.x);
    case Channel::Show:
        return node->SetActive(value.x > 0.5f);
    }
}

} // namespace vm
