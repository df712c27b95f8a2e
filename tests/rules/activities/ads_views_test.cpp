/*
 * Checks how a limited number of ad views is counted, blocked and given back over time. The helper
 * reads its clock through a callback, so a test moves time by changing the fixture's now.
 * RefreshAdsViews(true) counts a view and RefreshAdsViews(false) only applies what the clock has
 * brought. Below the limit the window's duration decides the reset; at the limit the cooldown runs
 * as well.
 */
#include "rules/model/shop/entity_ads_views_helper.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

struct AdsViews : testing::Test {
    // Five views, then the window's duration and the cooldown, three hours each. The clock
    // callback captures the fixture, so a helper must not outlive the test.
    EntityAdsViewsHelper Energy() {
        return {"User.Energy", [this] { return now; }, 5, 10800, 10800};
    }

    Sandbox sandbox;
    double now = 1'000'000;
};

TEST_F(AdsViews, TheLimitViewStartsTheCooldownAndItsEndResets) {
    EntityAdsViewsHelper energy = Energy();
    energy.RefreshAdsViews(true);
    EXPECT_EQ(energy.AdsViewsStartTime, now) << "the first view opens the window";
    // Views two to five, a minute apart. The fifth moves the start time from 1,000,000 to
    // 1,000,240, and the cooldown is measured from there.
    for (int i = 0; i < 4; ++i) {
        now += 60;
        energy.RefreshAdsViews(true);
    }
    const double limitTime = now;
    EXPECT_TRUE(energy.IsLimit());
    EXPECT_EQ(energy.AdsViewsStartTime, limitTime);
    EXPECT_THAT(energy.LimitText(), testing::EndsWith("\n(5/5)"));

    now += 1000;
    EXPECT_TRUE(energy.GetAdsViewsCooldown().isActive);
    EXPECT_EQ(energy.GetAdsViewsCooldown().secondsLeft, 10800 - 1000);
    energy.RefreshAdsViews(true);
    EXPECT_EQ(energy.AdsViewsCounter, 5) << "a late reward counts nothing";
    EXPECT_FALSE(sandbox.log.errors.empty());

    now = limitTime + 10800;
    energy.RefreshAdsViews(false);
    EXPECT_EQ(energy.AdsViewsCounter, 0) << "reset at the exact second";
    EXPECT_FALSE(energy.GetAdsViewsCooldown().isActive);
}

TEST_F(AdsViews, AnUnfinishedWindowEndsAfterItsDurationAndALateRewardStartsAnew) {
    EntityAdsViewsHelper energy = Energy();
    energy.RefreshAdsViews(true);
    energy.RefreshAdsViews(true);
    now += 10800;
    // The expired window is cleared before the view is counted, so the counter ends at 1 and not
    // at 3.
    energy.RefreshAdsViews(true);
    EXPECT_EQ(energy.AdsViewsCounter, 1);
    EXPECT_EQ(energy.AdsViewsStartTime, now);

    // The duration of 100 s is shorter than the cooldown of 1000 s: after 99 s the three views
    // still stand, and at 100 s they are cleared.
    EntityAdsViewsHelper shortWindow("x", [this] { return now; }, 3, 100, 1000);
    for (int i = 0; i < 3; ++i)
        shortWindow.RefreshAdsViews(true);
    now += 99;
    shortWindow.RefreshAdsViews(false);
    EXPECT_EQ(shortWindow.AdsViewsCounter, 3);
    now += 1;
    shortWindow.RefreshAdsViews(false);
    EXPECT_EQ(shortWindow.AdsViewsCounter, 0) << "the shorter duration ends it while the cooldown runs";
}

TEST_F(AdsViews, AClockSetBackWaitsNoLongerThanTheWindowOrTheCooldown) {
    struct Case {
        const char* what;
        int views;
        bool inCooldown;
    };
    // At the limit the cooldown runs; below it the window's duration does. Both last 10800 s.
    for (const Case& c : {Case{"cooldown", 5, true}, Case{"window", 2, false}}) {
        EntityAdsViewsHelper energy = Energy();
        for (int i = 0; i < c.views; ++i)
            energy.RefreshAdsViews(true);
        // Thirty days back would leave a plain difference waiting a month longer. The wait is cut
        // to 10800 s from the new time instead: 10799 s later the views still stand, and one
        // second more clears them.
        now -= 30 * 86400.0;
        energy.RefreshAdsViews(false);
        EXPECT_EQ(energy.AdsViewsCounter, c.views) << c.what << ": setting the clock back resets nothing";
        EXPECT_EQ(energy.GetAdsViewsCooldown().isActive, c.inCooldown) << c.what;
        EXPECT_EQ(energy.GetAdsViewsCooldown().secondsLeft, 10800) << c.what;
        now += 10799;
        energy.RefreshAdsViews(false);
        EXPECT_EQ(energy.AdsViewsCounter, c.views) << c.what;
        now += 1;
        energy.RefreshAdsViews(false);
        EXPECT_EQ(energy.AdsViewsCounter, 0) << c.what;
    }
}

TEST_F(AdsViews, WithoutTimersOnlyTheOwnerResets) {
    // Neither a duration nor a cooldown is given, so no amount of time lifts the limit and
    // ResetProgress() is the only way out.
    EntityAdsViewsHelper speedup("Building.SpeedupUpgrade.bl_camp", [this] { return now; }, 3, {}, {});
    for (int i = 0; i < 3; ++i)
        speedup.RefreshAdsViews(true);
    EXPECT_EQ(speedup.AdsViewsStartTime, 0) << "no window to time";
    now += 1e9;
    speedup.RefreshAdsViews(false);
    EXPECT_TRUE(speedup.IsLimit());
    EXPECT_FALSE(speedup.GetAdsViewsCooldown().isActive);
    speedup.ResetProgress();
    EXPECT_FALSE(speedup.IsLimit());

    // A limit of one with a duration but no cooldown: the start time must be set all the same, or
    // the window could not end.
    EntityAdsViewsHelper once("y", [this] { return now; }, 1, 50, {});
    once.RefreshAdsViews(true);
    EXPECT_TRUE(once.IsLimit());
    EXPECT_EQ(once.AdsViewsStartTime, now) << "the first view is also the limit view";
}

} // namespace
} // namespace vm::test
