/*
 * Turns raw pointer, finger and key calls into calls on scene components, with all state in one
 * InputState. A pointer call casts a ray through Track, which updates the hover and the open
 * press; the handlers are then looked for from the hit node up through its parents. PointerDown
 * picks the targets, PointerMove may start a drag, and EndPress closes the press whether released
 * or cancelled. The finger calls follow only pinches and the three-finger tap, and leave pressing
 * to the pointer calls. Keys go to the focus first.
 */
#include "engine/input/input.h"

#include "base/collections.h"
#include "base/frame_loop.h"

namespace vm {
namespace {

struct InputState {
    Vec2 position{-1};
    std::array<bool, 3> held{};
    // In the order they came down; `fingerPoints` has the same indices.
    std::vector<std::int64_t> fingers;
    std::vector<Vec2> fingerPoints;
    /// The pinch handler's node for the two fingers down, chosen when the second one came.
    Ref<Node> pinched;
    int thirdFingerTaps = 0;
    /// The finger that came down while two others stayed, and when; -1 while there is none.
    std::int64_t thirdFinger = -1;
    double thirdFingerDownAt = 0;
    double lastThirdFingerTapAt = 0;
    /// Shared, because a handler may cancel the press that it is being told of.
    std::shared_ptr<PointerEvent> press;
    // The click handler's node under the press, which the release must find again for a click.
    Ref<Node> clickTarget;
    std::vector<Ref<Node>> hovered;
    Ref<Component> focus;
    Ref<Component> viewpoint;
};

InputState& State() {
    static InputState state;
    return state;
}

// Looks at this node alone. A null node has no handlers, so Send to one does nothing.
template <class Handler>
std::vector<Handler*> HandlersOn(const Node* node) {
    std::vector<Handler*> handlers;
    if (node)
        for (const auto& component : node->ComponentList())
            if (auto* handler = dynamic_cast<Handler*>(component.get()); handler && component->IsRunning())
                handlers.push_back(handler);
    return handlers;
}

template <class Handler>
Node* NearestWith(Node* node) {
    while (node && HandlersOn<Handler>(node).empty())
        node = node->Parent();
    return node;
}

// Arguments go by reference, so the handlers share one event and see each other's changes.
template <class Handler, class... Params, class... Args>
void Send(const Node* node, void (Handler::*hook)(Params...), Args&... args) {
    for (Handler* handler : HandlersOn<Handler>(node))
        Guarded([&] { (handler->*hook)(args...); });
}

void UpdateHover(Node* hit) {
    std::vector<Ref<Node>> chain;
    for (Node* node = hit; node; node = node->Parent())
        chain.emplace_back(node);
    // Stored before any handler is told, so one that moves the pointer works from the new chain.
    // Between two buttons in one panel, the first gets the exit, the second the enter and the
    // panel nothing.
    const auto before = std::exchange(State().hovered, chain);
    for (const auto& node : before)
        if (!Contains(chain, node))
            Send(node.Get(), &IHoverHandler::OnPointerExit);
    for (const auto& node : chain)
        if (!Contains(before, node))
            Send(node.Get(), &IHoverHandler::OnPointerEnter);
}

void Track(PointerEvent* press, Vec2 point) {
    State().position = point;
    const Hit hit = Input::Raycast(point);
    if (press) {
        press->delta = point - std::exchange(press->position, point);
        press->hovered = hit.node;
        press->worldPosition = hit.worldPosition;
    }
    UpdateHover(hit.node);
}

void BeginDrag(PointerEvent& press) {
    press.dragging = true;
    // A drag that belongs to another node, such as a list around a button, takes the press away
    // and rules out the click. `pressed` is emptied first, so EndPress sends no second
    // OnPointerUp. If both are the same node, press and click live on.
    if (press.pressed != press.dragged) {
        press.eligibleForClick = false;
        Send(std::exchange(press.pressed, nullptr).Get(), &IPressHandler::OnPointerUp, press);
    }
    Send(press.dragged.Get(), &IDragHandler::OnBeginDrag, press);
}

void EndPress(bool mayClick) {
    // Taken out of the state before the handlers run, so one that cancels finds nothing to end,
    // while this copy keeps the event alive.
    const auto press = std::exchange(State().press, nullptr);
    if (!press)
        return;
    press->eligibleForClick &= mayClick;
    const Node* clicked = NearestWith<IClickHandler>(press->hovered.Get());
    Send(press->pressed.Get(), &IPressHandler::OnPointerUp, *press);
    if (press->eligibleForClick && clicked == State().clickTarget.Get())
        Send(clicked, &IClickHandler::OnPointerClick, *press);
    if (press->dragging)
        Send(press->dragged.Get(), &IDragHandler::OnEndDrag, *press);
}

IKeyboardFocus* Keyboard() {
    Component* focus = Input::Focus();
    return focus && focus->IsRunning() ? dynamic_cast<IKeyboardFocus*>(focus) : nullptr;
}

} // namespace

void Input::PointerDown(Vec2 point, PointerButton button) {
    // Set before the event is raised, so listeners already see the button as held.
    State().held[static_cast<std::size_t>(button)] = true;
    ButtonPressed().RaiseGuarded(button);
    if (button == PointerButton::Middle && IsHeld(PointerButton::Left) && IsHeld(PointerButton::Right))
        KeyDown(Key::ToggleAdminMode);
    if (button != PointerButton::Left)
        return;
    // A press that is still open ends here without a click.
    EndPress(false);
    const auto press = State().press = std::make_shared<PointerEvent>();
    press->position = press->pressPosition = point;
    Track(press.get(), point);

    Node* hit = press->hovered.Get();
    // Comes before OnPointerDown, so a handler can take the focus in that call and keep it.
    if (Focus() && !(hit && hit->IsInside(Focus()->GetNode())))
        SetFocus(nullptr);
    State().clickTarget = NearestWith<IClickHandler>(hit);
    press->dragged = NearestWith<IDragHandler>(hit);
    press->pressed = NearestWith<IPressHandler>(hit);
    Send(press->pressed.Get(), &IPressHandler::OnPointerDown, *press);
}

void Input::PointerMove(Vec2 point) {
    const auto press = State().press;
    Track(press.get(), point);
    if (!press || !press->dragged)
        return;
    // Measured from where the press began, so small moves add up. The move that crosses the
    // threshold sends both OnBeginDrag and OnDrag.
    if (!press->dragging && glm::distance(point, press->pressPosition) >= DragThreshold)
        BeginDrag(*press);
    // OnBeginDrag may have cancelled the press, and then no OnDrag should follow.
    if (press->dragging && press == State().press)
        Send(press->dragged.Get(), &IDragHandler::OnDrag, *press);
}

void Input::PointerUp(Vec2 point, PointerButton button) {
    State().held[static_cast<std::size_t>(button)] = false;
    if (button != PointerButton::Left)
        return;
    const auto press = State().press;
    // A release elsewhere counts as a move first, so the drag gets its last point. Otherwise only
    // the hit is looked up again, as the scene may have changed under a still pointer.
    if (point != State().position)
        PointerMove(point);
    else
        Track(press.get(), point);
    EndPress(true);
}

void Input::CancelPointer() {
    State().held = {};
    EndPress(false);
    UpdateHover(nullptr);
}

void Input::Wheel(float notches) {
    if (const Node* target = NearestWith<IWheelHandler>(Raycast(State().position).node))
        Send(target, &IWheelHandler::OnWheel, notches);
    else
        WheelTurned().RaiseGuarded(notches);
}

namespace {

void EndPinch() {
    if (const Ref<Node> pinched = std::exchange(State().pinched, nullptr))
        Send(pinched.Get(), &IPinchHandler::OnPinchEnd);
}

/// A touch held longer than a tap, or lifted with the others gone, starts the count again.
void CountThirdFingerTap(bool othersStayed) {
    InputState& state = State();
    const double now = FrameLoop::UnscaledTime();
    if (!othersStayed || now - state.thirdFingerDownAt > Input::TapTime) {
        state.thirdFingerTaps = 0;
        return;
    }
    state.lastThirdFingerTapAt = now;
    if (++state.thirdFingerTaps == 3) {
        state.thirdFingerTaps = 0;
        Input::KeyDown(Key::ToggleAdminMode);
    }
}

} // namespace

void Input::FingerDown(std::int64_t finger, Vec2 point) {
    InputState& state = State();
    auto& fingers = state.fingers;
    if (std::ranges::find(fingers, finger) != fingers.end())
        return;
    fingers.push_back(finger);
    state.fingerPoints.push_back(point);
    if (fingers.size() == 2) {
        // Two fingers zoom what lies under them; the first one no longer drags or taps.
        CancelPointer();
        state.pinched =
            NearestWith<IPinchHandler>(Raycast((state.fingerPoints[0] + state.fingerPoints[1]) * 0.5f).node);
    } else {
        // A first finger has no pinch to end; a third one breaks off the pinch of two.
        EndPinch();
    }
    if (fingers.size() == 3) {
        const double now = FrameLoop::UnscaledTime();
        // Taps far apart are not one gesture.
        if (state.thirdFingerTaps > 0 && now - state.lastThirdFingerTapAt > Input::TapSpacing)
            state.thirdFingerTaps = 0;
        // A fourth finger leaves this alone, but when it lifts, FingerUp clears both this and the
        // count.
        state.thirdFinger = finger;
        state.thirdFingerDownAt = now;
    }
}

void Input::FingerMove(std::int64_t finger, Vec2 point) {
    InputState& state = State();
    const auto at = std::ranges::find(state.fingers, finger);
    if (at == state.fingers.end())
        return;
    const auto index = static_cast<std::size_t>(at - state.fingers.begin());
    if (state.fingerPoints[index] == point)
        return;
    state.fingerPoints[index] = point;
    if (state.fingers.size() == 2 && state.pinched) {
        // The distance itself and not its change. It needs a name because Send takes its arguments
        // by non-const reference.
        float spread = glm::distance(state.fingerPoints[0], state.fingerPoints[1]);
        Send(state.pinched.Get(), &IPinchHandler::OnPinch, spread);
    }
}

void Input::FingerUp(std::int64_t finger) {
    InputState& state = State();
    auto& fingers = state.fingers;
    const auto at = std::ranges::find(fingers, finger);
    if (at == fingers.end())
        return;
    // Needs `at`, so it comes before the erase that invalidates it.
    state.fingerPoints.erase(state.fingerPoints.begin() + (at - fingers.begin()));
    fingers.erase(at);
    EndPinch();
    // Back to two fingers, they start a pinch of their own.
    if (fingers.size() == 2)
        state.pinched =
            NearestWith<IPinchHandler>(Raycast((state.fingerPoints[0] + state.fingerPoints[1]) * 0.5f).node);
    // One of the other two let go in the middle of a tap, the count starts again.
    if (state.thirdFinger != -1)
        CountThirdFingerTap(finger == std::exchange(state.thirdFinger, -1) && fingers.size() == 2);
    // The taps count only while the two other fingers stay down.
    if (fingers.size() < 2)
        state.thirdFingerTaps = 0;
}

void Input::KeyDown(Key key) {
    bool used = false;
    // The focus has the first say, and a key it uses does not reach KeyPressed. The admin gestures
    // pass through here as well.
    if (IKeyboardFocus* keyboard = Keyboard())
        Guarded([&] { used = keyboard->OnKey(key); });
    if (!used)
        KeyPressed().RaiseGuarded(key);
}

void Input::TypeText(std::string_view text) {
    if (IKeyboardFocus* keyboard = Keyboard())
        Guarded([&] { keyboard->OnTyped(text); });
}

Vec2 Input::PointerPosition() {
    return State().position;
}

bool Input::IsHeld(PointerButton button) {
    return State().held[static_cast<std::size_t>(button)];
}

// Null between presses. The event may be gone once the press ends, so don't keep the pointer.
PointerEvent* Input::CurrentPress() {
    return State().press.get();
}

// Lives outside InputState, as do the two events below, so Reset keeps their listeners.
Event<PointerButton>& Input::ButtonPressed() {
    static Event<PointerButton> event;
    return event;
}

Event<float>& Input::WheelTurned() {
    static Event<float> event;
    return event;
}

Event<Key>& Input::KeyPressed() {
    static Event<Key> event;
    return event;
}

void Input::SetFocus(Component* component) {
    // Stored before OnFocusLost, so a handler that asks sees the new focus. Setting the same
    // component again sends nothing.
    Component* before = std::exchange(State().focus, component).Get();
    if (auto* keyboard = dynamic_cast<IKeyboardFocus*>(before); keyboard && before != component)
        Guarded([&] { keyboard->OnFocusLost(); });
}

Component* Input::Focus() {
    return State().focus.Get();
}

void Input::SetViewpoint(Component* camera) {
    State().viewpoint = camera;
}

// Null while the camera is not running; once it runs again it counts without another SetViewpoint.
const IViewpoint* Input::Viewpoint() {
    const Component* camera = State().viewpoint.Get();
    return camera && camera->IsRunning() ? dynamic_cast<const IViewpoint*>(camera) : nullptr;
}

// Drops the press, hover and focus without telling handlers: no OnPointerUp, OnPointerExit or
// OnFocusLost is sent.
void Input::Reset() {
    State() = {};
}

} // namespace vm
