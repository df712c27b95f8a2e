#pragma once

#include "rules/model/shop/rewards.h"
#include "rules/model/shop/shop_env.h"

namespace vm {

struct VOShopItem;

/// A loot box on the shelf: its row and a copy of the player's counters.
struct LootBoxOffer {
    const VOShopLootBox* conf = nullptr;
    ShopLootBoxData item;
};

struct LootBoxPrice {
    VOCost price;
    /// How much of it the player holds; given only with the box's first price.
    std::optional<int> held;
};

struct LootBoxOpening {
    Receipt receipt;
    /// The reward pop-ups to show one after another, and the glow behind them.
    std::vector<std::vector<VOCost>> popUps;
    std::optional<TRarity> glow;
};

/// Which timed sections have just been drawn anew.
struct ShopRenewal {
    bool adsBonuses = false;
    bool dailyOffers = false;
};

/// What the shop sells and at what price. Every purchase checks, pays, credits, saves and reports; the screen is left
/// to play the advert beforehand where one is the price, and to show the receipt.
class ShopService {
public:
    using Items = std::vector<const VOShopItem*>;

    static constexpr const char* OfferSectionKind = "sh_block_offer";
    static constexpr const char* AdsBonusesSectionKind = "sh_block_ads_bonuses";
    static constexpr const char* DailyOffersSectionKind = "sh_block_daily_offers";
    static constexpr const char* AmmunitionLootBoxesSectionKind = "sh_block_ammunition_lootboxes";
    static constexpr const char* SpellCardsLootBoxesSectionKind = "sh_block_cards_lootboxes";
    static constexpr const char* HeroCardsLootBoxesSectionKind = "sh_block_hero_cards_lootboxes";
    static constexpr const char* MagicDustLootBoxesSectionKind = "sh_block_mdust_lootboxes";
    static constexpr const char* ChestSectionKind = "sh_block_chest";
    static constexpr const char* SubscriptionsSectionKind = "sh_block_subscriptions";
    static constexpr const char* PremiumCurrencySectionKind = "sh_block_premium_currency";
    static constexpr const char* BuildingResourcesSectionKind = "sh_block_building_resources";
    static constexpr const char* AmmunitionResourcesSectionKind = "sh_block_ammunition_resources";
    /// Each group of loot boxes and its section, in the order in which they are shown.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> LootBoxSections{
        {{ShopEnv::AmmunitionLootBoxesGroupKind, AmmunitionLootBoxesSectionKind},
         {ShopEnv::SpellCardsLootBoxesGroupKind, SpellCardsLootBoxesSectionKind},
         {ShopEnv::HeroCardsLootBoxesGroupKind, HeroCardsLootBoxesSectionKind},
         {ShopEnv::MagicDustLootBoxesGroupKind, MagicDustLootBoxesSectionKind}}};
    static constexpr const char* AdsBonusesKind = "sh_ads_bonuses";
    static constexpr const char* RerollPlacement = "Shop_DailyOffers";

    static double CurTime();
    /// The section in which to look for a resource, a subscription or a kind of loot box.
    static std::string SectionFor(std::string_view kind);
    /// Whether that section can offer the kind: a metal that no chest holds and no daily offer draws is won only
    /// outside the shop.
    static bool Sells(std::string_view kind);

    /// Makes the draws that are due, ends the loot boxes' advert waits that are over, and saves if anything changed.
    /// Call it when the shop opens and whenever one of its countdowns ends.
    static ShopRenewal Renew();

    // Packs and resources, in table order.
    static bool IsOkStartAndStopReq(const VOShopItem& item);
    static Items Offers();
    static Items RandomOffers(int count);
    static Items Chests();
    static Items Subscriptions();
    static Items PremiumCurrencies();
    static Items BuildingResources();
    /// For an offer, a chest or a subscription.
    static Receipt BuyRewardsPack(std::string_view kind);
    static Receipt BuyResource(std::string_view kind);

    /// "sh_ads_bonus_1" for slot 0.
    static std::string AdsBonusKind(int slotIndex);
    /// Call it once the advert has been watched, with the reward that the slot showed when it was pressed.
    static Receipt TakeAdsBonus(int slotIndex, const VOCost& watched);

    static Receipt BuyDailyOffer(int slotNumber);
    /// Whether that way of re-rolling is still open for this day's offers, the price aside.
    static bool CanRerollDailyOffers(ExtraButtonType button);
    static Receipt RerollDailyOffers(ExtraButtonType button);

    static std::vector<LootBoxOffer> LootBoxes(std::string_view group);
    static LootBoxPrice GetLootBoxOpenPrice(const VOShopLootBox& box);
    static bool CanOpenLootBoxForAds(std::string_view kind);
    static LootBoxOpening OpenLootBox(std::string_view kind, ShopEnv::OpenLootBoxReason reason);
    /// Epic for "card_random_epic".
    static TRarity GetRarityFromCardRandom(std::string_view kind);

    /// Starts the bonuses subscription for that many days, unless one is running. For admin tools: no purchase leads
    /// here. False when nothing changed.
    static bool GrantBonusesSubscription(int days);

    // Badges and notifications.
    static std::optional<double> CalcRemainingTimeForNewAdsBonuses();
    static bool HasNewAdsBonuses();
    static double CalcRemainingTimeForNewDailyOffers();
    static bool HasNewDailyOffers() { return CalcRemainingTimeForNewDailyOffers() <= 0; }
    static bool HasLootboxWithKeyPrice();
};

} // namespace vm
