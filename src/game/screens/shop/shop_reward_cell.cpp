/*
 * Builds and fills the cell of a single reward in one of two forms, chosen by the kind given at
 * construction: a gift for an advert or an offer with a price. Build must come first, as it binds
 * the refs that the setters use. Assign then switches between the button and the taken mark, which
 * share one spot, while the price and the countdown are written separately.
 */
#include "game/screens/shop/shop_reward_cell.h"

#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/screens/shop/shop_shared.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;
using shop::CellWidth;
using shop::PriceRow;
using shop::RewardIconSize;
using shop::SetIcon;
using shop::WithHint;

namespace {

// The room left between the card's side paddings: paddings of 20 each, for instance, would leave
// 300 - 40 = 260.
constexpr float ActionWidth = CellWidth - theme::Card.padding.left - theme::Card.padding.right;

Element NewMark(Ref<Node>& mark) {
    return Box({Badge("!")}).Size(40, 40).At(anchor::TopRight, -6, 6).Name("New").Bind(mark).Hidden();
}

} // namespace

Element ShopRewardCell::Build() {
    const bool isGift = _kind == Kind::AdsBonus;
    // Only the offer's branch builds a price row, so in a gift both price refs stay unbound.
    Element button =
        isGift ? Element(ButtonWith({AdsButton::Title("bt_watch_ad")}, theme::Secondary).Name("WatchAd").Bind(m_Button))
               : Element(ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Primary).Name("Buy").Bind(m_Button));
    return Box({Panel(theme::Card,
                      {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                       Box({WithHint(Icon(RewardIconSize).Bind(m_Icon), [this] { return _rewardKind; }),
                            Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                           .Size(RewardIconSize + 20, RewardIconSize + 10),
                       // As wide as the card lets it, for the advert's mark beside its word.
                       Box({std::move(button).Width(ActionWidth),
                            Column({Label(isGift ? "lb_taken" : "lb_purchased", theme::Strong),
                                    Literal("", theme::Small).Bind(m_TimerText).Name("Countdown").FillWidth().Hidden()})
                                .Gap(2)
                                .AlignMiddle()
                                .Name(isGift ? "Taken" : "Purchased")
                                .Bind(m_TakenMark)
                                .Stretch()
                                .Hidden()})
                           .Size(ActionWidth, theme::ButtonSize.y)
                           .Name("Action")})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Stretch(),
                NewMark(m_NewIcon)})
        .Size(CellWidth, 420);
}

// Taken wins over new: a reward that is both shows only the taken mark. The countdown label is not
// touched here, so its last text stays until SetCountdown replaces it.
void ShopRewardCell::Assign(const VOCost& reward, bool taken, bool isNew) {
    _rewardKind = reward.Kind;
    m_NameText->SetText(Lang::GetString(reward.Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(std::to_string(reward.Count()));
    m_Button->GetNode().SetActive(!taken);
    m_Button->SetInteractable(!taken);
    m_TakenMark->SetActive(taken);
    m_NewIcon->SetActive(isNew && !taken);
}

void ShopRewardCell::SetPrice(const VOCost& price) {
    // A gift has no price row to write to, so for it the call does nothing.
    if (!m_PriceIcon || !m_PriceText)
        return;
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(price.Kind, true));
    m_PriceText->SetText(std::to_string(price.Count()));
    // This style is the one Build gives the offer's button; change the two together.
    styles::MarkPrice(m_Button->GetNode(), *m_PriceText, price, theme::Primary);
}

void ShopRewardCell::SetCountdown(const std::string& text) {
    // The label sits inside the taken mark, so a countdown shows only while that mark is active
    // too.
    m_TimerText->GetNode().SetActive(!text.empty());
    m_TimerText->SetText(text);
}

} // namespace vm::game
