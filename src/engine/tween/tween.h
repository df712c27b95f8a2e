#pragma once

#include "base/task.h"
#include "engine/scene/node.h"
#include "engine/tween/ease.h"

namespace vm {

class Camera;
class CanvasGroup;
class Graphic;
class Image;
class RectMask;

namespace detail {
class TweenState;
}

enum class LoopType { Restart, Yoyo };

/// A handle to a change over scaled time. It plays from creation, linearly, reads its start value when its delay ends,
/// and is killed when it completes or its target is destroyed. An empty or killed handle ignores every call.
///
/// `co_await` goes on when it completes or is killed.
class Tween {
public:
    static constexpr int Forever = -1;

    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : _state(std::move(state)) {}

    Tween SetEase(Ease ease) const;
    Tween SetDelay(float seconds) const;
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    /// With false it stays after completing, to be rewound or played backwards.
    Tween SetAutoKill(bool autoKill) const;
    Tween UseRealTime() const;
    /// Kills it when that object is destroyed, too. None of its callbacks runs after that.
    Tween SetOwner(const Object* owner) const;
    Tween OnUpdate(std::function<void()> callback) const;
    Tween OnComplete(std::function<void()> callback) const;
    Tween OnKill(std::function<void()> callback) const;

    /// Goes on in its current direction.
    Tween Play() const;
    void PlayForward() const;
    void PlayBackwards() const;
    void Pause() const;
    void Restart() const;
    /// Back to the start values, paused, with no callbacks.
    void Rewind() const;
    /// Jumps to a time after the delay, and pauses.
    void Goto(float seconds, bool withCallbacks = false) const;
    /// Jumps to the end. `withCallbacks` is about a sequence's inner callbacks; OnComplete always runs.
    void Complete(bool withCallbacks = true) const;
    void Kill(bool complete = false) const;
    /// Gives a tween of a number or a vector new ends; unused components are ignored.
    void ChangeValues(Vec4 from, Vec4 to) const;
    void ChangeValues(float from, float to) const { ChangeValues(Vec4(from), Vec4(to)); }

    /// Not empty and not killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    float Position() const;
    /// Of one loop.
    float Duration() const;

    /// Cancelling the task kills the tween.
    Task<> ToTask() const;
    auto operator co_await() const { return ToTask().operator co_await(); }

protected:
    friend class Sequence;

    std::shared_ptr<detail::TweenState> _state;
};

/// Tweens and callbacks on one timeline. Made by Tweens::NewSequence; it waits for Play, and an empty one completes.
/// A member whose target is destroyed is skipped, but callbacks still run unless SetOwner says otherwise.
class Sequence : public Tween {
public:
    using Tween::Tween;

    /// The sequence takes over the playing of the tween.
    Sequence Insert(float seconds, const Tween& tween) const;
    Sequence Append(const Tween& tween) const;
    /// Starts together with the last appended one.
    Sequence Join(const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    /// Runs whenever the timeline passes that time, in either direction. It may pause the sequence there.
    Sequence InsertCallback(float seconds, std::function<void()> callback) const;
    Sequence AppendCallback(std::function<void()> callback) const;
};

/// Makes tweens. Times are in seconds and angles in degrees.
class Tweens {
public:
    static Sequence NewSequence();

    static Tween Move(const NodeRef& node, Vec3 to, float seconds);
    static Tween LocalMove(const NodeRef& node, Vec3 to, float seconds);
    static Tween LocalMoveX(const NodeRef& node, float to, float seconds);
    static Tween LocalMoveY(const NodeRef& node, float to, float seconds);
    static Tween AnchoredMove(const NodeRef& node, Vec2 to, float seconds);
    static Tween Resize(const NodeRef& node, Vec2 to, float seconds);
    static Tween Scale(const NodeRef& node, Vec3 to, float seconds);
    static Tween Scale(const NodeRef& node, float to, float seconds) { return Scale(node, Vec3(to), seconds); }
    /// These four go the shortest way.
    static Tween Rotate(const NodeRef& node, Quat to, float seconds);
    static Tween Rotate(const NodeRef& node, Vec3 toEuler, float seconds);
    static Tween LocalRotate(const NodeRef& node, Quat to, float seconds);
    static Tween LocalRotate(const NodeRef& node, Vec3 toEuler, float seconds);
    /// Turns by that much about its own axes, full turns included.
    static Tween Spin(const NodeRef& node, Vec3 byDegrees, float seconds);
    /// Jolts it about its local position `vibrato` times a second, and puts it back.
    static Tween Shake(const NodeRef& node, float seconds, float strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = false);

    static Tween Fade(const Ref<Graphic>& graphic, float to, float seconds);
    static Tween Fade(const Ref<CanvasGroup>& group, float to, float seconds);
    static Tween Tint(const Ref<Graphic>& graphic, Color to, float seconds);
    static Tween Fill(const Ref<Image>& image, float to, float seconds);
    static Tween Padding(const Ref<RectMask>& mask, Insets to, float seconds);
    /// The vertical field of view, in degrees.
    static Tween FieldOfView(const Ref<Camera>& camera, float to, float seconds);

    /// Any number. It dies with the owner, which may be null.
    static Tween Value(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                       float seconds);
    static Tween Value(const Object* owner, float from, float to, float seconds, std::function<void(float)> set);

    /// Kills the tweens of that target or owner.
    static void KillAll(const Object* target, bool complete = false);
    static int ActiveCount();

private:
    friend class Scene;

    static void Update();
    static void Reset();
};

} // namespace vm
