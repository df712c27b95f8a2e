/*
 * Checks the castle's resource hint by itself, in a small tree of buttons, an anchor and the hint,
 * without launching the game. Init comes once, then Show gives the anchor, the two numbers and the
 * buttons that may be pressed through the hint. A tap closes the hint and is passed on to at most
 * one of those buttons. Time moves only through frames, so Pass must run before a finished growth
 * or shrinking can be checked.
 */
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/screens/hub/castle_resource_hint.h"
#include "support/engine/ui_fixture.h"

namespace vm::game {
namespace {

using namespace ui;

struct ResourceHint : test::UiTest {
    // Runs whole frames of 0.05, so the time is rounded up: 0.12 gives three frames, 0.15 in all.
    void Pass(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            Frame(0.05);
    }
};

TEST_F(ResourceHint, GrowsAtTheAnchorAndATapShrinksItAwayPressingAListedButtonBelow) {
    Ref<PushButton> below;
    Node& root = Build(Box({Button("bt_ok").Bind(below).Name("Below").Size(300, 120).At(anchor::BottomLeft, 100, 100),
                            Box({}).Name("Anchor").Size(10).At(anchor::TopLeft, 400, -400),
                            View<CastleResourceHint>().Name("Hint").Stretch()}));
    CastleResourceHint& hint = *root.Find("Hint")->Get<CastleResourceHint>();
    hint.Init();
    EXPECT_FALSE(hint.GetNode().IsActive());
    int pressed = 0;
    below->Clicked.Add(&hint, [&] { ++pressed; });

    // The list in the last argument is what lets the closing tap reach the button; being under the
    // finger is not enough.
    hint.Show(*root.Find("Anchor"), 3, 10, {below});
    EXPECT_EQ(hint.m_ProgressbarText->GetText(), "3/10");
    EXPECT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 0.f) << "it starts flat";
    Pass(1.1);
    EXPECT_FLOAT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 1.f);

    Tap(CenterOf(*root.Find("Below")));
    EXPECT_EQ(pressed, 1) << "the closing tap passes on to the listed button under it";
    Pass(1.1);
    EXPECT_FALSE(hint.GetNode().IsActive());

    // Shown again while shrinking, it grows again from flat.
    hint.Show(*root.Find("Anchor"), 5, 10);
    // The tap starts the shrinking and 0.3 seconds leave it unfinished, so the next Show meets a
    // hint in mid-motion and must set it flat.
    Tap(CenterOf(*root.Find("Anchor")));
    Pass(0.3);
    hint.Show(*root.Find("Anchor"), 5, 10);
    EXPECT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 0.f);
    Tap(CenterOf(*root.Find("Below")));
    EXPECT_EQ(pressed, 1) << "with no list, a tap only closes it";
}

TEST_F(ResourceHint, TheClosingTapPressesOnlyTheFrontMostListedButtonUnderIt) {
    Ref<PushButton> back, front, aside;
    Node& root = Build(Box({Button("bt_ok").Bind(back).Name("Back").Size(300, 120).At(anchor::BottomLeft, 100, 100),
                            Button("bt_ok").Bind(front).Name("Front").Size(300, 120).At(anchor::BottomLeft, 150, 100),
                            Button("bt_ok").Bind(aside).Name("Aside").Size(300, 120).At(anchor::TopRight, -50, -50),
                            Box({}).Name("Anchor").Size(10).At(anchor::TopLeft, 400, -400),
                            View<CastleResourceHint>().Name("Hint").Stretch()}));
    CastleResourceHint& hint = *root.Find("Hint")->Get<CastleResourceHint>();
    hint.Init();
    std::vector<std::string> pressed;
    // The name is captured by value, because the callbacks run after the loop and its reference
    // are gone.
    for (const Ref<PushButton>& button : {back, front, aside})
        button->Clicked.Add(&hint, [&pressed, name = button->GetNode().Name()] { pressed.push_back(name); });

    // Listed behind first: the one drawn in front is the one the finger meets.
    hint.Show(*root.Find("Anchor"), 3, 10, {back, front, aside});
    Pass(1.1);
    // Front is Back moved 50 to the right, so a point 20 inside Back's right edge lies on both.
    const Rect overlap = back->GetNode().WorldRect();
    Tap({overlap.max.x - 20, overlap.Center().y});
    EXPECT_EQ(pressed, std::vector<std::string>{"Front"});
    Pass(1.1);

    // A tap on none of them only closes the hint.
    hint.Show(*root.Find("Anchor"), 3, 10, {back, front, aside});
    Pass(1.1);
    // The bottom right corner is free: two buttons stand at the bottom left and one at the top
    // right. The list of presses keeps its single entry from the first tap.
    const Rect screen = root.WorldRect();
    Tap({screen.max.x - 50, screen.min.y + 50});
    EXPECT_EQ(pressed, std::vector<std::string>{"Front"});
    Pass(1.1);
    EXPECT_FALSE(hint.GetNode().IsActive());
}

} // namespace
} // namespace vm::game
