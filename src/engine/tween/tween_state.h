#pragma once

#include "engine/tween/tween.h"

namespace vm::detail {

/// The clock of a tween or sequence, which its handles share.
class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    virtual ~TweenState() = default;

    /// Hands a new tween to the frame loop.
    static void Launch(std::shared_ptr<TweenState> state);

    void Advance(float seconds);
    /// Moves to a time that counts all loops but not the delay.
    void Seek(float time, bool withCallbacks);
    void Finish();
    void Kill();
    bool IsOrphan() const;
    float TotalDuration() const;

    virtual void SetEnds(Vec4, Vec4) {}
    /// Lets the callbacks at the start run again on the next pass over it.
    virtual void RearmStart() {}

    float duration = 0;
    float delay = 0;
    float waited = 0;
    float position = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    bool playing = true;
    bool backwards = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool autoKill = true;
    bool realTime = false;
    /// A sequence plays it.
    bool nested = false;

    std::optional<AliveToken> target;
    std::optional<AliveToken> owner;
    std::function<void()> onUpdate, onComplete, onKill;
    std::vector<CompletionSource<>> awaiters;

protected:
    /// Goes from one time of a loop to another. Returns the time reached, which a pause can cut short.
    virtual float Apply(float from, float to, bool withCallbacks) = 0;
    virtual void OnKilled() {}

private:
    void Call(std::function<void()> callback) const;
    void ReleaseAwaiters();
};

} // namespace vm::detail
