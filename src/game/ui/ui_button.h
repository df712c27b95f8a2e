#pragma once

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/ui/controls.h"

#include <any>
#include <optional>
#include <string>

namespace vm::game {

/// Something above a button that turns its number into an action: normally the dialog, whose mediator switches on it.
class IButtonVariance {
public:
    virtual ~IButtonVariance() = default;
    virtual void OnButtonVariance(int variance, const std::any& data) = 0;
};

/// A button that hands its number and data to the nearest receiver above it instead of running a handler of its own.
/// Pressed, its content shrinks; disabled, its title or icon dims. Both change at once.
class UIButton : public PushButton, public IRaycastFilter {
public:
    static constexpr float DefaultPressedScaleFactor = 0.95f;

    /// The scale while pressed; DefaultPressedScaleFactor when unset.
    std::optional<float> CustomPressedScaleFactor;
    /// 0 hands nothing on.
    int Variance = 0;
    /// Wins over the other two.
    std::any Data;
    /// Handed on when Data is unset and this is not empty.
    std::string StringData;
    int IntData = 0;
    /// Played once on every click, when set.
    std::string ClickSound;
    /// The disabled look dims the title instead of recolouring the icon.
    bool IsChangeStateAppliesToText = true;

    int GetVariance() const { return Variance; }
    TextLabel* GetComponentTitle() const { return m_Text.Get(); }
    Image* Icon() const { return m_Icon.Get(); }
    SelectionState AppliedState() const { return m_CurState; }
    Vec3 RestScale() const { return startScale; }

    /// Asks the parents, nearest first, for a receiver; the button's own node is not asked.
    void EmitVariance(int variance, const std::any& data);
    /// A key by default; with isKey false the text as it stands.
    void ChangeTitle(const std::string& value, bool isKey = true);

    /// A button that cannot be pressed lets the pointer through to what lies behind it.
    bool IsRaycastLocationValid(Vec2 screenPoint) const override;

protected:
    void OnCreated() override;
    void DoStateTransition(SelectionState state) final;
    /// Dims the title, or recolours the icon, for the state last applied.
    virtual void OnCustomStateTransition();
    /// Colours the target graphic.
    virtual void ApplyTransition(SelectionState state);

    Graphic* Target() const;

    Ref<TextLabel> m_Text;
    Ref<Image> m_Icon;
    /// What the press scales.
    Ref<Node> m_Content;
    SelectionState m_CurState = SelectionState::Highlighted;
    Vec3 startScale{1};

private:
    void OnClick();
};

/// A button whose picture swaps to another while it is disabled.
class UISwapButton : public UIButton {
public:
    std::string m_NormalSprite;
    std::string m_DisabledSprite;

    bool applyBaseTransition() const { return m_ApplyBaseTransition; }
    void applyBaseTransition(bool value);
    bool disableSwap() const { return m_DisableSwap; }
    void disableSwap(bool value);

protected:
    void OnCustomStateTransition() override;
    void ApplyTransition(SelectionState state) override;

private:
    bool m_ApplyBaseTransition = false;
    bool m_DisableSwap = false;
};

/// A plain button that takes one scale while pressed and another at rest, and half fades its title when disabled.
class ButtonPrefab : public PushButton {
public:
    Vec3 PointerDownScale{1};
    Vec3 PointerUpScale{1};

    TextLabel* GetComponentTitle() const { return m_Text.Get(); }
    void ChangeTitle(const std::string& value, bool isKey = true);

protected:
    void OnCreated() override;
    void DoStateTransition(SelectionState state) final;
    virtual void OnCustomStateTransition();

    Ref<TextLabel> m_Text;
    Ref<Node> m_Content;
    SelectionState m_CurState = SelectionState::Highlighted;
};

/// A tap handler for any node; with IsOnce it goes after its first tap.
class ClickComponent : public Component, public IClickHandler {
public:
    std::function<void()> ClickHandler;
    bool IsOnce = false;
    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnDestroyed() override { ClickHandler = nullptr; }
};

} // namespace vm::game
