#pragma once

#include "base/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/ui_grid.h"

namespace vm {
class Animator;
class RectMask;
} // namespace vm

namespace vm::game {

class PointerLongPressHandler;
class UIButton;

/// A button that tells a short press from a long one, and plays its "expanding" state while it is held.
class ExpandingButton : public Component, public IPressHandler {
public:
    static constexpr const char* Idle = "idle";
    static constexpr const char* Expanding = "expanding";

    Ref<Animator> m_Animator;
    Ref<PointerLongPressHandler> m_LongPressHandler;
    Ref<Graphic> m_TargetGraphic;
    Color m_InteractableColor = Color::White();
    /// Shut, it looks as the game's other shut buttons do: a greyed frame under a faded title.
    Color m_NotInteractableColor{0.5f, 0.5f, 0.56f, 0.7f};
    Event<ExpandingButton&> SimpleClicked;
    Event<ExpandingButton&> LongClicked;

    bool interactable() const { return m_Interactable; }
    void interactable(bool value);

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    void OnLongPressStarted();
    void Rest();
    void Play(const char* state, float speed);
    void Tint();

    bool m_Interactable = true;
};

/// The advert button: a "watch" face, or a "Free" one for players who bought no adverts.
class AdsButton : public Component {
public:
    Ref<PushButton> m_Button;
    Ref<Node> m_WatchAds;
    Ref<Node> m_FreeAds;
    Ref<TextLabel> m_FreeAdsText;

    PushButton* Button() const { return m_Button.Get(); }
    game::UIButton* UIButton() const;
    Node* WatchAds() const { return m_WatchAds.Get(); }
    Node* FreeAds() const { return m_FreeAds.Get(); }

    void Refresh();

    /// The play mark that every button that plays an advert shows before its word.
    static ui::Element Mark();
    /// An advert button's title, after the play mark.
    static ui::Element Title(std::string key);
    /// What an advert button holds: its title, and a localised "Free" for players who bought no adverts.
    static ui::Elements Faces(std::string watchKey);
    /// The same faces, followed by the reward that the advert pays.
    static ui::Elements Faces(std::string watchKey, ui::Elements reward);
    /// Makes an advert button of one built around those faces.
    static AdsButton& Attach(PushButton& button);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Connection _noAds;
};

/// The button that reads "VIP".
class VipButton : public Component {
public:
    Ref<PushButton> m_Button;
    Ref<TextLabel> m_Text;

    PushButton* Button() const { return m_Button.Get(); }

protected:
    void OnCreated() override;
};

enum class AvatarPanelType : std::int32_t { Default = 0, Settings = 1 };

/// A cell of an avatar list: the avatar, an optional frame and a selection mark.
class AvatarPanel : public GridCell {
public:
    AvatarPanelType m_Type = AvatarPanelType::Default;
    Ref<PushButton> m_Button;
    Ref<Image> m_Avatar;
    bool m_HasSelection = false;
    Ref<Node> m_Selection;
    bool m_HasFrame = false;
    Ref<Image> m_Frame;
    std::string Kind;

    void Assign(const std::string& kind, const std::string& frame, bool interactable);
    void SetSelected(bool selected);
};

/// The hero's level and a bar of experience whose fill is tweened.
class HeroLevelProgressbar : public Component {
public:
    Ref<TextLabel> m_LevelValueText;
    Ref<Node> m_ExpPanel;
    Ref<RectMask> m_ExpMask;
    Ref<RectMask> m_StarMask;
    /// 1 is full.
    float m_TweenProgress = 0;

    void Refresh(float progress, int level, float duration, bool fromAnimation = false);
    bool IsUpdating() const { return _updating; }

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    void OnLateUpdate() override;
    void PlayTween(float progress, float duration, bool fromAnimation, std::function<void()> onEnd = nullptr);
    void RefreshMasks();
    void RefreshMask(RectMask& mask) const;

    Tween m_Sequence;
    bool _updating = false;
    bool _fromAnimation = false;
};

/// Marks a part of a template that is not finished yet; it does nothing.
class UnfinishedElement : public Component {};

} // namespace vm::game
