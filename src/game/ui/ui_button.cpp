#include "game/ui/ui_button.h"

#include "engine/text/text_label.h"
#include "game/ui/sound_manager.h"

namespace vm::game {

void UIButton::OnCreated() {
    PushButton::OnCreated();
    Clicked.Add(this, [this] { OnClick(); });
}

void UIButton::OnClick() {
    SoundManager::PlayOneShot(ClickSound);
    if (Variance == 0)
        return;
    std::any data = Data.has_value() ? Data : !StringData.empty() ? std::any(StringData) : std::any(IntData);
    EmitVariance(Variance, data);
}

void UIButton::EmitVariance(int variance, const std::any& data) {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* receiver = node->Get<IButtonVariance>()) {
            receiver->OnButtonVariance(variance, data);
            return;
        }
}

void UIButton::ChangeTitle(const std::string& value, bool isKey) {
    TextLabel* title = TitleLabel();
    if (!title)
        return;
    if (isKey) {
        if (!value.empty())
            title->SetKey(value);
    } else {
        title->SetKey({});
        title->SetText(value);
    }
}

bool UIButton::IsRaycastLocationValid(Vec2 /*screenPoint*/) const {
    return IsInteractable();
}

void ClickComponent::OnPointerClick(PointerEvent& /*event*/) {
    if (ClickHandler)
        ClickHandler();
    if (IsOnce) {
        ClickHandler = nullptr;
        RemoveFromNode();
    }
}

} // namespace vm::game
