#pragma once

#include "engine/input/collider.h"
#include "engine/input/pointer.h"

namespace vm {

enum class Key {
    Escape,
    Enter,
    Tab,
    Space,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Paste,
    F1,
    F2,
    F3,
    F12,
    /// The hidden gesture: the middle button with the left and right held, or three taps of a third finger.
    ToggleAdminMode
};

/// A node under a screen point.
struct Hit {
    Node* node = nullptr;
    Vec3 worldPosition{0};
};

/// Takes keys and typing while it has the focus.
class IKeyboardFocus {
public:
    virtual ~IKeyboardFocus() = default;
    /// Returns whether it used the key.
    virtual bool OnKey(Key key) = 0;
    virtual void OnTyped(std::string_view) {}
    virtual void OnFocusLost() = 0;
};

/// Routes the pointer and the keyboard into the scene. The window and the script driver feed it alike.
class Input {
public:
    /// How far, in screen units, a press must move to become a drag.
    static constexpr float DragThreshold = 18;
    /// The longest touch that is a tap, and the longest pause between the taps of one gesture, in seconds.
    static constexpr double TapTime = 0.2;
    static constexpr double TapSpacing = 0.75;

    static void PointerDown(Vec2 point, PointerButton button = PointerButton::Left);
    static void PointerMove(Vec2 point);
    static void PointerUp(Vec2 point, PointerButton button = PointerButton::Left);
    /// Ends the press with no click, as when the window loses the focus.
    static void CancelPointer();
    static void Wheel(float notches);
    /// Touches, by the system's id of the finger, at a screen point. They only feed gestures: the first finger also
    /// comes as the pointer. While exactly two are down, each move tells the pinch handler under their middle.
    static void FingerDown(std::int64_t finger, Vec2 point = Vec2(-1));
    static void FingerMove(std::int64_t finger, Vec2 point);
    static void FingerUp(std::int64_t finger);
    static void KeyDown(Key key);
    static void TypeText(std::string_view text);

    static Vec2 PointerPosition();
    static bool IsHeld(PointerButton button = PointerButton::Left);
    /// The press of the left button that is going on, or null.
    static PointerEvent* CurrentPress();

    /// Raised for each button, before any handler in the scene.
    static Event<PointerButton>& ButtonPressed();
    /// Raised for a turn of the wheel that no handler in the scene took.
    static Event<float>& WheelTurned();
    /// Raised for keys that the focused control did not use. Escape is "back".
    static Event<Key>& KeyPressed();

    /// The front-most hit: UI first, then colliders.
    static Hit Raycast(Vec2 point);
    /// Every hit, front to back.
    static std::vector<Hit> RaycastAll(Vec2 point);
    static bool IsOverUi(Vec2 point);

    /// Gives the keyboard to a component that is an IKeyboardFocus, or to nobody. A press outside its node ends that.
    static void SetFocus(Component* component);
    static Component* Focus();

    /// Sets the component, an IViewpoint, through which colliders are picked.
    static void SetViewpoint(Component* camera);
    /// Null unless one is set and running.
    static const IViewpoint* Viewpoint();

    static void Reset();
};

} // namespace vm
