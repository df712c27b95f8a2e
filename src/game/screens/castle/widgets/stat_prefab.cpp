#include "game/screens/castle/widgets/stat_prefab.h"

#include "engine/ui/controls.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/util/utils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace vm::game {

using namespace ui;

namespace {

constexpr float LineWidth = 560;
constexpr const char* Up = "\xE2\x96\xB2";
constexpr const char* Down = "\xE2\x96\xBC";

std::string Suffix(bool isPercent) {
    return isPercent ? "%" : "";
}

bool AboutEqual(float a, float b) {
    const float difference = std::abs(a - b);
    const float larger = std::max(std::abs(a), std::abs(b));
    return difference < larger * 1e-6f || difference < std::numeric_limits<float>::min() * 8;
}

/// Rounds to two decimals, a tie going to the even neighbour.
float RoundToCents(float value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float rounded = static_cast<float>(std::nearbyint(static_cast<double>(value) * 100) / 100);
    std::fesetround(mode);
    return rounded;
}

struct StatRow {
    const char* label;
    const char* icon;
    const char* hint;
    bool isFloat;
    float (*value)(const Equipment&);
};

constexpr std::array StatRows{
    StatRow{"lb_health", "heal", "health_info", false, [](const Equipment& e) { return float(e.Heal()); }},
    StatRow{"lb_armor", "shield", "defense_info", false, [](const Equipment& e) { return float(e.Armor()); }},
    StatRow{"lb_damage", "damage", "damage_info", false, [](const Equipment& e) { return float(e.Damage()); }},
    StatRow{"lb_magick", "magic", "mdamage_info", false, [](const Equipment& e) { return float(e.MagickDamage()); }},
    StatRow{"lb_crit_chance", "crit_rate", "critchance_info", true,
            [](const Equipment& e) { return e.CriticalChance(); }},
    StatRow{"lb_crit_damage", "crit", "critdamage_info", true, [](const Equipment& e) { return e.CriticalDamage(); }},
};

} // namespace

std::string StatIconKey(std::string_view name) {
    return fmt::format("UI/HeroStats/hero_stats.spriteatlas[{}]", name);
}

Element StatPrefab::Build() {
    return Row({Icon(theme::IconSmall).Bind(m_StatIcon).Name("StatIcon"),
                ui::Label(theme::Body).Bind(m_StatLabel).Name("StatLabel").NoWrap(),
                Icon(theme::art::Info, theme::IconSmall * 0.6f).Bind(m_StatInfo).Name("StatInfo").Hidden(),
                Spacer().Bind(m_StatSpacer).Name("StatSpacer"),
                ui::Label(theme::Number).Bind(m_StatValue).Name("StatValue").NoWrap(),
                ui::Label(theme::Small).Bind(m_StatIncrease).Name("StatIncrease").NoWrap().Hidden(),
                ui::Label(theme::Small).Bind(m_StatDecrease).Name("StatDecrease").NoWrap().Hidden()})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Width(LineWidth);
}

Of<StatPrefab> StatPrefab::Template() {
    return View<StatPrefab>();
}

void StatPrefab::Init(const std::string& label, const std::string& iconName, const std::string& hint) {
    _label = label;
    m_StatLabel->SetText(Lang::GetString(label));
    styles::LoadIcon(*m_StatIcon, StatIconKey(iconName));
    if (hint.empty())
        return;
    m_StatInfo->SetActive(true);
    m_HintTitle = label;
    m_HintDesc = hint;
}

void StatPrefab::Configure(float width, bool showInfo, bool showLabel) {
    GetNode().SetSizeDelta({width, GetNode().SizeDelta().y});
    Layout::MarkDirty(GetNode());
    m_StatInfo->SetActive(showInfo);
    m_StatLabel->GetNode().SetActive(showLabel);
}

void StatPrefab::KeepValueBesideIcon() {
    m_StatSpacer->SetActive(false);
    if (auto* line = GetNode().Get<LinearLayout>())
        line->Alignment[Horizontal] = Align::Start;
    for (TextLabel* delta : {m_StatIncrease.Get(), m_StatDecrease.Get()})
        delta->SetStyle(theme::Outlined);
    Layout::MarkDirty(GetNode());
}

void StatPrefab::ShowDelta(const std::string& text, bool up) {
    TextLabel& label = up ? *m_StatIncrease : *m_StatDecrease;
    label.GetNode().SetActive(true);
    label.SetText(text);
    label.SetColor(up ? theme::Good : theme::Bad);
}

void StatPrefab::Assign(float value, float modificator, bool isPercent) {
    m_StatValue->SetText(Utils::FloatToStringSingleDigit(value) + Suffix(isPercent));
    m_StatIncrease->GetNode().SetActive(false);
    m_StatDecrease->GetNode().SetActive(false);
    if (modificator > 0)
        ShowDelta(Up + Utils::FloatToStringSingleDigit(modificator) + Suffix(isPercent), true);
    else if (modificator < 0)
        ShowDelta(Down + Utils::FloatToStringSingleDigit(modificator) + Suffix(isPercent), false);
}

void StatPrefab::Assign(int value, int modificator, bool isPercent) {
    m_StatValue->SetText(std::to_string(value) + Suffix(isPercent));
    m_StatIncrease->GetNode().SetActive(false);
    m_StatDecrease->GetNode().SetActive(false);
    if (modificator > 0)
        ShowDelta(Up + std::to_string(modificator) + Suffix(isPercent), true);
    else if (modificator < 0)
        ShowDelta(Down + std::to_string(modificator) + Suffix(isPercent), false);
}

void StatPrefab::Clear() {
    m_StatIcon->SetSprite(nullptr);
    PointerDown.Clear();
    PointerUp.Clear();
}

void StatPrefab::OnPointerDown(PointerEvent&) {
    PointerDown(*this);
}

void StatPrefab::OnPointerUp(PointerEvent&) {
    PointerUp(*this);
}

Element StatsBlock::Build() {
    return Column({}).Gap(theme::GapSmall * 0.5f).Bind(m_StatContainer).Name("StatsBlock");
}

float StatsBlock::FloatDelta(float current, float upgraded) {
    if (AboutEqual(current, upgraded))
        return 0;
    return RoundToCents(upgraded - current);
}

void StatsBlock::Assign(const Equipment& item, const Equipment* upgraded) {
    Clear();
    for (const StatRow& row : StatRows) {
        const float value = row.value(item);
        const float next = upgraded ? row.value(*upgraded) : 0;
        if (value <= 0 && next <= 0)
            continue;
        StatPrefab& line = Take(row.label, row.icon, row.hint);
        if (row.isFloat) {
            line.Assign(value, upgraded ? FloatDelta(value, next) : 0, false);
        } else {
            const int current = static_cast<int>(value);
            line.Assign(current, upgraded ? static_cast<int>(next) - current : 0, false);
        }
    }
}

int StatsBlock::LineCount(const Equipment& item) {
    return static_cast<int>(
        std::ranges::count_if(StatRows, [&item](const StatRow& row) { return row.value(item) > 0; }));
}

StatPrefab& StatsBlock::Take(const std::string& label, const std::string& icon, const std::string& hint) {
    Ref<StatPrefab> line;
    while (!cachePrefabs.empty() && !line) {
        line = cachePrefabs.front();
        cachePrefabs.erase(cachePrefabs.begin());
    }
    if (line) {
        line->GetNode().SetParent(NodeRef(m_StatContainer));
        line->GetNode().SetLocalScale(1);
        line->GetNode().SetActive(true);
    } else {
        line = Ref<StatPrefab>(StatPrefab::Template().Instantiate(NodeRef(m_StatContainer)));
    }
    activePrefabs.push_back(line);
    line->Init(label, icon, hint);
    line->PointerDown.Add(this, [this](StatPrefab& pressed) { StatPointerDown(pressed); });
    line->PointerUp.Add(this, [this](StatPrefab& pressed) { StatPointerUp(pressed); });
    return *line;
}

void StatsBlock::Clear() {
    for (const Ref<StatPrefab>& line : activePrefabs) {
        if (!line)
            continue;
        line->Clear();
        line->GetNode().SetParent(NodeRef(GetNode()));
        line->GetNode().SetActive(false);
        cachePrefabs.push_back(line);
    }
    activePrefabs.clear();
}

} // namespace vm::game
