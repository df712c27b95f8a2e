#pragma once

#include "rules/config/cost.h"
#include "rules/config/requirement.h"
#include "rules/config/table.h"

namespace vm {

/// What the purchase screens need to know of anything that is on sale.
struct IShopItem {
    /// Also the product id, if it is sold for money.
    std::string Kind;
    VOShopItemPriceType PriceType = VOShopItemPriceType::Default;
};

/// One priced entry of the shop. It is offered from its start requirement until its stop requirement is met.
struct VOShopItem : VOEqual, IShopItem {
    std::vector<VOCost> Rewards;
    std::optional<VOCost> Price;
    std::string Profit;
    std::string RealPriceStub;
    std::optional<VORequirement> StartRequirement;
    std::optional<VORequirement> StopRequirement;
    bool Hidden = false;

    static VOShopItemPriceType ParsePriceType(const CSV& row);

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// One loot box of the shop.
struct VOShopLootBox : VOEqual {
    /// Probabilities are percents with one decimal place.
    static constexpr int RewardProbabilityScale = 10;

    std::string Kind;
    std::string Group;
    VOShopLootBoxType LootBoxType = VOShopLootBoxType::Unset;
    bool IsBigView = false;
    /// All that the very first opening gives.
    std::optional<VOCost> InitReward;
    std::vector<VOCost> NormalReward;
    std::vector<std::string> RewardProbabilityStrings;
    /// Weights of NormalReward; never more of them than rewards.
    std::vector<int> RewardProbabilityScaled;
    int NormalRewardCount = 0;
    int LimitDrop = 0;
    /// Added once every CoolRewardOpenCount openings.
    std::optional<VOCost> CoolReward;
    int CoolRewardOpenCount = 0;
    std::optional<VOCost> OpenPrice1;
    /// Used when the first price is absent or cannot be paid.
    std::optional<VOCost> OpenPrice2;
    bool OpenAdsEnabled = false;
    std::optional<double> OpenAdsInitTimeout;
    double OpenAdsNormalTimeout = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
    bool IsDefaultLootBox() const { return LootBoxType == VOShopLootBoxType::Default; }
    bool IsSpellCardLootBox() const { return LootBoxType == VOShopLootBoxType::SpellCard; }
    int TotalDropCardsSum() const { return LimitDrop; }
    const std::vector<VOCost>& GuaranteedDropCards() const { return NormalReward; }
    int GuaranteedDropCardsSum() const;
    int RandomDropCardsSum() const { return LimitDrop - GuaranteedDropCardsSum(); }
    /// Warns when the weights, which are percents, do not add up to 100. Only builds with assertions call it.
    void Assert_CheckFields() const;
};

/// One candidate for the slots of the daily offers.
struct VOShopDailyOffer : VOEqual {
    static constexpr const char* PriceKind = VOCost::Crystal;

    std::vector<int> SlotNumber;
    std::optional<VOCost> PossibleReward;
    VOCost PossibleRewardPrice;
    int PossibleRewardWeight = 0;
    VOShopDailyOfferType Type = VOShopDailyOfferType::Weight;
    bool Hidden = false;

    void Assign(const CSV& row);
};

} // namespace vm
