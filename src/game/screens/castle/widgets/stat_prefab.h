#pragma once

#include "engine/input/pointer.h"
#include "engine/ui/builder.h"
#include "rules/config/equipment.h"

#include <memory>
#include <string>
#include <vector>

namespace vm::game {

/// The key of a hero stat's icon, by its short name ("heal", "shield", "damage", "magic", "crit_rate", "crit").
std::string StatIconKey(std::string_view name);

/// One stat line of a hero or an item: icon, label, value and the change an upgrade would bring. Press and release
/// are raised for a hint.
class StatPrefab : public Component, public IPressHandler {
public:
    ui::Element Build();
    static ui::Of<StatPrefab> Template();

    void Init(const std::string& label, const std::string& iconName, const std::string& hint);
    void Configure(float width, bool showInfo, bool showLabel);
    /// For lines set side by side: the value follows the icon and name instead of standing at the line's end, where
    /// it would stand against the next line's icon, and the change beside it is drawn as large as a value's outline.
    void KeepValueBesideIcon();
    void Assign(float value, float modificator, bool isPercent);
    void Assign(int value, int modificator, bool isPercent);
    void Clear();

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    const std::string& HintTitle() const { return m_HintTitle; }
    const std::string& HintDesc() const { return m_HintDesc; }
    const std::string& Label() const { return _label; }
    TextLabel& StatIncrease() const { return *m_StatIncrease; }
    TextLabel& StatDecrease() const { return *m_StatDecrease; }
    TextLabel& StatValue() const { return *m_StatValue; }

    Event<StatPrefab&> PointerDown, PointerUp;
    Ref<Node> m_StatInfo, m_StatSpacer;
    Ref<TextLabel> m_StatLabel, m_StatValue, m_StatIncrease, m_StatDecrease;
    Ref<Image> m_StatIcon;

private:
    void ShowDelta(const std::string& text, bool up);

    std::string m_HintTitle, m_HintDesc, _label;
};

/// The stat lines of an item, each with the change to its upgraded form. Lines are pooled: cleared ones wait and are
/// reused first in, first out.
class StatsBlock : public Component {
public:
    ui::Element Build();
    void Assign(const Equipment& item, const Equipment* upgraded);
    void Clear();
    const std::vector<Ref<StatPrefab>>& ActivePrefabs() const { return activePrefabs; }
    /// How many lines the item's own stats take.
    static int LineCount(const Equipment& item);

    /// The change of a float stat as a line shows it: none when the two are about equal, else rounded to two decimals
    /// with ties to even.
    static float FloatDelta(float current, float upgraded);

    Event<StatPrefab&> StatPointerDown, StatPointerUp;
    Ref<Node> m_StatContainer;

private:
    StatPrefab& Take(const std::string& label, const std::string& icon, const std::string& hint);

    std::vector<Ref<StatPrefab>> activePrefabs;
    std::vector<Ref<StatPrefab>> cachePrefabs;
};

} // namespace vm::game
