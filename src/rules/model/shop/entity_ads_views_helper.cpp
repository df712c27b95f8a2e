/*
 * Counts advert views against a limit and decides from one stored start time when the count
 * returns to zero. A press only checks whether a view is allowed; the video's reward then comes
 * back through RefreshAdsViews, which first ends a window that has run out and then counts the
 * view. Since the press itself resets nothing, a full counter keeps blocking after its cooldown
 * until RefreshAdsViews has run.
 */
#include "rules/model/shop/entity_ads_views_helper.h"

#include "base/log.h"
#include "kit/lang.h"
#include "kit/quorvane.h"

#include <fmt/format.h>

namespace vm {

EntityAdsViewsHelper::EntityAdsViewsHelper(std::string id, std::function<double()> serverTime, int limit,
                                           std::optional<int> duration, std::optional<int> cooldown, int counter,
                                           double startTime)
    : Id(std::move(id)), ServerTime(std::move(serverTime)), RefAdsViewsLimit(limit), RefAdsViewsDuration(duration),
      RefAdsViewsCooldown(cooldown), AdsViewsCounter(counter), AdsViewsStartTime(startTime) {}

EntityAdsViewsHelper::Cooldown EntityAdsViewsHelper::GetAdsViewsCooldown(std::optional<double> time) const {
    if (!RefAdsViewsCooldown)
        return {false, 0};
    const double now = time ? *time : ServerTime();
    const double left = AdsViewsStartTime + *RefAdsViewsCooldown - now;
    // The seconds are filled in even when the cooldown is not active, and can be negative. With
    // start 1000, cooldown 600 and now 1200, 400 are left, but it is active only if the counter is
    // at the limit.
    return {left > 0 && AdsViewsCounter >= RefAdsViewsLimit, left};
}

std::string EntityAdsViewsHelper::LimitText() const {
    return fmt::format("{}\n({}/{})", Lang::GetString("rewatch_time"), AdsViewsCounter, RefAdsViewsLimit);
}

void EntityAdsViewsHelper::RefreshAdsViews(bool incCounter) {
    const auto note = [&](std::string_view message) {
        if (Quorvane::IsAdmin())
            Log::Info("(Adm)[{}] RefreshAdsViews: {}, incCounter: {}", Id, message, incCounter ? "True" : "False");
    };
    const double now = ServerTime();
    // A window cannot have begun after now: the clock was set back, and the wait runs from now instead.
    if (AdsViewsStartTime > now) {
        note("start moved back to now");
        AdsViewsStartTime = now;
    }
    // With neither a cooldown nor a duration set, no branch here ends a full counter.
    if (AdsViewsCounter >= RefAdsViewsLimit && RefAdsViewsCooldown && now >= AdsViewsStartTime + *RefAdsViewsCooldown) {
        note("reset (cooldown)");
        ResetProgress();
    } else if (AdsViewsCounter > 0 && RefAdsViewsDuration && now >= AdsViewsStartTime + *RefAdsViewsDuration) {
        note("reset (duration)");
        ResetProgress();
    }
    if (!incCounter)
        return;

    // The press has checked this already, but the count may have filled between the press and the
    // reward, so it is checked again before the counter moves.
    if (AdsViewsCounter >= RefAdsViewsLimit || GetAdsViewsCooldown(now).isActive) {
        Quorvane::ReportError("[" + Id + "]", "failed incCounter because limit or cooldown");
        return;
    }
    ++AdsViewsCounter;
    note(fmt::format("counter {}", AdsViewsCounter));
    // With a limit of 3, view 1 starts the duration, view 2 leaves the time alone and view 3
    // restarts it for the cooldown. With a limit of 1 the first view takes the second branch.
    if (AdsViewsCounter < RefAdsViewsLimit && AdsViewsCounter == 1) {
        if (HasAnyTimer())
            AdsViewsStartTime = now;
        note("counter (first)");
    } else if (AdsViewsCounter >= RefAdsViewsLimit) {
        // The cooldown runs from the view that reached the limit.
        if (HasAnyTimer())
            AdsViewsStartTime = now;
        note("counter (limit)");
    }
}

bool EntityAdsViewsHelper::OnShowAdsButtonClicked(const std::string& placement, std::function<void()> reward,
                                                  const ShowVideo& show) {
    if (AdsViewsCounter >= RefAdsViewsLimit || GetAdsViewsCooldown().isActive)
        return false;
    // The weak pointer keeps a pending video from holding the helper alive. The view is counted
    // before the reward runs, so the reward's code sees the new count. An object not owned by a
    // shared pointer would give an empty weak pointer, and no view would be counted.
    show(placement, [weak = weak_from_this(), reward = std::move(reward)] {
        if (const auto self = weak.lock())
            self->RefreshAdsViews(true);
        if (reward)
            reward();
    });
    return true;
}

void EntityAdsViewsHelper::ResetProgress() {
    AdsViewsCounter = 0;
    AdsViewsStartTime = 0;
}

} // namespace vm
