#pragma once

#include "engine/ui/builder.h"
#include "rules/config/cost.h"

#include <string>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// A reward cell of the shop: the reward's name, icon and count, one button, a mark that stands in for the button once
/// the reward is taken, and a new mark. A gift for an advert and a daily offer differ only in their button, and a
/// taken gift also counts down to the next ones.
class ShopRewardCell : public Component {
public:
    enum class Kind { AdsBonus, DailyOffer };

    explicit ShopRewardCell(Kind kind) : _kind(kind) {}
    ui::Element Build();
    void Assign(const VOCost& reward, bool taken, bool isNew);
    /// The daily offer's price on its button.
    void SetPrice(const VOCost& price);
    /// Under the taken mark; empty hides it.
    void SetCountdown(const std::string& text);

    /// The advert button of a gift, the buy button of an offer.
    Ref<PushButton> m_Button;

private:
    Kind _kind;
    std::string _rewardKind;
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText, m_TimerText;
    Ref<Image> m_Icon, m_PriceIcon;
    Ref<Node> m_TakenMark, m_NewIcon;
};

} // namespace vm::game
