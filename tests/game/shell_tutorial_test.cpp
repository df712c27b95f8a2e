/*
 * Checks the tutorial overlay: a mask whose hole lets touches through to one place, hands that
 * show a tap, a hold or a drag, a button that covers the screen, and a hint. The fixture puts two
 * counting buttons under the panel, so the counters tell which touches got through. Tests call one
 * of the Show methods, run frames and read the panel's nodes back. HideTutorial takes mask, hand,
 * button and hint down again.
 */
#include "base/error.h"
#include "base/paths.h"
#include "engine/assets/catalogue.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/hint_panel.h"
#include "kit/lang.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::HintPanel;
using game::HintYAnchor;
using game::TutorialPanel;
using game::TutorialTapStyle;

/// The overlay over a screen with two buttons, one of which the tutorial points at.
class ShellTutorialTest : public UiTest {
protected:
    ShellTutorialTest() {
        // The catalogue is global: it is opened before any view is built and reset in the
        // destructor.
        Catalogue::Open(Paths::Content());
        Node& area = Area();
        // The buttons are 200 wide and stand 300 either side of the middle. A hole of 240 around
        // this one spans -420 to -180, well clear of the other, which starts at 200.
        ui::Tappable(ui::Solid(Color::White()).Size(200))
            .Name("Target")
            .At(ui::anchor::Center, -300, 0)
            .Do([this](PushButton& button) { button.Clicked.Add([this] { ++targetTaps; }); })
            .Instantiate(area);
        ui::Tappable(ui::Solid(Color::White()).Size(200))
            .Name("Other")
            .At(ui::anchor::Center, 300, 0)
            .Do([this](PushButton& button) { button.Clicked.Add([this] { ++otherTaps; }); })
            .Instantiate(area);
        // Added after the buttons so that it lies over them and can hold touches back.
        panel = &ui::View<TutorialPanel>().Instantiate(area);
        panel->GetNode().Stretch();
        HintPanel::Create(area);
        Frame();
    }
    ~ShellTutorialTest() override { Catalogue::Reset(); }

    Node& Target() const { return *canvas->Find("Target"); }
    Node& Other() const { return *canvas->Find("Other"); }
    // The name of the mask's sprite, which tells which tap style cut the hole.
    std::string Shape() const { return panel->m_TutorialMaskSprite->GetSprite()->Name(); }

    TutorialPanel* panel = nullptr;
    int targetTaps = 0;
    int otherTaps = 0;
};

// The hands are painted ahead, so that a fight of the tutorial does not paint one in the frame of its first cast.
TEST_F(ShellTutorialTest, TheHandsCanBePaintedBeforeAnyIsShown) {
    Window::RequireContext();
    std::vector<SpritePtr> hands;
    // The sprites are collected before painting, so the check below is on the ones the images
    // already held.
    for (const Ref<Node>& hand : {panel->m_TutorialTapImage, panel->m_TutorialHoldImage, panel->m_TutorialScrollImage})
        hands.push_back(hand->Get<Image>()->GetSprite());
    panel->PaintHandsAhead();
    for (const SpritePtr& hand : hands) {
        ASSERT_NE(hand, nullptr);
        // Nothing may be left waiting in the texture, or that work would fall into the frame that
        // first shows the hand.
        EXPECT_TRUE(hand->GetTexture()->pending.empty()) << hand->Name();
    }
}

TEST_F(ShellTutorialTest, TheHoleLetsTouchesReachItsTargetAndBlocksTheRest) {
    // Nothing blocks while no mark is up, even with the overlay on.
    Tap(CenterOf(Other()));
    EXPECT_EQ(otherTaps, 1);

    // The panel places its hole and hand in its own coordinates, so the target's position is
    // converted first.
    const Vec3 at = panel->LocalPointOf(Target());
    panel->ShowTapScreen(TutorialTapStyle::SoftSquare, at, at, 240, 240);
    Frame();
    EXPECT_TRUE(panel->IsMaskShown());
    EXPECT_TRUE(panel->m_TutorialTapImage->IsActive());
    EXPECT_EQ(Shape(), "MaskSoftSquare");
    // The fill stays put as the hole moves, so it still covers the screen.
    EXPECT_EQ(panel->m_TutorialFill->LocalPosition(), -at);
    Tap(CenterOf(Target()));
    Tap(CenterOf(Other()));
    EXPECT_EQ(targetTaps, 1);
    EXPECT_EQ(otherTaps, 1) << "a touch outside the hole got through";

    panel->HideTutorial();
    Frame();
    EXPECT_FALSE(panel->IsMaskShown());
    EXPECT_FALSE(panel->IsHandShown());
    Tap(CenterOf(Other()));
    EXPECT_EQ(otherTaps, 2);
}

TEST_F(ShellTutorialTest, AMaskOfNoSizeChangesNothingAndAZeroPositionShowsNoHand) {
    // One side of zero is enough for the call to do nothing. The sprite is still the circle it
    // started with, although a soft square was asked for.
    panel->SetupMask(TutorialTapStyle::SoftSquare, Vec3(10, 10, 0), 0, 100);
    EXPECT_FALSE(panel->IsMaskShown());
    EXPECT_EQ(Shape(), "MaskCircle") << "the sprite changed";

    // This variant takes the target's canvas position and converts it itself, which is why the
    // mask is compared with LocalPointOf below.
    panel->ShowTapScreenCanvasPosition(TutorialTapStyle::Circle, Target().Position(), Vec3(0), 200, 200);
    EXPECT_TRUE(panel->IsMaskShown());
    EXPECT_FALSE(panel->IsHandShown());
    EXPECT_NEAR(glm::distance(panel->m_TutorialMask->LocalPosition(), panel->LocalPointOf(Target())), 0, 1e-3);

    // A hand with no hole lets every touch through.
    panel->ShowHoldScreen(TutorialTapStyle::Circle, Vec3(0), panel->LocalPointOf(Other()), 0, 0);
    EXPECT_FALSE(panel->IsMaskShown());
    EXPECT_TRUE(panel->m_TutorialHoldImage->IsActive());
    EXPECT_FALSE(panel->m_TutorialTapImage->IsActive());
    // The hold hand stands right on this button, so the tap also shows that the picture itself
    // takes no touches.
    Tap(CenterOf(Other()));
    EXPECT_EQ(otherTaps, 1);
    // The size is not zero here, as a zero size would return before the unknown style is looked
    // at.
    EXPECT_THROW(panel->SetupMask(static_cast<TutorialTapStyle>(7), Vec3(0), 10, 10), Error);
}

TEST_F(ShellTutorialTest, TheDragHandGetsThereInASecondRestsAndStartsAgain) {
    const Vec3 from(-200, -300, 0), to(150, 400, 0);
    // The zero size leaves the mask off, so only the hand is tested.
    panel->ShowScrollScreenPosition(TutorialTapStyle::SoftSquare, from, to, (from + to) * 0.5f, 0, 0);
    Node& hand = *panel->m_TutorialScrollImage;
    EXPECT_TRUE(hand.IsActive());
    EXPECT_EQ(hand.LocalPosition(), from);
    // 25 frames of 0.02 make half a second, in the middle of the one-second way.
    for (int i = 0; i < 25; ++i)
        Frame(0.02);
    const Vec3 halfway = hand.LocalPosition();
    EXPECT_GT(glm::distance(halfway, from), 1);
    EXPECT_GT(glm::distance(halfway, to), 1);
    // 26 more frames bring the total to 1.02 s, just past the arrival.
    for (int i = 0; i < 26; ++i)
        Frame(0.02);
    EXPECT_NEAR(glm::distance(hand.LocalPosition(), to), 0, 1) << "not there after a second";
    // At 1.37 s the hand must still rest at the end. By 1.57 s, after the next frame, it must have
    // set off again from the start.
    Frame(0.35);
    EXPECT_NEAR(glm::distance(hand.LocalPosition(), to), 0, 1) << "the rest was cut short";
    Frame(0.2);
    EXPECT_LT(glm::distance(hand.LocalPosition(), from), glm::distance(halfway, from)) << "the loop did not restart";

    panel->HideTutorial();
    // The animation has to stop along with the node, or it would go on moving a hidden hand.
    EXPECT_FALSE(panel->HandSequence().IsActive());
    EXPECT_FALSE(hand.IsActive());
}

TEST_F(ShellTutorialTest, TheHandStaysOnAnElementThatMovesAsADialogOpens) {
    panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, Target(), 50);
    Node& hand = *panel->m_TutorialTapImage;
    // Worked out anew on each call, because the target moves. The 50 passed to ShowTapScreenOn
    // shifts the hand sideways from the target's point.
    const auto expected = [&] { return panel->LocalPointOf(Target()) + Vec3(50, 0, 0); };
    EXPECT_NEAR(glm::distance(hand.LocalPosition(), expected()), 0, 1e-3);
    // The target slides and grows, as a dialog's opening clip moves its buttons.
    Target().SetLocalPosition(Target().LocalPosition() + Vec3(120, -260, 0));
    Frame();
    EXPECT_NEAR(glm::distance(hand.LocalPosition(), expected()), 0, 1e-3) << "the hand stayed where the target was";
    panel->HideTutorial();
    // Moving the target after hiding must not bring the hand back.
    Target().SetLocalPosition(Target().LocalPosition() + Vec3(0, 100, 0));
    Frame();
    EXPECT_FALSE(hand.IsActive());
    // A target that goes away leaves the hand up, where it last was.
    Node& gone = Area().AddChild("Gone");
    gone.SetLocalPosition(Vec3(40, 80, 0));
    panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, gone);
    // The panel is still following this node, so its next update has to cope with the target being
    // gone.
    gone.Destroy();
    Frame();
    const Vec3 last = hand.LocalPosition();
    Frame();
    EXPECT_TRUE(hand.IsActive());
    EXPECT_EQ(hand.LocalPosition(), last);
}

TEST_F(ShellTutorialTest, AHandAtTheRightEdgeReachesLeftSoThatItStaysOnScreen) {
    Node& hand = *panel->m_TutorialTapImage;
    panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, Target());
    Frame();
    EXPECT_GT(hand.LocalScale().x, 0);
    // "Other" stands 300 right of the middle; at the right edge the hand would hang off the screen.
    const float edge = panel->GetNode().Size().x * 0.5f;
    Node& right = Area().AddChild("Right");
    // 40 inside the right edge: on a panel 1080 wide that is 540 - 40 = 500.
    right.SetLocalPosition(Vec3(edge - 40, 0, 0));
    panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, right);
    // Checked over many frames, so that an animation writing the scale cannot undo the mirroring
    // unnoticed. Only x may turn negative; a negative y would stand the hand on its head.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        EXPECT_LT(hand.LocalScale().x, 0) << "the hand reaches off the right edge";
        EXPECT_GT(hand.LocalScale().y, 0);
    }
}

TEST_F(ShellTutorialTest, TheButtonTakesATapAnywhereOnceAndTheWordsComeFromTheirKey) {
    int presses = 0;
    panel->ShowTutorialButton([&] { ++presses; });
    panel->ShowTutorialHint("fs_first_session_enemy_wait", HintYAnchor::Bottom, 450);
    Frame(0.3);
    EXPECT_TRUE(panel->IsButtonShown());
    EXPECT_TRUE(HintPanel::Instance()->IsShown());
    EXPECT_EQ(HintPanel::Instance()->DescText(), Lang::GetString("fs_first_session_enemy_wait"));
    // The tap lands on the other button, away from anything the tutorial points at, and must still
    // count as a press.
    Tap(CenterOf(Other()));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(otherTaps, 0) << "the button let the tap through";

    panel->HideTutorial();
    Frame(0.3);
    EXPECT_FALSE(panel->IsButtonShown());
    EXPECT_FALSE(HintPanel::Instance()->IsShown());
    // A listener left behind would fire again the next time the button is shown.
    EXPECT_EQ(panel->m_TutorialButton->Clicked.ListenerCount(), 0u);
    Tap(CenterOf(Other()));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(otherTaps, 1);
}

TEST_F(ShellTutorialTest, AViewThatMustStandClearHidesTheOverlayWhileItIsShown) {
    // HidesTutorial is given no panel of its own, so the overlay is registered here for it to
    // find.
    game::GameEnv::SetTutorialPanel(*panel);
    const Vec3 at = panel->LocalPointOf(Target());
    panel->ShowTapScreen(TutorialTapStyle::SoftSquare, at, at, 240, 240);
    Node& pause = Area().AddChild("Pause");
    // Switched off before the component is added, so that showing the view is what hides the
    // overlay.
    pause.SetActive(false);
    pause.Add<game::HidesTutorial>();
    pause.SetActive(true);
    Frame();
    EXPECT_EQ(panel->m_CanvasGroup->Alpha, 0);
    Tap(CenterOf(Other()));
    // The hole is over the target, so this tap would be blocked if the mask still worked while
    // invisible.
    EXPECT_EQ(otherTaps, 1) << "the hidden overlay still took the touch";
    pause.SetActive(false);
    Frame();
    EXPECT_EQ(panel->m_CanvasGroup->Alpha, 1);
    Tap(CenterOf(Other()));
    // The count stays at one: the same mask blocks again without a new call to show it.
    EXPECT_EQ(otherTaps, 1);
    // The registration is static and must not outlive this test's panel.
    game::GameEnv::SetTutorialPanel({});
}

} // namespace
} // namespace vm::test
