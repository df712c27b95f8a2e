/*
 * Pays the daily rewards of shop subscriptions and keeps the game in step when one starts or ends.
 * A subscription remembers the start of the last day handled, and a call catches up day by day
 * from there until the current time or the expiry stops it. Rewards go into the user's pending
 * parcel. Starting or ending a bonuses subscription also updates the game speed and the flag in
 * the user state, before listeners are told.
 */
#include "kit/quorvane.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

/// Days are calendar days in UTC, unless a test has set a day's length; then they count from the time itself.
struct SubscriptionDays {
    std::optional<int> testLength;

    double Start(double time) const { return testLength ? time : UserEnv::NextMidnightTime(time, -1); }
    double Next(double dayStart) const {
        return testLength ? dayStart + *testLength : UserEnv::NextMidnightTime(dayStart, 0);
    }
};

// Bounds the loop of one catch-up, so dates that are far apart or do not advance cannot hang the
// game.
constexpr int MaxHandledDays = 10001;

void FireSubscriptionChanged(const ShopSubscription& subscription) {
    if (!ShopEnv::IsBonusesSubscription(subscription.Id)) {
        Quorvane::ReportError("GameEnv", fmt::format("FireSubscriptionChanged: unexpected id: '{}'", subscription.Id));
        return;
    }
    GameRules::BonusesSubscriptionChanged()(subscription.Id);
}

} // namespace

void GameRules::ProcessSubscriptions() {
    const vm::ShopEnv* shop = rules_detail::Session().Shop.get();
    if (!shop)
        return;
    const double now = GameTime();
    // A copy of the list, so the walk does not depend on the shop's own list while subscriptions
    // are being ended.
    const std::vector<SubscriptionPtr> subscriptions = shop->Subscriptions();
    for (const SubscriptionPtr& subscription : subscriptions) {
        // Days are paid before the subscription may be ended, so those still due up to the expiry
        // are not lost.
        HandleSubscription(*subscription, now);
        TryDeactivateSubscription(subscription, now);
    }
    RefreshBonusesSubscriptionActiveForUser();
}

void GameRules::HandleSubscription(ShopSubscription& subscription, double curTime) {
    HandleSubscription(subscription, curTime, vm::ShopEnv::TestSubscriptionDayDuration());
}

// With a test day of 60, a creation at 1000 and an expiry at 1180, a call at 1130 handles the days
// 1000, 1060 and 1120 and stops because 1180 is still ahead. A call at 5000 handles the same
// three, since a day that starts at the end is not paid.
void GameRules::HandleSubscription(ShopSubscription& subscription, double curTime, std::optional<int> testDayLength) {
    vm::UserEnv& user = UserEnv();
    const SubscriptionDays days{testDayLength};
    const bool isBonuses = vm::ShopEnv::IsBonusesSubscription(subscription.Id);
    bool added = false;
    auto handleDay = [&](double dayStart) {
        subscription.HandledDate = dayStart;
        ++subscription.HandledCounter;
        if (isBonuses) {
            // Unclaimed days add up in the one parcel.
            user.AddPendingRewards(subscription.Id, References::SUBSCRIPTION_1_DAILY_REWARDS, false, {}, {}, false);
            added = true;
        }
    };
    // A date of zero or less marks a subscription with no day handled yet; its first day is paid
    // without a look at the current time.
    if (subscription.HandledDate <= 0)
        handleDay(days.Start(subscription.CreateDate));
    const double end = days.Start(subscription.ExpireDate);
    for (int handled = 0;; ++handled) {
        if (handled >= MaxHandledDays) {
            Quorvane::ReportError(
                "GameEnv", fmt::format("HandleSubscription: big loop, i: '{}', id: '{}'", handled, subscription.Id));
            break;
        }
        const double next = days.Next(subscription.HandledDate);
        if (next >= curTime || next >= end)
            break;
        handleDay(next);
    }
    // One event covers the whole catch-up, however many days it added.
    if (added)
        user.FireAddPendingRewards(subscription.Id);
}

bool GameRules::TryActivateSubscription(std::shared_ptr<ShopSubscription> subscription, double curTime) {
    vm::ShopEnv& shop = ShopEnv();
    if (!shop.TryActivateSubscription(subscription, curTime))
        return false;
    HandleSubscription(*subscription, curTime);
    if (vm::ShopEnv::IsBonusesSubscription(subscription->Id) &&
        vm::ShopEnv::IsActiveSubscription(*subscription, curTime)) {
        // Checks the stored speed against its requirements again, so it takes effect without a new
        // choice if they are now met.
        UpdateTimeScale();
        RefreshBonusesSubscriptionActiveForUser();
    }
    FireSubscriptionChanged(*subscription);
    return true;
}

bool GameRules::TryDeactivateSubscription(std::shared_ptr<ShopSubscription> subscription, double curTime) {
    vm::ShopEnv& shop = ShopEnv();
    if (!shop.TryDeactivateSubscription(subscription, curTime))
        return false;
    // Another bonuses subscription may still be running; then the speed and the flag stay as they
    // are.
    if (vm::ShopEnv::IsBonusesSubscription(subscription->Id) && !shop.IsBonusesSubscriptionActive()) {
        SetGameSpeedType(vm::GameSpeedType::X1);
        RefreshBonusesSubscriptionActiveForUser();
    }
    FireSubscriptionChanged(*subscription);
    return true;
}

void GameRules::RefreshBonusesSubscriptionActiveForUser() {
    const vm::ShopEnv* shop = rules_detail::Session().Shop.get();
    UserEnv().SetBonusesSubscriptionActive(shop && shop->IsBonusesSubscriptionActive());
}

} // namespace vm
