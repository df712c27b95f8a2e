/*
 * Checks how views of rewarded videos are counted and limited, for the player's energy and for the
 * speed-up of buildings. A press hands the helper a fake video that just keeps the placement and
 * the reward callback, and the test calls that callback itself, so it chooses when the reward
 * arrives. The counters are then taken through saving, loading and a reset of content.
 */
#include "rules/model/shop/entity_ads_views_helper.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

struct AdsLimits : test::PlayerFixture {
    /// Stands in for the advert service: remembers the placement and the reward of the video it "shows".
    EntityAdsViewsHelper::ShowVideo Video() {
        return [this](const std::string& placement, std::function<void()> onReward) {
            placements.push_back(placement);
            pendingReward = std::move(onReward);
        };
    }

    std::vector<std::string> placements;
    // Holds one reward at a time: a second video would overwrite it, so the loops pay each reward
    // before the next press.
    std::function<void()> pendingReward;
};

TEST_F(AdsLimits, EnergyRefillsAreCountedOnThePlayerAndSavedWithIt) {
    Launch();
    EntityAdsViewsHelper& energy = user.EnergyAdsViewsHelper();
    EXPECT_EQ(&energy, &user.EnergyAdsViewsHelper()) << "made once";
    EXPECT_EQ(energy.Id, "User.Energy");
    EXPECT_EQ(energy.RefAdsViewsLimit, 5);
    EXPECT_EQ(energy.ServerTime(), user.ServerTime(true));

    int refills = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(energy.OnShowAdsButtonClicked("GetEnergyDlg", [&] { ++refills; }, Video()));
        EXPECT_EQ(energy.AdsViewsCounter, i) << "nothing counts before the reward arrives";
        pendingReward();
        Pass(60);
    }
    EXPECT_EQ(refills, 5);
    EXPECT_EQ(placements, std::vector<std::string>(5, "GetEnergyDlg"));
    EXPECT_FALSE(energy.OnShowAdsButtonClicked(
        "GetEnergyDlg", [&] { ++refills; }, Video()))
        << "at the limit the press starts no video";
    EXPECT_EQ(placements.size(), 5u);
    const double limitTime = energy.AdsViewsStartTime;

    auto save = SaveAll();
    // Clears the live counter first, so the 5 and the start time checked after the load can come
    // only from the save.
    user.EnergyAdsViewsHelper().ResetProgress();
    LoadAll(*save);
    EXPECT_EQ(user.EnergyAdsViewsHelper().AdsViewsCounter, 5);
    EXPECT_EQ(user.EnergyAdsViewsHelper().AdsViewsStartTime, limitTime);
    EXPECT_TRUE(user.EnergyAdsViewsHelper().GetAdsViewsCooldown().isActive);

    user.ResetContent();
    EXPECT_EQ(user.EnergyAdsViewsHelper().AdsViewsCounter, 0) << "a fresh player starts a fresh window";
}

TEST_F(AdsLimits, EachBuildingHasItsOwnSpeedUpLimitAndALateRewardIsStillPaid) {
    Launch();
    Building& camp = *castle.GetBuilding(CastleEnv::BL_CAMP);
    EntityAdsViewsHelper& speedup = camp.SpeedupUpgradeAdsViewsHelper();
    EXPECT_EQ(speedup.Id, "Building.SpeedupUpgrade.bl_camp");
    EXPECT_FALSE(speedup.HasAnyTimer());
    EXPECT_NE(&speedup, &castle.GetBuilding(CastleEnv::BL_FORGE)->SpeedupUpgradeAdsViewsHelper());

    for (int i = 0; i < 3; ++i) {
        // The reward callback is empty here, yet each view still counts, and three of them reach
        // the limit.
        ASSERT_TRUE(speedup.OnShowAdsButtonClicked("speedup", {}, Video()));
        pendingReward();
    }
    EXPECT_TRUE(speedup.IsLimit());
    auto save = SaveAll();
    LoadAll(*save);
    EXPECT_EQ(castle.GetBuilding(CastleEnv::BL_CAMP)->SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, 3);

    // The castle is rebuilt while a video plays: its reward still reaches the player.
    Building& forge = *castle.GetBuilding(CastleEnv::BL_FORGE);
    bool paid = false;
    ASSERT_TRUE(forge.SpeedupUpgradeAdsViewsHelper().OnShowAdsButtonClicked("speedup", [&] { paid = true; }, Video()));
    // `forge` is not used after this reset; the stored callback has to work without the old
    // building.
    castle.ResetContent();
    pendingReward();
    EXPECT_TRUE(paid);
}

} // namespace
} // namespace vm
