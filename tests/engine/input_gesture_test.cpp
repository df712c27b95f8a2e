/*
 * Feeds buttons, fingers and SDL touch events into Input and checks the gestures that come out:
 * the admin toggle, which arrives as a key press, and the two-finger pinch, which arrives at a
 * handler on the canvas. Input keeps which buttons and fingers are down between calls, so the
 * order of the calls in each test is the gesture itself. Tap lengths and pauses are made by
 * ticking the frame loop. The last test goes through the window's event queue instead of calling
 * Input directly.
 */
#include "base/frame_loop.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "support/engine/ui_fixture.h"

#include <SDL.h>

namespace vm::test {
namespace {

// Counts the toggles by listening for the key that the gestures raise; other keys are ignored.
class InputGestureTest : public UiTest {
protected:
    InputGestureTest() {
        Input::KeyPressed().Add(&owner, [this](Key key) {
            if (key == Key::ToggleAdminMode)
                ++toggles;
        });
    }

    Object owner;
    int toggles = 0;
};

TEST_F(InputGestureTest, TheMiddleButtonTogglesOnlyWithLeftAndRightHeld) {
    const Vec2 point(540, 960);
    Input::PointerDown(point, PointerButton::Middle);
    Input::PointerUp(point, PointerButton::Middle);
    Input::PointerDown(point, PointerButton::Left);
    Input::PointerDown(point, PointerButton::Middle);
    Input::PointerUp(point, PointerButton::Middle);
    EXPECT_EQ(toggles, 0);
    // Left has been down since its press above, so Right completes the pair. The next press of
    // Middle toggles at once, without waiting for its release.
    Input::PointerDown(point, PointerButton::Right);
    Input::PointerDown(point, PointerButton::Middle);
    EXPECT_EQ(toggles, 1);
}

TEST_F(InputGestureTest, AThirdFingerTogglesOnItsThirdTapWhileTwoStayDown) {
    Input::FingerDown(1);
    Input::FingerDown(2);
    for (int tap = 0; tap < 2; ++tap) {
        Input::FingerDown(3);
        Input::FingerUp(3);
    }
    EXPECT_EQ(toggles, 0);
    // Lifting one of the two starts the count again.
    Input::FingerUp(2);
    Input::FingerDown(2);
    // These make four taps in all. Had the count survived the lifting of finger 2, the first of
    // them would have been the third tap and toggled.
    for (int tap = 0; tap < 2; ++tap) {
        Input::FingerDown(3);
        Input::FingerUp(3);
    }
    EXPECT_EQ(toggles, 0);
    // The third tap counts when it lifts; a finger reported down twice is one touch.
    Input::FingerDown(4);
    Input::FingerDown(4);
    EXPECT_EQ(toggles, 0);
    // The two taps before came from finger 3, so the count belongs to the gesture and not to one
    // finger's id.
    Input::FingerUp(4);
    EXPECT_EQ(toggles, 1);
    // The toggle used up the count, so it takes three whole taps to toggle again.
    for (int tap = 0; tap < 3; ++tap) {
        Input::FingerDown(5);
        Input::FingerUp(5);
    }
    EXPECT_EQ(toggles, 2);
}

TEST_F(InputGestureTest, ThirdFingerTapsMustBeShortAndCloseTogether) {
    // Touches with finger 3 for `held` seconds, then lets `pauseAfter` seconds pass before the
    // next touch.
    const auto tap = [](double held, double pauseAfter) {
        Input::FingerDown(3);
        FrameLoop::Tick(held);
        Input::FingerUp(3);
        FrameLoop::Tick(pauseAfter);
    };
    Input::FingerDown(1);
    Input::FingerDown(2);
    // A touch held too long is no tap, and a pause too long starts the count again.
    tap(0.1, 0.1);
    tap(0.1, 0.1);
    // Two good taps came before this long touch. It must clear the count and not merely go
    // uncounted, or the next tap would be the third.
    tap(0.3, 0.1);
    tap(0.1, 0.1);
    // A good second tap, but the 0.9 seconds after it drop the count, so the two that follow are
    // only the first and second again.
    tap(0.1, 0.9);
    tap(0.1, 0.1);
    tap(0.1, 0.1);
    EXPECT_EQ(toggles, 0);
    tap(0.1, 0.1);
    EXPECT_EQ(toggles, 1);

    // One of the two others lifted while the third is down breaks the gesture too.
    tap(0.1, 0.1);
    tap(0.1, 0.1);
    Input::FingerDown(3);
    // Finger 1 is back before finger 3 lifts, so at that moment two others are down as in a good
    // tap. The break has to be noticed when finger 1 leaves; otherwise this lift would be the
    // third tap and toggles would reach 2.
    Input::FingerUp(1);
    Input::FingerDown(1);
    Input::FingerUp(3);
    tap(0.1, 0.1);
    EXPECT_EQ(toggles, 1);
}

/// Records the pinches that reach it, and whether the pointer's press went on.
class PinchRecorder : public Component, public IPinchHandler, public IDragHandler {
public:
    std::vector<float> spreads;
    int ends = 0;
    int drags = 0;

    void OnPinch(float spread) override { spreads.push_back(spread); }
    void OnPinchEnd() override { ++ends; }
    void OnDrag(PointerEvent&) override { ++drags; }
};

// Covers the whole canvas with one hit area, so that fingers at any point of it reach the
// recorder. The node owns the recorder that is returned.
PinchRecorder& PinchArea(Node& canvas) {
    Node& area = canvas.AddChild("Pinched");
    area.Stretch();
    area.Add<HitArea>();
    return area.Add<PinchRecorder>();
}

TEST_F(InputGestureTest, TwoFingersTellTheirDistanceAtEachMoveAndStopTheFirstFingersDrag) {
    PinchRecorder& pinched = PinchArea(*canvas);
    // The first finger is reported twice, as the pointer that presses and as a touch with an id.
    // The press could become a drag, and the touches make the pinch.
    Input::PointerDown({400, 900});
    Input::FingerDown(1, {400, 900});
    Input::FingerMove(1, {400, 900});
    EXPECT_TRUE(pinched.spreads.empty()) << "one finger is no pinch";
    Input::FingerDown(2, {500, 900});
    EXPECT_EQ(Input::CurrentPress(), nullptr) << "the second finger ends the first one's press";
    Input::FingerMove(2, {700, 900});
    Input::FingerMove(1, {300, 900});
    Input::PointerMove({300, 900});
    ASSERT_EQ(pinched.spreads.size(), 2u);
    // Only the x values differ: 700 - 400 = 300 after the first move and 700 - 300 = 400 after the
    // second.
    EXPECT_FLOAT_EQ(pinched.spreads[0], 300);
    EXPECT_FLOAT_EQ(pinched.spreads[1], 400);
    EXPECT_EQ(pinched.drags, 0);
    // A third finger ends the pinch; lifting it, the two left start a new one.
    Input::FingerDown(3, {600, 600});
    EXPECT_EQ(pinched.ends, 1);
    Input::FingerMove(1, {200, 900});
    EXPECT_EQ(pinched.spreads.size(), 2u);
    Input::FingerUp(3);
    Input::FingerMove(2, {800, 900});
    ASSERT_EQ(pinched.spreads.size(), 3u);
    // Finger 1 moved to 200 while three fingers were down. That move told no spread but was
    // remembered, so the distance is 800 - 200 = 600.
    EXPECT_FLOAT_EQ(pinched.spreads[2], 600);
    Input::FingerUp(2);
    EXPECT_EQ(pinched.ends, 2);
    Input::FingerMove(1, {100, 900});
    EXPECT_EQ(pinched.spreads.size(), 3u) << "one finger is no pinch";
}

TEST_F(InputGestureTest, TheWindowTurnsTheSystemsTouchesIntoAPinch) {
    Window::Open("pinch", Vec2i(540, 960));
    Screen::SetSize(Window::PictureSize(Window::Size()));
    PinchRecorder& pinched = PinchArea(*canvas);
    // No frame runs before the touches are polled, so the new area is laid out here to have its
    // size when they arrive.
    Layout::Flush();
    // Queues a touch without handling it. SDL gives x and y as fractions of the window, from 0 to
    // 1.
    const auto touch = [](Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    };
    touch(SDL_FINGERDOWN, 1, 0.4f, 0.5f);
    touch(SDL_FINGERDOWN, 2, 0.6f, 0.5f);
    touch(SDL_FINGERMOTION, 2, 0.8f, 0.5f);
    touch(SDL_FINGERUP, 2, 0.8f, 0.5f);
    Window::PollEvents(false);
    // All four events are handled by the one poll, in the order they were queued. Only the motion
    // tells a spread, and the lift ends the pinch.
    ASSERT_EQ(pinched.spreads.size(), 1u);
    // Four tenths of the window's width apart, in screen units.
    EXPECT_NEAR(pinched.spreads[0], 0.4f * Screen::Size().x, 2);
    EXPECT_EQ(pinched.ends, 1);
}

} // namespace
} // namespace vm::test
