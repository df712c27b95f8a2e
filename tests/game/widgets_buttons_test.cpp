/*
 * Checks the button widgets and pointer handlers through simulated touches. A tap goes from Input
 * to the button under it, which raises Clicked and, if it has a number, passes that number with
 * its data to a receiver further up the tree. The fixture registers two test sprites, builds a
 * button between two receivers and offers Hold for long presses. The time scale and the catalogue
 * are static, so the destructor puts them back even when a test stops early.
 */
#include "base/frame_loop.h"
#include "engine/assets/catalogue.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/ui_text.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace game;

/// Writes down every number that reaches it.
struct Receiver : Component, IButtonVariance {
    // Keeps the data as std::any, so a test can check the type that was sent as well as the value.
    std::vector<std::pair<int, std::any>> got;
    void OnButtonVariance(int variance, const std::any& data) override { got.emplace_back(variance, data); }
};

class WidgetButtonsTest : public UiTest {
protected:
    WidgetButtonsTest() {
        for (const char* name : {"Test/normal", "Test/disabled"})
            Catalogue::Add<Sprite>(
                name, [name] { return std::make_shared<const Sprite>(name, Vec2(10), Vec4(0), Vec2i(1), nullptr); });
    }
    ~WidgetButtonsTest() override {
        FrameLoop::SetTimeScale(1);
        Catalogue::Reset();
    }
    /// A button in a panel that receives its numbers; the button's own node has a receiver too, which must hear
    /// nothing.
    template <class T = UIButton>
    T& MakeButton(Receiver*& outer, Receiver*& own) {
        // The root's receiver is the one that should hear the number. The one added to the
        // button's own node is a decoy, there to show that the search starts above the button.
        Node& root = Build(ui::Box({ui::Button<T>("bt_ok").Name("Button")}).Size(600, 400).template With<Receiver>());
        outer = root.Get<Receiver>();
        T& button = *root.GetInChildren<T>();
        own = &button.GetNode().template Add<Receiver>();
        return button;
    }
    // Leaves the pointer down; the caller has to lift it. Time is added in steps of 0.1, and both
    // 0.8 and 0.85 come to nine frames, since eight steps sum to just under 0.8.
    static void Hold(Vec2 at, double seconds) {
        Input::PointerDown(at);
        for (double t = 0; t < seconds; t += 0.1)
            Frame(0.1);
    }
};

TEST_F(WidgetButtonsTest, AButtonHandsItsNumberAndDataToTheNearestReceiverAbove) {
    Receiver* outer = nullptr;
    Receiver* own = nullptr;
    UIButton& button = MakeButton(outer, own);
    const Vec2 at = CenterOf(button.GetNode());

    // Variance has not been set yet, and without a number a tap sends nothing upward.
    Tap(at);
    EXPECT_TRUE(outer->got.empty());

    struct Case {
        std::any data;
        std::string stringData;
        int intData;
        std::string expectString;
        int expectInt;
    };
    button.Variance = 7;
    // The cases give the order of preference: Data first, then a non-empty StringData, then
    // IntData. With "abc" and 5 the receiver gets "abc"; with everything empty it gets the int 0.
    for (const Case& c : {Case{{}, "", 0, "", 0}, Case{{}, "abc", 5, "abc", 0}, Case{{}, "", 5, "", 5},
                          Case{std::any(std::string("data")), "abc", 5, "data", 0}}) {
        outer->got.clear();
        button.Data = c.data;
        button.StringData = c.stringData;
        button.IntData = c.intData;
        Tap(at);
        ASSERT_EQ(outer->got.size(), 1u);
        EXPECT_EQ(outer->got[0].first, 7);
        // An empty expected string marks the cases that should deliver an int. any_cast throws on
        // another type, so a 5 sent as text would fail as well.
        if (c.expectString.empty())
            EXPECT_EQ(std::any_cast<int>(outer->got[0].second), c.expectInt);
        else
            EXPECT_EQ(std::any_cast<std::string>(outer->got[0].second), c.expectString);
    }
    EXPECT_TRUE(own->got.empty());
}

TEST_F(WidgetButtonsTest, APressShrinksTheButtonAndTheReleaseRestoresIt) {
    Receiver* outer = nullptr;
    Receiver* own = nullptr;
    UIButton& button = MakeButton(outer, own);
    Node& node = button.GetNode();
    // Scaling the node after the button was made must not change the scale it returns to. It is
    // set back to 1 below so that node and button agree again.
    node.SetLocalScale(Vec3(2));
    // The rest scale is read when the button is made.
    EXPECT_EQ(button.RestScale(), Vec3(1));
    node.SetLocalScale(Vec3(1));
    const Vec2 at = CenterOf(node);
    const TextLabel& title = *node.GetInChildren<TextLabel>();
    const std::optional<float> resting = script::ScreenFontSize(title);
    ASSERT_TRUE(resting);
    // The first round has no custom factor and uses the default; the second replaces it with 0.8.
    // Both must come back to exactly 1 on release.
    for (const std::optional<float> factor : {std::optional<float>(), std::optional<float>(0.8f)}) {
        button.CustomPressedScaleFactor = factor;
        Input::PointerDown(at);
        EXPECT_EQ(button.AppliedState(), SelectionState::Pressed);
        EXPECT_FLOAT_EQ(node.LocalScale().x, factor.value_or(UIButton::DefaultPressedScaleFactor));
        EXPECT_FLOAT_EQ(node.LocalScale().z, factor.value_or(UIButton::DefaultPressedScaleFactor));
        // Shrunk under the finger for a moment, its title is read at the size it comes back to.
        EXPECT_NEAR(*script::ScreenFontSize(title), *resting, 0.01f);
        Input::PointerUp(at);
        EXPECT_EQ(node.LocalScale(), Vec3(1));
        EXPECT_EQ(button.AppliedState(), SelectionState::Normal);
    }
}

TEST_F(WidgetButtonsTest, ADisabledButtonDimsItsTitleAndLetsPressesThrough) {
    int behind = 0;
    // The violet surface lies behind the button and counts what gets past it. A disabled button
    // must let the tap through; an enabled one must keep it, which leaves this count at 1.
    Node& root = Build(ui::Box({ui::Solid(ui::theme::Violet).Hittable().OnClick([&] { ++behind; }),
                                ui::Button<UIButton>("bt_ok").Name("Button")})
                           .Size(600, 400));
    UIButton& button = *root.GetInChildren<UIButton>();
    int clicks = 0;
    button.Clicked.Add([&] { ++clicks; });
    TextLabel& title = *button.GetComponentTitle();
    const Vec2 at = CenterOf(button.GetNode());

    button.SetInteractable(false);
    EXPECT_FLOAT_EQ(title.Alpha(), button.DisabledColor.a);
    Tap(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behind, 1);

    button.SetInteractable(true);
    EXPECT_FLOAT_EQ(title.Alpha(), 1);
    Tap(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind, 1);

    // With false the text is shown as it stands: no translation key remains on the label.
    button.ChangeTitle("Literal", false);
    EXPECT_EQ(title.GetText(), "Literal");
    EXPECT_TRUE(title.GetKey().empty());
}

TEST_F(WidgetButtonsTest, ASwapButtonShowsItsDisabledSpriteUnlessSwappingIsOff) {
    Node& node = Build(ui::Picture<Image>("Test/normal").Size(200, 100).With<UISwapButton>().Do([](UISwapButton& b) {
        b.m_NormalSprite = "Test/normal";
        b.m_DisabledSprite = "Test/disabled";
    }));
    auto& button = *node.Get<UISwapButton>();
    auto& image = *node.Get<Image>();
    const Color normal = image.GetColor();
    button.SetInteractable(false);
    EXPECT_EQ(image.GetSprite()->Name(), "Test/disabled");
    // Without the base transition the colour stays.
    EXPECT_EQ(image.GetColor(), normal);
    // The button is still disabled here. Turning the swap off must take effect at once and bring
    // the normal sprite back, without waiting for a change of state.
    button.disableSwap(true);
    EXPECT_EQ(image.GetSprite()->Name(), "Test/normal");
    // Likewise applied at once: the disabled button takes its disabled colour as soon as the base
    // transition is on.
    button.applyBaseTransition(true);
    EXPECT_EQ(image.GetColor(), button.DisabledColor);
    button.disableSwap(false);
    button.SetInteractable(true);
    EXPECT_EQ(image.GetSprite()->Name(), "Test/normal");
    EXPECT_EQ(image.GetColor(), button.NormalColor);
}

TEST_F(WidgetButtonsTest, ALongPressStartsAfterItsWaitAndEndsOnRelease) {
    Node& node = Build(ui::Button<UIButton>("bt_ok").Size(300, 120));
    auto& button = *node.Get<UIButton>();
    auto& longPress = node.Add<PointerLongPressHandler>();
    int clicks = 0;
    std::vector<std::string> events;
    button.Clicked.Add([&] { ++clicks; });
    longPress.OnLongPressStarted().Add([&](PointerLongPressHandler&) { events.push_back("started"); });
    longPress.OnLongPressEnded().Add([&](PointerLongPressHandler&) { events.push_back("ended"); });
    const Vec2 at = CenterOf(node);

    // Nine tenths of a second is still short of the wait, so the release is an ordinary click and
    // neither event is raised.
    Hold(at, 0.8);
    EXPECT_TRUE(events.empty());
    Input::PointerUp(at);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clicks, 1);

    // Moving off the button ends nothing; the release after the long press is no click.
    Hold(at, 0.85);
    EXPECT_TRUE(events.empty());
    // The pointer leaves the button before the wait is over, and the next two frames complete it.
    // The long press still starts, and the release far from the button ends it.
    Input::PointerMove(at + Vec2(500, 0));
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"started"});
    EXPECT_TRUE(longPress.IsLongPressActive());
    Input::PointerUp(at + Vec2(500, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"started", "ended"}));
    EXPECT_EQ(clicks, 1);

    // It counts real time unless told otherwise; paused game time stops a scaled wait.
    FrameLoop::SetTimeScale(0);
    Hold(at, 1.5);
    // With game time stopped the third event, "started", still arrives, since the wait runs on
    // real time. The release adds the fourth.
    EXPECT_EQ(events.size(), 3u);
    Input::PointerUp(at);
    EXPECT_EQ(events.size(), 4u);
    events.clear();
    // Now the wait follows the stopped game time, so three seconds of holding add nothing to it
    // and it remains pending.
    longPress.m_UseTimeScale = true;
    Hold(at, 3);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(longPress.IsWaiting());
    // Disabling stops the wait.
    longPress.SetEnabled(false);
    EXPECT_FALSE(longPress.IsWaiting());
    // The release comes after the wait was dropped. No long press had started, so none may be
    // reported as ended.
    Input::PointerUp(at);
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetButtonsTest, AClickHandlerRaisesOnceAFrame) {
    Node& node = Build(ui::Solid(ui::theme::Violet).Size(200).Hittable());
    auto& handler = node.Add<PointerClickHandler>();
    int clicks = 0;
    handler.Clicked.Add([&](PointerEvent&) { ++clicks; });
    PointerEvent event;
    // Called directly, twice within one frame, so that just the first call gets through. The Frame
    // below opens a new one, in which a real tap counts again.
    handler.OnPointerClick(event);
    handler.OnPointerClick(event);
    EXPECT_EQ(clicks, 1);
    Frame();
    Tap(CenterOf(node));
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetButtonsTest, AButtonPrefabPressesFlatAndStillTakesTheRelease) {
    Node& node = Build(ui::Button<ButtonPrefab>("bt_ok").Size(300, 120));
    auto& button = *node.Get<ButtonPrefab>();
    int clicks = 0;
    button.Clicked.Add([&] { ++clicks; });
    const Vec2 at = CenterOf(node);
    Input::PointerDown(at);
    // The pressed scale is 0 in z, so the node is flat and its transform has no inverse. The
    // release has to find the button all the same, or the click would be lost.
    EXPECT_EQ(node.LocalScale(), Vec3(0.95f, 0.95f, 0));
    Input::PointerUp(at);
    EXPECT_EQ(node.LocalScale(), Vec3(1));
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    // A disabled ButtonPrefab dims its title to half.
    EXPECT_FLOAT_EQ(button.GetComponentTitle()->Alpha(), 0.5f);
}

} // namespace
} // namespace vm::test
