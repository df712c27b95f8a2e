// What the shop sells and how: the shelves built from the shop tables, purchases, loot box openings and the timed
// draws.
#include "rules/model/shop/shop_service.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/config/shop_records.h"
#include "rules/game_rules.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/utils.h"

#include <algorithm>

namespace vm {

namespace {

ShopEnv& Shop() {
    return GameRules::ShopEnv();
}

UserEnv& User() {
    return GameRules::UserEnv();
}

void Save() {
    PlayerLinks::RequestSave(SaveProgress::Secondary);
}

// The item always leads the arguments, with any extras after it in the order given. The extras
// arrive by value, so they can be moved out.
void Fact(std::string_view reason, std::string_view kind, FactArgs extra = {}) {
    FactArgs args{{"item", std::string(kind)}};
    for (auto& arg : extra)
        args.push_back(std::move(arg));
    GameRules::SendFactToStat("ShopDlg", "Buy", reason, true, false, args);
}

/// The visible rows of that prefix whose price the shop can take; a row of another price type is skipped, so that
/// one row sold for money cannot close the whole shop.
ShopService::Items ItemsWithPrefix(std::string_view prefix, const std::vector<std::string>* taken = nullptr) {
    // The pointers lead into the config table itself and stay usable only as long as its rows stay
    // in place. The shelf keeps the table's order.
    ShopService::Items items;
    for (const VOShopItem& item : Conf::ShopItems) {
        if (!item.Kind.starts_with(prefix) || !ShopService::IsOkStartAndStopReq(item))
            continue;
        // Without a taken list nothing is filtered out, which is how kinds that can be bought
        // repeatedly are listed.
        if (taken && Contains(*taken, item.Kind))
            continue;
        if (item.PriceType != VOShopItemPriceType::Default) {
            Log::Error("unexpected PriceType={} for shopItem, kind={}", EnumName(item.PriceType), item.Kind);
            continue;
        }
        items.push_back(&item);
    }
    return items;
}

const VOShopItem* FindItem(std::string_view kind) {
    return Conf::ShopItems.Find(kind);
}

/// Pays, credits and saves; nothing changes when the price cannot be paid.
Receipt Purchase(const VOShopItem& item, bool analyzeUser, const std::function<void()>& taken) {
    // An item with no price is refused rather than given away.
    if (!item.Price)
        return Receipt::Refused();
    if (!User().CheckCost(*item.Price))
        return Receipt::NotEnough(*item.Price);
    User().ChangeCost(item.Price->Kind, item.Price->Count(), true, true);
    std::vector<VOCost> rewards = UnpackAndAddRewards(item.Rewards, analyzeUser);
    // The callback marks one-time purchases, so it runs only after payment and before the save is
    // requested. The mark, the charge and the rewards then go out with one request.
    if (taken)
        taken();
    Save();
    Fact("btRes", item.Kind);
    return Receipt::Granted(std::move(rewards));
}

bool VipOpensReroll(const ShopDailyOffersData& offers) {
    const UserEnv& user = User();
    if (!user.HasVip())
        return false;
    // The entry holds the lowest VIP level that opens the re-roll and how many are allowed. With
    // an entry of (3, 2), a level 4 player passes until GenerateForVip stands twice in
    // AppliedButtons. Without an entry the answer is no.
    const auto [result, entry] =
        ReferencesVip::GET_VIP_MIN_FOR(VipBonusType::VIP_MIN_FOR_REFRESH_SHOP_DAILY_OFFERS, user.VipLevel());
    const auto used =
        offers.AppliedButtons ? std::ranges::count(*offers.AppliedButtons, ExtraButtonType::GenerateForVip) : 0;
    return entry && user.VipLevel() >= entry->first && used < entry->second;
}

} // namespace

double ShopService::CurTime() {
    return GameRules::GameTime();
}

namespace {

bool IsShopMetal(std::string_view kind) {
    return kind == VOCost::Steel || kind == VOCost::Silver || kind == VOCost::Mithril;
}

// Searches only the chests on the shelf now, so the answer for a metal can change once a chest is
// bought or its requirements change.
bool InAChest(std::string_view kind) {
    for (const VOShopItem* chest : ShopService::Chests())
        for (const VOCost& reward : chest->Rewards)
            if (reward.Kind == kind)
                return true;
    return false;
}

} // namespace

// Tells which section to send a player to for a given kind. Metals depend on the current chests:
// silver leads to the chests while one of them contains it, and to the daily offers otherwise.
// Kinds matched by no rule fall through to building resources.
std::string ShopService::SectionFor(std::string_view kind) {
    if (kind == VOCost::Crystal)
        return PremiumCurrencySectionKind;
    if (IsShopMetal(kind))
        return InAChest(kind) ? ChestSectionKind : DailyOffersSectionKind;
    if (kind.starts_with("sh_subs_"))
        return SubscriptionsSectionKind;
    if (kind == AmmunitionLootBoxesSectionKind || kind == SpellCardsLootBoxesSectionKind)
        return std::string(kind);
    return BuildingResourcesSectionKind;
}

// Only the three metals can be reported as not sold; other kinds pass without a lookup. For a
// metal outside the chests, a visible row in the daily offers table is enough, even if today's set
// did not draw it.
bool ShopService::Sells(std::string_view kind) {
    if (!IsShopMetal(kind) || InAChest(kind))
        return true;
    return std::ranges::any_of(Conf::ShopDailyOffers, [kind](const VOShopDailyOffer& row) {
        return !row.Hidden && row.PossibleReward && row.PossibleReward->Kind == kind;
    });
}

// Brings the timed parts up to date and reports which sets were redrawn. Loot box changes are
// saved but not reported in the result.
ShopRenewal ShopService::Renew() {
    ShopRenewal renewal;
    ShopEnv& shop = Shop();
    const double now = CurTime();
    bool changed = false;
    // Each draw on its own: a fault in one table leaves the other sections of the shop working.
    const auto attempt = [](const char* what, const auto& draw) {
        // A draw that throws may already have set the changed flag, for example by moving a start
        // time, and that change is still saved at the end.
        try {
            draw();
        } catch (const std::exception& error) {
            Quorvane::ReportError("ShopService", fmt::format("Renew: {} failed", what), error);
        }
    };
    attempt("ads bonuses", [&] {
        const double interval = References::SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES * 60.0;
        // The limit must come before the time check. If now is 10000, the interval is 60 minutes
        // and the stored start is 50000, the start comes back to 13600; unlimited, the player
        // would wait out the whole clock shift.
        changed |= shop.LimitAdsBonusesWait(now + interval);
        // With no start time stored, zero stands in, so the first set is drawn at once.
        if (now < shop.AdsBonusesNewBonusesStartTime().value_or(0))
            return;
        const VOShopItem* bonuses = FindItem(AdsBonusesKind);
        if (!bonuses)
            return;
        // The next draw is counted from now, not from when this one fell due, so a long absence
        // gives one new set and not a series of them.
        shop.GenerateAdsBonuses(now + interval, bonuses->Rewards);
        renewal.adsBonuses = changed = true;
    });
    attempt("daily offers", [&] {
        // The creation time is corrected first because GenerateDailyOffers then decides from it
        // whether a new set is due.
        changed |= shop.LimitDailyOffersCreatedTime(now);
        if (shop.GenerateDailyOffers())
            renewal.dailyOffers = changed = true;
    });
    attempt("loot boxes", [&] {
        for (const char* group : ShopEnv::AllLootBoxesGroupKindArr) {
            // The reference lasts only until the next call for a group, so each group is finished
            // inside its own pass.
            auto [data, added] = shop.CreateOrUpdateLootBoxesGroup(group);
            changed |= added;
            for (ShopLootBoxData& item : data.LootBoxes) {
                // A box that has left the config has no limit to apply, but its timeout can still
                // finish below. The |= operator evaluates its right side even when changed is
                // already true, so no box is skipped; || would skip them.
                if (const VOShopLootBox* box = Conf::ShopLootBoxes.Find(item.Kind))
                    changed |= ShopEnv::LimitLootBoxAdsTimeout(item, *box, now);
                changed |= ShopEnv::TryFinishLootBoxAdsTimeout(item, now);
            }
        }
    });
    // One request covers all three draws, and none is made when nothing moved.
    if (changed)
        Save();
    return renewal;
}

// The start requirement opens an item once met and the stop requirement closes it once met. A
// missing start requirement means open from the beginning, a missing stop requirement means never
// closed.
bool ShopService::IsOkStartAndStopReq(const VOShopItem& item) {
    if (item.Hidden)
        return false;
    if (item.StartRequirement && !GameRules::CheckRequirement(*item.StartRequirement))
        return false;
    return !item.StopRequirement || !GameRules::CheckRequirement(*item.StopRequirement);
}

ShopService::Items ShopService::Offers() {
    return ItemsWithPrefix("sh_offer_", &Shop().PurchasedOffers());
}

ShopService::Items ShopService::RandomOffers(int count) {
    Items offers = Offers();
    // From the rules' seeded source, so that a seeded game shows the same packs every time.
    Utils::Random().Shuffle(offers);
    // Cutting after the shuffle is what makes the choice random. A negative count gives an empty
    // list: with 3 offers and a count of -1, the size becomes 0.
    if (static_cast<int>(offers.size()) > count)
        offers.resize(static_cast<std::size_t>(std::max(count, 0)));
    return offers;
}

ShopService::Items ShopService::Chests() {
    return ItemsWithPrefix("sh_chest_", &Shop().PurchasedChests());
}

ShopService::Items ShopService::Subscriptions() {
    Items items = ItemsWithPrefix("sh_subs_");
    // Bonuses subscriptions are never listed here, and the permanent no-ads item disappears once
    // owned.
    std::erase_if(items, [](const VOShopItem* item) {
        return ShopEnv::IsBonusesSubscription(item->Kind) ||
               (Shop().IsNoAdsForever() && item->Kind == ShopEnv::NoAdsForeverKind);
    });
    return items;
}

ShopService::Items ShopService::PremiumCurrencies() {
    return ItemsWithPrefix("sh_premium_crystal_");
}

ShopService::Items ShopService::BuildingResources() {
    return ItemsWithPrefix("sh_building_resource_");
}

// Visibility is checked again at the moment of buying, since requirements may have changed after
// the shelf was built.
Receipt ShopService::BuyRewardsPack(std::string_view kind) {
    const VOShopItem* item = FindItem(kind);
    if (!item || !IsOkStartAndStopReq(*item))
        return Receipt::Refused();
    const std::string key(kind);
    if (kind.starts_with("sh_chest_")) {
        // The visibility check knows nothing of past purchases, so this one has to stand before
        // any payment.
        if (Contains(Shop().PurchasedChests(), key))
            return Receipt::Refused();
        return Purchase(*item, true, [key] { Shop().PurchaseChest(key); });
    }
    if (kind.starts_with("sh_offer_")) {
        // An offer is sold once, like a chest.
        if (Contains(Shop().PurchasedOffers(), key))
            return Receipt::Refused();
        return Purchase(*item, true, [key] { Shop().PurchaseOffer(key); });
    }
    if (kind == ShopEnv::NoAdsForeverKind) {
        if (Shop().IsNoAdsForever())
            return Receipt::Refused();
        return Purchase(*item, true, [] { Shop().ActivateNoAdsForever(); });
    }
    Log::Error("ShopMediator.OnRewardsPackBuyClicked: unexpected kind: '{}'", kind);
    return Purchase(*item, true, {});
}

Receipt ShopService::BuyResource(std::string_view kind) {
    const VOShopItem* item = FindItem(kind);
    if (!item || item->Rewards.empty())
        return Receipt::Refused();
    // Sells only the first reward of the row. The row is copied because shrinking it in place
    // would alter the config for everyone, and the empty check above keeps resize from inventing a
    // blank reward.
    const VOShopItem one = [&] {
        VOShopItem copy = *item;
        copy.Rewards.resize(1);
        return copy;
    }();
    return Purchase(one, false, {});
}

// Slots count from 0 in code and from 1 in the name, so slot 0 becomes sh_ads_bonus_1.
std::string ShopService::AdsBonusKind(int slotIndex) {
    return fmt::format("sh_ads_bonus_{}", slotIndex + 1);
}

Receipt ShopService::TakeAdsBonus(int slotIndex, const VOCost& watched) {
    ShopEnv& shop = Shop();
    const std::vector<VOCost> rewards = shop.AdsBonusesRewards();
    // An empty reward list refuses every index.
    if (slotIndex < 0 || slotIndex >= static_cast<int>(rewards.size()))
        return Receipt::Refused();
    // A new set drawn while the advert played holds none of the old rewards: the one watched for is still owed, and
    // the new slot stays free.
    const bool drawnSince = rewards[static_cast<std::size_t>(slotIndex)] != watched;
    // If slot 1 showed 50 crystals when the advert began and now holds 20 steel, the viewed flag
    // belongs to the new reward and is ignored: the 50 crystals are credited and the steel can
    // still be earned.
    if (!drawnSince && shop.IsAdsBonusAdViewed(slotIndex))
        return Receipt::Refused();
    const VOCost packed = watched;
    if (!drawnSince)
        shop.SetAdsBonusAdViewed(slotIndex);
    std::vector<VOCost> got = UnpackAndAddRewards({packed}, true);
    Save();
    GameRules::SendFactToStat("ShopDlg", "Buy", "btAdsRV", true, false,
                              {{"item", AdsBonusKind(slotIndex)},
                               {"packedRewardKind", packed.Kind},
                               {"packedRewardCount", std::to_string(packed.Count())}});
    return Receipt::Granted(std::move(got));
}

Receipt ShopService::BuyDailyOffer(int slotNumber) {
    ShopEnv& shop = Shop();
    const auto& offers = shop.DailyOffers();
    if (!offers)
        return Receipt::Refused();
    const ShopDailyOfferData* slot = nullptr;
    // Slots are matched by their own number, which starts at 1, and not by position in the list.
    for (const ShopDailyOfferData& s : offers->Slots)
        if (s.SlotNumber == slotNumber)
            slot = &s;
    if (!slot || slot->IsPurchased)
        return Receipt::Refused();
    const VOCost price = ShopEnv::GetDailyOfferPrice(*slot);
    if (!User().CheckCost(price))
        return Receipt::NotEnough(price);
    // This call both charges and credits, so a ChangeCost here would take the price twice. The
    // check above lets a player who is short get a NotEnough receipt.
    std::vector<VOCost> rewards = shop.BuyDailyOffer(slotNumber);
    Save();
    Fact("btRes", fmt::format("sh_daily_offer_{}", slotNumber));
    return Receipt::Granted(std::move(rewards));
}

// The VIP and advert re-rolls exclude each other: the advert one opens only when no VIP one is
// left. With two VIP re-rolls allowed, a player can use those two, then one for an advert, and one
// for the price at any point, four in all before the next daily draw.
bool ShopService::CanRerollDailyOffers(ExtraButtonType button) {
    const auto& offers = Shop().DailyOffers();
    if (!offers)
        return false;
    const bool vip = VipOpensReroll(*offers);
    const auto used = [&](ExtraButtonType type) {
        return offers->AppliedButtons && Contains(*offers->AppliedButtons, type);
    };
    switch (button) {
    case ExtraButtonType::GenerateForVip:
        return vip;
    case ExtraButtonType::GenerateForAds:
        return !vip && !used(ExtraButtonType::GenerateForAds);
    case ExtraButtonType::GenerateForPrice:
        return !used(ExtraButtonType::GenerateForPrice);
    default:
        return false;
    }
}

Receipt ShopService::RerollDailyOffers(ExtraButtonType button) {
    if (!CanRerollDailyOffers(button))
        return Receipt::Refused();
    if (button == ExtraButtonType::GenerateForPrice) {
        const VOCost& price = References::SHOP_DAILY_OFFERS_GENERATION_PRICE;
        // Checked before the charge, so a refusal leaves both the balance and the current set as
        // they were.
        if (!User().CheckCost(price))
            return Receipt::NotEnough(price);
        User().ChangeCost(price.Kind, price.Count(), true, true);
    }
    Shop().GenerateDailyOffers(button);
    Save();
    // The receipt is empty because the new set is the result; nothing is credited.
    return Receipt::Granted({});
}

std::vector<LootBoxOffer> ShopService::LootBoxes(std::string_view group) {
    std::vector<LootBoxOffer> boxes;
    // Not a pure read: asking for a group may create or extend its records. Records without a
    // config row are left out of the list.
    const ShopLootBoxesGroupData& data = Shop().CreateOrUpdateLootBoxesGroup(group).first;
    for (const ShopLootBoxData& item : data.LootBoxes)
        if (const VOShopLootBox* conf = Conf::ShopLootBoxes.Find(item.Kind))
            boxes.push_back({conf, item});
    return boxes;
}

bool ShopService::CanOpenLootBoxForAds(std::string_view kind) {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(kind);
    if (!box || !box->OpenAdsEnabled)
        return false;
    for (const LootBoxOffer& offer : LootBoxes(box->Group))
        if (offer.item.Kind == kind)
            return !offer.item.OpenForAdsTimeoutEndTime || CurTime() >= *offer.item.OpenForAdsTimeoutEndTime;
    return false;
}

// The order matters: all refusals come first, then the charge, the opening, the credit and the
// save. A refused opening therefore costs nothing and is not counted.
LootBoxOpening ShopService::OpenLootBox(std::string_view kind, ShopEnv::OpenLootBoxReason reason) {
    LootBoxOpening opening;
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(kind);
    if (!box) {
        opening.receipt = Receipt::Refused();
        return opening;
    }
    if (reason == ShopEnv::OpenLootBoxReason::Ads && !CanOpenLootBoxForAds(kind)) {
        opening.receipt = Receipt::Refused("sh_lb_ads_timeout_alert");
        return opening;
    }
    if (reason == ShopEnv::OpenLootBoxReason::Price) {
        const LootBoxPrice price = GetLootBoxOpenPrice(*box);
        // An empty kind means there is no price to pay with, so the box cannot be opened this way.
        if (price.price.Kind.empty()) {
            opening.receipt = Receipt::Refused();
            return opening;
        }
        if (!User().CheckCost(price.price)) {
            opening.receipt = Receipt::NotEnough(price.price);
            return opening;
        }
        User().ChangeCost(price.price.Kind, price.price.Count(), true, true);
    }
    // Counts the opening but takes no payment, which is why the price was charged above.
    const std::vector<VOCost> packed = Shop().OpenLootBox(box->Group, kind, reason, CurTime());
    if (packed.empty())
        Log::Error("OpenL..Box: empty rw, lb: '{}'", kind);
    std::vector<VOCost> rewards = UnpackAndAddRewards(packed, true);
    // Spell card boxes and default boxes advance different daily tasks; magic dust boxes advance
    // neither.
    if (box->LootBoxType == VOShopLootBoxType::SpellCard)
        GameRules::DailyQuestTaskProgress(DailyQuestTask::OpenCardChests, 1);
    else if (box->LootBoxType == VOShopLootBoxType::Default)
        GameRules::DailyQuestTaskProgress(DailyQuestTask::OpenEquipChests, 1);
    Save();
    Fact(reason == ShopEnv::OpenLootBoxReason::Ads ? "btAdsRV" : "btRes", kind);

    switch (box->LootBoxType) {
    case VOShopLootBoxType::Default:
    case VOShopLootBoxType::MagicDust:
        // Several rewards are shown one by one and then together: three rewards make four pop-ups.
        // A single reward skips the individual round and makes one.
        if (rewards.size() >= 2)
            for (const VOCost& reward : rewards)
                opening.popUps.push_back({reward});
        opening.popUps.push_back(rewards);
        break;
    case VOShopLootBoxType::SpellCard: {
        // Rarity is read from the spell's level 1 record. A reward that is not a spell gets -1 and
        // sorts behind rarities numbered from 0 up.
        const auto rarity = [](const VOCost& reward) {
            const VOCombatPlayerSpell* spell = Conf::GetCombatPlayerSpell(reward.Kind, 1);
            return spell ? static_cast<int>(spell->Rarity) : -1;
        };
        // Highest rarity first; equal rarities keep their order.
        std::vector<std::size_t> order(rewards.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // std::ranges::sort is not stable, so the index breaks ties. Rarities 1, 3, 1 give the
        // order 1, 0, 2.
        std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
            const int ra = rarity(rewards[a]), rb = rarity(rewards[b]);
            return ra != rb ? ra > rb : a < b;
        });
        std::vector<VOCost> sorted;
        for (std::size_t i : order)
            sorted.push_back(rewards[i]);
        opening.popUps.push_back(std::move(sorted));
        // The glow shows the rarity named after the 12-character prefix. The min keeps substr from
        // throwing when the kind is shorter than that; the parser then gets an empty text.
        if (box->CoolReward)
            opening.glow = CSV::TryParseRarity(
                std::string_view(box->CoolReward->Kind)
                    .substr(std::min(box->CoolReward->Kind.size(), std::string_view("card_random_").size())));
        break;
    }
    default:
        opening.popUps.push_back(rewards);
        break;
    }
    // The rewards are moved out last, because the pop-ups above are built from them.
    opening.receipt = Receipt::Granted(std::move(rewards));
    return opening;
}

// Days are counted from now, not from midnight: 7 days granted at 1000 expire at 605800. Returns
// false, with nothing saved, when the days are not positive, a bonuses subscription is running or
// the activation is turned down.
bool ShopService::GrantBonusesSubscription(int days) {
    const double now = CurTime();
    // A second one now would pay the day's rewards twice.
    if (days <= 0 || Shop().GetActiveBonusesSubscription(now))
        return false;
    auto subscription = std::make_shared<ShopSubscription>();
    subscription->Id = std::string(ShopEnv::BonusesSubscriptionIds.front());
    subscription->CreateDate = now;
    subscription->ExpireDate = now + days * 86400.0;
    if (!GameRules::TryActivateSubscription(subscription, now))
        return false;
    Save();
    return true;
}

// The prefix is optional, so a bare rarity name gives the same result as one behind card_random_.
TRarity ShopService::GetRarityFromCardRandom(std::string_view kind) {
    constexpr std::string_view prefix = "card_random_";
    if (kind.starts_with(prefix))
        kind.remove_prefix(prefix.size());
    return CSV::GetRarityFromString(kind);
}

} // namespace vm
