/*
 * Slides and fades the faces of the bottom-bar buttons and keeps their lock state. Whether a face
 * is shown is itself state: the locked test and the active-or-inactive flag are read from the
 * visible faces, while the unlocked flag decides which face comes in next. The slides are tasks
 * that pose a face, play a sequence, wait for it and then hide what has to go. The flag is
 * recomputed after the faces have changed, so that its event tells listeners the final picture.
 * Pressing a button that shows its lock brings up the requirement hint, and a short tap leaves
 * that hint to a timed task.
 */
#include "game/menu/main_menu_button.h"

#include "base/frame_loop.h"
#include "engine/audio/audio.h"
#include "engine/tween/tween.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_factory.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

namespace {

// A button may lack a face; a missing one is skipped here, so callers need no check of their own.
void Show(const Ref<Image>& face, bool shown) {
    if (face)
        face->GetNode().SetActive(shown);
}

// A missing face counts as hidden.
bool IsShown(const Ref<Image>& face) {
    return face && face->GetNode().IsActive();
}

// Sets the pose without touching visibility. A slide out leaves its face raised and transparent,
// so a face has to be posed again before it is shown without a slide.
void Rest(const Ref<Image>& face, Vec3 position, float alpha) {
    if (!face)
        return;
    face->GetNode().SetLocalPosition(position);
    face->SetAlpha(alpha);
}

// Slides a face between its resting place and the raised one, fading it with the move.
Sequence Slide(const Ref<Image>& face, Vec3 to, float alpha, float seconds) {
    const NodeRef node(&face->GetNode());
    // Both tweens start at 0 and last equally long, so the move and the fade end together.
    return Tweens::NewSequence()
        .Insert(0, Tweens::Fade(face, alpha, seconds))
        .Insert(0, Tweens::LocalMove(node, to, seconds));
}

// An empty event name means the button is silent.
void PlayOnce(const std::string& event) {
    if (!event.empty())
        Audio::PlayOneShot(event);
}

} // namespace

void MainMenuButton::Assign(bool isActive) {
    Rest(m_Icon, BasePosition(), 1);
    Show(m_Icon, isActive);
}

Task<> MainMenuButton::PlayShowAnimation() {
    if (!m_Icon)
        co_return;
    // The icon is raised by 25 and made transparent before it is activated, so it doesn't flash at
    // its resting place first.
    Rest(m_Icon, ActivePosition(), 0);
    Show(m_Icon, true);
    const Sequence slide = Slide(m_Icon, BasePosition(), 1, SlideSeconds);
    slide.SetOwner(this).Play();
    co_await slide;
}

Task<> MainMenuButton::PlayHideAnimation() {
    if (!m_Icon)
        co_return;
    const Sequence slide = Slide(m_Icon, ActivePosition(), 0, SlideSeconds);
    slide.SetOwner(this).Play();
    co_await slide;
    // The node is switched off after the slide has ended; any earlier and the fade would not be
    // seen.
    Show(m_Icon, false);
}

void MainMenuButton::PlayButtonSound() const {
    PlayOnce(ButtonPressedAudioEvent);
}

// Sets the state at once, without animation. All faces go first and a single one comes back, which
// clears whatever an interrupted or finished slide left visible.
void MainMenuStateButton::Assign(bool isUnlocked, VORequirement requirement, bool forceLock) {
    _isUnlocked = isUnlocked;
    _requirement = std::move(requirement);
    _forceLock = forceLock;
    Show(m_Active, false);
    Show(m_Inactive, false);
    Show(m_Locked, false);
    const Ref<Image>& face = _isUnlocked ? m_Inactive : m_Locked;
    Rest(face, MainMenuButton::BasePosition(), 1);
    Show(face, true);
    SetTarget(m_Inactive);
    RefreshButtonInteractable();
    // Comes last because it reads the visible faces. Hiding and showing the inactive face above
    // therefore raises no event if the flag ends up as it was.
    CalcActiveOrInactiveFlag();
}

// Changes the tint and the interactability but no face. An unlocked button that is force-locked
// still shows its inactive face, so pressing it brings up no requirement hint.
void MainMenuStateButton::ForceLock(bool value) {
    _forceLock = value;
    RefreshButtonInteractable();
}

void MainMenuStateButton::SetUnlock() {
    _isUnlocked = true;
    // A bar slid away, as on the moors, brings the unlocked face back when it slides in.
    if (IsShown(m_Locked)) {
        Show(m_Inactive, true);
        Show(m_Locked, false);
    }
    RefreshButtonInteractable();
    CalcActiveOrInactiveFlag();
}

Task<> MainMenuStateButton::PlayShowAnimation() {
    // The face is chosen once, before the wait, so an unlock during the slide does not switch
    // faces halfway.
    const Ref<Image> face = _isUnlocked ? m_Inactive : m_Locked;
    if (!face)
        co_return;
    Rest(face, MainMenuButton::ActivePosition(), 0);
    Show(face, true);
    const Sequence slide = Slide(face, MainMenuButton::BasePosition(), 1, SlideSeconds);
    slide.SetOwner(this).Play();
    co_await slide;
    CalcActiveOrInactiveFlag();
}

// Slides out the first visible face, in the order active, inactive, locked. With none visible it
// ends at once and the flag stays untouched.
Task<> MainMenuStateButton::PlayHideAnimation() {
    Ref<Image> face;
    for (const Ref<Image>* candidate : {&m_Active, &m_Inactive, &m_Locked})
        if (IsShown(*candidate)) {
            face = *candidate;
            break;
        }
    if (!face)
        co_return;
    const Sequence slide = Slide(face, MainMenuButton::ActivePosition(), 0, SlideSeconds);
    slide.SetOwner(this).Play();
    co_await slide;
    Show(face, false);
    CalcActiveOrInactiveFlag();
}

// Activating moves both faces from 0 up to 25 while the active one fades in; deactivating runs the
// same way back. The inactive face keeps its alpha and only moves along.
Task<> MainMenuStateButton::PlayStateAnimation(bool isActivate) {
    if (!m_Active || !m_Inactive)
        co_return;
    const Vec3 from = isActivate ? MainMenuButton::BasePosition() : MainMenuButton::ActivePosition();
    const Vec3 to = isActivate ? MainMenuButton::ActivePosition() : MainMenuButton::BasePosition();
    // A screen opened by another way than its own locked button, such as a pass sending the player to the camp, is
    // open all the same: its button wears the screen's face while it is, and its lock again once it is left.
    Show(m_Locked, false);
    Show(m_Active, true);
    Show(m_Inactive, true);
    Rest(m_Active, from, isActivate ? 0 : 1);
    m_Inactive->GetNode().SetLocalPosition(from);
    const Sequence change = Tweens::NewSequence()
                                .Insert(0, Tweens::Fade(m_Active, isActivate ? 1 : 0, SlideSeconds))
                                .Insert(0, Tweens::LocalMove(NodeRef(&m_Active->GetNode()), to, SlideSeconds))
                                .Insert(0, Tweens::LocalMove(NodeRef(&m_Inactive->GetNode()), to, SlideSeconds));
    change.SetOwner(this).Play();
    co_await change;
    if (isActivate) {
        Show(m_Inactive, false);
        SetTarget(m_Active);
    } else {
        Show(m_Active, false);
        SetTarget(m_Inactive);
        if (!_isUnlocked) {
            Show(m_Inactive, false);
            // An earlier slide out may have left the lock raised and transparent, so it is posed
            // again before it returns.
            Rest(m_Locked, MainMenuButton::BasePosition(), 1);
            Show(m_Locked, true);
        }
    }
    CalcActiveOrInactiveFlag();
}

// Runs for two seconds: 0 to 0.5 to the centre, 0.5 to 1.5 the lock fades while both faces swell
// to 1.25 and shrink back, 1.5 to 2 home again. The button counts as unlocked only after that, so
// it can't be clicked in flight.
Task<> MainMenuStateButton::PlayUnlockAnim() {
    PlayOnce(ButtonUnlockedAudioEvent);
    Node& node = GetNode();
    // Taken before the move starts, as the last tween needs the place to return to. Without a
    // canvas root it is also the centre, and the button stays where it is.
    const Vec3 home = node.Position();
    Show(m_Inactive, true);
    const Ref<Node>& root = UIFactory::CanvasRoot();
    const Vec3 centre = root ? root->Position() : home;
    const NodeRef self(&node);
    Sequence unlock = Tweens::NewSequence().Insert(0, Tweens::Move(self, centre, 0.5f));
    if (m_Locked) {
        const NodeRef locked(&m_Locked->GetNode());
        unlock = unlock.Insert(0.5f, Tweens::Fade(m_Locked, 0, 1.0f))
                     .Insert(0.5f, Tweens::Scale(locked, 1.25f, 0.5f))
                     .Insert(1.0f, Tweens::Scale(locked, 1.0f, 0.5f));
    }
    if (m_Inactive) {
        const NodeRef inactive(&m_Inactive->GetNode());
        unlock =
            unlock.Insert(0.5f, Tweens::Scale(inactive, 1.25f, 0.5f)).Insert(1.0f, Tweens::Scale(inactive, 1.0f, 0.5f));
    }
    unlock = unlock.Insert(1.5f, Tweens::Move(self, home, 0.5f));
    unlock.SetOwner(this).Play();
    co_await unlock;
    _isUnlocked = true;
    RefreshButtonInteractable();
    Show(m_Locked, false);
    CalcActiveOrInactiveFlag();
}

void MainMenuStateButton::PlayButtonSound() const {
    PlayOnce(ButtonPressedAudioEvent);
}

void MainMenuStateButton::OnPointerDown(PointerEvent&) {
    if (!IsLocked())
        return;
    _pressedAt = FrameLoop::UnscaledTime();
    // A hide still pending from an earlier tap would otherwise take down the hint shown now.
    if (const auto pending = std::exchange(_hideLater, std::nullopt); pending && !pending->IsDone())
        pending->Cancel();
    if (HintPanel* hint = HintPanel::Instance())
        hint->Show({}, LangHelper::GetRequirement(_requirement), HintYAnchor::Bottom, 0,
                   HintTarget{.Transform = Ref<Node>(&GetNode()), .OffsetFactor = HintOffsetFactor},
                   HintPanelViewType::A, 1);
}

void MainMenuStateButton::OnPointerUp(PointerEvent&) {
    if (!IsLocked())
        return;
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    // A press shorter than the tap time leaves the hint up for a while; a longer one hides it on
    // release.
    if (FrameLoop::UnscaledTime() - _pressedAt < HintComponent::TapSeconds) {
        // The count marks this hint. If it is 7 now and 8 when the wait ends, another hint has
        // come up and is left alone.
        _hideLater = HideRequirementLater(hint->ShowCount());
        return;
    }
    hint->Hide();
}

Task<> MainMenuStateButton::HideRequirementLater(int shown) {
    co_await DelayReal(RequirementAfterTapSeconds);
    // Another hint that came up meanwhile keeps its own time.
    if (HintPanel* hint = HintPanel::Instance(); hint && hint->ShowCount() == shown)
        hint->Hide();
}

// A button that goes away while its timed hide is pending hides the hint now. With no hide
// pending, the hint panel is not touched.
void MainMenuStateButton::OnDisabled() {
    if (const auto pending = std::exchange(_hideLater, std::nullopt); pending && !pending->IsDone()) {
        pending->Cancel();
        if (HintPanel* hint = HintPanel::Instance())
            hint->Hide();
    }
}

// Goes by the visible face, not by the unlocked flag: a button that wears its active face while
// its screen is open does not count as locked, even if its requirement is unmet.
bool MainMenuStateButton::IsLocked() const {
    return IsShown(m_Locked);
}

void MainMenuStateButton::RefreshButtonInteractable() {
    if (!Button)
        return;
    Button->DisabledColor = _forceLock ? m_ForceLockColor : m_DisabledColor;
    Button->SetInteractable(_isUnlocked && !_forceLock);
    // Needed even when interactability stays the same: force-locking a button that is already
    // locked changes just the colour.
    Button->RefreshState();
}

// Raises the event on a change only. Going from the inactive to the active face keeps the value
// true and raises nothing.
void MainMenuStateButton::CalcActiveOrInactiveFlag() {
    const bool value = IsShown(m_Active) || IsShown(m_Inactive);
    if (value == _isActiveOrInactive)
        return;
    _isActiveOrInactive = value;
    ActiveOrInactiveChanged(value);
}

void MainMenuStateButton::SetTarget(const Ref<Image>& face) {
    if (Button && face)
        Button->TargetGraphic = face;
}

} // namespace vm::game
