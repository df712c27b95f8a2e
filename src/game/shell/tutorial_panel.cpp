#include "game/shell/tutorial_panel.h"

#include "base/error.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/over_text.h"
#include "engine/ui/veil.h"
#include "game/settings/debug_element.h"
#include "game/shell/camera_manager.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {
namespace {

using namespace ui;

constexpr const char* CircleShape = "UI/Tutorial/MaskCircle";
constexpr const char* SoftSquareShape = "UI/Tutorial/MaskSoftSquare";
constexpr float HandSize = 150;
/// The hands press a little and let go, over and over, so that the eye finds them.
constexpr float PulseSeconds = 0.45f;
constexpr float PressedScale = 0.86f;

bool IsWithin(const Node& node, const Node& root) {
    for (const Node* step = &node; step; step = step->Parent())
        if (step == &root)
            return true;
    return false;
}

bool IsZero(Vec3 position) {
    return glm::dot(position, position) < 1e-10f;
}

/// A hand set beside an element still taps it: its fingertip stays within the element's inner half.
float ShiftWithin(const Node& target, float shift) {
    const float reach = target.Size().x * 0.25f;
    return target.Size().x > 0 ? std::clamp(shift, -reach, reach) : shift;
}

/// Where the fingertip is in the hands' pictures.
constexpr Vec2 Fingertip{0.07f, 0.93f};

// A hand whose fingertip stands at its position, over the words of what it points at.
Element Hand(std::string key, std::string name, Ref<Node>& bind) {
    return Icon(std::move(key), HandSize)
        .Name(std::move(name))
        .Bind(bind)
        .Pivot(Fingertip)
        .PassThrough()
        .Hidden()
        .With<OverText>();
}

} // namespace

Element TutorialPanel::Build() {
    return Box({// The hole: its children show only outside its shape, and so take touches only there.
                Box({Solid(theme::Dim).Name("TutorialFill").Bind(m_TutorialFill).Hittable()})
                    .Name("TutorialMask")
                    .Bind(m_TutorialMask)
                    .Hidden()
                    // It dims all but the hole, words and all.
                    .With<OverText>(),
                Box().Name("BgBlocker").Bind(m_BgBlocker).Hittable().Hidden(),
                Tappable(Box()).Name("TutorialButton").Bind(m_TutorialButton).Hidden(),
                Hand("UI/Tutorial/TapHand", "TutorialTapHand", m_TutorialTapImage),
                Hand("UI/Tutorial/HoldHand", "TutorialHoldHand", m_TutorialHoldImage),
                Hand("UI/Tutorial/ScrollHand", "TutorialScrollHand", m_TutorialScrollImage),
                // Developer-only, so its words are not translated, and it stands over the screen's corner buttons
                // on purpose: whoever turned the cheats on wants it within reach on every screen.
                SafeBox({ButtonWith({Literal("Skip tutorial", theme::ButtonText)}, theme::Secondary)
                             .Name("SkipTutorialButton")
                             .Bind(m_SkipTutorialButton)
                             .At(anchor::TopRight, -theme::Gap, -theme::Gap)
                             .With<OverText>()
                             .Hidden()})})
        .Name("TutorialPanel")
        .With<CanvasGroup>()
        .Bind(m_CanvasGroup);
}

void TutorialPanel::OnCreated() {
    Node& mask = *m_TutorialMask;
    mask.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    mask.SetPivot({0.5f, 0.5f});
    Image& shape = mask.Add<Image>();
    shape.SetSpriteByKey(CircleShape);
    m_TutorialMaskSprite = shape;
    mask.Add<SpriteMask>(true);
    // The fill covers the overlay wherever the hole goes.
    Node& fill = *m_TutorialFill;
    fill.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    fill.SetPivot({0.5f, 0.5f});
    for (const Ref<Node>& hand : {m_TutorialTapImage, m_TutorialHoldImage, m_TutorialScrollImage})
        hand->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    GetNode().Add<OverVeil>();
}

void TutorialPanel::PaintHandsAhead() const {
    for (const Ref<Node>& hand : {m_TutorialTapImage, m_TutorialHoldImage, m_TutorialScrollImage})
        if (const Image* image = hand ? hand->Get<Image>() : nullptr; image && image->GetSprite())
            Renderer::PaintAhead(*image->GetSprite());
}

void TutorialPanel::OnEnabled() {
    _marksShown = !IsCovered();
    ShowMarks(_marksShown);
    const Vec2 size = GetNode().Size();
    // Twice the screen, so that the fill still covers it with the hole at an edge.
    m_TutorialFill->SetSizeDelta(size * 2.0f);
    const bool canSkip = HasDeveloperTools && DebugElement::IsShowCheats();
    m_SkipTutorialButton->GetNode().SetActive(canSkip);
    if (canSkip)
        m_SkipTutorialButton->Clicked.Add(this, [] { DebugSkipTutorial().Forget(); });
}

void TutorialPanel::OnDisabled() {
    m_SkipTutorialButton->Clicked.Clear();
}

Task<> TutorialPanel::DebugSkipTutorial() {
    if (!GameRules::Exists())
        co_return;
    if (const TutorialFlag active = GameRules::ActiveTutorial(); active != TutorialFlag::None)
        GameRules::SetInactiveTutorial(active);
    GameRules::SetTutorialFlagAsCompleted(GameRules::GetAllDefinedTutorialFlags());
    GameRules::CombatEnv().ClearCombat();
    GameRules::Saves().Save(SaveProgress::Primary, true);
    Dialogs::CloseAllDialogs();
    co_await GameEnv::ShowCastle();
}

Vec3 TutorialPanel::WorldToLocal(Vec3 world) const {
    Vec3 local = GetNode().InverseTransformPoint(world);
    local.z = 0;
    return local;
}

Vec3 TutorialPanel::LocalPointOf(const Node& node) const {
    return WorldToLocal(node.Position());
}

void TutorialPanel::SetupMask(TutorialTapStyle style, Vec3 maskPosition, float maskSizeW, float maskSizeH) {
    if (maskSizeW == 0 || maskSizeH == 0)
        return;
    const char* key = nullptr;
    switch (style) {
    case TutorialTapStyle::Circle:
        key = CircleShape;
        break;
    case TutorialTapStyle::SoftSquare:
        key = SoftSquareShape;
        break;
    default:
        Fail("style is out of range: {}", static_cast<int>(style));
    }
    Image& shape = *m_TutorialMaskSprite;
    shape.SetSpriteByKey(key);
    // The circle stretches whole; the soft square keeps its corners.
    shape.BorderScale = style == TutorialTapStyle::SoftSquare ? 1.0f : 0.0f;
    m_TutorialMask->SetSizeDelta({maskSizeW, maskSizeH});
    PlaceMask(maskPosition);
    m_TutorialFill->SetSizeDelta(GetNode().Size() * 2.0f);
    m_TutorialMask->SetActive(true);
}

void TutorialPanel::PlaceMask(Vec3 maskPosition) {
    m_TutorialMask->SetLocalPosition(maskPosition);
    // The fill stays where it is while the hole moves.
    m_TutorialFill->SetLocalPosition(-maskPosition);
}

Vec3 TutorialPanel::SceneToLocal(Vec3 world) const {
    return CameraManager::WorldToLocalPosition(GetNode(), world);
}

void TutorialPanel::DrawnOver(const Node* target) {
    // A target outside every dialog, such as a button of the menu, is drawn over whatever is on top now.
    const BaseDialog* dialog = target ? target->GetInParents<BaseDialog>() : nullptr;
    if (!dialog)
        dialog = Dialogs::TopOpen();
    _drawnOn = dialog ? &dialog->GetNode() : nullptr;
    _drawnOnDialog = dialog != nullptr;
    _pointsAt = target ? target : dialog ? &dialog->GetNode() : nullptr;
    GetNode().Get<OverVeil>()->Over = _pointsAt;
    _marksShown = !IsCovered();
    ShowMarks(_marksShown);
}

bool TutorialPanel::IsCovered() const {
    if (HidesTutorial::Shown() > 0)
        return true;
    const BaseDialog* top = Dialogs::TopOpen();
    if (!_drawnOnDialog)
        return top != nullptr;
    // The dialog it was drawn on has gone, or another stands over it: what the hand points at is covered.
    if (!_drawnOn || !top || &top->GetNode() != _drawnOn.Get())
        return true;
    return IsUnderPopUp();
}

bool TutorialPanel::IsUnderPopUp() const {
    // A pop-up that the screen holds inside itself, with a veil of its own, covers the marks unless they point into
    // it.
    const Node* pointed = _pointsAt ? _pointsAt.Get() : nullptr;
    for (const Veil* veil : Veil::Running()) {
        const Node* owner = veil->DialogNode();
        if (!owner || owner == _drawnOn.Get() || !IsWithin(*owner, *_drawnOn))
            continue;
        if (!pointed || !IsWithin(*pointed, *owner))
            return true;
    }
    return false;
}

void TutorialPanel::ShowMarks(bool shown) {
    m_CanvasGroup->Alpha = shown ? 1.0f : 0.0f;
    m_CanvasGroup->BlocksRaycasts = shown;
    HintPanel* hint = HintPanel::Instance();
    if (!hint || hint->ShowCount() != _hintShow)
        return;
    // The step's words go and come back with the hand; another hint shown meanwhile is not the tutorial's.
    hint->GetNode().GetOrAdd<CanvasGroup>().Alpha = shown ? 1.0f : 0.0f;
}

void TutorialPanel::OnLateUpdate() {
    if (const bool shown = !IsCovered(); shown != _marksShown) {
        _marksShown = shown;
        ShowMarks(shown);
    }
    if (const Node* target = _handOn.Get(); target && m_TutorialTapImage->IsActive())
        m_TutorialTapImage->SetLocalPosition(WorldToLocal(
            target->Position() + Vec3(ShiftWithin(*target, _handShift) * CameraManager::CanvasToWorldScale(), 0, 0)));
    if (_handInScene)
        for (const Ref<Node>& hand : {m_TutorialTapImage, m_TutorialHoldImage})
            if (hand->IsActive())
                hand->SetLocalPosition(SceneToLocal(*_handInScene));
    if (_maskInScene && m_TutorialMask->IsActive())
        PlaceMask(SceneToLocal(*_maskInScene));
}

void TutorialPanel::ShowHand(Node& hand, Vec3 position) {
    hand.SetLocalPosition(position);
    // The hand reaches right from its fingertip; near the right edge it reaches left instead, so that it stays seen.
    const float facing = position.x > GetNode().Size().x * 0.5f - HandSize ? -1.0f : 1.0f;
    hand.SetLocalScale(Vec3(facing, 1, 1));
    hand.SetActive(true);
    _handPulses.push_back(Tweens::Scale(hand, Vec3(facing * PressedScale, PressedScale, 1), PulseSeconds)
                              .SetEase(Ease::InOutQuad)
                              .SetLoops(Tween::Forever, LoopType::Yoyo)
                              .SetOwner(this));
}

void TutorialPanel::ShowTapScreen(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW,
                                  float maskSizeH) {
    HideTutorial();
    SetupMask(style, maskPosition, maskSizeW, maskSizeH);
    if (!IsZero(position))
        ShowHand(*m_TutorialTapImage, position);
    DrawnOver();
}

void TutorialPanel::ShowHoldScreen(TutorialTapStyle style, Vec3 maskPosition, Vec3 position, float maskSizeW,
                                   float maskSizeH) {
    HideTutorial();
    SetupMask(style, maskPosition, maskSizeW, maskSizeH);
    if (!IsZero(position))
        ShowHand(*m_TutorialHoldImage, position);
    DrawnOver();
}

void TutorialPanel::ShowTapScreenCanvasPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position,
                                                float maskSizeW, float maskSizeH) {
    const Vec3 mask = IsZero(maskPosition) ? maskPosition : WorldToLocal(maskPosition);
    const Vec3 hand = IsZero(position) ? position : WorldToLocal(position);
    ShowTapScreen(style, mask, hand, maskSizeW, maskSizeH);
}

void TutorialPanel::ShowTapScreenOn(TutorialTapStyle style, const Node& target, float shift) {
    const Vec3 at =
        WorldToLocal(target.Position() + Vec3(ShiftWithin(target, shift) * CameraManager::CanvasToWorldScale(), 0, 0));
    // A hand at the overlay's very middle would read as none.
    ShowTapScreen(style, Vec3(0), IsZero(at) ? Vec3(0.01f, 0, 0) : at, 0, 0);
    _handOn = &target;
    _handShift = shift;
    DrawnOver(&target);
}

void TutorialPanel::ShowTapScreenWorldPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position,
                                               float maskSizeW, float maskSizeH) {
    ShowTapScreen(style, SceneToLocal(maskPosition), SceneToLocal(position), maskSizeW, maskSizeH);
    _handInScene = position;
    _maskInScene = maskPosition;
}

void TutorialPanel::ShowHoldScreenWorldPosition(TutorialTapStyle style, Vec3 maskPosition, Vec3 position,
                                                float maskSizeW, float maskSizeH) {
    ShowHoldScreen(style, SceneToLocal(maskPosition), SceneToLocal(position), maskSizeW, maskSizeH);
    _handInScene = position;
    _maskInScene = maskPosition;
}

void TutorialPanel::ShowScrollScreenPosition(TutorialTapStyle style, Vec3 from, Vec3 to, Vec3 maskPosition,
                                             float maskSizeW, float maskSizeH, const Node* on) {
    HideTutorial();
    SetupMask(style, maskPosition, maskSizeW, maskSizeH);
    Node& hand = *m_TutorialScrollImage;
    hand.SetLocalPosition(from);
    hand.SetLocalScale(1);
    hand.SetActive(true);
    // The empty step at the end makes each round last the full loop, the rest included.
    sequence = Tweens::NewSequence()
                   .Insert(0, Tweens::LocalMove(hand, to, ScrollMoveSeconds).SetEase(Ease::InOutQuad))
                   .AppendInterval(ScrollLoopSeconds - ScrollMoveSeconds)
                   .SetLoops(Tween::Forever)
                   .SetOwner(this)
                   .Play();
    DrawnOver(on);
}

void TutorialPanel::ShowScrollScreenToWorldPosition(TutorialTapStyle style, Vec3 from, Vec3 toWorld) {
    ShowScrollScreenPosition(style, from, SceneToLocal(toWorld), Vec3(0), 0, 0);
    // Each drag aims at where the point is seen now.
    sequence.Kill(false);
    Node& hand = *m_TutorialScrollImage;
    sequence = Tweens::NewSequence()
                   .Insert(0, Tweens::Value(this, 0, 1, ScrollMoveSeconds,
                                            [this, &hand, from, toWorld](float t) {
                                                hand.SetLocalPosition(glm::mix(from, SceneToLocal(toWorld), t));
                                            })
                                  .SetEase(Ease::InOutQuad))
                   .AppendInterval(ScrollLoopSeconds - ScrollMoveSeconds)
                   .SetLoops(Tween::Forever)
                   .SetOwner(this)
                   .Play();
}

void TutorialPanel::ShowTutorialHint(const std::string& langKey, HintYAnchor yAnchor, int yPos) {
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    hint->Show({}, Lang::GetString(langKey), yAnchor, yPos, std::nullopt, HintPanelViewType::A, 1);
    _hintShow = hint->ShowCount();
    hint->GetNode().GetOrAdd<OverVeil>().Over = _pointsAt;
    ShowMarks(_marksShown);
}

void TutorialPanel::ShowTutorialButton(std::function<void()> handler) {
    m_BgBlocker->SetActive(true);
    m_TutorialButton->GetNode().SetActive(true);
    m_TutorialButton->Clicked.Add(this, std::move(handler));
    DrawnOver();
}

void TutorialPanel::HideTutorial() {
    _handInScene.reset();
    _maskInScene.reset();
    _handOn = nullptr;
    m_TutorialMask->SetActive(false);
    for (const Ref<Node>& hand : {m_TutorialTapImage, m_TutorialHoldImage, m_TutorialScrollImage})
        hand->SetActive(false);
    m_TutorialButton->Clicked.Clear();
    m_TutorialButton->GetNode().SetActive(false);
    m_BgBlocker->SetActive(false);
    // Stopped where it is, not run to its end.
    sequence.Kill(false);
    sequence = {};
    for (const Tween& pulse : _handPulses)
        pulse.Kill(false);
    _handPulses.clear();
    if (HintPanel* hint = HintPanel::Instance()) {
        if (hint->ShowCount() == _hintShow)
            hint->GetNode().GetOrAdd<CanvasGroup>().Alpha = 1;
        hint->Hide();
    }
    _hintShow = -1;
}

bool TutorialPanel::IsMaskShown() const {
    return m_TutorialMask->IsActive();
}

bool TutorialPanel::IsHandShown() const {
    return m_TutorialTapImage->IsActive() || m_TutorialHoldImage->IsActive() || m_TutorialScrollImage->IsActive();
}

bool TutorialPanel::IsTapHandOn(const Node& target) const {
    return m_TutorialTapImage->IsActive() && _handOn.Get() == &target;
}

bool TutorialPanel::IsButtonShown() const {
    return m_TutorialButton->GetNode().IsActive();
}

namespace {
int& HidingViews() {
    static int shown = 0;
    return shown;
}

/// The hint popup speaks of the screen under such a view, as the fight's words for the step do.
void MuteHint(bool muted) {
    if (HintPanel* hint = HintPanel::Instance())
        hint->GetNode().GetOrAdd<CanvasGroup>().Alpha = muted ? 0.0f : 1.0f;
}
} // namespace

int HidesTutorial::Shown() {
    return HidingViews();
}

// The overlay reads the count at its next late update, before the frame is drawn.
void HidesTutorial::OnEnabled() {
    ++HidingViews();
    MuteHint(true);
}

void HidesTutorial::OnDisabled() {
    if (--HidingViews() == 0)
        MuteHint(false);
}

} // namespace vm::game
