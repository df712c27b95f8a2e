/*
 * Turns pointer states into looks and clicks into numbered messages. A state change passes through
 * DoStateTransition, which folds the resting states into one, rescales the content and then lets
 * two virtual hooks dim the title or icon and paint the target graphic. UISwapButton overrides
 * those hooks to change sprites, while ButtonPrefab follows a similar path with two fixed scales.
 * OnCreated has to run first, since transitions are ignored until it has set m_Content.
 */
#include "game/ui/ui_button.h"

#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/ui_text.h"

namespace vm::game {
namespace {

/// Highlighted and Selected look as Normal.
SelectionState Treated(SelectionState state) {
    return state == SelectionState::Highlighted || state == SelectionState::Selected ? SelectionState::Normal : state;
}

/// The title: the first UIText below, or else the first label.
TextLabel* FindTitle(const Node& node) {
    if (auto* text = node.GetInChildren<UIText>())
        return text;
    return node.GetInChildren<TextLabel>();
}

// A missing title is ignored, and so is an empty key, which leaves the old title standing. An
// empty plain text is applied and blanks the label. Plain text also clears the langKey of a
// UIText, so that no key remains that disagrees with the words shown.
void SetTitle(TextLabel* title, const std::string& value, bool isKey) {
    if (!title)
        return;
    if (isKey) {
        if (!value.empty())
            title->SetKey(value);
        return;
    }
    if (auto* text = dynamic_cast<UIText*>(title))
        text->langKey.clear();
    title->SetText(value);
}

} // namespace

// The scale and title are read before RefreshState, because the transition works from them. The
// icon is looked for only when no title was found, and only on the first child, so it may stay
// null.
void UIButton::OnCreated() {
    PushButton::OnCreated();
    m_Content = &GetNode();
    startScale = GetNode().LocalScale();
    m_Text = FindTitle(GetNode());
    if (!m_Text && GetNode().ChildCount() > 0)
        m_Icon = GetNode().Child(0).Get<Image>();
    Clicked.Add(this, [this] { OnClick(); });
    RefreshState();
}

Graphic* UIButton::Target() const {
    return TargetGraphic ? TargetGraphic.Get() : GetNode().Get<Graphic>();
}

void UIButton::DoStateTransition(SelectionState state) {
    if (!GetNode().IsActiveInHierarchy() || !m_Content)
        return;
    const SelectionState treated = Treated(state);
    // m_CurState starts as Highlighted, which Treated never returns, so the first transition
    // always counts as a change and sets scale and title. Later, a move such as Normal to Selected
    // only repaints the target.
    if (treated == m_CurState) {
        ApplyTransition(state);
        return;
    }
    m_CurState = treated;
    const float factor = CustomPressedScaleFactor.value_or(DefaultPressedScaleFactor);
    // The scale is worked out from startScale, not from the current scale, so repeated presses
    // don't add up: a start of 2 gives 1.9 on every press at the default 0.95.
    m_Content->SetLocalScale(treated == SelectionState::Pressed ? startScale * factor : startScale);
    // Pressed, it shrinks under the finger for a moment; its title is read at the size it comes back to.
    m_Content->GetOrAdd<script::RestingScale>().Scale = std::min(std::abs(startScale.x), std::abs(startScale.y));
    OnCustomStateTransition();
    ApplyTransition(state);
}

void UIButton::OnCustomStateTransition() {
    const bool disabled = m_CurState == SelectionState::Disabled;
    if (IsChangeStateAppliesToText) {
        if (m_Text)
            m_Text->SetAlpha(disabled ? DisabledColor.a : 1);
        return;
    }
    if (m_Icon)
        m_Icon->SetColor(disabled ? DisabledColor : NormalColor);
}

void UIButton::ApplyTransition(SelectionState state) {
    if (Graphic* target = Target())
        target->SetColor(state == SelectionState::Disabled ? DisabledColor : NormalColor);
}

void UIButton::OnClick() {
    SoundManager::PlayOneShot(ClickSound);
    if (Variance == 0)
        return;
    // The receiver must unpack the type that was chosen here: whatever Data holds, else a
    // std::string, else an int. With nothing set it gets the int 0.
    std::any data = Data.has_value() ? Data : !StringData.empty() ? std::any(StringData) : std::any(IntData);
    EmitVariance(Variance, data);
}

// Only the nearest receiver hears of the click, and without one nothing happens. The walk ends
// right after the call and doesn't read the node again.
void UIButton::EmitVariance(int variance, const std::any& data) {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* receiver = node->Get<IButtonVariance>()) {
            receiver->OnButtonVariance(variance, data);
            return;
        }
}

void UIButton::ChangeTitle(const std::string& value, bool isKey) {
    SetTitle(m_Text.Get(), value, isKey);
}

bool UIButton::IsRaycastLocationValid(Vec2 /*screenPoint*/) const {
    return IsInteractable();
}

void UISwapButton::applyBaseTransition(bool value) {
    if (value == m_ApplyBaseTransition)
        return;
    m_ApplyBaseTransition = value;
    // The qualified call goes past the override below, which would do nothing once the flag is
    // false.
    UIButton::OnCustomStateTransition();
    RefreshState();
}

void UISwapButton::disableSwap(bool value) {
    if (value == m_DisableSwap)
        return;
    m_DisableSwap = value;
    RefreshState();
}

void UISwapButton::OnCustomStateTransition() {
    if (m_ApplyBaseTransition)
        UIButton::OnCustomStateTransition();
}

// Only an Image can swap; any other target is left alone, its colour included. When disabled,
// m_DisabledSprite is used unless the swap is turned off, and an empty key keeps the sprite
// already there.
void UISwapButton::ApplyTransition(SelectionState state) {
    auto* image = dynamic_cast<Image*>(Target());
    if (!image)
        return;
    if (m_ApplyBaseTransition)
        UIButton::ApplyTransition(state);
    const std::string& key = state == SelectionState::Disabled && !m_DisableSwap ? m_DisabledSprite : m_NormalSprite;
    if (!key.empty())
        image->SetSpriteByKey(key);
}

void ButtonPrefab::OnCreated() {
    PushButton::OnCreated();
    m_Content = &GetNode();
    PointerUpScale = GetNode().LocalScale();
    // Flat while pressed: hit-testing works in two dimensions.
    PointerDownScale = {PointerUpScale.x * 0.95f, PointerUpScale.y * 0.95f, 0};
    m_Text = FindTitle(GetNode());
    RefreshState();
}

// The scale and the title's alpha change only with the treated state, but the target's colour is
// set on every call.
void ButtonPrefab::DoStateTransition(SelectionState state) {
    if (!GetNode().IsActiveInHierarchy() || !m_Content)
        return;
    const SelectionState treated = Treated(state);
    if (treated != m_CurState) {
        m_CurState = treated;
        OnCustomStateTransition();
    }
    Graphic* target = TargetGraphic ? TargetGraphic.Get() : GetNode().Get<Graphic>();
    if (target)
        target->SetColor(treated == SelectionState::Disabled ? DisabledColor : NormalColor);
}

void ButtonPrefab::OnCustomStateTransition() {
    m_Content->SetLocalScale(m_CurState == SelectionState::Pressed ? PointerDownScale : PointerUpScale);
    m_Content->GetOrAdd<script::RestingScale>().Scale =
        std::min(std::abs(PointerUpScale.x), std::abs(PointerUpScale.y));
    if (m_Text)
        m_Text->SetAlpha(m_CurState == SelectionState::Disabled ? 0.5f : 1);
}

void ButtonPrefab::ChangeTitle(const std::string& value, bool isKey) {
    SetTitle(m_Text.Get(), value, isKey);
}

void ClickComponent::OnPointerClick(PointerEvent& /*event*/) {
    if (ClickHandler)
        ClickHandler();
    // IsOnce is read after the handler has run, so the handler itself may still set it. The
    // component goes even if no handler was set.
    if (IsOnce) {
        ClickHandler = nullptr;
        RemoveFromNode();
    }
}

} // namespace vm::game
