#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "rules/combat/actions/snapshots.h"

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace vm {
struct HeroSkin;
class Image;
class TextLabel;
class PushButton;
class CombatEnv;
} // namespace vm

namespace vm::game {

class IncomingDamagePanel;

class ActiveSpellButton;

/// One action-point slot: full or empty, flashing when points come back and dissolving when the slot goes.
class ODAnimation : public Component {
public:
    static constexpr float DissolveSeconds = 2;
    static constexpr float FlashSeconds = 0.25f;

    ui::Element Build();
    void SetActive(bool filled);
    bool IsFilled() const { return _filled; }
    void PlayActive();
    /// The slot fades out and hides; showing it again meanwhile cancels that.
    Task<> PlayInactive();
    void CancelDissolve();
    bool IsDissolving() const { return static_cast<bool>(_tween); }

protected:
    void OnDestroyed() override;

private:
    Ref<Image> m_Image;
    Tween _tween;
    bool _filled = false;
};

/// The hero's part of the combat screen: portrait, health, armour with the mark of whether it covers the damage to
/// come, that damage, the action points, the mastery level, the bought spheres, the visible effects, the bleeding
/// stacks and the active ability's button. It shows a snapshot of the hero, as the replay has reached it.
class BoardHeroPanel : public Component {
public:
    static constexpr int Slots = 6;
    static constexpr int MaxEffectIcons = 5;

    ui::Element Build();

    /// The run is read for what the snapshot does not carry: the spheres bought and the rating's final round.
    void Assign(const UpdateHeroData& data, int incomingHealthDelta, const CombatEnv* env = nullptr);
    void SyncActionPoints();
    void RefreshArmor(int currentShield, bool haveDamageImmunity, std::string stateName = {});

    /// The portrait of the hero in the parts of its chosen skin; the plain portrait when it wears none, or when that
    /// mix of parts has no portrait.
    static std::string AvatarKey(const std::string& heroKind, const HeroSkin* skin);
    const std::string& ShownAvatar() const { return _avatarKey; }

    PushButton& AvatarButton() const { return *m_AvatarButton; }
    ActiveSpellButton& ActiveSpell() const { return *_activeSpell; }
    IncomingDamagePanel& IncomingDamagePanelView() const { return *m_IncomingDamagePanel; }
    Node& ODPanel() const { return *m_ODPanel; }
    Node& HealthArea() const { return *m_HealthFill; }
    int IncomingDamage() const { return incomingDamage; }

    // What is shown, for tests and the screen.
    Ref<TextLabel> m_HealthText, m_ArmorText, m_MasteryText, _ODText, m_IncomingText, m_BleedingText;
    Ref<IncomingDamagePanel> m_IncomingDamagePanel;
    Ref<Node> m_ArmorPanel, m_ArmorLine, StatBg, m_SphereContent, m_BleedingStackIcon;
    Ref<Image> m_HealthFillImage, m_MasteryFill, m_AvatarImage;
    std::vector<Ref<ODAnimation>> _ODList;
    /// The effect icons in slot order, with the status icon each shows.
    std::vector<std::string> ShownEffectIcons() const;

protected:
    void OnCreated() override;

private:
    void SetStats(const UpdateHeroData& data);
    void RefreshSpheres(const CombatEnv* env);
    void SetEffects(const UpdateHeroData& data);
    Task<> PlayODAnimation(int cur);
    void InitHint(Node& node, std::string key);

    Ref<PushButton> m_AvatarButton;
    Ref<Node> m_ODPanel, m_HealthFill, m_MasteryPanel;
    Ref<ActiveSpellButton> _activeSpell;
    std::vector<Ref<Node>> _sphereViews;
    std::vector<std::string> _effectIcons;
    int _ODActiveCache = INT_MAX;
    int _ODMaxCache = 3;
    int incomingDamage = 0;
    int currentOD = 0;
    int maxOD = 0;
    std::string _avatarKey;
};

} // namespace vm::game
