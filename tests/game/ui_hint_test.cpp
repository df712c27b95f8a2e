/*
 * Checks how the hint behaves under a finger and where it and flying notices stand on the screen.
 * A press on a HintComponent opens the panel and the release, or the end of a tap's extra time,
 * closes it; other tests call Show directly with extreme offsets or a target. Positions are read
 * after Settle, once the slide is over. Tests that fly notices first point UIFactory's static
 * roots at the test area and reset the factory at the end, because those roots would otherwise
 * outlive the scene they refer to.
 */
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "engine/script/overlap_check.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_factory.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using game::HintPanel;
using game::HintYAnchor;

struct Lore : game::IHintData {
    void GetHintData(std::string& title, std::string& desc) override {
        title = "Emberdrop";
        // The colour tag puts markup inside the description, so the picture saved below shows a
        // hint with a highlighted number.
        desc = "Restores <color=#FFD56B>30</color> health at the start of each turn.";
    }
};

class UiHintTest : public UiTest {
protected:
    UiHintTest() : panel(HintPanel::Create(Area())) {}
    // Twenty frames, enough for the panel to finish sliding in or out before its place or activity
    // is read.
    static void Settle() {
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    HintPanel& panel;
};

TEST_F(UiHintTest, HoldingShowsTheHintAboveTheTargetAndLiftingHidesIt) {
    Lore lore;
    Ref<Node> slot;
    Build(BoxPanel(theme::Slot, {Icon(theme::art::Star)}).Size(200, 200).CenterAt(anchor::Bottom, 0, 400).Bind(slot));
    auto& hint = slot->Add<game::HintComponent>();
    hint.Init(lore).SetTarget(game::HintTarget{.Transform = slot, .OffsetFactor = 1.5f});
    int activations = 0;
    // Counts by reference into a local, so one press must raise the event exactly once, however
    // many frames the hint then stays up.
    hint.OnHintActivate.Add([&] { ++activations; });

    PointerEvent press;
    hint.OnPointerDown(press);
    Settle();
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.TitleText(), "Emberdrop");
    EXPECT_EQ(activations, 1);
    const Rect box = panel.Container().WorldRect();
    // The one unit taken off allows for rounding where the hint's bottom edge meets the slot's top
    // edge.
    EXPECT_GT(box.min.y, slot->WorldRect().max.y - 1) << "it stands above what is held";
    EXPECT_GE(box.min.y, Screen::SafeArea().min.y);
    EXPECT_LE(box.max.y, Screen::SafeArea().max.y);

    const Bitmap picture = Renderer::Capture({540, 960});
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_ui_hint.png");

    hint.OnPointerUp(press);
    Settle();
    EXPECT_FALSE(panel.IsShown());
    EXPECT_FALSE(panel.GetNode().IsActive());
}

TEST_F(UiHintTest, WhereATapNamesTheCellItsHintStaysUpAWhileButAHoldStillEndsOnRelease) {
    Lore lore;
    Ref<Node> slot;
    Build(BoxPanel(theme::Slot, {Icon(theme::art::Star)}).Size(200, 200).Bind(slot));
    auto& hint = slot->Add<game::HintComponent>();
    hint.Init(lore);
    // After a tap the hint is kept for two seconds. The waits below bracket that: 1.5 seconds on
    // top of the settling frames must still fall short of it, and one second more must go past it.
    hint.StayAfterTap = 2;

    PointerEvent tap;
    hint.OnPointerDown(tap);
    Frame();
    hint.OnPointerUp(tap);
    Settle();
    EXPECT_TRUE(panel.IsShown()) << "a tap leaves the name in sight";
    Frame(1.5);
    EXPECT_TRUE(panel.IsShown());
    Frame(1);
    Settle();
    EXPECT_FALSE(panel.IsShown()) << "and takes it away after its time";

    PointerEvent hold;
    hint.OnPointerDown(hold);
    // Held a tenth of a second beyond the tap limit, the press is no longer a tap, so StayAfterTap
    // does not apply and the release hides the hint.
    Frame(game::HintComponent::TapSeconds + 0.1);
    hint.OnPointerUp(hold);
    Settle();
    EXPECT_FALSE(panel.IsShown()) << "a hold shows the hint only while held";
}

TEST_F(UiHintTest, AHintThatWouldLeaveTheScreenIsPulledBackInside) {
    // An offset of 5000 lies far beyond the edge, so the panel can end up inside the safe area
    // just by being pulled back.
    panel.Show("Far", "Beyond the top", HintYAnchor::Center, 5000);
    Settle();
    const Rect box = panel.Container().WorldRect();
    EXPECT_LE(box.max.y, Screen::SafeArea().max.y);
    // Shown without a Hide in between: the new text and place must replace those of the hint that
    // is still up.
    panel.Show("Low", "Below the bottom", HintYAnchor::Bottom, -5000);
    Settle();
    EXPECT_GE(panel.Container().WorldRect().min.y, Screen::SafeArea().min.y);
    EXPECT_EQ(panel.DescText(), "Below the bottom");
}

TEST_F(UiHintTest, AHintOrANoticeStandsBesideWhatItSpeaksOfClearOfTheWordsAroundIt) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    // A slot in the middle of a row of named slots, words right above and below it.
    Ref<Node> slot;
    Build(Column({Label("Preset one", theme::Body),
                  Row({BoxPanel(theme::Slot, {}).Size(200, 200), BoxPanel(theme::Slot, {}).Size(200, 200).Bind(slot),
                       BoxPanel(theme::Slot, {}).Size(200, 200)})
                      .Gap(theme::Gap),
                  Label("Deck of the hero", theme::Body)})
              .CenterAt(anchor::Center));
    // Returns descriptions instead of a yes or no, so that a failing comparison prints which
    // elements cover each other.
    const auto lies = [] {
        std::vector<std::string> found;
        for (const script::Overlap& overlap : script::FindOverlaps().overlaps)
            found.push_back(overlap.Describe());
        return found;
    };

    // Asked to stand over its target, the hint stands beside it.
    panel.Show({}, "This hero has not joined you yet.", HintYAnchor::Center, 0,
               game::HintTarget{.Transform = slot, .OffsetFactor = 0});
    Settle();
    EXPECT_FALSE(panel.Container().WorldRect().Overlaps(slot->WorldRect()));
    EXPECT_EQ(lies(), std::vector<std::string>{});
    panel.Hide();
    Settle();

    // A notice of the slot as well, which stays beside it rather than rising over it.
    game::UIFactory::FlightText("Locked: finish level 1 first", {.isScale = true, .about = slot});
    // The waits add up, so the notice is looked at after 0.5 and again after 2 seconds, early in
    // its flight and later on.
    for (const double seconds : {0.5, 1.5}) {
        Frame(seconds);
        EXPECT_EQ(lies(), std::vector<std::string>{}) << seconds;
    }
    game::UIFactory::Reset();
}

TEST_F(UiHintTest, FlyingTextsOverAHintLookFinished) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Top, 200);
    game::UIFactory::FlightText("+300 gold", {.isScale = true, .customPosition = Vec3(0, -300, 0)});
    game::UIFactory::FlightError("Not enough crystals");
    // Thirty frames bring the notices into view while their flight still lasts; the Find below
    // needs one to be in the scene yet.
    for (int i = 0; i < 30; ++i)
        Frame();
    const Bitmap picture = Renderer::Capture({540, 960});
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_ui_flight.png");
    EXPECT_TRUE(Scene::Find("FlightText"));
    game::UIFactory::Reset();
}

} // namespace
} // namespace vm::test
