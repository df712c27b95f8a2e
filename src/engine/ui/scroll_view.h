#pragma once

#include "engine/input/pointer.h"

namespace vm {

/// Moves a content node behind a viewport by drag, wheel and inertia. Content that fits rests at its own pivot.
class ScrollView : public Component, public IDragHandler, public IWheelHandler {
public:
    Ref<Node> Content;
    /// Its own node unless set.
    Ref<Node> Viewport;
    /// Optional: a node whose anchors show the visible part. Hidden while the content fits.
    Ref<Node> Thumb;
    /// Optional: the groove the thumb runs in, shown and hidden with it.
    Ref<Node> Track;
    bool ScrollsHorizontally = false;
    bool ScrollsVertically = true;
    /// With false only code scrolls it.
    bool Draggable = true;
    /// Whether a drag can pull it past its ends, from where it springs back.
    bool Elastic = true;
    bool Inertia = true;
    /// Units a second.
    Vec2 Velocity{0};
    /// Raised with the normalised position late in a frame in which the content moved or either size changed.
    Event<Vec2> ValueChanged;

    /// (0,0) shows the bottom left, (1,1) the top right. Setting it clamps and takes effect at once.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float VerticalPosition() const { return NormalizedPosition().y; }
    float HorizontalPosition() const { return NormalizedPosition().x; }
    void SetVerticalPosition(float position) { SetPosition(Vertical, position); }
    void SetHorizontalPosition(float position) { SetPosition(Horizontal, position); }
    /// The normalised position that brings a node of the content nearest to the middle of the view.
    Vec2 PositionOf(const Node& item) const;
    void StopMovement() { Velocity = Vec2(0); }
    bool IsDragging() const { return _dragging; }

    /// Both in the viewport's space.
    Rect ViewRect() const;
    Rect ContentBounds() const;

    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnWheel(float notches) override;

protected:
    void OnDisabled() override;

private:
    void OnLateUpdate() final;

    Node& View() const { return Viewport ? *Viewport : GetNode(); }
    bool Scrolls(Axis axis) const { return axis == Horizontal ? ScrollsHorizontally : ScrollsVertically; }
    Rect Reach() const;
    float Overshoot(Axis axis) const;
    void Shift(Axis axis, float distance);
    void SetPosition(Axis axis, float position);
    void Glide(Axis axis, float seconds);
    void PlaceThumb() const;

    bool _dragging = false;
    /// The scroll view above that takes a drag across this one's direction.
    Ref<ScrollView> _outer;
    Vec2 _dragStart{0};
    Vec2 _contentStart{0};
    Rect _lastBounds;
    Rect _lastView;
};

} // namespace vm
