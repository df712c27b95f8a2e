/*
 * Checks who receives a pointer event: which node is hit, which handler above it hears of it, and
 * in what order press, drag, release and click arrive. Raycast finds the front-most hit among the
 * interface and the world's colliders, and the event then climbs from that node to the nearest
 * handler. Recorder writes down each call as a word, so that a whole sequence can be compared at
 * once. The remaining tests cover keys, long presses, the wheel and a handler that destroys its
 * own node.
 */
#include "engine/input/long_press.h"
#include "engine/ui/canvas.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

/// Records what reaches it.
class Recorder : public Component, public IPressHandler, public IClickHandler, public IDragHandler {
public:
    std::vector<std::string> heard;
    bool cancelClick = false;

    void OnPointerDown(PointerEvent& event) override {
        heard.push_back("down");
        // Clearing the flag during the press is enough: the release later still sends "up" but no
        // "click".
        if (cancelClick)
            event.eligibleForClick = false;
    }
    void OnPointerUp(PointerEvent&) override { heard.push_back("up"); }
    void OnPointerClick(PointerEvent&) override { heard.push_back("click"); }
    void OnBeginDrag(PointerEvent&) override { heard.push_back("begin"); }
    // Only the horizontal part of the move since the last event is written, so a step from 410 to
    // 440 reads "drag 30".
    void OnDrag(PointerEvent& event) override { heard.push_back(fmt::format("drag {}", event.delta.x)); }
    void OnEndDrag(PointerEvent&) override { heard.push_back("end"); }
};

/// Lets hits through while it says so.
class Veto : public Component, public IRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2) const override { return false; }
};

/// Looks straight into the screen from in front of it.
class FlatView : public Component, public IViewpoint {
public:
    // Each ray runs straight along +z, so a point on the screen and a point in the world share
    // their x and y: {500, 500} meets what stands at {500, 500, 0}.
    Ray ScreenPointToRay(Vec2 point) const override { return {{point, -100}, {0, 0, 1}}; }
    Vec3 WorldToScreenPoint(Vec3 point) const override { return {Vec2(point), point.z + 100}; }
};

class InputTest : public UiTest {
protected:
    // Adds a square that can be hit, with its middle at `center` as measured from the parent's
    // corner, since both anchors lie at 0. Squares added later to the same parent lie in front.
    Node& Square(Node& parent, std::string name, Vec2 center, float side = 200) {
        Node& node = parent.AddChild(std::move(name));
        node.SetAnchors(Vec2(0), Vec2(0));
        node.SetSize(Vec2(side));
        node.SetAnchoredPosition(center);
        node.Add<HitArea>();
        return node;
    }
};

TEST_F(InputTest, TheFrontMostHitGetsThePressAndAVetoLetsItFallThrough) {
    Node& back = Square(*canvas, "Back", {500, 500});
    Node& front = Square(*canvas, "Front", {500, 500}, 100);
    auto& behind = back.Add<Recorder>();
    EXPECT_EQ(Input::Raycast({500, 500}).node, &front);
    EXPECT_EQ(Input::RaycastAll({500, 500}).size(), 2u);

    // The front one has no handler, so the press goes nowhere: a hit is not passed to what lies behind.
    Tap({500, 500});
    EXPECT_TRUE(behind.heard.empty());

    front.Add<Veto>();
    // With the veto, Front no longer counts as hit, and the same tap reaches Back.
    Tap({500, 500});
    EXPECT_EQ(behind.heard, (std::vector<std::string>{"down", "up", "click"}));
    // A group that blocks nothing lets its whole subtree be passed through too.
    back.Add<CanvasGroup>().BlocksRaycasts = false;
    EXPECT_EQ(Input::Raycast({500, 500}).node, nullptr);
}

TEST_F(InputTest, EventsBubbleToTheNearestHandlerAndUpGoesToThePressedOne) {
    Node& outer = Square(*canvas, "Outer", {500, 500}, 400);
    auto& handler = outer.Add<Recorder>();
    // Outer spans 300 to 700, so 200 from its corner is 500 on the screen, and the point pressed
    // below lies on Inner. Inner has no handler, which leaves the event to Outer.
    Node& inner = Square(outer, "Inner", {200, 200}, 100);
    ASSERT_EQ(Input::Raycast({500, 500}).node, &inner);
    Input::PointerDown({500, 500});
    Input::PointerMove({505, 505});
    // Released far away: the pressed one hears of it, but it was no click.
    Input::PointerUp({1000, 1800});
    // Words are counted here instead of comparing the whole list, which leaves open whether drag
    // calls stand between them.
    EXPECT_EQ(handler.heard.front(), "down");
    EXPECT_EQ(std::ranges::count(handler.heard, "up"), 1);
    EXPECT_EQ(std::ranges::count(handler.heard, "click"), 0);

    handler.heard.clear();
    handler.cancelClick = true;
    Tap({500, 500});
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"down", "up"}));
}

TEST_F(InputTest, ADragBeginsPastTheThresholdAndEndsOnRelease) {
    Node& pad = Square(*canvas, "Pad", {500, 500}, 600);
    auto& handler = pad.Add<Recorder>();
    Input::PointerDown({400, 500});
    Input::PointerMove({410, 500});
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"down"}));
    // The first move, 10 from the press, was too short to start a drag; this one, 40 from it,
    // does. The first delta is still counted from the last move, 440 - 410 = 30, and not from the
    // press.
    Input::PointerMove({440, 500});
    Input::PointerMove({450, 500});
    Input::PointerUp({450, 500});
    // What is dragged is what was pressed, so the release still clicks it.
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"down", "begin", "drag 30", "drag 10", "up", "click", "end"}));
}

TEST_F(InputTest, CanvasOrderDecidesHitsAndEscapeIsBack) {
    Node& overlay = canvas->AddChild("Overlay");
    overlay.Add<Canvas>(31000);
    overlay.Stretch();
    Node& top = Square(overlay, "Top", {500, 500});
    // Added after the overlay and with a handler, yet not hit: the overlay's canvas order
    // outweighs both.
    Node& later = Square(*canvas, "Later", {500, 500});
    later.Add<Recorder>();
    EXPECT_EQ(Input::Raycast({500, 500}).node, &top);
    EXPECT_TRUE(Input::IsOverUi({500, 500}));
    // The overlay stretches over this point too, but it has no hit area, and both squares end at
    // 600.
    EXPECT_FALSE(Input::IsOverUi({900, 1500}));

    int backs = 0;
    const Connection connection = Input::KeyPressed().Subscribe([&](Key key) { backs += key == Key::Escape; });
    Input::KeyDown(Key::Escape);
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, AHandlerMayDestroyItsOwnNodeWhileHandling) {
    Ref<PushButton> button;
    Build(Button("bt_ok").Bind(button).At(anchor::Center));
    int clicks = 0;
    // The button goes while its own Clicked is still being raised, so the code that raises it must
    // cope with a listener that removes the sender.
    button->Clicked.Add([&] {
        ++clicks;
        button->DestroyNode();
    });
    Tap(CenterOf(button->GetNode()));
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button);
}

TEST_F(InputTest, ALongPressInRealTimeCancelsTheClick) {
    Node& cell = Square(*canvas, "Cell", {500, 500});
    auto& hold = cell.Add<LongPress>(1.0f);
    auto& handler = cell.Add<Recorder>();
    int held = 0;
    hold.Held.Add([&](PointerEvent&) { ++held; });
    // Game time stands still from here, so the hold can only be reached if LongPress counts real
    // time. The scale outlives the test and is set back to 1 below.
    FrameLoop::SetTimeScale(0);
    Input::PointerDown({500, 500});
    FrameLoop::Run(0.9);
    EXPECT_EQ(held, 0);
    // 0.9 and 0.2 make 1.1 seconds, past the one second asked for.
    FrameLoop::Run(0.2);
    FrameLoop::SetTimeScale(1);
    EXPECT_EQ(held, 1);
    Input::PointerUp({500, 500});
    EXPECT_EQ(std::ranges::count(handler.heard, "click"), 0);

    handler.heard.clear();
    Input::PointerDown({500, 500});
    // Half a second is too short for a hold, so the release clicks and the count of holds stays at
    // one.
    Frame(0.5);
    Input::PointerUp({500, 500});
    EXPECT_EQ(std::ranges::count(handler.heard, "click"), 1);
    EXPECT_EQ(held, 1);
}

TEST_F(InputTest, UiInFrontBlocksPicksOfTheWorldBehindIt) {
    Node& eye = Node::Create("Eye");
    Input::SetViewpoint(&eye.Add<FlatView>());
    Node& cell = Node::Create("Cell");
    cell.SetPosition({500, 500, 0});
    // The cell is no part of the canvas: it is found by its collider, through the ray that the
    // viewpoint gives.
    cell.Add<Collider>(Collider::Shape::Box, Vec3(100));
    auto& picked = cell.Add<Recorder>();
    Tap({500, 500});
    EXPECT_EQ(picked.heard, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(Input::Raycast({500, 500}).node, &cell);

    // The panel has no handler, yet it stops the tap. What lies behind is not asked once the
    // interface is hit.
    Square(*canvas, "Panel", {500, 500});
    EXPECT_EQ(Input::Raycast({500, 500}).node, canvas->Find("Panel"));
    picked.heard.clear();
    Tap({500, 500});
    EXPECT_TRUE(picked.heard.empty());
}

TEST_F(InputTest, TheWheelScrollsWhatIsUnderThePointerOrTellsTheGame) {
    Ref<ScrollView> view;
    // Thirty spaces of 100 make 3000 units in a view 600 high, so there is something to scroll.
    Build(Scroll(Column(Repeat(30, [](int) { return Space(100); }))).Bind(view).Size(400, 600));
    float told = 0;
    const Connection connection = Input::WheelTurned().Subscribe([&](float notches) { told += notches; });
    // Wheel takes no position, so the last pointer move decides whether the view or the game hears
    // of the turn.
    Input::PointerMove(CenterOf(view->GetNode()));
    Input::Wheel(-2);
    EXPECT_LT(view->VerticalPosition(), 1);
    EXPECT_EQ(told, 0);
    Input::PointerMove({5, 5});
    Input::Wheel(1);
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace vm::test
