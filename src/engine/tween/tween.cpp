/*
 * Plays tweens and sequences against the frame clock. The handle methods change a shared
 * TweenState. Tweens::Update advances the playing states, Advance uses up the delay and calls
 * Seek, and Seek turns a time over all loops into Apply calls within one loop. A SequenceState
 * answers Apply by driving its members through the same Seek and firing its callbacks, so Update
 * leaves members alone. Callbacks can pause, kill or restart what is playing, which is why the
 * killed and playing flags are read again after they run.
 */
#include "base/collections.h"
#include "base/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_state.h"

namespace vm {

using detail::TweenState;

namespace {

/// Absorbs the rounding of summed frame times, so that a tween ends in the frame in which it is due.
constexpr float TimeTolerance = 1e-5f;

std::vector<std::shared_ptr<TweenState>>& Running() {
    static std::vector<std::shared_ptr<TweenState>> running;
    return running;
}

/// Tweens and callbacks on a timeline.
class SequenceState : public TweenState {
public:
    struct Item {
        float time;
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        /// The play head is beyond the callback, or has entered the tween.
        bool passed = false;
    };

    // Grows the loop to the end of the item and files it by time. The upper bound puts it behind
    // items with the same time, so callbacks at one moment run in the order they were inserted.
    void Insert(Item item) {
        duration = std::max(duration, item.time + (item.tween ? item.tween->TotalDuration() : 0));
        _items.insert(std::ranges::upper_bound(_items, item.time, {}, &Item::time), std::move(item));
    }

    void RearmStart() override {
        for (Item& item : _items)
            if (!item.tween && item.time <= 0)
                item.passed = false;
    }

    float lastAppend = 0;

protected:
    float Apply(float from, float to, bool withCallbacks) override {
        // With no distance to go, the backwards flag decides. Rewind relies on this: going from 0
        // to 0 backwards still clears the flags of callbacks at 0.
        return to < from || (to == from && backwards) ? GoBack(to, withCallbacks) : GoForward(to, withCallbacks);
    }

    void OnKilled() override {
        for (std::size_t i = 0; i < _items.size(); ++i) {
            // Callbacks often hold the sequence's own handle, which would keep it alive for good.
            _items[i].callback = nullptr;
            if (const auto member = _items[i].tween)
                member->Kill();
        }
    }

private:
    static void Drive(Item& item, float time, bool withCallbacks) {
        TweenState& member = *item.tween;
        const float local = Clamp(time - item.time, 0.0f, member.TotalDuration());
        // A member that was entered and already rests at this time is not sought again, so a
        // finished one does not write its end value over what a later member sets.
        if (member.killed || member.IsOrphan() || (item.passed && local == member.position))
            return;
        item.passed = true;
        member.Seek(local + TimeTolerance >= member.TotalDuration() ? member.TotalDuration() : local, withCallbacks);
    }

    void DriveAll(std::size_t count, float time, bool withCallbacks) {
        for (std::size_t i = 0; i < count && !killed; ++i)
            if (_items[i].tween)
                Drive(_items[i], time, withCallbacks);
    }

    /// Returns whether the callback paused or killed the sequence.
    bool Fire(std::function<void()> callback) {
        // Goto pauses before it seeks, so its jump is not cut short by callbacks: a sequence that
        // was not playing is stopped here by a kill alone.
        const bool wasPlaying = playing;
        if (!IsOrphan())
            Guarded(callback);
        return killed || (wasPlaying && !playing);
    }

    // Stops at each due item that is not passed yet. With a tween at 0 lasting 1, a callback at 1
    // and a tween at 1, going to 3 drives the first tween to 1, runs the callback, and then brings
    // the members to 3.
    float GoForward(float to, bool withCallbacks) {
        std::size_t reached = 0;
        for (; reached < _items.size() && _items[reached].time <= to && !killed; ++reached) {
            if (_items[reached].passed)
                continue;
            // What came before is brought up to this moment first: a tween that starts here reads what that left.
            const float time = _items[reached].time;
            DriveAll(reached, time, withCallbacks);
            if (_items[reached].tween)
                continue;
            // Marked before it runs, so that playing on after a pause in the callback does not run
            // it again.
            _items[reached].passed = true;
            if (withCallbacks && Fire(_items[reached].callback))
                return time;
        }
        DriveAll(reached, to, withCallbacks);
        return to;
    }

    // Tweens are taken back first, from last to first, so that where several change the same value
    // the earliest has the final word. Callbacks follow, latest first. The members' own callbacks
    // stay silent on the way back.
    float GoBack(float to, bool withCallbacks) {
        for (std::size_t i = _items.size(); i-- > 0 && !killed;) {
            Item& item = _items[i];
            if (item.passed && item.tween) {
                Drive(item, to, false);
                // A tween starting exactly at `to` counts as not entered, so the next pass forward
                // stops at it and brings the earlier ones up first.
                item.passed = item.time < to;
            }
        }
        for (std::size_t i = _items.size(); i-- > 0 && !killed;) {
            const float time = _items[i].time;
            // The order of the tests matters: exchange clears the flag, and a callback before `to`
            // must keep it. One exactly at `to` is included.
            if (_items[i].tween || time < to || !std::exchange(_items[i].passed, false))
                continue;
            if (withCallbacks && Fire(_items[i].callback))
                return time;
        }
        return to;
    }

    std::vector<Item> _items;
};

/// The tween's state, kept alive for the call; null if the handle is empty or killed.
std::shared_ptr<TweenState> Live(const std::shared_ptr<TweenState>& state) {
    return state && !state->killed && !state->IsOrphan() ? state : nullptr;
}

template <class Field, class Value>
void Assign(const std::shared_ptr<TweenState>& state, Field TweenState::* field, Value value) {
    if (state && !state->killed)
        (*state).*field = std::move(value);
}

std::shared_ptr<SequenceState> LiveSequence(const std::shared_ptr<TweenState>& state) {
    return std::dynamic_pointer_cast<SequenceState>(Live(state));
}

} // namespace

void TweenState::Launch(std::shared_ptr<TweenState> state) {
    // The scene drives tweens, and joins the frame loop on first use.
    Scene::Root();
    Running().push_back(std::move(state));
}

bool TweenState::IsOrphan() const {
    return (target && !target->IsAlive()) || (owner && !owner->IsAlive());
}

float TweenState::TotalDuration() const {
    return loops < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
}

// Takes the function by value, because the callback may replace or clear the very field it came
// from.
void TweenState::Call(std::function<void()> callback) const {
    if (callback && !IsOrphan())
        Guarded(callback);
}

void TweenState::Advance(float seconds) {
    if (backwards) {
        Seek(std::max(0.0f, position - seconds), true);
        // Stops at the start, unless a callback has turned the direction round in the meantime.
        playing = playing && (position > 0 || !backwards);
        return;
    }
    // The frame in which the delay ends is split: with 0.05 of the delay left and a frame of 0.1,
    // the tween moves by the other 0.05.
    const float waiting = std::min(seconds, delay - waited);
    waited += waiting;
    if (waited + TimeTolerance < delay)
        return;
    const float time = position + seconds - waiting;
    Seek(time + TimeTolerance >= TotalDuration() ? TotalDuration() : time, true);
    // A callback at the very end may have paused it: then it completes when it is played again.
    complete = complete && (playing || killed);
    if (complete)
        Finish();
}

void TweenState::Seek(float time, bool withCallbacks) {
    const auto loopOf = [&](float at) {
        // The full length belongs to the last loop: with 3 loops of 2 seconds, 6 / 2 = 3 is
        // brought down to loop 2.
        return duration > 0 ? std::min(FloorToInt(at / duration), loops < 0 ? IntMax : loops - 1) : 0;
    };
    const auto isReversed = [&](int loop) { return loopType == LoopType::Yoyo && loop % 2 == 1; };
    const auto within = [&](float at, int loop) {
        // In a Yoyo of 2 seconds a loop, 3.5 is 1.5 into loop 1, which runs in reverse, so the
        // place is 0.5.
        const float local = Clamp(at - static_cast<float>(loop) * duration, 0.0f, duration);
        return isReversed(loop) ? duration - local : local;
    };
    const int fromLoop = loopOf(position);
    const int toLoop = loopOf(time);
    float from = within(position, fromLoop);
    const float to = time >= TotalDuration() ? (isReversed(toLoop) ? 0 : duration) : within(time, toLoop);
    started = true;
    // Finishes the old loop, then moves silently to where the new one begins. With Restart and 2
    // seconds a loop, 1.5 to 2.5 becomes 1.5 to 2, 2 to 0 and 0 to 0.5. The silent step also
    // readies a sequence's callbacks for the new loop.
    if (toLoop > fromLoop) {
        const float end = isReversed(fromLoop) ? 0 : duration;
        Apply(from, end, withCallbacks);
        from = Apply(end, isReversed(toLoop) ? duration : 0, false);
    }
    const float reached = Apply(from, to, withCallbacks);
    // After a pause the position is where the callback sat: aiming at 3 and reaching 2 gives 3 -
    // (3 - 2) = 2. In a reversed loop the place falls as time rises, so the difference is turned
    // round.
    position = reached == to ? time : time - (isReversed(toLoop) ? reached - to : to - reached);
    // An endless tween starts counting again, or its position would outgrow the precision of a float.
    if (loops < 0 && toLoop >= 2)
        position -= static_cast<float>(toLoop / 2 * 2) * duration;

    const bool wasComplete = std::exchange(complete, position >= TotalDuration());
    if (withCallbacks && !killed)
        Call(onUpdate);
    // Update skips members, so their OnComplete runs here on arriving at the end, not by way of
    // Advance and Finish.
    if (nested && complete && !wasComplete && withCallbacks)
        Call(onComplete);
}

void TweenState::Finish() {
    if (killed)
        return;
    // Cleared before the callback, so that finding it set afterwards means the callback started
    // the tween again.
    playing = false;
    Call(onComplete);
    // OnComplete may have started it again.
    if (autoKill && !playing)
        Kill();
    ReleaseAwaiters();
}

void TweenState::Kill() {
    if (std::exchange(killed, true))
        return;
    playing = false;
    // A callback that captures its own handle would otherwise keep the state alive through itself.
    onUpdate = onComplete = nullptr;
    OnKilled();
    Call(std::exchange(onKill, nullptr));
    ReleaseAwaiters();
}

void TweenState::ReleaseAwaiters() {
    for (const auto& awaiter : std::exchange(awaiters, {}))
        awaiter.SetResult();
}

Tween Tween::SetEase(Ease ease) const {
    Assign(_state, &TweenState::ease, ease);
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    Assign(_state, &TweenState::delay, std::max(0.0f, seconds));
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    Assign(_state, &TweenState::loops, count == 0 ? 1 : count);
    Assign(_state, &TweenState::loopType, type);
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    Assign(_state, &TweenState::autoKill, autoKill);
    return *this;
}

Tween Tween::UseRealTime() const {
    Assign(_state, &TweenState::realTime, true);
    return *this;
}

Tween Tween::SetOwner(const Object* owner) const {
    if (owner)
        Assign(_state, &TweenState::owner, owner->Token());
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    Assign(_state, &TweenState::onUpdate, std::move(callback));
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    Assign(_state, &TweenState::onComplete, std::move(callback));
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    Assign(_state, &TweenState::onKill, std::move(callback));
    return *this;
}

Tween Tween::Play() const {
    if (const auto state = Live(_state))
        state->playing = state->backwards ? state->position > 0 : !state->complete;
    return *this;
}

void Tween::PlayForward() const {
    Assign(_state, &TweenState::backwards, false);
    Play();
}

void Tween::PlayBackwards() const {
    Assign(_state, &TweenState::backwards, true);
    Play();
}

void Tween::Pause() const {
    Assign(_state, &TweenState::playing, false);
}

void Tween::Restart() const {
    Rewind();
    Play();
}

void Tween::Rewind() const {
    const auto state = Live(_state);
    if (!state)
        return;
    state->playing = false;
    state->backwards = true;
    if (state->started)
        state->Seek(0, false);
    // Seek marks a tween of zero length complete even at 0, and Play would then refuse to start
    // it.
    state->backwards = state->complete = false;
    state->waited = 0;
}

void Tween::Goto(float seconds, bool withCallbacks) const {
    if (const auto state = Live(_state)) {
        state->playing = false;
        state->waited = state->delay;
        const float time = Clamp(seconds, 0.0f, state->TotalDuration());
        // A jump to the start runs what is there even when the play head is already on it, and leaves it to run
        // again when the sequence next plays forward from there.
        const bool isToStart = time == 0;
        if (isToStart)
            state->RearmStart();
        // From 0 to 0 the flag alone picks the direction, so it is cleared to send that case
        // through GoForward.
        const bool backwards = std::exchange(state->backwards, state->backwards && !isToStart);
        state->Seek(time, withCallbacks);
        state->backwards = backwards;
        if (isToStart)
            state->RearmStart();
    }
}

void Tween::Complete(bool withCallbacks) const {
    const auto state = Live(_state);
    if (!state || state->complete || state->loops < 0)
        return;
    state->backwards = false;
    Goto(state->TotalDuration(), withCallbacks);
    state->Finish();
}

void Tween::Kill(bool complete) const {
    // A callback may assign over this handle.
    const Tween self = *this;
    if (complete)
        self.Complete();
    // Goes past Live, so that a state whose target is gone is killed as well.
    if (self._state)
        self._state->Kill();
}

void Tween::ChangeValues(Vec4 from, Vec4 to) const {
    if (const auto state = Live(_state))
        state->SetEnds(from, to);
}

bool Tween::IsActive() const {
    return Live(_state) != nullptr;
}

bool Tween::IsPlaying() const {
    return IsActive() && _state->playing;
}

bool Tween::IsComplete() const {
    return _state && _state->complete;
}

float Tween::Position() const {
    return _state ? _state->position : 0;
}

float Tween::Duration() const {
    return _state ? _state->duration : 0;
}

Task<> Tween::ToTask() const {
    if (!IsActive() || (_state->complete && !_state->playing))
        return {};
    const Task<> task = _state->awaiters.emplace_back().GetTask();
    // The pointer is weak because a strong one would raise the use count by which Update finds
    // abandoned tweens.
    task.OnDone([weak = std::weak_ptr(_state)] {
        // The tween lets go of its awaiters before it resumes them: one that ends while still listed was cancelled.
        if (const auto state = weak.lock(); state && FindWhere(state->awaiters, &CompletionSource<>::IsDone))
            state->Kill();
    });
    return task;
}

Sequence Sequence::Insert(float seconds, const Tween& tween) const {
    const auto sequence = LiveSequence(_state);
    const auto member = Live(tween._state);
    if (sequence && member) {
        member->nested = true;
        member->loops = std::max(1, member->loops);
        // The member's delay moves its start: inserted at 1 with a delay of 0.5, it starts at 1.5.
        // Delay and length are read now, so changing them later does not move the start or
        // lengthen the sequence.
        sequence->Insert({std::max(0.0f, seconds) + member->delay, member, nullptr});
    }
    return *this;
}

Sequence Sequence::Append(const Tween& tween) const {
    if (const auto sequence = LiveSequence(_state))
        sequence->lastAppend = sequence->duration;
    return Join(tween);
}

Sequence Sequence::Join(const Tween& tween) const {
    const auto sequence = LiveSequence(_state);
    return sequence ? Insert(sequence->lastAppend, tween) : *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    // With a length of 2, a gap of 0.5 gives a length of 2.5. Append then starts at 2.5, while
    // Join starts at 2, beside the gap.
    if (const auto sequence = LiveSequence(_state))
        sequence->lastAppend = std::exchange(sequence->duration, sequence->duration + seconds);
    return *this;
}

Sequence Sequence::InsertCallback(float seconds, std::function<void()> callback) const {
    if (const auto sequence = LiveSequence(_state); sequence && callback)
        sequence->Insert({std::max(0.0f, seconds), nullptr, std::move(callback)});
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    return InsertCallback(Duration(), std::move(callback));
}

Sequence Tweens::NewSequence() {
    const auto state = std::make_shared<SequenceState>();
    state->playing = false;
    TweenState::Launch(state);
    return Sequence(state);
}

void Tweens::KillAll(const Object* target, bool complete) {
    // Goes over a copy, since callbacks run by Kill may launch tweens and so change the list.
    for (const auto& state : std::vector(Running()))
        if (state->target == target->Token() || state->owner == target->Token())
            Tween(state).Kill(complete);
}

int Tweens::ActiveCount() {
    return static_cast<int>(std::ranges::count_if(Running(), [](const auto& s) { return Live(s) && !s->nested; }));
}

void Tweens::Update() {
    for (const auto& state : std::vector(Running())) {
        if (state->nested || state->killed)
            continue;
        const float seconds = state->realTime ? FrameLoop::UnscaledDeltaTime() : FrameLoop::DeltaTime();
        if (state->IsOrphan() || (state->playing && !Guarded([&] { state->Advance(seconds); })))
            state->Kill();
    }
    // A paused tween that no handle points to can never play again.
    std::erase_if(Running(), [](const auto& state) {
        return state->killed || state->nested || (!state->playing && state.use_count() == 1);
    });
}

void Tweens::Reset() {
    for (const auto& state : std::exchange(Running(), {})) {
        // With a dead owner no callback runs.
        state->owner = AliveToken();
        state->awaiters.clear();
        state->Kill();
    }
}

} // namespace vm
