/*
 * Builds the tweens that drive nodes, graphics, masks, cameras and free values. Most go through
 * Property, which wraps a getter and a setter for Start; Spin, Shake and Value call Start
 * themselves. Start fills a ValueState and launches it, and its Apply then eases the time and
 * hands the setter both ends and the progress. Values of every type travel as a Vec4, so Pack and
 * Unpack have to agree on the order of components. The closures hold a plain pointer to the
 * target, while the state records the target's token.
 */
#include "base/random.h"
#include "engine/render/camera.h"
#include "engine/scene/rotation.h"
#include "engine/tween/tween_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace vm {
namespace {

/// Hands a setter the value that it started from, the one that it goes to and the eased progress.
class ValueState : public detail::TweenState {
public:
    std::function<Vec4()> get;
    std::function<void(Vec4 from, Vec4 to, float progress)> set;
    // Empty until the first Apply or SetEnds, so a tween starts from the value found when it first
    // runs, not when it was created.
    std::optional<Vec4> start;
    Vec4 end{0};

    void SetEnds(Vec4 from, Vec4 to) override {
        start = from;
        end = to;
    }

protected:
    // The second argument is the time reached: 0.5 of a duration of 2 eases 0.25. A duration of 0
    // goes straight to the end instead of dividing by it.
    float Apply(float, float to, bool) override {
        if (!start)
            start = get();
        set(*start, end, duration > 0 ? Eased(ease, to / duration) : 1);
        return to;
    }
};

Tween Start(const Object* target, float seconds, Vec4 end, std::function<Vec4()> get,
            std::function<void(Vec4, Vec4, float)> set) {
    const auto state = std::make_shared<ValueState>();
    if (target)
        state->target = target->Token();
    state->duration = std::max(0.0f, seconds);
    state->end = end;
    state->get = std::move(get);
    state->set = std::move(set);
    detail::TweenState::Launch(state);
    return Tween(state);
}

Vec4 Pack(float value) {
    return Vec4(value);
}
Vec4 Pack(Vec2 value) {
    return {value, 0, 0};
}
Vec4 Pack(Vec3 value) {
    return {value, 0};
}
Vec4 Pack(Color value) {
    return value.ToVec4();
}
Vec4 Pack(Insets value) {
    return value.ToVec4();
}
// Stored with w last, while the constructor of Quat takes w first; Unpack swaps the order back.
Vec4 Pack(Quat value) {
    return {value.x, value.y, value.z, value.w};
}

template <class T>
T Unpack(Vec4 v) {
    if constexpr (std::same_as<T, float>)
        return v.x;
    else if constexpr (std::same_as<T, Quat>)
        return {v.w, v.x, v.y, v.z};
    else if constexpr (std::same_as<T, Color> || std::same_as<T, Insets>)
        return {v.x, v.y, v.z, v.w};
    else
        return T(v);
}

template <class T>
T Blend(Vec4 from, Vec4 to, float progress) {
    // Rotations take the shorter way round. Other types use the end itself at progress 1, so that
    // no rounding is left in the final value.
    if constexpr (std::same_as<T, Quat>)
        return glm::slerp(Unpack<Quat>(from), Unpack<Quat>(to), progress);
    else
        return Unpack<T>(progress == 1 ? to : Lerp(from, to, progress));
}

/// A target that is already gone gives an empty handle.
template <class Target, class T, class Get, class Set>
Tween Property(const Ref<Target>& handle, T end, float seconds, Get get, Set set) {
    // The getter and setter may be member functions, data members or lambdas, as std::invoke takes
    // them all. The type of the end value decides how the blended Vec4 is unpacked.
    Target* target = handle.Get();
    if (!target)
        return {};
    return Start(
        target, seconds, Pack(end), [=] { return Pack(std::invoke(get, *target)); },
        [=](Vec4 from, Vec4 to, float progress) { std::invoke(set, *target, Blend<T>(from, to, progress)); });
}

Tween MoveAlong(const NodeRef& node, Axis axis, float to, float seconds) {
    const auto set = [axis](Node& target, float value) {
        // Reads the whole position afresh at each step and replaces one component, so tweens along
        // X and Y can run on a node together.
        Vec3 position = target.LocalPosition();
        position[axis] = value;
        target.SetLocalPosition(position);
    };
    return Property(node, to, seconds, [axis](Node& target) { return target.LocalPosition()[axis]; }, set);
}

std::vector<Vec3> ShakePath(int jolts, float strength, float randomness, bool fadeOut) {
    Random& random = Random::ForViews();
    std::vector<Vec3> path{Vec3(0)};
    float angle = random.Range(0, 360);
    for (int i = 1; i < jolts; ++i) {
        // Each jolt goes roughly opposite to the last one, off by at most the randomness in
        // degrees.
        angle += 180 + random.Range(-randomness, randomness);
        // With 5 jolts and a strength of 10, fading gives reaches of 10, 7.5, 5 and 2.5 before the
        // path returns to zero.
        const float reach =
            fadeOut ? strength * static_cast<float>(jolts - i) / static_cast<float>(jolts - 1) : strength;
        path.push_back(FromEuler({0, 0, angle}) * Vec3(reach, 0, 0));
    }
    path.emplace_back(0);
    return path;
}

} // namespace

Tween Tweens::Move(const NodeRef& node, Vec3 to, float seconds) {
    return Property(node, to, seconds, &Node::Position, &Node::SetPosition);
}

Tween Tweens::LocalMove(const NodeRef& node, Vec3 to, float seconds) {
    return Property(node, to, seconds, &Node::LocalPosition, &Node::SetLocalPosition);
}

Tween Tweens::LocalMoveX(const NodeRef& node, float to, float seconds) {
    return MoveAlong(node, Horizontal, to, seconds);
}

Tween Tweens::LocalMoveY(const NodeRef& node, float to, float seconds) {
    return MoveAlong(node, Vertical, to, seconds);
}

Tween Tweens::AnchoredMove(const NodeRef& node, Vec2 to, float seconds) {
    return Property(node, to, seconds, &Node::AnchoredPosition, &Node::SetAnchoredPosition);
}

Tween Tweens::Resize(const NodeRef& node, Vec2 to, float seconds) {
    return Property(node, to, seconds, &Node::Size, [](Node& target, Vec2 size) { target.SetSize(size); });
}

Tween Tweens::Scale(const NodeRef& node, Vec3 to, float seconds) {
    return Property(node, to, seconds, &Node::LocalScale,
                    [](Node& target, Vec3 scale) { target.SetLocalScale(scale); });
}

Tween Tweens::Rotate(const NodeRef& node, Quat to, float seconds) {
    return Property(node, to, seconds, &Node::Rotation, &Node::SetRotation);
}

Tween Tweens::Rotate(const NodeRef& node, Vec3 toEuler, float seconds) {
    // As a quaternion, a goal of 360 degrees is no turn at all; Spin makes full turns.
    return Rotate(node, FromEuler(toEuler), seconds);
}

Tween Tweens::LocalRotate(const NodeRef& node, Quat to, float seconds) {
    return Property(node, to, seconds, &Node::LocalRotation, &Node::SetLocalRotation);
}

Tween Tweens::LocalRotate(const NodeRef& node, Vec3 toEuler, float seconds) {
    return LocalRotate(node, FromEuler(toEuler), seconds);
}

Tween Tweens::Spin(const NodeRef& node, Vec3 byDegrees, float seconds) {
    Node* target = node.Get();
    if (!target)
        return {};
    // The end holds degrees to turn by, not a rotation to reach. Scaling the angles before
    // converting them keeps whole turns: 720 about one axis is 360 at half progress. Multiplying
    // on the right turns about the node's own axes as they were at the start.
    return Start(
        target, seconds, Pack(byDegrees), [=] { return Pack(target->LocalRotation()); },
        [=](Vec4 from, Vec4 by, float t) { target->SetLocalRotation(Unpack<Quat>(from) * FromEuler(Vec3(by) * t)); });
}

Tween Tweens::Shake(const NodeRef& node, float seconds, float strength, int vibrato, float randomness, bool fadeOut) {
    Node* target = node.Get();
    if (!target)
        return {};
    // At least two legs, one out and one back, since a single leg would run from rest to rest.
    const int jolts = std::max(2, FloorToInt(static_cast<float>(vibrato) * seconds));
    const auto set = [=, path = ShakePath(jolts, strength, randomness, fadeOut)](Vec4 rest, Vec4, float progress) {
        // Clamped because some easings leave the range from 0 to 1, which would index outside the
        // path.
        const float along = Clamp01(progress) * static_cast<float>(jolts);
        // At progress 1 this stays on the last leg, whose end is zero, so the node comes back to
        // where it rested. With 5 legs, progress 0.5 lies midway between points 2 and 3.
        const int leg = std::min(FloorToInt(along), jolts - 1);
        target->SetLocalPosition(Vec3(rest) + Lerp(path[leg], path[leg + 1], along - static_cast<float>(leg)));
    };
    return Start(target, seconds, Vec4(0), [=] { return Pack(target->LocalPosition()); }, set);
}

Tween Tweens::Fade(const Ref<Graphic>& graphic, float to, float seconds) {
    return Property(graphic, to, seconds, &Graphic::Alpha, &Graphic::SetAlpha);
}

Tween Tweens::Fade(const Ref<CanvasGroup>& group, float to, float seconds) {
    return Property(group, to, seconds, &CanvasGroup::Alpha, [](CanvasGroup& target, float a) { target.Alpha = a; });
}

Tween Tweens::Tint(const Ref<Graphic>& graphic, Color to, float seconds) {
    return Property(graphic, to, seconds, &Graphic::GetColor, &Graphic::SetColor);
}

Tween Tweens::Fill(const Ref<Image>& image, float to, float seconds) {
    return Property(image, to, seconds, &Image::FillAmount, &Image::SetFillAmount);
}

Tween Tweens::Padding(const Ref<RectMask>& mask, Insets to, float seconds) {
    return Property(mask, to, seconds, &RectMask::Padding, [](RectMask& target, Insets p) { target.Padding = p; });
}

Tween Tweens::FieldOfView(const Ref<Camera>& camera, float to, float seconds) {
    return Property(camera, to, seconds, &Camera::fieldOfView,
                    [](Camera& target, float fov) { target.fieldOfView = fov; });
}

Tween Tweens::Value(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float seconds) {
    // The owner may be null; the state then simply has no target token.
    return Start(
        owner, seconds, Pack(to), [get] { return Pack(get()); },
        [set](Vec4 start, Vec4 end, float progress) { set(Blend<float>(start, end, progress)); });
}

Tween Tweens::Value(const Object* owner, float from, float to, float seconds, std::function<void(float)> set) {
    return Value(owner, [from] { return from; }, std::move(set), to, seconds);
}

} // namespace vm
