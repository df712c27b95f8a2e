/*
 * Answers whether the player meets a requirement or can afford a price, and takes the payment when
 * asked. The forms that return an optional give back a requirement that fails, the first one in
 * the case of a list, and an empty result means that nothing stands in the way. Prices in a list
 * are merged by kind and tested in full before anything is charged.
 */
#include "base/math.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/library_cards.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm {
namespace {

bool IsBonusesSubscriptionActive() {
    // A launch without the shop's model has no subscription.
    const vm::ShopEnv* shop = rules_detail::Session().Shop.get();
    return shop && shop->IsBonusesSubscriptionActive();
}

} // namespace

bool GameRules::CheckRequirement(const VORequirement& item) {
    switch (item.Variance) {
    case VORequirement::LEVEL:
        // The comparison is strict: an IntValue of 5 is met from map id 6 on.
        return UserEnv().GetMapId(item.DifficultyRequirement) > item.IntValue;
    case VORequirement::BUILD:
        return CastleEnv().CheckBuild(item.StringValue, item.IntValue);
    case VORequirement::SUBS1:
        return IsBonusesSubscriptionActive();
    case VORequirement::HERO:
        return BarracksEnv().IsUnlockedHero(item.StringValue);
    case VORequirement::HERO_CARD:
        return UserEnv().CheckCost(item.StringValue, item.IntValue);
    default:
        // A variance not handled above counts as unmet instead of opening what it guards.
        return false;
    }
}

std::optional<VORequirement> GameRules::CheckRequirement(const std::vector<VORequirement>& list) {
    for (const VORequirement& item : list)
        if (!CheckRequirement(item))
            return item;
    return std::nullopt;
}

bool GameRules::CheckRequirementAny(const std::vector<VORequirement>& requirements) {
    // any_of over an empty range yields false, so a list without requirements has to be answered
    // here as met.
    if (requirements.empty())
        return true;
    return std::any_of(requirements.begin(), requirements.end(),
                       [](const VORequirement& item) { return CheckRequirement(item); });
}

std::optional<VORequirement> GameRules::CalcRequirement(const VORequirement& item) {
    if (CheckRequirement(item))
        return std::nullopt;
    return item;
}

std::optional<VORequirement> GameRules::CheckSpellSlotRequirement(int number) {
    return LibraryRules::CheckSlotRequirement(number);
}

bool GameRules::CheckPrice(std::string_view kind, int count, Pay pay) {
    // Zero or negative counts are free and do not reach ChangeCost, even with Pay::Yes.
    if (count <= 0)
        return true;
    vm::UserEnv& user = UserEnv();
    if (user.GetCost(kind) < count)
        return false;
    if (pay == Pay::Yes)
        user.ChangeCost(kind, count, true, true);
    return true;
}

bool GameRules::CheckPrice(const VOCost& cost, Pay pay) {
    return CheckPrice(cost.Kind, cost.Count(), pay);
}

bool GameRules::CheckPrice(const std::vector<VOCost>& costs, Pay pay) {
    // A kind named twice must be affordable in total, and a random count is drawn only once.
    std::vector<VOCost> total;
    for (const VOCost& cost : costs) {
        const int count = cost.Count();
        if (count <= 0)
            continue;
        auto same =
            std::find_if(total.begin(), total.end(), [&](const VOCost& item) { return item.Kind == cost.Kind; });
        if (same == total.end())
            total.emplace_back(cost.Kind, count);
        else
            same->SetCount(SaturatingAdd(same->Count(), count));
    }
    // Merged totals are tested without paying, so a shortage in a later kind cannot leave an
    // earlier one already spent. With 100 of a kind, two costs of 60 would pass singly but fail
    // here as 120.
    for (const VOCost& cost : total)
        if (!CheckPrice(cost.Kind, cost.Count(), Pay::No))
            return false;
    if (pay == Pay::Yes)
        UserEnv().ChangeCost(std::move(total), true, 1);
    return true;
}

} // namespace vm
