#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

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
    for (int tap = 0; tap < 2; ++tap) {
        Input::FingerDown(3);
        Input::FingerUp(3);
    }
    EXPECT_EQ(toggles, 0);
    Input::FingerDown(4);
    EXPECT_EQ(toggles, 1);
    // A finger reported down twice is one touch.
    Input::FingerDown(4);
    Input::FingerUp(4);
    for (int tap = 0; tap < 3; ++tap) {
        Input::FingerDown(5);
        Input::FingerUp(5);
    }
    EXPECT_EQ(toggles, 2);
}

} // namespace
} // namespace vm::test
