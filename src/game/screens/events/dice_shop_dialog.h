#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/events/event_service.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

class RewardPrefab;

/// One offer as the shop shows it.
struct ShopOfferItemData {
    const VODiceShopOfferItem* Conf = nullptr;
    bool IsPurchased = false;
    /// For advert offers: the seconds until they are back on sale.
    std::function<std::optional<double>()> GetTimer;
    bool ShowAdsNotification = false;

    const std::string& Kind() const;
};

/// A tab of the shop: its title and whether it is the one shown.
class DiceEventShopTabButton : public Component {
public:
    ui::Element Build();
    void Assign(int tabType, const std::string& langKey, int selectedTabType);

    Ref<PushButton> m_Button;
    Ref<TextLabel> m_Text;
    Ref<Node> m_Selection;
};

/// An offer: up to eight rewards in rows of four, its profit and, for an advert offer, the advert or its cooldown.
class ShopOfferItem : public Component {
public:
    static constexpr int Cells = 8;
    ui::Element Build();
    void Assign(ShopOfferItemData data);
    void RefreshRewards();
    void RefreshTimer();
    const ShopOfferItemData& Data() const { return _data; }

    std::array<Ref<Node>, 2> m_RewardPanels;
    std::array<Ref<RewardPrefab>, Cells> m_RewardItems;
    Ref<PushButton> m_AdsButton;
    Ref<Node> m_AdsCooldownPanel, m_AdsNotification, m_ProfitPanel;
    Ref<TextLabel> m_AdsCooldownText, m_ProfitText;

protected:
    void OnCreated() override;

private:
    ShopOfferItemData _data;
};

/// A row of the exchange: the reward, how often it may still be bought, and its price.
class ShopExchangeItem : public Component {
public:
    ui::Element Build();
    void Assign(const ShopExchangeItemData& data);
    const ShopExchangeItemData& Data() const { return _data; }

    Ref<RewardPrefab> m_Reward;
    Ref<TextLabel> m_LimitText, m_BuyButtonPriceText;
    Ref<Image> m_BuyButtonPriceIcon;
    Ref<PushButton> m_BuyButton;

private:
    ShopExchangeItemData _data;
};

/// The dice event's shop: offers for adverts, and the exchange of event coins for rewards.
class DiceEventShopDialog : public BaseDialog {
public:
    enum class TabType { Offers = 0, Exchange = 1 };
    static constexpr int MaxOffers = 6;
    static constexpr int MaxExchangeRows = 24;

    ui::Element Build();
    static DiceEventShopDialog* Open(TabType tabType, const std::string& scrollToRewardKind);

    void Assign(TabType tabType, const std::string& scrollToRewardKind);
    void RefreshTimer();
    static std::vector<ShopOfferItemData> GetOfferPanelData();
    static std::vector<ShopExchangeItemData> GetExchangePanelData();
    void OnOfferAdsClicked(const std::string& kind);
    void OnExchangeBuyClicked(int rowNumber);
    TabType ShownTab() const { return _tabType; }

    Ref<TextLabel> m_TitleText, m_TimerText, m_EventCoinsText;
    Ref<Node> m_EventCoinsPanel, m_OffersPanel, m_ExchangePanel;
    Ref<DiceEventShopTabButton> m_OffersTabButton, m_ExchangeTabButton;
    Ref<ScrollView> m_ExchangeScroll;
    std::vector<Ref<ShopOfferItem>> m_Offers;
    std::vector<Ref<ShopExchangeItem>> m_ExchangeRows;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Task<> TryFocusOnItem(std::string scrollToRewardKind);

    Ref<PushButton> _closeButton;
    TabType _tabType = TabType::Offers;
    std::vector<Connection> _enabledConnections;
};

} // namespace vm::game
