/*
 * Supplies the behaviour of small widgets wired through references, many of which may be empty.
 * The hold button turns pointer events and the long-press handler's signal into two separate
 * events. The advert button switches between two faces, built by Faces and found again by name in
 * Attach, and follows the shop's no-adverts state while enabled. The level bar tweens one progress
 * number and turns it into mask padding in the late update, stopping once nothing moves it.
 */
#include "game/ui/widgets/service_buttons.h"

#include "base/error.h"
#include "engine/animation/animator.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/cost.h"
#include "rules/game_rules.h"
#include "rules/model/shop/shop_env.h"

namespace vm::game {

void ExpandingButton::OnCreated() {
    if (m_LongPressHandler)
        m_LongPressHandler->OnLongPressStarted().Add(this, [this](PointerLongPressHandler&) { OnLongPressStarted(); });
}

void ExpandingButton::OnEnabled() {
    Tint();
}

void ExpandingButton::interactable(bool value) {
    m_Interactable = value;
    Tint();
}

void ExpandingButton::Tint() {
    if (m_TargetGraphic)
        m_TargetGraphic->SetColor(m_Interactable ? m_InteractableColor : m_NotInteractableColor);
    if (TextLabel* title = GetNode().GetInChildren<TextLabel>())
        title->SetAlpha(m_Interactable ? 1.0f : PushButton::DimmedTitle);
}

void ExpandingButton::Play(const char* state, float speed) {
    if (!m_Animator)
        return;
    // The speed is set even when the state is missing, and it stays on the animator, which is why
    // Rest passes 1 to undo that of the expanding clip.
    m_Animator->speed = speed;
    if (m_Animator->HasState(state))
        m_Animator->Play(state);
}

void ExpandingButton::Rest() {
    if (m_TargetGraphic)
        m_TargetGraphic->GetNode().SetLocalScale(1);
    Play(Idle, 1);
}

void ExpandingButton::OnPointerDown(PointerEvent&) {
    if (!m_Interactable)
        return;
    if (m_TargetGraphic)
        m_TargetGraphic->GetNode().SetLocalScale(0.95f);
    // The expanding clip lasts a second: it ends just as the long press fires.
    const float wait = m_LongPressHandler ? m_LongPressHandler->WaitForLongPressDuration() : 1;
    // A wait of 0.5 seconds gives speed 2, and a wait of 2 seconds gives 0.5. A wait of zero or
    // less has no usable inverse and falls back to 1.
    Play(Expanding, wait > 0 ? 1 / wait : 1);
}

void ExpandingButton::OnLongPressStarted() {
    if (!m_Interactable)
        return;
    Rest();
    LongClicked.RaiseGuarded(*this);
}

void ExpandingButton::OnPointerUp(PointerEvent& event) {
    // Resting comes before the check, so a button that was shut while held still regains its full
    // size.
    Rest();
    if (m_Interactable && event.eligibleForClick)
        SimpleClicked.RaiseGuarded(*this);
}

game::UIButton* AdsButton::UIButton() const {
    return dynamic_cast<game::UIButton*>(m_Button.Get());
}

void AdsButton::Refresh() {
    const bool free = GameRules::Exists() && GameRules::ShopEnv().IsNoAds();
    if (m_FreeAds)
        m_FreeAds->SetActive(free);
    if (m_WatchAds)
        m_WatchAds->SetActive(!free);
    if (free && m_FreeAdsText)
        m_FreeAdsText->SetText(Lang::GetString("lb_free"));
}

namespace {

/// Smaller than the title's letters, so that a word keeps its size beside it on a narrow button.
constexpr float AdvertMarkSize = 40;

} // namespace

ui::Element AdsButton::Mark() {
    return ui::Icon("UI/Common/advert", AdvertMarkSize).Name("AdvertMark");
}

ui::Element AdsButton::Title(std::string key) {
    return ui::Row({Mark(), ui::Label(std::move(key), ui::theme::ButtonText).NoWrap()}).Gap(8).AlignMiddle();
}

ui::Elements AdsButton::Faces(std::string watchKey) {
    // Attach looks the faces up by the names AdWatch and AdFree, so renaming one here means
    // renaming it there too.
    return {Title(std::move(watchKey)).Name("AdWatch"),
            ui::Label("lb_free", ui::theme::ButtonText).NoWrap().Name("AdFree").Hidden()};
}

ui::Elements AdsButton::Faces(std::string watchKey, ui::Elements reward) {
    ui::Elements faces = Faces(std::move(watchKey));
    for (ui::Element& part : reward)
        faces.push_back(std::move(part));
    return faces;
}

AdsButton& AdsButton::Attach(PushButton& button) {
    Node& node = button.GetNode();
    AdsButton& ads = node.GetOrAdd<AdsButton>();
    ads.m_Button = Ref<PushButton>(&button);
    ads.m_WatchAds = NodeRef(Require(node.Find("AdWatch"), "The advert button's watch face"));
    ads.m_FreeAds = NodeRef(Require(node.Find("AdFree"), "The advert button's free face"));
    // Refresh can switch the faces only once both references are set, so it comes last.
    ads.Refresh();
    return ads;
}

void AdsButton::OnEnabled() {
    if (GameRules::Exists())
        _noAds = GameRules::ShopEnv().NoAdsActivated.Subscribe([this] { Refresh(); });
    // Catches a change made while the button was disabled and unsubscribed.
    Refresh();
}

void AdsButton::OnDisabled() {
    _noAds.Disconnect();
}

void VipButton::OnCreated() {
    if (m_Text)
        m_Text->SetText("VIP");
}

void AvatarPanel::Assign(const std::string& kind, const std::string& frame, bool interactable) {
    Kind = kind;
    if (m_Avatar)
        styles::LoadIcon(*m_Avatar, VOCost::GetCostPath(kind, true));
    if (m_Button)
        m_Button->SetInteractable(interactable);
    // A new assignment clears the selection mark, so SetSelected(true) has to follow Assign.
    SetSelected(false);
    if (m_HasFrame && m_Frame)
        styles::LoadIcon(*m_Frame, VOCost::GetCostPath(frame, true));
}

void AvatarPanel::SetSelected(bool selected) {
    if (m_HasSelection && m_Selection)
        m_Selection->SetActive(selected);
}

void HeroLevelProgressbar::OnCreated() {
    _updating = false;
}

void HeroLevelProgressbar::OnDisabled() {
    m_Sequence.Kill();
}

void HeroLevelProgressbar::Refresh(float progress, int level, float duration, bool fromAnimation) {
    if (m_LevelValueText)
        m_LevelValueText->SetText(std::to_string(level));
    PlayTween(progress, duration, fromAnimation);
}

void HeroLevelProgressbar::PlayTween(float progress, float duration, bool fromAnimation, std::function<void()> onEnd) {
    _updating = false;
    _fromAnimation = fromAnimation;
    // The old tween goes first, so that two do not write m_TweenProgress at once.
    m_Sequence.Kill();
    if (duration > 0) {
        m_Sequence = Tweens::Value(
                         this, [this] { return m_TweenProgress; }, [this](float value) { m_TweenProgress = value; },
                         progress, duration)
                         .OnComplete([onEnd = std::move(onEnd)] {
                             if (onEnd)
                                 onEnd();
                         });
    } else {
        m_TweenProgress = progress;
        RefreshMasks();
    }
    // Worked out last, since it depends on whether a tween was started. With a zero duration and
    // fromAnimation set it is still true, because an animation may go on changing m_TweenProgress.
    _updating = m_Sequence.IsActive() || fromAnimation;
}

void HeroLevelProgressbar::OnLateUpdate() {
    if (!_updating)
        return;
    // The masks are redrawn before the stop test, so the last value of a finished tween still
    // reaches them.
    RefreshMasks();
    // Once the fill has arrived, and no animation moves the bar, the masks stay as they are.
    if (!m_Sequence.IsActive() && !_fromAnimation)
        _updating = false;
}

void HeroLevelProgressbar::RefreshMasks() {
    if (m_StarMask)
        RefreshMask(*m_StarMask);
    if (m_ExpMask)
        RefreshMask(*m_ExpMask);
}

void HeroLevelProgressbar::RefreshMask(RectMask& mask) const {
    // The inset is in the mask's own units; a scaled-down bar needs it scaled too.
    float scale = 1;
    const Node* root = UIFactory::CanvasRoot().Get();
    for (const Node* node = &mask.GetNode(); node && node != root; node = node->Parent()) {
        // Scales multiply up to the nearest node with a Canvas, that node included, or up to the
        // canvas root, which is left out. A bar scaled to 0.5 in an unscaled canvas, 200 wide and
        // a quarter full, gets 0.5 * 200 * 0.75 = 75 of padding; progress above 1 counts as full
        // and gives 0.
        scale *= node->LocalScale().x;
        if (node->Get<Canvas>())
            break;
    }
    const float width = mask.GetNode().Width();
    mask.Padding = {0, 0, scale * width * (1 - std::min(m_TweenProgress, 1.0f)), 0};
}

} // namespace vm::game
