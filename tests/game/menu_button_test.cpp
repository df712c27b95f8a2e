/*
 * Checks the bottom bar's buttons on their own, without the bar: one with an active, an inactive
 * and a locked face, and a plain one with a single icon. The fixture wires the faces and colours
 * by hand and records each visibility event. Tests put the button in a state with Assign, start an
 * animation and run frames past its length, then look at which face is shown, where it stands and
 * whether the button takes presses.
 */
#include "game/menu/main_menu_button.h"
#include "game/ui/hint_panel.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using game::MainMenuButton;
using game::MainMenuStateButton;

// Every test starts with a wired button that has not been assigned yet, so each has to call Assign
// before it relies on a state.
class MenuButtonTest : public UiTest {
protected:
    // The hint panel is made in the initialiser list because hint is a reference and must be bound
    // there.
    MenuButtonTest() : hint(game::HintPanel::Create(Area())) {
        Ref<PushButton> button;
        Build(Tappable(Box({Icon(theme::art::Star).Bind(active), Icon(theme::art::Check).Bind(inactive),
                            Icon(theme::art::Lock).Bind(locked)}))
                  .Size(160, 160)
                  .CenterAt(anchor::Bottom, 0, 200)
                  .Bind(button));
        // The component goes on the same node as the push button. Its faces and both disabled
        // colours are set before any test calls Assign, which chooses among them.
        state = &button->GetNode().Add<MainMenuStateButton>();
        state->Button = button;
        state->m_Active = active;
        state->m_Inactive = inactive;
        state->m_Locked = locked;
        state->m_DisabledColor = theme::Dim;
        state->m_ForceLockColor = theme::Locked;
        // Added last, so changes holds events from the test itself and none from the wiring.
        state->ActiveOrInactiveChanged.Add([this](bool value) { changes.push_back(value); });
    }
    static void Run(float seconds) {
        // Plays 0.2 seconds more than asked, in steps of 1/30, so an animation of exactly that
        // length is over. Run(0.3f) plays about half a second.
        for (float t = 0; t < seconds + 0.2f; t += 1.0f / 30)
            Frame(1.0 / 30);
    }
    bool Shown(const Ref<Image>& face) const { return face->GetNode().IsActive(); }

    game::HintPanel& hint;
    Ref<Image> active, inactive, locked;
    MainMenuStateButton* state = nullptr;
    std::vector<bool> changes;
    // Passed to Assign throughout, even for an unlocked button, where it must have no effect.
    const VORequirement forge = VORequirement::CreateBuildingRequirement("bl_forge", 1);
};

TEST_F(MenuButtonTest, OnlyALockedFaceExplainsItsRequirementWhileHeld) {
    PointerEvent press;
    state->Assign(false, forge, false);
    state->OnPointerDown(press);
    Run(0.3f);
    EXPECT_TRUE(hint.IsShown());
    EXPECT_FALSE(hint.DescText().empty());
    state->OnPointerUp(press);
    Run(0.3f);
    EXPECT_FALSE(hint.IsShown());

    // An unlocked button stays silent whether or not it is force-locked: the requirement is
    // already met, so there is nothing to explain.
    for (const bool forceLock : {false, true}) {
        state->Assign(true, forge, forceLock);
        state->OnPointerDown(press);
        Run(0.3f);
        EXPECT_FALSE(hint.IsShown()) << "force-locked " << forceLock;
        state->OnPointerUp(press);
    }
}

TEST_F(MenuButtonTest, InteractableOnlyWhenUnlockedAndNotForceLocked) {
    struct Case {
        bool unlocked, forceLock, interactable;
        Color disabled;
    };
    // Two independent rules: the button takes presses if it is unlocked and not force-locked,
    // while the disabled colour follows the force lock alone. The last case leaves the button
    // locked and force-locked, which the lines after the loop start from.
    for (const Case& c : {Case{true, false, true, theme::Dim}, Case{false, false, false, theme::Dim},
                          Case{true, true, false, theme::Locked}, Case{false, true, false, theme::Locked}}) {
        state->Assign(c.unlocked, forge, c.forceLock);
        EXPECT_EQ(state->Button->IsInteractable(), c.interactable) << c.unlocked << c.forceLock;
        EXPECT_EQ(state->Button->DisabledColor, c.disabled) << c.unlocked << c.forceLock;
        EXPECT_EQ(Shown(inactive), c.unlocked);
        EXPECT_EQ(Shown(locked), !c.unlocked);
        EXPECT_FALSE(Shown(active));
    }
    // Lifting the force lock brings back the dim colour but doesn't unlock. That takes SetUnlock,
    // after which the button can be pressed.
    state->ForceLock(false);
    EXPECT_EQ(state->Button->DisabledColor, theme::Dim);
    state->SetUnlock();
    EXPECT_TRUE(state->Button->IsInteractable());
    EXPECT_FALSE(Shown(locked));
}

TEST_F(MenuButtonTest, TheVisibilityEventFiresOnlyOnChange) {
    state->Assign(false, forge, false);
    EXPECT_TRUE(changes.empty()) << "locked is not visible, as it was";
    state->Assign(true, forge, false);
    // Adding a force lock changes how the button responds but not that its face is visible, so
    // this second Assign adds no event.
    state->Assign(true, forge, true);
    EXPECT_EQ(changes, std::vector<bool>{true});
    state->PlayHideAnimation().Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(Shown(inactive));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(MenuButtonTest, ShowingALockedButtonBringsBackTheLockedFace) {
    state->Assign(false, forge, false);
    state->PlayHideAnimation().Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(Shown(locked));
    // The task is kept instead of forgotten so that its end can be checked.
    const Task<> show = state->PlayShowAnimation();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_TRUE(show.IsDone());
    EXPECT_TRUE(Shown(locked));
    EXPECT_FALSE(Shown(inactive));
    // Position and alpha are checked as well as the active flag, since a slide that stopped early
    // would leave the face shown but faint or out of place.
    EXPECT_FLOAT_EQ(locked->Alpha(), 1);
    EXPECT_NEAR(locked->GetNode().LocalPosition().y, 0, 1e-3);
}

TEST_F(MenuButtonTest, BecomingCurrentRaisesTheActiveFaceAndBack) {
    state->Assign(true, forge, false);
    state->PlayStateAnimation(true).Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_TRUE(Shown(active));
    EXPECT_FALSE(Shown(inactive));
    EXPECT_NEAR(active->GetNode().LocalPosition().y, MainMenuButton::ActivePosition().y, 1e-3);
    // The push button's target graphic has to follow the visible face, or its press effects would
    // go to a hidden image.
    EXPECT_EQ(state->Button->TargetGraphic.Get(), active.Get());
    state->PlayStateAnimation(false).Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(Shown(active));
    EXPECT_TRUE(Shown(inactive));
    EXPECT_NEAR(inactive->GetNode().LocalPosition().y, 0, 1e-3);
    EXPECT_EQ(state->Button->TargetGraphic.Get(), inactive.Get());
    // The single event comes from Assign. Swapping the active and inactive faces leaves the button
    // visible, so it reports nothing.
    EXPECT_TRUE(changes == std::vector<bool>{true}) << "visible throughout";
}

TEST_F(MenuButtonTest, TheUnlockReturnsTheButtonWhereItWas) {
    state->Assign(false, forge, false);
    const Vec3 home = state->GetNode().Position();
    const Task<> unlock = state->PlayUnlockAnim();
    // With the margin in Run this plays about 1.2 seconds, and the later call adds UnlockSeconds -
    // 0.8, so the whole comes to UnlockSeconds + 0.4, just past the end.
    Run(1.0f);
    EXPECT_FALSE(unlock.IsDone());
    EXPECT_FALSE(state->Button->IsInteractable()) << "still locked while it plays";
    Run(MainMenuStateButton::UnlockSeconds - 1.0f);
    ASSERT_TRUE(unlock.IsDone());
    // The button's position is compared with the one noted before the start, so any movement
    // during the animation has to be undone by its end.
    EXPECT_NEAR(glm::distance(state->GetNode().Position(), home), 0, 1e-2);
    EXPECT_TRUE(Shown(inactive));
    EXPECT_FALSE(Shown(locked));
    EXPECT_NEAR(inactive->GetNode().LocalScale().x, 1, 1e-3);
    EXPECT_TRUE(state->Button->IsInteractable());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(MenuButtonTest, APlainButtonSlidesItsIconInAndOut) {
    Ref<Image> icon;
    Node& node = Build(Icon(theme::art::Star).Bind(icon));
    auto& button = node.Add<MainMenuButton>();
    button.m_Icon = icon;
    // Assigned as hidden, so the slide in starts from an inactive icon.
    button.Assign(false);
    EXPECT_FALSE(icon->GetNode().IsActive());
    button.PlayShowAnimation().Forget();
    Run(MainMenuButton::SlideSeconds);
    EXPECT_TRUE(icon->GetNode().IsActive());
    EXPECT_FLOAT_EQ(icon->Alpha(), 1);
    EXPECT_NEAR(icon->GetNode().LocalPosition().y, 0, 1e-3);
    button.PlayHideAnimation().Forget();
    Run(MainMenuButton::SlideSeconds);
    EXPECT_FALSE(icon->GetNode().IsActive());
}

} // namespace
} // namespace vm::test
