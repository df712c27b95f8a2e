/*
 * Lays out a shop cell that sells one resource and fills it from a shop item. Build binds the
 * widgets to the refs that Assign writes through, so it has to run first. The long-press hint
 * reads the reward kind that the latest Assign stored.
 */
#include "game/screens/shop/shop_resource_cell.h"

#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/screens/shop/shop_shared.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/shop_records.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;
using shop::CellWidth;
using shop::PriceRow;
using shop::RewardIconSize;
using shop::SetIcon;
using shop::WithHint;

Element ShopResourceCell::Build() {
    return Panel(theme::Card,
                 {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                  Box({WithHint(Icon(RewardIconSize).Bind(m_Icon), [this] { return _rewardKind; }),
                       Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                      .Size(RewardIconSize + 20, RewardIconSize + 10),
                  ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Premium)
                      .Name("Buy")
                      .Bind(m_BuyButton)
                      .Width(240)})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Size(CellWidth, 400);
}

void ShopResourceCell::Assign(const VOShopItem* item) {
    // The null test comes first so that the other two never touch a missing item. When one of them
    // fails the cell hides, and the early return leaves Kind and the texts as they were.
    GetNode().SetActive(item != nullptr && !item->Rewards.empty() && item->Price);
    if (!GetNode().IsActive())
        return;
    Kind = item->Kind;
    GetNode().SetName(item->Kind);
    // Only the first reward is shown and counted.
    const VOCost& reward = item->Rewards.front();
    _rewardKind = reward.Kind;
    m_NameText->SetText(Lang::GetString(item->Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(fmt::format("x {}", reward.Count()));
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(item->Price->Kind, true));
    m_PriceText->SetText(std::to_string(item->Price->Count()));
    styles::MarkPrice(m_BuyButton->GetNode(), *m_PriceText, *item->Price, theme::Premium);
}

} // namespace vm::game
