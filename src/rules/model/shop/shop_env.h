#pragma once

#include "rules/config/cost.h"
#include "rules/save/base_storage.h"

#include <array>

namespace vm {

struct VOShopLootBox;

struct ShopAdsBonusData {
    std::optional<VOCost> Reward;
    bool IsAdViewed = false;

    void Fields(Record& record);
};

struct ShopAdsBonusesData {
    std::optional<double> NewBonusesStartTime;
    std::vector<ShopAdsBonusData> Slots;

    void Fields(Record& record);
};

struct ShopLootBoxData {
    std::string Kind;
    /// Openings since the last cool reward, and how many of those there have been.
    int OpenCounter = 0;
    int FullOpenCounter = 0;
    std::optional<double> OpenForAdsTimeoutEndTime;

    void Fields(Record& record);
};

struct ShopLootBoxesGroupData {
    std::string GroupKind;
    std::vector<ShopLootBoxData> LootBoxes;

    void Fields(Record& record);
};

struct ShopDailyOfferData {
    /// From 1.
    int SlotNumber = 0;
    VOCost Reward;
    /// In crystals.
    int Price = 0;
    bool IsPurchased = false;

    void Fields(Record& record);
};

struct ShopDailyOffersData {
    std::vector<ShopDailyOfferData> Slots;
    double CreatedTime = 0;
    /// The re-rolls used since the day's own draw.
    std::optional<std::vector<ExtraButtonType>> AppliedButtons;

    void Fields(Record& record);
};

struct ShopSubscription {
    std::string Id;
    double CreateDate = 0;
    double ExpireDate = 0;
    /// The last day whose rewards were put aside; 0 or less for none.
    double HandledDate = 0;
    int HandledCounter = 0;

    void Fields(Record& record);
};

using SubscriptionPtr = std::shared_ptr<ShopSubscription>;

struct ShopSave : BaseStorageContent {
    std::optional<ShopAdsBonusesData> AdsBonuses;
    std::vector<std::string> PurchasedOffers;
    std::vector<std::string> PurchasedChests;
    std::vector<ShopLootBoxesGroupData> LootBoxesGroups;
    bool IsNoAdsForever = false;
    std::optional<ShopDailyOffersData> DailyOffers;
    std::vector<ShopSubscription> Subscriptions;

    void Fields(Record& record);
};

/// What the shop has drawn and the player has taken from it. Screens buy through ShopService, which also saves.
class ShopEnv : public BaseStorage<ShopSave> {
public:
    enum class OpenLootBoxReason { Unset, Ads, Price };

    static constexpr int FixedAdsBonusesCount = 3;
    static constexpr int DailyOfferSlotsCount = 6;
    static constexpr const char* LootBoxPrefix = "sh_lb_";
    static constexpr const char* LootBoxGroupPrefix = "sh_lbgr_";
    static constexpr const char* AmmunitionLootBoxesGroupKind = "sh_lbgr_ammunition";
    static constexpr const char* HeroCardsLootBoxesGroupKind = "sh_lbgr_hero_cards";
    static constexpr const char* MagicDustLootBoxesGroupKind = "sh_lbgr_mdust";
    static constexpr const char* SpellCardsLootBoxesGroupKind = "sh_lbgr_cards";
    static constexpr std::array AllLootBoxesGroupKindArr{HeroCardsLootBoxesGroupKind, AmmunitionLootBoxesGroupKind,
                                                         MagicDustLootBoxesGroupKind, SpellCardsLootBoxesGroupKind};
    static constexpr const char* NoAdsForeverKind = "sh_subs_no_ads_forever";
    static constexpr std::array<std::string_view, 2> BonusesSubscriptionIds{"sh_subs_bonuses_1", "sh_subs_bonuses_2"};
    static constexpr auto AllSubscriptionIds = BonusesSubscriptionIds;
    static constexpr int DefaultSubscriptionDayDuration = 86400;
    static constexpr const char* kTestSubscriptionDayDuration = "Shop.TestSubscriptionDayDuration";

    // Packs that are sold once.
    const std::vector<std::string>& PurchasedOffers() const { return _purchasedOffers; }
    const std::vector<std::string>& PurchasedChests() const { return _purchasedChests; }
    void PurchaseOffer(std::string kind);
    void PurchaseChest(std::string kind);

    // Bonuses for adverts. Slots count from 0.
    std::optional<double> AdsBonusesNewBonusesStartTime() const;
    std::vector<VOCost> AdsBonusesRewards() const;
    void GenerateAdsBonuses(double newBonusesStartTime, const std::vector<VOCost>& allRewards);
    void SetAdsBonusAdViewed(int slotIndex);
    bool IsAdsBonusAdViewed(int slotIndex) const;
    /// Brings the next draw back to that time if it lies later, as it does once the clock has been set back; tells
    /// whether it moved.
    bool LimitAdsBonusesWait(double latestStartTime);

    // Loot boxes.
    /// The group, valid until the next call, and whether anything was added to it.
    std::pair<ShopLootBoxesGroupData&, bool> CreateOrUpdateLootBoxesGroup(std::string_view group);
    static bool TryFinishLootBoxAdsTimeout(ShopLootBoxData& lootBoxData, double curTime);
    /// Shortens an advert wait that runs longer than the box ever sets, as after the clock was set back; tells
    /// whether it did.
    static bool LimitLootBoxAdsTimeout(ShopLootBoxData& lootBoxData, const VOShopLootBox& lootBoxConf, double curTime);
    static bool IsLootBoxFirstOpeningEver(int openCounter, int fullOpenCounter);
    /// The reward of a box's very first opening, if that is next and it has one.
    static std::optional<VOCost> IsWillLootBoxInitReward(int openCounter, int fullOpenCounter,
                                                         const VOShopLootBox& lootBoxConf);
    /// Counts the opening and returns its rewards, still packed. It takes no price.
    std::vector<VOCost> OpenLootBox(std::string_view group, std::string_view lootBox, OpenLootBoxReason reason,
                                    double curTime);

    // Daily offers.
    const std::optional<ShopDailyOffersData>& DailyOffers() const { return _dailyOffers; }
    static VOCost GetDailyOfferPrice(const ShopDailyOfferData& slot) { return {VOCost::Crystal, slot.Price}; }
    double GetNextDailyOffersTime(double nowTime) const;
    double GetNextDailyOffersTimeLeft(double nowTime) const { return GetNextDailyOffersTime(nowTime) - nowTime; }
    /// Moves the current set's drawing back to that time if it lies later, as it does once the clock has been set
    /// back, so that the set lasts until the coming midnight; tells whether it moved.
    bool LimitDailyOffersCreatedTime(double nowTime);
    /// Draws a new set if one is due or a button asks for it, and tells whether it did.
    bool GenerateDailyOffers(std::optional<ExtraButtonType> button = {});
    /// Pays and credits.
    std::vector<VOCost> BuyDailyOffer(int slotNumber);
    static std::pair<VOCost, std::optional<TRarity>> UnpackDailyOfferReward(const VOCost& packedReward,
                                                                            const std::vector<VOCost>& excludeList);
    /// The items of that rarity that belong to a set, and those that do not.
    static std::pair<std::vector<VOCost>, std::vector<VOCost>> GetSetItems(TRarity rarity);

    bool IsNoAds() const { return _isNoAdsForever; }
    bool IsNoAdsForever() const { return _isNoAdsForever; }
    void ActivateNoAdsForever();

    // Subscriptions.
    const std::vector<SubscriptionPtr>& Subscriptions() const { return _subscriptions; }
    static bool IsBonusesSubscription(std::string_view id) { return Contains(BonusesSubscriptionIds, id); }
    static bool IsActiveSubscription(const ShopSubscription& subscription, double curTime) {
        return curTime <= subscription.ExpireDate;
    }
    /// The one that lasts longest comes first.
    std::vector<SubscriptionPtr> GetActiveSubscriptions(double curTime) const;
    SubscriptionPtr GetActiveBonusesSubscription(double curTime) const;
    bool IsBonusesSubscriptionActive() const;
    /// Empty while none is active.
    std::string GetActiveOrAvailableBonusesSubscriptionProductId() const;
    bool TryActivateSubscription(SubscriptionPtr subscription, double curTime);
    bool TryDeactivateSubscription(SubscriptionPtr subscription, double curTime);
    static std::optional<int> TestSubscriptionDayDuration();
    static void SetTestSubscriptionDayDuration(std::optional<int> seconds);
    static int SubscriptionDayDuration();

    std::string_view fileName() const override { return "shopSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(ShopSave& save) const override;
    void LoadContent(const ShopSave& save) override;
    void ResetLootBoxesGroups() { _lootBoxesGroups.clear(); }
    void Debug_ResetAll();

    Event<> AdsBonusesGenerated;
    Event<> NoAdsActivated;
    Event<> DailyOffersGenerated;
    Event<ShopDailyOfferData> DailyOfferPurchased;

private:
    std::optional<ShopAdsBonusesData> _adsBonuses;
    std::vector<std::string> _purchasedOffers;
    std::vector<std::string> _purchasedChests;
    std::vector<ShopLootBoxesGroupData> _lootBoxesGroups;
    bool _isNoAdsForever = false;
    std::optional<ShopDailyOffersData> _dailyOffers;
    std::vector<SubscriptionPtr> _subscriptions;
};

} // namespace vm
