#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/ui_button.h"

#include <memory>
#include <optional>
#include <string>

namespace vm {
class IReadOnlyCombatUnit;
struct VOCombatPlayerActiveSpell;
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// The texts of the ability's hint.
struct ActiveSpellHint {
    std::string Title;
    /// Empty unless the ability is locked.
    std::string Locked;
    std::string ChargeTip;
    std::string Description;
};

/// The hero's active ability: its picture, a gauge that fills with the charge, a shine once it is full, and a lock
/// while the hero has not learnt it. Held down, it asks the screen to show its hint.
class ActiveSpellButton : public Component {
public:
    static constexpr float ChargeSeconds = 0.3f;
    static constexpr float ShineSeconds = 1;
    /// The variances that the screen's handler hears on a long press and its end.
    unsigned m_OnLongPressStartedVariance = 1;
    unsigned m_OnLongPressEndedVariance = 2;

    ui::Element Build();
    void Assign(std::shared_ptr<const IReadOnlyCombatUnit> hero, const VOCombatPlayerActiveSpell& spell, bool isLocked,
                bool isForce);
    void SetCharge(float value);
    ActiveSpellHint GetHintData(Color color) const;

    PushButton& Button() const { return *m_ActiveSpellButton; }
    bool IsLocked() const { return _isLocked; }
    bool IsAssigned() const { return _isAssigned; }
    float Charge() const { return currentCharge; }
    bool IsShining() const { return static_cast<bool>(shineSequence); }
    const Image& Gauge() const { return *m_ActiveSpellRadialProgress; }

    /// Told of the long press, with the button while it is held and null when it ends.
    Event<ActiveSpellButton*> HintRequested;
    /// A tap while the button cannot be pressed, so that the screen can say why.
    Event<> RefusedTap;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void SetShine(bool on);

    Ref<PushButton> m_ActiveSpellButton;
    Ref<Image> m_ActiveSpellButtonImage, m_ActiveSpellRadialProgress, m_ActiveSpellShine, m_LockIcon;
    std::shared_ptr<const IReadOnlyCombatUnit> currentHero;
    const VOCombatPlayerActiveSpell* currentSpell = nullptr;
    bool _isLocked = false;
    bool _isAssigned = false;
    float currentCharge = 0;
    Tween chargeSequence, shineSequence;
};

/// The hint of the active ability while its button is held: name, charge tip, description and why it is locked.
class ActiveSpellHintPanel : public Component {
public:
    ui::Element Build();
    void OnHint(ActiveSpellButton* button);
    bool IsShown() const { return GetNode().IsActive(); }

    Ref<TextLabel> m_NameLabel, m_ChargeTipLabel, m_RichDescriptionLabel, m_LockedLabel;
    Color m_RichTextColor = ui::theme::Cream;
    bool m_UnderTarget = false;
    /// What holds the button, as the fight's panel at the foot of the screen: a hint above the button stands above
    /// all of it, so that a longer text never runs over its edge. None for the button alone.
    Ref<Node> Holder;
    Ref<Node> HintContent;
};

} // namespace vm::game
