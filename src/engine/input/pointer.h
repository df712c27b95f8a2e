#pragma once

#include "base/event.h"
#include "engine/scene/node.h"

namespace vm {

enum class PointerButton { Left, Right, Middle };

/// One press of the pointer, from down to up. Handlers share it and may change it.
struct PointerEvent : Object {
    /// Screen units.
    Vec2 position{0};
    Vec2 pressPosition{0};
    /// Since the last move.
    Vec2 delta{0};
    /// What is under the pointer now, and where in the world it was hit.
    Ref<Node> hovered;
    Vec3 worldPosition{0};
    /// The nodes whose handlers took the press and the drag.
    Ref<Node> pressed;
    Ref<Node> dragged;
    /// Clear it and the release is no click. A drag clears it too, unless the pressed node itself is dragged.
    bool eligibleForClick = true;
    bool dragging = false;
};

// A pointer event goes from the node that was hit up to the nearest node with a running handler of its kind, and there
// to all such handlers.

class IPressHandler {
public:
    virtual ~IPressHandler() = default;
    virtual void OnPointerDown(PointerEvent&) {}
    /// Comes wherever the pointer is by then, and also when a drag takes the press away.
    virtual void OnPointerUp(PointerEvent&) {}
};

class IClickHandler {
public:
    virtual ~IClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent& event) = 0;
    virtual void OnEndDrag(PointerEvent&) {}
};

class IWheelHandler {
public:
    virtual ~IWheelHandler() = default;
    /// Notches away from the player are positive.
    virtual void OnWheel(float notches) = 0;
};

/// Told of two fingers on its node: their distance, in screen units, each time one of them moves.
class IPinchHandler {
public:
    virtual ~IPinchHandler() = default;
    virtual void OnPinch(float spread) = 0;
    /// One of the two fingers has lifted; the next pinch starts from its own first distance.
    virtual void OnPinchEnd() {}
};

/// Told when the pointer comes over its node or any descendant, and when it leaves.
class IHoverHandler {
public:
    virtual ~IHoverHandler() = default;
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

/// Lets a component veto hits on its node and all below it; they fall through to what lies behind.
class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

/// Presses as events, for code that is not itself on the node.
class PressEvents : public Component, public IPressHandler {
public:
    Event<PointerEvent&> Down;
    Event<PointerEvent&> Up;

    void OnPointerDown(PointerEvent& event) override { Down(event); }
    void OnPointerUp(PointerEvent& event) override { Up(event); }
};

/// Clicks as an event.
class ClickEvents : public Component, public IClickHandler {
public:
    Event<PointerEvent&> Clicked;

    void OnPointerClick(PointerEvent& event) override { Clicked(event); }
};

/// Drags as events.
class DragEvents : public Component, public IDragHandler {
public:
    Event<PointerEvent&> Began;
    Event<PointerEvent&> Dragged;
    Event<PointerEvent&> Ended;

    void OnBeginDrag(PointerEvent& event) override { Began(event); }
    void OnDrag(PointerEvent& event) override { Dragged(event); }
    void OnEndDrag(PointerEvent& event) override { Ended(event); }
};

} // namespace vm
