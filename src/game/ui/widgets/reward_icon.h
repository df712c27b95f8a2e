#pragma once

#include "engine/input/pointer.h"
#include "engine/ui/builder.h"
#include "rules/config/effect_desc.h"

#include <optional>

namespace vm::game {

/// Where and how large the icon of one family of kinds lies in its widget.
struct RewardIconSettings {
    Vec2 Size{0};
    Vec2 Position{0};
};

/// The icon of a reward or cost kind, laid out by family: hero cards, spell cards and everything else.
class RewardIcon : public Component {
public:
    Ref<Image> m_Icon;
    /// Missing or of zero size: the icon's own layout.
    std::optional<RewardIconSettings> m_HeroCardSettings;
    std::optional<RewardIconSettings> m_SpellCardSettings;

    Node& RectTransform() const { return GetNode(); }
    Image* Icon() const { return m_Icon.Get(); }
    const std::string& Kind() const { return _kind; }

    void Assign(const std::string& kind);
    const RewardIconSettings& SettingsOf(const std::string& kind) const;

    /// A slot with the icon, and the taller layouts that cards take in it.
    static ui::Of<RewardIcon> Template(float size = ui::theme::IconLarge);

protected:
    void OnCreated() override;

private:
    std::string _kind;
    RewardIconSettings _defaultSettings;
};

/// A combat sphere's icon; held, it shows what the sphere does.
class SphereView : public Component, public IPressHandler {
public:
    Ref<Image> m_Icon;

    void Assign(const std::string& kind);
    const CombatEffectDesc& EffectDesc() const { return _effectDesc; }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

private:
    CombatEffectDesc _effectDesc;
};

} // namespace vm::game
