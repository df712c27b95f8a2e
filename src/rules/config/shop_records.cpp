/*
 * Fills the shop's priced items, loot boxes and daily offers from table rows, one Assign call for
 * each record. Loot box percents are kept both as text and as scaled integers, and
 * Assert_CheckFields adds up the integers. Assign doesn't call that check, so it has to be run
 * afterwards, and it only warns.
 */
#include "rules/config/shop_records.h"

#include "base/log.h"
#include "base/math.h"
#include "rules/config/csv.h"

namespace vm {
namespace {

// The index plus one becomes the enum value, so the words must stay in the enum's order: "card",
// at index 1, gives 2.
VOShopLootBoxType ParseLootBoxType(std::string_view word) {
    constexpr std::string_view words[] = {"default", "card", "mdust", "hero_card"};
    const auto type = static_cast<VOShopLootBoxType>(IndexOf(words, word) + 1);
    if (type == VOShopLootBoxType::Unset)
        Fail("bad s: '{}'", word);
    return type;
}

} // namespace

// Words other than real and ads, an empty one included, count as Default and raise no error.
VOShopItemPriceType VOShopItem::ParsePriceType(const CSV& row) {
    const std::string word = row.GetString("price_type");
    if (word == "real")
        return VOShopItemPriceType::InAppPurchase;
    return word == "ads" ? VOShopItemPriceType::ShowAds : VOShopItemPriceType::Default;
}

void VOShopItem::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Rewards = row.GetCostList("rewards");
    Price = row.GetCost("price");
    PriceType = ParsePriceType(row);
    Profit = row.GetString("profit");
    RealPriceStub = row.GetString("real_price_stub");
    StartRequirement = row.GetRequirement("start_requirement");
    StopRequirement = row.GetRequirement("stop_requirement");
    Hidden = row.GetBool("hidden");
}

void VOShopLootBox::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Group = row.GetString("group");
    LootBoxType = ParseLootBoxType(row.GetString("lootbox_type"));
    IsBigView = row.GetBool("is_big_view");
    InitReward = row.GetCost("init_reward");
    NormalReward = row.GetRequiredCostList("normal_reward");
    RewardProbabilityStrings = Split(row.GetRequiredString("reward_probability"), ';');
    // Whole numbers let the later sum be compared exactly; at a scale of 10, 12.5 would become
    // 125. The list isn't cleared first, so the record must be fresh.
    for (const std::string& percent : RewardProbabilityStrings)
        RewardProbabilityScaled.push_back(RoundToInt(ParseFloat(percent) * RewardProbabilityScale));
    // Fewer probabilities than rewards are let through: 60;40 for three rewards passes, and the
    // third has no probability.
    if (RewardProbabilityScaled.size() > NormalReward.size())
        Fail("The loot box {} has {} probabilities for {} rewards", Kind, RewardProbabilityScaled.size(),
             NormalReward.size());
    NormalRewardCount = row.GetInt("normal_reward_count");
    LimitDrop = row.GetInt("limit_drop");
    CoolReward = row.GetCost("cool_reward");
    CoolRewardOpenCount = row.GetInt("cool_reward_open_count");
    OpenPrice1 = row.GetCost("open_price_1");
    OpenPrice2 = row.GetCost("open_price_2");
    OpenAdsEnabled = row.GetBool("open_ads_enabled");
    // A timeout under 1, zero included, leaves the field's earlier value in place.
    if (const double timeout = row.GetTime("open_ads_init_timeout"); timeout >= 1)
        OpenAdsInitTimeout = timeout;
    OpenAdsNormalTimeout = row.GetTime("open_ads_normal_timeout");
}

void VOShopLootBox::Assert_CheckFields() const {
    if (LootBoxType == VOShopLootBoxType::HeroCard)
        return; // It gives its rewards in order and draws nothing.
    int sum = 0;
    for (int weight : RewardProbabilityScaled)
        sum += weight;
    if (sum != 100 * RewardProbabilityScale)
        Log::Warning("VOShopLootBox.Assert_CheckFields: the probabilities of '{}' add up to {}.{} %", Kind,
                     sum / RewardProbabilityScale, std::abs(sum % RewardProbabilityScale));
}

// Adds the counts of all rewards whatever their kind or probability: counts of 3 and 5 give 8.
int VOShopLootBox::GuaranteedDropCardsSum() const {
    int sum = 0;
    for (const VOCost& reward : NormalReward)
        sum += reward.Count();
    return sum;
}

void VOShopDailyOffer::Assign(const CSV& row) {
    for (const std::string& slot : Split(row.GetRequiredString("slot_number"), ';'))
        SlotNumber.push_back(ParseInt(slot));
    PossibleReward = row.GetCost("possible_reward");
    // The column holds just the amount; the kind comes from PriceKind.
    PossibleRewardPrice = {PriceKind, row.GetInt("possible_reward_price")};
    PossibleRewardWeight = ParseInt(row.GetRequiredString("possible_reward_weight"));
    // An empty type keeps the Type the record already has.
    if (const std::string type = row.GetString("type"); type == "next_rarity_from_prev_slot")
        Type = VOShopDailyOfferType::NextRarityFromPrevSlot;
    else if (!type.empty())
        Fail("VOShopDailyOffer.Assign: bad typeStr: '{}'", type);
    Hidden = row.GetBool("hidden");
}

} // namespace vm
