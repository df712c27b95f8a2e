#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/hint_panel.h"
#include "rules/config/requirement.h"

#include <functional>

namespace vm::game {

/// A button that stays behind a locked face until its requirement is met; a hold on the locked face tells what is
/// missing, and the unlock plays as the button flying in from the middle of the screen.
class LockButton : public Component, public IHintData {
public:
    /// A big tile button with an icon over its title; the locked face is drawn in its place.
    LockButton(std::string iconKey = {}, std::string titleKey = {}, std::string name = "LockButton")
        : _iconKey(std::move(iconKey)), _titleKey(std::move(titleKey)), _name(std::move(name)) {}
    ui::Element Build();
    static constexpr Vec2 TileSize{300, 300};

    void AddListener(std::function<void()> action);
    void SetUnlock(bool unlocked);
    void PlayUnlockAnim();
    void GetHintData(std::string& title, std::string& desc) override;

    PushButton& Button() const { return *m_Button; }
    bool IsUnlocked() const { return m_Button && m_Button->GetNode().IsActive() && !m_ButtonLocked->IsActive(); }
    const VORequirement& Requirement() const { return m_Requirement; }
    void SetRequirement(VORequirement requirement) { m_Requirement = std::move(requirement); }

    Ref<PushButton> m_Button;
    Ref<Node> m_ButtonLocked;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::string _iconKey, _titleKey, _name;
    VORequirement m_Requirement;
    Ref<HintComponent> _hint;
    Tween m_Sequence;
};

} // namespace vm::game
