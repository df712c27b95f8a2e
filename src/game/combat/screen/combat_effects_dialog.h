#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/effects/effect_mechanic.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class CombatHero;
class IReadOnlyCombatUnit;
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

class UIList;

/// What one row of the hero's stats shows: the value, and whether a lasting effect raises or lowers it, for how long.
struct CombatStatRow {
    EffectMechanic Mechanic{};
    std::string LabelKey, Icon, DescKey;
    std::string Value;
    bool IsPercent = false;
    /// Set when an effect with a duration changes the stat: true when it raises it.
    std::optional<bool> IsIncreased;
    int TurnsLeft = 0;
};

/// One row of the hero's stats; held down, it explains the stat.
class CombatStatPrefab : public Component, public IPressHandler {
public:
    ui::Element Build();
    void Init(const CombatStatRow& row);
    void Assign(const CombatStatRow& row);
    void OnPointerDown(PointerEvent&) override;
    void OnPointerUp(PointerEvent&) override;

    const std::string& HintTitle() const { return m_HintTitle; }
    const std::string& HintDesc() const { return m_HintDesc; }
    std::string ValueText() const;

private:
    Ref<TextLabel> m_StatLabel, m_StatValue, m_StatIncValue, m_StatDecValue, m_StatTimerLabel;
    Ref<Image> m_StatIcon;
    Ref<Node> m_StatTimer;
    std::string m_HintTitle, m_HintDesc;
};

/// The card of one effect on the hero that no stat row stands for: its status icon and its rich description on a
/// ground that says whether it helps or harms.
class CombatEffectItem {
public:
    /// The grounds of effects that help and that harm: the theme's green and red, seen through.
    static constexpr Color BuffColor = ui::theme::Green.WithAlpha(0.55f);
    static constexpr Color DebuffColor = ui::theme::Red.WithAlpha(0.55f);

    /// The card's template, filled for that effect on that fighter.
    static ui::Element Build(const IReadOnlyCombatUnit* caster, const BaseEffect& effect);
    /// The status icon of the effect; an attack that may apply another effect shows the icon of that other one.
    static std::string GetIconStr(const BaseEffect& effect);
};

/// The hero's combat stats and every other effect on the hero, as they stand when it opens.
class CombatEffectsDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const CombatHero& hero);

    /// A change against a base, in whole percent: 120 against 100 is 20; nothing against a base of 0.
    static int ChangeAgainstBase(int current, int base);
    /// The rows in their order, and the mechanics that rows stand for, shown or not.
    static std::vector<CombatStatRow> StatRows(const CombatHero& hero, std::vector<EffectMechanic>& mainStats);
    /// The effects that get a card of their own: those with a mechanic that no row stands for.
    static std::vector<EffectPtr> EffectCards(const CombatHero& hero, const std::vector<EffectMechanic>& mainStats);

    const std::vector<EffectMechanic>& MainStats() const { return m_MainStatsList; }

    /// Played as it opens.
    std::string m_OpenHeroStatsEvent = "Sounds/UI/Open";

protected:
    void OnCreated() override { OpenSound = m_OpenHeroStatsEvent; }

private:
    /// The stats, then the effects, scrolled as one.
    Ref<UIList> m_List;
    Ref<Node> m_StatsContainer, m_EffectsContainer;
    Ref<TextLabel> _title;
    std::vector<EffectMechanic> m_MainStatsList;
};

/// Opens the dialog over the fight for the hero.
CombatEffectsDialog& OpenCombatEffectsDialog(const CombatHero& hero);

/// A plain page of the fight: a header and a text, shown as given, with nothing looked up in the language files.
class CombatInfoDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const std::string& header, const std::string& text);

    Ref<TextLabel> m_HeaderLabel, m_TextLabel;
};

/// Opens the page over the fight with a header and a text, as they are.
CombatInfoDialog& OpenCombatInfoDialog(const std::string& header, const std::string& text);

} // namespace vm::game
