/*
 * Moves a content node behind a view by dragging, wheel, gliding or a set position. Bounds and
 * distances are measured in the view's own space, and one helper converts a distance to the units
 * of the content's parent. A drag records where it began, works out each move from there and
 * leaves a velocity, which the late update lets run down or replaces with a spring back from an
 * end. The same update compares the bounds with those of the last frame, so the thumb and
 * listeners follow whatever moved or resized the content.
 */
#include "engine/ui/scroll_view.h"

#include "base/frame_loop.h"
#include "engine/ui/layout.h"

namespace vm {
namespace {

/// Units a notch of the wheel moves the content.
constexpr float WheelStep = 120;
/// The share of its speed that a gliding content keeps after a second.
constexpr float Deceleration = 0.135f;
/// How fast content that was pulled past an end springs back, per second.
constexpr float Springiness = 11;
// In units per second; a slower glide is ended rather than left to creep.
constexpr float StopSpeed = 8;

/// How far content that is pulled `over` past its end follows the pointer, rubber-like.
float RubberBand(float over, float viewSize) {
    if (viewSize <= 0)
        return 0;
    // Approaches the view's size but does not reach it: in a view of 550, a pull of 1000 gives
    // 275. The sign of the pull is kept.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

Rect ToLocal(const Node& space, const Rect& world) {
    const Vec2 a(space.InverseTransformPoint(Vec3(world.min, 0)));
    const Vec2 b(space.InverseTransformPoint(Vec3(world.max, 0)));
    // The corners are sorted again, since a mirrored space would swap them.
    return {glm::min(a, b), glm::max(a, b)};
}

} // namespace

Rect ScrollView::ViewRect() const {
    return View().LocalRect();
}

Rect ScrollView::ContentBounds() const {
    if (!Content)
        return ViewRect();
    return ToLocal(View(), Content->WorldRect());
}

/// The content's bounds, grown to the view's size around its pivot where it is smaller: that is where it rests.
Rect ScrollView::Reach() const {
    Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    const Vec2 pivot = Content ? Content->Pivot() : Vec2(0.5f);
    for (const Axis axis : {Horizontal, Vertical}) {
        // A content 200 high in a view of 300 has an excess of 100; with its pivot at the top, all
        // of it goes below, so the content rests against the view's top.
        const float excess = view.Size()[axis] - bounds.Size()[axis];
        if (excess > 0) {
            bounds.min[axis] -= excess * pivot[axis];
            bounds.max[axis] += excess * (1 - pivot[axis]);
        }
    }
    return bounds;
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    Vec2 position(0);
    for (const Axis axis : {Horizontal, Vertical}) {
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        // Content that fits has nothing hidden to divide by, so it reports one end or the other.
        // Otherwise 0 means the lower or left edges meet: with 200 hidden, a content starting 50
        // before the view is at 0.25. Past an end the value leaves 0 to 1.
        if (hidden <= 0.001f)
            position[axis] = view.min[axis] > bounds.min[axis] + 0.001f ? 1.0f : 0.0f;
        else
            position[axis] = (view.min[axis] - bounds.min[axis]) / hidden;
    }
    return position;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetPosition(Horizontal, position.x);
    SetPosition(Vertical, position.y);
}

void ScrollView::SetPosition(Axis axis, float position) {
    if (!Content)
        return;
    // Pending layout may still change the content's size, and a position worked out from the old
    // bounds would be off.
    Layout::Flush();
    const Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    // Content that fits stays where it rests.
    if (hidden <= 0) {
        Shift(axis, Overshoot(axis));
        return;
    }
    const float wanted = view.min[axis] - Clamp01(position) * hidden;
    Shift(axis, wanted - bounds.min[axis]);
    // A glide still under way would carry the content off the position just set.
    Velocity[axis] = 0;
}

Vec2 ScrollView::PositionOf(const Node& item) const {
    Vec2 position = NormalizedPosition();
    const Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    const Vec2 center = ToLocal(View(), item.WorldRect()).Center();
    for (const Axis axis : {Horizontal, Vertical}) {
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        if (hidden <= 0)
            continue;
        // Where the content's lower edge would lie with the item centred. The clamp then keeps
        // items near an end from asking for a position past it; an axis that fits keeps its
        // present value.
        const float shiftedMin = bounds.min[axis] + view.Center()[axis] - center[axis];
        position[axis] = Clamp01((view.min[axis] - shiftedMin) / hidden);
    }
    return position;
}

float ScrollView::Overshoot(Axis axis) const {
    // The result is the signed way back to rest, ready to pass to Shift. The reach is at least as
    // large as the view, so at most one end can be overrun.
    const Rect reach = Reach();
    const Rect view = ViewRect();
    if (reach.min[axis] > view.min[axis] + 0.001f)
        return view.min[axis] - reach.min[axis];
    if (reach.max[axis] < view.max[axis] - 0.001f)
        return view.max[axis] - reach.max[axis];
    return 0;
}

void ScrollView::Shift(Axis axis, float distance) {
    if (!Content || distance == 0)
        return;
    // The view's units may differ from those of the content's parent.
    const Node* parent = Content->Parent();
    // With the view at scale 2 and the parent at 1, moving 10 view units takes 20 of the parent's.
    // The lower bound avoids dividing by zero.
    const float ratio = parent ? View().WorldScale()[axis] / std::max(1e-6f, parent->WorldScale()[axis]) : 1;
    Vec2 position = Content->AnchoredPosition();
    position[axis] += distance * ratio;
    Content->SetAnchoredPosition(position);
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
    const Vec2 moved = event.position - event.pressPosition;
    const bool across = (!ScrollsHorizontally && std::abs(moved.x) > std::abs(moved.y)) ||
                        (!ScrollsVertically && std::abs(moved.y) > std::abs(moved.x));
    _outer = nullptr;
    // A drag mainly along an axis that this view does not scroll goes to the nearest running
    // scroll view above, which may pass it on in turn. If there is none, a draggable view takes it
    // itself.
    if (!Draggable || across) {
        for (Node* above = GetNode().Parent(); above && !_outer; above = above->Parent())
            if (auto* outer = above->Get<ScrollView>(); outer && outer->IsRunning())
                _outer = outer;
        if (_outer) {
            _outer->OnBeginDrag(event);
            return;
        }
        if (!Draggable)
            return;
    }
    if (!Content)
        return;
    _dragging = true;
    Velocity = Vec2(0);
    _dragStart = Vec2(View().InverseTransformPoint(Vec3(event.position, 0)));
    _contentStart = Content->AnchoredPosition();
}

void ScrollView::OnDrag(PointerEvent& event) {
    if (_outer) {
        _outer->OnDrag(event);
        return;
    }
    if (!_dragging || !Content)
        return;
    const Vec2 pointer(View().InverseTransformPoint(Vec3(event.position, 0)));
    const Vec2 moved = pointer - _dragStart;
    // Counting from the start of the drag, not from the last frame, keeps the rubber band's lag
    // from adding up.
    Vec2 target = _contentStart;
    for (const Axis axis : {Horizontal, Vertical})
        if (Scrolls(axis))
            target[axis] += moved[axis];
    const Vec2 before = Content->AnchoredPosition();
    // The content first follows the pointer in full, so that the overshoot below measures the
    // whole pull.
    Content->SetAnchoredPosition(target);
    for (const Axis axis : {Horizontal, Vertical}) {
        if (!Scrolls(axis))
            continue;
        // This is the way back, so the pull is its negative. Pulled 100 past the end of a view of
        // 550, an elastic content goes back by 100 and out again by 50.
        const float over = Overshoot(axis);
        if (over == 0)
            continue;
        // Past an end the content lags behind the pointer, or stops there when it is not elastic.
        Shift(axis, over + (Elastic ? RubberBand(-over, ViewRect().Size()[axis]) : 0));
    }
    const float seconds = FrameLoop::UnscaledDeltaTime();
    // Smooths the speed over frames: a frame of 0.02 seconds changes it by a fifth, one of 0.1 or
    // more replaces it.
    if (Inertia && seconds > 0)
        Velocity = glm::mix(Velocity, (Content->AnchoredPosition() - before) / seconds, std::min(1.0f, seconds * 10));
}

void ScrollView::OnEndDrag(PointerEvent& event) {
    // Cleared before the call, so the next drag chooses its receiver anew.
    if (const Ref<ScrollView> outer = std::exchange(_outer, nullptr)) {
        outer->OnEndDrag(event);
        return;
    }
    _dragging = false;
    if (!Inertia)
        Velocity = Vec2(0);
}

void ScrollView::OnWheel(float notches) {
    if (!Content)
        return;
    const Axis axis = ScrollsVertically ? Vertical : Horizontal;
    if (!Scrolls(axis))
        return;
    Velocity = Vec2(0);
    Shift(axis, (axis == Vertical ? -notches : notches) * WheelStep);
    // The wheel stops dead at an end, even for elastic content.
    Shift(axis, Overshoot(axis));
}

void ScrollView::OnDisabled() {
    // A drag cut off here gets no proper end, and the flag left set would keep the content from
    // gliding once enabled again.
    _dragging = false;
    _outer = nullptr;
    Velocity = Vec2(0);
}

void ScrollView::OnLateUpdate() {
    // Gliding comes before the comparison, so this frame's movement is reported in the same frame.
    if (Content && !_dragging)
        for (const Axis axis : {Horizontal, Vertical})
            Glide(axis, FrameLoop::UnscaledDeltaTime());
    const Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    if (bounds != _lastBounds || view != _lastView) {
        _lastBounds = bounds;
        _lastView = view;
        PlaceThumb();
        ValueChanged.RaiseGuarded(NormalizedPosition());
    }
}

void ScrollView::Glide(Axis axis, float seconds) {
    if (!Scrolls(axis)) {
        Velocity[axis] = 0;
        return;
    }
    const float over = Overshoot(axis);
    if (over != 0) {
        Velocity[axis] = 0;
        const bool settles = !Elastic || std::abs(over) < 0.5f;
        // The spring covers a share of what is left, about a fifth in 0.02 seconds, which alone
        // would never quite arrive; hence the jump for the last half unit.
        Shift(axis, settles ? over : over * (1 - std::exp(-Springiness * seconds)));
        return;
    }
    if (!Inertia || std::abs(Velocity[axis]) < StopSpeed) {
        Velocity[axis] = 0;
        return;
    }
    // The power makes the slowing independent of the frame rate: two half seconds keep the same
    // 13.5 percent as one whole.
    Velocity[axis] *= std::pow(Deceleration, seconds);
    Shift(axis, Velocity[axis] * seconds);
    // Elastic content may run past the end here, and the spring takes over in the next frame.
    if (!Elastic)
        Shift(axis, Overshoot(axis));
}

void ScrollView::PlaceThumb() const {
    if (!Thumb)
        return;
    const Rect bounds = ContentBounds();
    const Rect view = ViewRect();
    const Axis axis = ScrollsVertically ? Vertical : Horizontal;
    const float length = bounds.Size()[axis];
    const bool fits = length <= view.Size()[axis] + 0.5f;
    Thumb->SetActive(!fits);
    if (Track)
        Track->SetActive(!fits);
    if (fits)
        return;
    const float share = view.Size()[axis] / length;
    const float start = Clamp01((view.min[axis] - bounds.min[axis]) / length);
    Vec2 min = Thumb->AnchorMin();
    Vec2 max = Thumb->AnchorMax();
    // A view of 300 over a content of 1200 gives a share of 0.25; 600 in, the thumb spans 0.5 to
    // 0.75. The limit keeps it inside the track when the content is pulled past its end.
    min[axis] = std::min(start, 1 - share);
    max[axis] = min[axis] + share;
    Thumb->SetAnchors(min, max);
}

} // namespace vm
