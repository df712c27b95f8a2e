#pragma once

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/builder.h"
#include "game/settings/settings_toggle.h"
#include "kit/lang.h"
#include "rules/config/enums.h"
#include "rules/config/requirement.h"

#include <array>
#include <string>

namespace vm {
class Dropdown;
class Slider;
class TextLabel;
} // namespace vm

namespace vm::game {

/// Sound and music: a switch and a volume slider each. Moving a slider of a silenced bus turns it back on.
class AudioSettingsPanel : public Component {
public:
    ui::Element Build();

    Ref<PushButton> m_SoundButton, m_MusicButton;
    Ref<Node> m_SoundDisabledIcon, m_MusicDisabledIcon;
    Ref<TextLabel> m_SoundLabel, m_MusicLabel;
    Ref<Slider> m_SoundSlider, m_MusicSlider;
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";

    void SoundSwitchPressed();
    void MusicSwitchPressed();
    void SoundChanged(float value);
    void MusicChanged(float value);

protected:
    void OnCreated() override;
    void OnEnabled() override;
};

/// Low or high graphics quality; high adds the post-processing.
class QualitySettingsPanel : public Component {
public:
    static constexpr const char* DEVICE_QUALITY = "DEVICE_QUALITY";

    ui::Element Build();

    /// The key of the level's name, or its text; throws for a level other than 0 and 1.
    static std::string GetQualityText(int value, bool translate);
    void SetQualitySetting(int value);

    Ref<SettingsToggle> m_Toggle;
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";

protected:
    void OnCreated() override;
    void OnEnabled() override;
};

/// The fight's speed: x1, x1.5 and x2, the faster ones unlocked by level or by the bonuses subscription.
class SpeedSettingsPanel : public Component {
public:
    static constexpr std::array<GameSpeedType, 3> SpeedTypes{GameSpeedType::X1, GameSpeedType::X1_5, GameSpeedType::X2};

    ui::Element Build();

    int SpeedIndex() const;
    void SetSpeedIndex(int index);
    void Refresh();

    Ref<SettingsToggle> m_Toggle;
    std::vector<Ref<TextLabel>> m_SpeedTexts;
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Connection _subscription;
};

/// Whether the turn ends by itself once the player has no action left.
class AutoEndTurnPanel : public Component {
public:
    static constexpr const char* DEVICE_AUTO_END_TURN = "DEVICE_AUTO_END_TURN";

    ui::Element Build();
    static const VORequirement& Requirement();

    Ref<SettingsToggle> m_Toggle;
    std::string m_ButtonPressSettingsEvent = "UI/ButtonPress";

protected:
    void OnCreated() override;
    void OnEnabled() override;
};

/// Switches the game's time scale between its own value and the x1 speed, for a quick look at faster play.
class ToggleTimeScaleButton : public Component {
public:
    explicit ToggleTimeScaleButton(float newTimeScale = 2) : m_NewTimeScale(newTimeScale) {}

    ui::Element Build();
    bool IsNewTimeScale() const;
    void Refresh();
    void Clicked();

    Ref<PushButton> m_Button;
    Ref<TextLabel> m_Text;
    float m_NewTimeScale;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Connection _subscription;
};

/// A language's name and flag, on the selector's face and on each of its options.
class LangDropdownItem : public Component {
public:
    ui::Element Build();

    bool IsAutoRefresh() const { return m_AutoRefresh; }
    void Refresh(kit::Locale locale);
    void RefreshByAssignedText();
    /// The flag's sprite key for a locale: "lang_en" for EN.
    static std::string FlagKey(kit::Locale locale);

    Ref<TextLabel> m_Text;
    Ref<Image> m_Icon;
    bool m_AutoRefresh = false;
    std::string FlagSprite;

protected:
    void OnStart() override;
};

/// The interface language: lists the other enabled languages and restarts the game in the one chosen.
class LangDropdown : public Component {
public:
    ui::Element Build();
    void Refresh();
    void ValueChanged(int index);

    Ref<Dropdown> m_Dropdown;
    Ref<LangDropdownItem> _curLangItem;
    /// What a change of language restarts; the game's restart unless a test replaces it.
    std::function<void()> Restart;

protected:
    void OnCreated() override;
    void OnEnabled() override;
};

/// The device's settings together, as the settings dialog shows them.
class DeviceSettingsPanel : public Component {
public:
    /// What a dialog leaves for it: the panels do not tell their own height before they are made.
    static constexpr float Height = 1120;

    ui::Element Build();

    Ref<AudioSettingsPanel> Audio;
    Ref<QualitySettingsPanel> Quality;
    Ref<SpeedSettingsPanel> Speed;
    Ref<AutoEndTurnPanel> AutoEndTurn;
    Ref<LangDropdown> Language;
};

} // namespace vm::game
