#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "rules/config/requirement.h"

#include <optional>
#include <string>

namespace vm::game {

/// A bottom-bar button with one icon that slides in from above and back out: the faces of the main button and the
/// region navigation. What it opens is wired by the panel.
class MainMenuButton : public Component {
public:
    /// Where a face rests, and where it comes from and goes to.
    static Vec3 BasePosition() { return {0, 0, 0}; }
    static Vec3 ActivePosition() { return {0, 25, 0}; }
    static constexpr float SlideSeconds = 0.25f;

    Ref<PushButton> Button;
    Ref<Image> m_Icon;
    std::string ButtonPressedAudioEvent;

    void Assign(bool isActive);
    Task<> PlayShowAnimation();
    Task<> PlayHideAnimation();
    void PlayButtonSound() const;
};

/// A screen button of the bottom bar with an active, an inactive and a locked face. A locked one explains its
/// requirement while it is held; a running tutorial can lock it regardless.
class MainMenuStateButton : public Component, public IPressHandler {
public:
    static constexpr float SlideSeconds = MainMenuButton::SlideSeconds;
    static constexpr float UnlockSeconds = 2.0f;
    /// How far above its centre the lock hint stands, in the button's heights.
    static constexpr float HintOffsetFactor = 0.57f;

    Ref<PushButton> Button;
    Ref<Image> m_Active, m_Inactive, m_Locked;
    Color m_DisabledColor;
    Color m_ForceLockColor;
    std::string ButtonPressedAudioEvent;
    std::string ButtonUnlockedAudioEvent;

    /// Raised with the new value when the active or the inactive face comes or goes.
    Event<bool> ActiveOrInactiveChanged;

    void Assign(bool isUnlocked, VORequirement requirement, bool forceLock);
    void ForceLock(bool value);
    void SetUnlock();
    Task<> PlayShowAnimation();
    Task<> PlayHideAnimation();
    Task<> PlayStateAnimation(bool isActivate);
    Task<> PlayUnlockAnim();
    void PlayButtonSound() const;

    bool IsActiveOrInactive() const { return _isActiveOrInactive; }
    bool IsUnlocked() const { return _isUnlocked; }
    bool IsForceLocked() const { return _forceLock; }
    const VORequirement& Requirement() const { return _requirement; }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    /// How long the lock's requirement stays up after a quick tap, which would otherwise only flash it.
    static constexpr float RequirementAfterTapSeconds = 2.5f;

protected:
    void OnDisabled() override;

private:
    Task<> HideRequirementLater(int shown);

    bool IsLocked() const;
    void RefreshButtonInteractable();
    void CalcActiveOrInactiveFlag();
    void SetTarget(const Ref<Image>& face);

    bool _isUnlocked = false;
    VORequirement _requirement;
    bool _forceLock = false;
    bool _isActiveOrInactive = false;
    double _pressedAt = 0;
    std::optional<Task<>> _hideLater;
};

} // namespace vm::game
