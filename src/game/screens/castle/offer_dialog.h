#pragma once

#include "base/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/screens/shop/rewards_packs.h"
#include "game/ui/base_dialog.h"

#include <array>

namespace vm::game {

/// The castle's offer pop-up: the shop's unbought offers in the pack carousel, with the centred pack's name, profit,
/// page dots and one buy button, over slowly turning rays.
class OfferDialog : public BaseDialog {
public:
    /// The castle offers at most this many packs at once.
    static constexpr int MaxOffers = 4;
    /// One turn of the rays behind the packs.
    static constexpr float FullCircleDuration = 24;

    ui::Element Build();
    static Prefab& Template();
    /// Up to that many of the shop's offers that the player has not bought, in a random order.
    static RewardsPacksData GetRandomOfferData(int count);

    void Assign(RewardsPacksData offers);
    void UpdateData();
    void AssignPrice(const RewardsPackData& pack);
    void OnBuyButtonPressed();
    void PacksOnNavigation(int direction);

    int CurrentPosition() const { return currentPosition; }
    const RewardsPackData& CurrentData() const { return currentData; }

    /// With the centred pack.
    Event<const RewardsPackData&> OnBuyButtonPressedEvent;

    Ref<RewardsPacks> m_Packs;
    Ref<PushButton> m_BuyButton;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    /// The strip and the box around it, the box with its rim.
    void SetPacksHeight(float height);

    Ref<Image> m_BgEffect1, m_BgEffect2, m_PriceIcon;
    Ref<TextLabel> m_PackLabel, m_ProfitLabel, m_PriceText;
    Ref<Node> m_ProfitPanel, m_PacksBox;
    std::array<Ref<Node>, MaxOffers> m_Pins, m_ActivePins;
    RewardsPacksData _offers;
    int itemsCount = 0;
    int currentPosition = 0;
    RewardsPackData currentData;
    Sequence sequence;
    Tween _resize;
    Connection _navigation;
};

} // namespace vm::game
