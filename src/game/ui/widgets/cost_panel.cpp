/*
 * Shows costs as an icon with an amount, singly or in a reused row, and builds the templates for
 * both. Assigning a cost sets the icon and kind, looks up the holding if a comparison is wanted,
 * and passes both numbers to SetValue. A compared panel then subscribes to holding changes, which
 * come back through SetValue with the stored amount. The subscription lasts only while the panel
 * is enabled and is renewed on enabling.
 */
#include "game/ui/widgets/cost_panel.h"

#include "base/log.h"
#include "engine/ui/builder.h"
#include "game/ui/widgets/widget_styles.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm::game {

void CostPanel::OnCreated() {
    // The label's initial style is kept here because SetValue overwrites it when the amount is not
    // covered and needs it to switch back.
    if (auto* text = dynamic_cast<UIText*>(Text.Get()))
        m_DefaultTextStyle = text->uiStyle;
}

void CostPanel::OnEnabled() {
    FollowHolding();
}

void CostPanel::OnDisabled() {
    _costChanged.Disconnect();
}

void CostPanel::FollowHolding() {
    // Dropping the old connection first keeps repeated calls, from enabling and from Assign, down
    // to one subscription.
    _costChanged.Disconnect();
    if (!_isCompared || !IsRunning() || !GameRules::Exists())
        return;
    _costChanged = GameRules::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int value) {
        if (kind == _kind)
            SetValue(_value, value);
    });
}

void CostPanel::Assign(const std::string& kind, int value, bool isCompare) {
    AssignIcon(kind);
    // -1 stands for no comparison; a negative answer from the comparer is treated the same way, so
    // such a panel does not follow the holding.
    const int compare = isCompare && VOCost::Comparer ? VOCost::Comparer(kind) : -1;
    _isCompared = compare >= 0;
    SetValue(value, compare);
    FollowHolding();
}

void CostPanel::Assign(const VOCost& cost, bool isCompare) {
    Assign(cost.Kind, cost.Count(), isCompare);
}

void CostPanel::AssignIcon(const std::string& kind) {
    _kind = kind;
    if (Icon)
        styles::LoadIcon(*Icon, VOCost::GetCostPath(kind, IsSmallIcon));
}

void CostPanel::ShowPlain(int value) {
    // With IsPlus, 5 becomes "+5", while 0 stays "0" and -3 stays "-3".
    if (Text)
        Text->SetText((IsPlus && value > 0 ? "+" : "") + std::to_string(value));
}

void CostPanel::SetValue(int value, int compare) {
    _value = value;
    SetActive(true);
    RefreshCheatPanel();
    if (compare < 0) {
        _isEnough = false;
        ShowPlain(value);
        return;
    }
    // Holding exactly the cost is enough: for a cost of 50, 50 passes and 49 does not.
    _isEnough = compare >= value;
    std::string amount = std::to_string(value);
    // An unexpected format is logged and the amount is still shown, in full, even when
    // IsCutBigNumbers is set.
    if (TextFormatType != CostPanelTextFormatType::Default)
        Log::Error("unexpected TextFormatType={}, this={}", static_cast<int>(TextFormatType), GetNode().FullName());
    else if (IsCutBigNumbers)
        amount = Utils::ConvertNumberToPrettyString(value, 9999);
    if (Text)
        Text->SetText(std::move(amount));
    auto* text = dynamic_cast<UIText*>(Text.Get());
    if (text && HasNotEnoughTextStyle) {
        text->uiStyle = _isEnough ? m_DefaultTextStyle : NotEnoughTextStyle;
        text->SyncStyle();
    }
}

void CostPanel::SetWeakValue(int value) {
    // Cleared before SetActive, so that enabling the panel does not subscribe again and a later
    // holding change cannot replace the plain amount with a compared one.
    _isCompared = false;
    _costChanged.Disconnect();
    _value = value;
    SetActive(value > 0);
    RefreshCheatPanel();
    ShowPlain(value);
}

void CostPanel::SetColor(Color color) {
    if (Icon)
        Icon->SetColor(color);
}

void CostPanel::SetCheatPanelVisibility(bool value, bool refresh) {
    // Without refresh the flag is only stored; the next SetValue or SetWeakValue applies it.
    m_CheatPanelVisibility = value;
    if (refresh)
        RefreshCheatPanel();
}

void CostPanel::RefreshCheatPanel() {
    if (HasCheatPanel && CheatPanel)
        CheatPanel->SetActive(m_CheatPanelVisibility);
}

void GroupCostPanel::Assign(const std::vector<VOCost>& list, bool isCompare, bool cheatPanelVisibility) {
    if (!m_CostPanel)
        return;
    // Empty references are removed first because the loops below dereference every entry up to the
    // end of the list.
    std::erase_if(CurList, [](const Ref<CostPanel>& panel) { return !panel; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        // One panel at most is added per step, which is enough as i grows by one: with 2 panels
        // and 3 costs, only i = 2 creates one.
        if (CurList.size() < i + 1)
            CurList.emplace_back(&m_CostPanel.Instantiate(GetNode()));
        CostPanel& panel = *CurList[i];
        panel.SetActive(true);
        // Set directly, as the Assign that follows refreshes the cheat panel through SetValue.
        panel.m_CheatPanelVisibility = cheatPanelVisibility;
        panel.Assign(list[i], isCompare);
    }
    // Surplus panels are hidden and kept for a longer list: with 4 panels and 2 costs, those at 2
    // and 3 go dark.
    for (std::size_t i = list.size(); i < CurList.size(); ++i)
        CurList[i]->SetActive(false);
}

void GroupCostPanel::Reset() {
    for (const Ref<CostPanel>& panel : CurList)
        if (panel)
            panel->SetActive(false);
}

std::vector<CostPanel*> GroupCostPanel::ActiveItems() const {
    std::vector<CostPanel*> active;
    for (const Ref<CostPanel>& panel : CurList)
        if (panel && panel->IsActive())
            active.push_back(panel.Get());
    return active;
}

// Inside ComponentPrefabs the plain name means this function, so the body writes game::CostPanel
// for the component type.
ui::Of<CostPanel> ComponentPrefabs::CostPanel(float iconSize) {
    using namespace ui;
    return Row({Icon(iconSize).Name("Icon"), Label<UIText>(theme::Number).NoWrap().Name("Amount").Do([](UIText& text) {
                    text.uiStyle = styles::Amount();
                })})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("CostPanel")
        .With<game::CostPanel>()
        .Do([](game::CostPanel& panel) {
            panel.Icon = panel.GetNode().GetInChildren<Image>();
            panel.Text = panel.GetNode().GetInChildren<UIText>();
            panel.HasNotEnoughTextStyle = true;
            panel.NotEnoughTextStyle = styles::NotEnough();
        });
}

ui::Of<GroupCostPanel> ComponentPrefabs::GroupCostPanel(float iconSize) {
    using namespace ui;
    return Row()
        .Gap(theme::Gap)
        .AlignMiddle()
        .Name("GroupCostPanel")
        .With<game::GroupCostPanel>()
        .Do([iconSize](game::GroupCostPanel& group) { group.m_CostPanel = CostPanel(iconSize).ToPrefab(); });
}

} // namespace vm::game
