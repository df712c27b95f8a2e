#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

#include <array>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class ScrollView;
struct VOShopItem;
struct Receipt;
} // namespace vm

namespace vm::game {

/// A pack on sale: an offer, a chest or a subscription, with what it gives and its price.
class ShopPackCell : public Component {
public:
    static constexpr int MaxRewards = 4;
    ui::Element Build();
    void Assign(const VOShopItem* item);

    Ref<PushButton> m_BuyButton;
    std::string Kind;

private:
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText;
    Ref<Image> m_PriceIcon;
    std::array<Ref<Image>, MaxRewards> m_RewardIcons;
    std::array<Ref<TextLabel>, MaxRewards> m_RewardCounts;
    std::array<Ref<Node>, MaxRewards> m_Rewards;
};

/// A gift for an advert: the reward, and the advert button until it is taken.
class ShopAdsBonusCell : public Component {
public:
    ui::Element Build();
    void Assign(const VOCost& reward, bool viewed, bool isNew);

    Ref<PushButton> m_ShowAdsButton;

private:
    Ref<TextLabel> m_NameText, m_CountText;
    Ref<Image> m_Icon;
    Ref<Node> m_TakenMark, m_NewIcon;
};

/// One of the day's six offers.
class ShopDailyOfferCell : public Component {
public:
    ui::Element Build();
    void Assign(const VOCost& reward, const VOCost& price, bool purchased, bool isNew);

    Ref<PushButton> m_BuyButton;

private:
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText;
    Ref<Image> m_Icon, m_PriceIcon;
    Ref<Node> m_PurchasedMark, m_NewIcon, m_PricePanel;
};

/// A loot box: its picture and text, the progress to its big reward, and the two ways to open it.
class ShopLootBoxCell : public Component {
public:
    ui::Element Build();
    void Assign(const std::string& kind);
    /// Writes the advert's countdown; tells whether it has run out.
    bool Tick(double now);

    Ref<PushButton> m_OpenForPriceButton, m_OpenForAdsButton;
    std::string Kind;

private:
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText, m_ProgressbarText, m_CoolRewardDescText, m_TimerText;
    Ref<Image> m_Icon, m_PriceIcon, m_ProgressbarFiller;
    Ref<Node> m_KeyMark;
    std::optional<double> _timeoutEnd;
};

/// A resource sold for crystals.
class ShopResourceCell : public Component {
public:
    ui::Element Build();
    void Assign(const VOShopItem* item);

    Ref<PushButton> m_BuyButton;
    std::string Kind;

private:
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText;
    Ref<Image> m_Icon, m_PriceIcon;
};

/// The shop: one scrolling column of sections, from the offers down to the building resources. It shows the shop's
/// state as the shop service gives it and hands every press to the service; the service pays, credits and saves.
class ShopDialog : public BaseDialog {
public:
    static constexpr int PackCount = 3;
    static constexpr int AdsBonusCount = 3;
    static constexpr int DailyOfferCount = 6;
    static constexpr int LootBoxCount = 4;
    static constexpr int ResourceCount = 3;

    ui::Element Build();
    static ShopDialog* Open();
    /// The open shop, if any.
    static ShopDialog* Instance();

    /// Draws what is due and shows every section again.
    void Refresh();
    /// The section's node, by its kind; none when the shop has no such section.
    Node* FindSection(std::string_view sectionKind) const;
    void FocusOnSection(std::string_view sectionKind);

    void OnPackBuy(const std::string& kind);
    void OnResourceBuy(const std::string& kind);
    void OnAdsBonus(int slotIndex);
    void OnDailyOfferBuy(int slotNumber);
    void OnReroll(int button);
    void OnLootBoxForPrice(const std::string& kind);
    void OnLootBoxForAds(const std::string& kind);

    Ref<ScrollView> m_ScrollRect;
    std::array<Ref<ShopPackCell>, PackCount> m_Offers, m_Chests, m_Subscriptions;
    std::array<Ref<ShopAdsBonusCell>, AdsBonusCount> m_AdsBonuses;
    std::array<Ref<ShopDailyOfferCell>, DailyOfferCount> m_DailyOffers;
    std::array<std::array<Ref<ShopLootBoxCell>, LootBoxCount>, 4> m_LootBoxes;
    std::array<Ref<ShopResourceCell>, ResourceCount> m_Resources;
    Ref<PushButton> m_RerollPriceButton, m_RerollAdsButton, m_RerollVipButton;

protected:
    void OnCreated() override;

private:
    void OnSecondPassed(double now);
    void ShowReceipt(const Receipt& receipt, const std::string& kind);

    Ref<PushButton> _closeButton;
    Ref<TextLabel> m_AdsTimerText, m_DailyTimerText, m_RerollPriceText;
    std::vector<std::pair<std::string, Ref<Node>>> _sections;
    Connection _second;
    bool _adsDue = false, _dailyDue = false;
};

} // namespace vm::game
