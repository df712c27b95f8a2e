/*
 * Checks how the player's resources change: plain gains and spending, limits, parcels of pending
 * rewards, energy that refills by the clock, and VIP levels. The fixture records each change event
 * and each profile task, so a test can check both the new amount and what listeners were told.
 * Calls that prepare an amount raise events too, which is why some tests clear the record before
 * the part they check. Equipment kinds and bonus runs take other routes through the same
 * ChangeCost call.
 */
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

/// A bonus map's own store of resources.
struct MapStore : IMapCostStorage {
    // One set of amounts whatever map id is passed, since the overrides ignore that argument.
    OrderedMap<std::string, int> amounts;

    void SetCost(int, std::string_view kind, int count) override { amounts[std::string(kind)] = count; }
    int GetCost(int, std::string_view kind) const override { return amounts.ValueOr(std::string(kind)); }
    // Does not stop at zero: spending 2 of a kind not yet stored leaves -2, which the bonus run
    // test relies on.
    int ChangeCost(int, std::string_view kind, int count, bool isDec) override {
        return amounts[std::string(kind)] += isDec ? -count : count;
    }
};

struct Resources : test::PlayerFixture {
    // Declared ahead of the connection because members are built in this order and destroyed in
    // reverse: the list exists before the first event can arrive and outlives the subscription.
    std::vector<std::tuple<std::string, int, int>> changes;
    Connection onChange = user.CostChanged.Subscribe(
        [this](const std::string& kind, int old, int value) { changes.emplace_back(kind, old, value); });
    std::vector<std::pair<std::string, int>> tasks;

    Resources() {
        PlayerLinks::Get().ProgressProfileTask = [this](std::string_view task, int value) {
            tasks.emplace_back(task, value);
        };
        // The level is written straight into the building, so its data is set up again afterwards
        // to match. The limit test then works with a capacity of 1000 magic dust.
        Building& store = *castle.GetBuilding("bl_store_mdust");
        store.Level = 1;
        CastleEnv::InitBuildingData(store);
    }
};

TEST_F(Resources, GainsOfLimitedKindsStopAtTheCastlesCapacityButRewardsDoNot) {
    user.SetCost(VOCost::MagicDust, 900);
    changes.clear();
    // 900 + 300 would be 1200, so the gain is cut to 1000.
    EXPECT_EQ(user.ChangeCost(VOCost::MagicDust, 300), 1000);
    // Rewards pass the capacity: 1000 + 300 gives 1300.
    EXPECT_EQ(user.AddRewards(VOCost(VOCost::MagicDust, 300)), 1300);
    // Above the capacity a plain gain adds nothing, but it does not pull the amount down to 1000
    // either, and no event is raised.
    EXPECT_EQ(user.ChangeCost(VOCost::MagicDust, 50), 1300);
    EXPECT_EQ(user.CheckCostBeforeLimit(VOCost::MagicDust), 0);
    EXPECT_THAT(changes, ElementsAre(std::tuple("mdust", 900, 1000), std::tuple("mdust", 1000, 1300)));
}

TEST_F(Resources, SpendingStopsAtZeroAndReportsWhatWasRemoved) {
    user.SetCost(VOCost::Crystal, 30);
    changes.clear();
    // Asking for 50 with 30 in hand ends at 0, and the profile task is told 30, the amount really
    // spent.
    EXPECT_EQ(user.ChangeCost(VOCost::Crystal, 50, true), 0);
    EXPECT_THAT(changes, ElementsAre(std::tuple("crystal", 30, 0)));
    EXPECT_THAT(tasks, ElementsAre(std::pair<std::string, int>("spend_crystal", 30)));
    // A change of zero or less is ignored, so a negative count cannot be used to spend.
    for (int value : {0, -5})
        EXPECT_EQ(user.ChangeCost(VOCost::MagicDust, value), 300);
    user.SetCost(VOCost::Gold, 40);
    // A negative amount is stored as 0. Setting 0 again changes nothing, so the events are one for
    // crystal and two for gold.
    user.SetCost(VOCost::Gold, -7);
    user.SetCost(VOCost::Gold, 0);
    EXPECT_EQ(user.GetCost(VOCost::Gold), 0);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(Resources, LargeGainsSaturateInsteadOfWrapping) {
    user.SetCost(VOCost::Gold, 2'000'000'000);
    // The sum, 4'000'000'000, does not fit an int and stops at its maximum.
    EXPECT_EQ(user.AddRewards(VOCost(VOCost::Gold, 2'000'000'000)), std::numeric_limits<int>::max());
    // The last argument multiplies the amount. 1'000'000'000 alone would fit an int; five times
    // that does not.
    user.ChangeCost(VOCost(VOCost::Exp, 1'000'000'000), false, 5);
    EXPECT_EQ(user.GetCost(VOCost::Exp), std::numeric_limits<int>::max());
    user.AddPendingRewards("mail", {VOCost(VOCost::Crystal, 2'000'000'000)}, false);
    // Merging into a waiting parcel saturates in the same way.
    user.AddPendingRewards("mail", {VOCost(VOCost::Crystal, 2'000'000'000)}, false);
    EXPECT_EQ(user.GetPendingRewards("mail")->Rewards[0].Count(), std::numeric_limits<int>::max());
}

TEST_F(Resources, EquipmentKindsAreInventoryItems) {
    EXPECT_EQ(user.ChangeCost("wp_dagger", 3), 3);
    EXPECT_EQ(barracks.GetEquipments("wp_dagger").size(), 3u);
    EXPECT_EQ(barracks.NewIndexList.size(), 3u);
    EXPECT_TRUE(barracks.FusionNew);
    // For equipment the result is the number of items added or removed, not what is left: one
    // dagger goes and two remain.
    EXPECT_EQ(user.ChangeCost("wp_dagger", 1, true), 1);
    EXPECT_EQ(barracks.GetEquipments("wp_dagger").size(), 2u);
    // Items go to the barracks, so listeners for resource changes hear nothing.
    EXPECT_TRUE(changes.empty());
}

TEST_F(Resources, ABonusRunKeepsMostKindsInTheMapsStore) {
    MapStore store;
    // From here on the user sees a bonus run in progress.
    PlayerLinks::Get().MapCostStorage = [&](std::string_view) {
        return std::optional(std::pair<IMapCostStorage*, int>(&store, 9));
    };
    user.ChangeCost(VOCost::Crystal, 5);
    user.ChangeCost(VOCost::Energy, 2, true);
    user.ChangeCost(VOCost::Gold, 7);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 50);
    // Crystal gains go to the map's store, but crystal spending comes out of the player's own 50.
    // Energy spending goes to the store, and gold stays with the player.
    EXPECT_EQ(user.ChangeCost(VOCost::Crystal, 10, true), 40);
    EXPECT_EQ(store.amounts, (OrderedMap<std::string, int>{{"crystal", 5}, {"energy", -2}}));
    EXPECT_EQ(user.Storage.at("gold"), 7);
}

TEST_F(Resources, ParcelsMergeByIdAndAreTakenOnce) {
    user.AddPendingRewards("A", {VOCost(VOCost::Crystal, 10)}, false);
    user.AddPendingRewards("A", {VOCost(VOCost::Crystal, 5), VOCost(VOCost::MagicDust, 100)}, false);
    ASSERT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_EQ(user.PendingRewardsList()[0].Rewards,
              (std::vector<VOCost>{VOCost(VOCost::Crystal, 15), VOCost(VOCost::MagicDust, 100)}));
    // Counts merges, so it is 1 after the second call and not 2.
    EXPECT_EQ(user.PendingRewardsList()[0].UpdatesCounter, 1);
    EXPECT_TRUE(facts.empty());

    // The same id in another storage is a separate parcel; it does not merge with the first.
    user.AddPendingRewards("A", {VOCost(VOCost::Gold, 1)}, true, PendingRewardsStorageType::Mailbox, {}, true);
    EXPECT_FALSE(user.HasPendingRewards("B"));
    EXPECT_TRUE(user.HasPendingRewards("A", PendingRewardsStorageType::Mailbox));
    EXPECT_EQ(facts.back().second.back(), (std::pair<std::string, std::string>("debug", "''")));

    int changed = 0;
    const Connection onParcels = user.PendingRewardsChanged.Subscribe([&] { ++changed; });
    // With no storage named, the parcel of two rewards is taken and the mailbox one stays.
    EXPECT_EQ(user.TakePendingRewards("A")->size(), 2u);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 65);
    EXPECT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_FALSE(user.TakePendingRewards("A", PendingRewardsStorageType::Default));
    // The second attempt finds nothing and raises no event.
    EXPECT_EQ(changed, 1);
}

TEST_F(Resources, EnergyRefillsByTheClockUpToItsCap) {
    user.SetEnergy(10);
    EXPECT_EQ(user.NextEnergyRestore(), user.ServerTime() + 600) << "set below its cap, energy starts its clock";
    // Spending while the clock runs does not restart it, so the next unit stays due at the same
    // time.
    user.ChangeEnergy(1, true);
    EXPECT_EQ(user.NextEnergyRestore(), user.ServerTime() + 600);
    const double due = user.NextEnergyRestore();
    // 1250 seconds hold two periods of 600, so 9 becomes 11. The 50 seconds left over count
    // towards the next unit, because the due time moves by whole periods from the old one.
    Pass(600 + 650);
    EXPECT_EQ(user.TryProcessEnergy(), 11);
    EXPECT_EQ(user.NextEnergyRestore(), due + 1200);
    // Enough time for five units, but 11 rises only to the cap of 15, and the clock then stops.
    Pass(3000);
    EXPECT_EQ(user.TryProcessEnergy(), 15);
    EXPECT_EQ(user.NextEnergyRestore(), 0);
    user.SetEnergy(3);
    EXPECT_EQ(user.NextEnergyRestore(), user.ServerTime() + 600);
    user.SetEnergy(user.MAX_ENERGY());
    EXPECT_EQ(user.NextEnergyRestore(), 0) << "and set to its cap, it stops the clock";
    user.SetCost(VOCost::Energy, 20);
    // Energy above the cap is kept; processing adds nothing and takes nothing away.
    EXPECT_EQ(user.TryProcessEnergy(), 20);
    user.SetBonusesSubscriptionActive(true);
    EXPECT_EQ(user.MAX_ENERGY(), 30);
}

TEST_F(Resources, ATestPeriodOfRegenerationMustBePositive) {
    // A period of 0 falls back to the normal 600 seconds. The override belongs to the class and
    // not to one user, so the test ends by clearing it.
    UserEnv::SetTestRegenEnergySeconds(60);
    EXPECT_EQ(UserEnv::REGEN_ENERGY_SECONDS(), 60);
    UserEnv::SetTestRegenEnergySeconds(0);
    EXPECT_EQ(UserEnv::REGEN_ENERGY_SECONDS(), 600);
    UserEnv::SetTestRegenEnergySeconds(std::nullopt);
    EXPECT_FALSE(UserEnv::TestRegenEnergySeconds());
}

TEST_F(Resources, VipLevelsAreBoughtOneAtATime) {
    VOShopItem item;
    item.Rewards = {VOCost(VOCost::Crystal, 100)};
    EXPECT_EQ(user.GetVipId(), "");
    // BuyVip returns a function that delivers the rewards as a parcel. The level itself rises in
    // BuyVip: the second purchase drops that function and still counts.
    user.BuyVip(1, false, item)({VOCost(VOCost::Crystal, 100)});
    EXPECT_TRUE(user.HasPendingRewards("sh_vip_1"));
    (void)user.BuyVip(2, false, item);
    EXPECT_TRUE(user.HasVip());
    EXPECT_TRUE(user.HasVip(2));
    EXPECT_FALSE(user.HasVip(3));
    EXPECT_EQ(UserEnv::GetVipLevel(UserEnv::GetVipIdFormat(4)), 4);
    EXPECT_THROW(UserEnv::GetVipLevel("sh_gold"), std::exception);
    // Caught by hand because the message is checked as well as the throw.
    try {
        (void)user.BuyVip(6, false, item);
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "BuyVip: invalid value: 6 (max: 5)");
    }
    // From level 2 only level 3 can come next, so 4 is refused and the level stays at 2.
    EXPECT_THROW((void)user.BuyVip(4, false, item), std::exception);
    EXPECT_EQ(user.VipLevel(), 2);
}

TEST_F(Resources, MidnightsAreInUtc) {
    const double lastSecond = static_cast<double>(DateTime::FromDate(2027, 3, 10, 23, 59, 59).UnixSeconds());
    // One second before midnight, the next midnight is one second away. The optional argument adds
    // whole days of 86400 seconds.
    EXPECT_EQ(UserEnv::NextMidnightTime(lastSecond), lastSecond + 1);
    EXPECT_EQ(UserEnv::NextMidnightTime(lastSecond, 1), lastSecond + 1 + 86400);
}

} // namespace
} // namespace vm
