/*
 * Exercises castle_rules on a castle whose prices, times and purse are set by hand, so the
 * expected numbers can be worked out. An upgrade runs from StartUpgradeBuilding, which pays, to
 * ReadyToComplete, set once the time has passed or been cut short by crystals or an advert; only
 * CompleteUpgrade then raises the level. A mine's output follows from timestamps on the building,
 * and what a collect cannot pay stays in MiningStored. The rules are handed the time as Now(),
 * which moves on with Pass.
 */
#include "rules/config/conf.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/save/signal.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

class CastleRulesTest : public PlayerFixture {
protected:
    // Price and time come from the row of the level being built: the camp stands at level 0 and
    // reads row 1, while a mine at level 1 reads row 2.
    CastleRulesTest() {
        // The camp's first level: 100 dust and two minutes. The mine makes a unit a minute into a buffer of 100.
        VOBuilding& camp = *Conf::BuildingList.FindForEdit({CastleEnv::BL_CAMP, 1});
        camp.UpgradeCost = {VOCost(VOCost::MagicDust, 100)};
        camp.UpgradeTime = 120;
        VORequirement requirement;
        requirement.Variance = VORequirement::LEVEL;
        requirement.IntValue = 1;
        camp.UpgradeRequirement = requirement;
        // A vault of 1000 dust.
        Building& store = *castle.GetBuilding("bl_store_mdust");
        store.Level = 1;
        CastleEnv::InitBuildingData(store);
        Conf::BuildingList.FindForEdit({CastleEnv::BL_MINE_POWER, 2})->UpgradeTime = 600;
        // 150 dust pays for the camp once and leaves 50. Of the 10 crystals a camp speedup takes
        // 4, and the 6 left are too few for the mine's.
        user.SetCost(VOCost::MagicDust, 150);
        user.SetCost(VOCost::Crystal, 10);
    }

    Building& Camp() { return *castle.GetBuilding(CastleEnv::BL_CAMP); }
    Building& Mine() { return *castle.GetBuilding(CastleEnv::BL_MINE_POWER); }
    double Now() const { return Signal::Env().GameTime; }

    /// A mine of level 1 whose output accrues from `since` seconds ago and was last collected then.
    Building& BuiltMine(double since) {
        // Each call reuses the castle's one mine and leaves MiningStored alone, so a test that
        // calls this in a loop has to clear it.
        Building& mine = Mine();
        mine.Level = 1;
        CastleEnv::InitBuildingData(mine);
        mine.MiningStartTime = Now() - since;
        mine.MiningCollectTime = Now() - since;
        return mine;
    }
};

TEST_F(CastleRulesTest, SpeedupCostsTwoCrystalsPerStartedMinuteAndTheLastMinuteIsFree) {
    // 61 s is two started minutes, so 4, and 121 s is three, so 6. At 60 s the price is still 0,
    // so it jumps from 0 to 4 and is never 2.
    const std::vector<std::pair<int, int>> prices{{0, 0}, {30, 0}, {60, 0}, {61, 4}, {120, 4}, {121, 6}, {3600, 120}};
    for (const auto& [left, price] : prices)
        EXPECT_EQ(castle_rules::CalcSpeedupCost(left), price) << left << " s left";
}

TEST_F(CastleRulesTest, AStartPaysOnceAndARefusedOneChangesNothing) {
    requirementsMet = false;
    EXPECT_FALSE(castle_rules::CanUpgradeBuilding(user, Camp()));
    EXPECT_THROW(castle_rules::StartUpgradeBuilding(user, Camp(), Now()), Error);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 150);
    EXPECT_FALSE(Camp().IsUpgrading());

    requirementsMet = true;
    castle_rules::StartUpgradeBuilding(user, Camp(), Now());
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 50);
    EXPECT_TRUE(Camp().IsUpgrading());
    // The second press of a double tap finds it upgrading: refused, nothing paid again.
    user.SetCost(VOCost::MagicDust, 500);
    // 500 dust would cover the price of 100, so it is the running upgrade that refuses here, not
    // the purse.
    EXPECT_FALSE(castle_rules::CanUpgradeBuilding(user, Camp()));
    EXPECT_THROW(castle_rules::StartUpgradeBuilding(user, Camp(), Now()), Error);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 500);

    // Unaffordable: refused and unchanged.
    Building& forge = *castle.GetBuilding(CastleEnv::BL_FORGE);
    Conf::BuildingList.FindForEdit({CastleEnv::BL_FORGE, 1})->UpgradeCost = {VOCost(VOCost::MagicDust, 501)};
    EXPECT_THROW(castle_rules::StartUpgradeBuilding(user, forge, Now()), Error);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 500);
    EXPECT_FALSE(forge.IsUpgrading());
}

TEST_F(CastleRulesTest, TheLevelRisesOnlyOnTheCompletePressAfterTheTime) {
    castle_rules::StartUpgradeBuilding(user, Camp(), Now());
    EXPECT_THROW(castle_rules::CompleteUpgrade(Camp(), Now()), Error);
    Pass(119);
    EXPECT_FALSE(castle_rules::CheckUpgradeTime(Camp(), Now()));
    Pass(1);
    EXPECT_TRUE(castle_rules::CheckUpgradeTime(Camp(), Now()));
    // True comes back only from the call that raises ReadyToComplete, so a caller that polls hears
    // of the end once. The flag itself stays up until CompleteUpgrade.
    EXPECT_FALSE(castle_rules::CheckUpgradeTime(Camp(), Now())) << "ready once";
    EXPECT_EQ(Camp().Level, 0);

    // Saved and loaded while ready, it is still ready.
    auto save = SaveAll();
    LoadAll(*save);
    EXPECT_TRUE(Camp().ReadyToComplete);
    castle_rules::CompleteUpgrade(Camp(), Now());
    EXPECT_EQ(Camp().Level, 1);
    EXPECT_FALSE(Camp().IsUpgrading());
    EXPECT_FALSE(Camp().ReadyToComplete);
    ASSERT_NE(Camp().BuildingData, nullptr);
    EXPECT_EQ(Camp().BuildingData->Level, 1);
    EXPECT_THROW(castle_rules::CompleteUpgrade(Camp(), Now()), Error) << "a second press";
}

TEST_F(CastleRulesTest, CrystalsOrAdvertsEndTheTimeButNotTheUpgrade) {
    castle_rules::StartUpgradeBuilding(user, Camp(), Now());
    Pass(30);
    // 90 s left: 4 crystals.
    castle_rules::SpeedupUpgradeForCost(user, Camp(), Now());
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 6);
    EXPECT_TRUE(Camp().ReadyToComplete);
    EXPECT_EQ(Camp().Level, 0);
    EXPECT_THROW(castle_rules::SpeedupUpgradeForCost(user, Camp(), Now()), Error) << "ready already";
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 6);
    castle_rules::CompleteUpgrade(Camp(), Now());

    // Too few crystals: refused, unchanged.
    Building& mine = BuiltMine(0);
    // The start time alone makes the mine count as upgrading, with nothing paid. All 600 s are
    // left: ten minutes at 2 crystals each is 20, against the 6 held.
    mine.UpgradeStartTime = Now();
    EXPECT_THROW(castle_rules::SpeedupUpgradeForCost(user, mine, Now()), Error);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 6);
    EXPECT_FALSE(mine.ReadyToComplete);
    // An advert takes an hour off, which ends a ten-minute upgrade.
    EXPECT_TRUE(castle_rules::SpeedupUpgradeForFree(mine, castle_rules::AdsSpeedupStep, Now()));
    EXPECT_TRUE(mine.ReadyToComplete);
    EXPECT_FALSE(castle_rules::SpeedupUpgradeForFree(*castle.GetBuilding(CastleEnv::BL_FORGE), 3600, Now()));
}

TEST_F(CastleRulesTest, ACollectPaysWithinTheRoomAndKeepsTheRest) {
    struct Case {
        const char* name;
        int room;
        int percent;
        int shown, left;
    };
    // Ten units made; the capacity admits `room` more dust.
    for (const Case& c : {Case{"plenty of room", 1000, 0, 10, 0}, Case{"full vault", 0, 50, 0, 10},
                          Case{"room for 7 with the bonus", 7, 50, 11, 3}}) {
        SCOPED_TRACE(c.name);
        Building& mine = BuiltMine(600);
        mine.MiningStored = 0;
        user.SetCost(VOCost::MagicDust, castle.GetCostStorage(VOCost::MagicDust) - c.room);
        const int before = user.GetCost(VOCost::MagicDust);
        // In the last case 7 of the 10 units fit. The bonus is half of 7, rounded up to 4, so 11
        // are shown and 10 - 7 = 3 stay in the mine. The purse gains only 7, because the bonus
        // does not lift the vault's limit.
        const MiningCollect result = castle_rules::CollectMining(user, mine, Now(), c.percent);
        EXPECT_EQ(result.Shown, c.shown);
        EXPECT_EQ(result.Left, c.left);
        EXPECT_EQ(mine.MiningStored, c.left);
        EXPECT_EQ(user.GetCost(VOCost::MagicDust), before + std::min(c.shown, c.room));
        // The collect time moves even when a full vault let nothing through, so that press starts
        // the wait again too.
        EXPECT_EQ(mine.MiningCollectTime, Now());
        // Too soon for the next one.
        EXPECT_FALSE(castle_rules::CanCollect(mine, Now() + 299));
        EXPECT_THROW(castle_rules::CollectMining(user, mine, Now() + 299, 0), Error);
    }
}

TEST_F(CastleRulesTest, CompletingAMineBanksItsOutputAtTheOldRate) {
    // 90 s at a unit a minute is 1.5, banked as 1. Accrual then restarts from Now(), so the banked
    // time is not counted again at the new rate.
    Building& mine = BuiltMine(90);
    mine.UpgradeStartTime = Now() - 600;
    mine.ReadyToComplete = true;
    castle_rules::CompleteUpgrade(mine, Now());
    EXPECT_EQ(mine.Level, 2);
    EXPECT_EQ(mine.MiningStored, 1);
    EXPECT_EQ(mine.MiningStartTime, Now());

    // A mine built from nothing waits the whole interval for its first collect.
    Building& fresh = *castle.GetBuilding(CastleEnv::BL_MINE_POWER);
    fresh.Level = 0;
    CastleEnv::InitBuildingData(fresh);
    fresh.UpgradeStartTime = Now();
    fresh.ReadyToComplete = true;
    castle_rules::CompleteUpgrade(fresh, Now());
    EXPECT_EQ(fresh.MiningCollectTime, Now());
    EXPECT_FALSE(castle_rules::CanCollect(fresh, Now() + 10));
}

TEST_F(CastleRulesTest, OnlyThePowerMineGetsABonusRoundedUp) {
    // Half of 7 is 3.5, rounded up to 4. The camp gets 0 for the same input, as the building's
    // kind decides.
    EXPECT_EQ(castle_rules::CalcMiningBonus(CastleEnv::BL_MINE_POWER, 7, 50), 4);
    EXPECT_EQ(castle_rules::CalcMiningBonus(CastleEnv::BL_MINE_POWER, 7, 0), 0);
    EXPECT_EQ(castle_rules::CalcMiningBonus(CastleEnv::BL_CAMP, 7, 50), 0);
    EXPECT_EQ(castle_rules::CalcProductionPerHour(30, CastleEnv::BL_MINE_POWER, 0), 120);
    EXPECT_EQ(castle_rules::CalcProductionPerHour(30, CastleEnv::BL_MINE_POWER, 50), 180);
}

} // namespace
} // namespace vm::test
