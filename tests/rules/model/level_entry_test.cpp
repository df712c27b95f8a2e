/*
 * Checks the rules around entering a level: which levels are open, what entry costs, how energy is
 * bought and refilled, when a won level can be replayed, and how region chests and the dialogs
 * present all this. Most tests set the player's current level on Normal and Hard through
 * SetProgress and then ask one rule for its answer. A difficulty's current level is reached but
 * not yet won, and many expectations turn on that difference. Rules that depend on time take the
 * moment as an argument, so the tests can move it without waiting.
 */
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/level_entry.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

// The final level is set to 10, above the progress used here, and map 1 gets a known energy price
// of 3 for the payment test.
struct LevelEntry : test::PlayerFixture {
    LevelEntry() {
        Conf::FinalLevelId = 10;
        Conf::BoardMaps.FindForEdit(1)->Energy = 3;
    }
    // Sets the current level of two difficulties; Heroic keeps what the base fixture gave it.
    void SetProgress(int normal, int hard) {
        user.GetProgress(CombatDifficulty::Normal).SetMapId(normal);
        user.GetProgress(CombatDifficulty::Hard).SetMapId(hard);
    }
};

TEST_F(LevelEntry, ALevelOpensOnlyAtOrBelowTheCurrentOneAndOnHardBelowTheNormalOne) {
    SetProgress(6, 5);
    struct Case {
        int mapId;
        CombatDifficulty difficulty;
        LevelLock lock;
        int shown;
    };
    // A refused level falls back to the difficulty's current one: 7 on Normal shows 6, and 3 on
    // Hard shows 5. Level 6 on Hard is above Hard's own progress, which is reported although
    // Normal stands at 6 too.
    const std::vector<Case> cases{
        {6, CombatDifficulty::Normal, LevelLock::Open, 6},
        {7, CombatDifficulty::Normal, LevelLock::AboveProgress, 6},
        {5, CombatDifficulty::Hard, LevelLock::Open, 5},
        {6, CombatDifficulty::Hard, LevelLock::AboveProgress, 5},
        {3, CombatDifficulty::Hard, LevelLock::BelowFirst, 5},
    };
    for (const Case& c : cases) {
        const LevelEntryCheck check = CheckLevelEntry(user, c.mapId, c.difficulty);
        EXPECT_EQ(check.Lock, c.lock) << c.mapId << " " << EnumName(c.difficulty);
        EXPECT_EQ(check.ShownLevel, c.shown) << c.mapId << " " << EnumName(c.difficulty);
    }
    // Hard level 5 stays open only while Normal is past it.
    SetProgress(5, 5);
    const LevelEntryCheck check = CheckLevelEntry(user, 5, CombatDifficulty::Hard);
    EXPECT_EQ(check.Lock, LevelLock::LowerDifficulty);
    // Lower names the difficulty that has to advance first.
    EXPECT_EQ(check.Lower, CombatDifficulty::Normal);
}

TEST_F(LevelEntry, StepsInTheDialogStopBelowTheLowerDifficultysCurrentLevel) {
    SetProgress(6, 6);
    EXPECT_EQ(MaxEnterLevel(user, CombatDifficulty::Normal), std::min(6, Conf::FinalLevelId));
    // Hard level 6 would be refused by a tap while Normal stands at 6.
    EXPECT_EQ(MaxEnterLevel(user, CombatDifficulty::Hard), std::min(5, Conf::FinalLevelId));
    // Ties the two rules together: the highest level the dialog steps to must also pass the entry
    // check.
    EXPECT_EQ(CheckLevelEntry(user, MaxEnterLevel(user, CombatDifficulty::Hard), CombatDifficulty::Hard).Lock,
              LevelLock::Open);
}

TEST_F(LevelEntry, EnteringPaysTheLevelsEnergyOnceAndAShortPurseOrALockPaysNothing) {
    SetProgress(2, 4);
    // Must equal the energy that the fixture sets for map 1, so that one entry empties the purse.
    const int price = 3;
    user.SetCost("energy", price);
    // Level 3 is above the Normal progress of 2. The purse would cover the fixture's price, so it
    // is the lock that refuses, and nothing is taken.
    EXPECT_FALSE(TryPayLevelEntry(user, 3, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), price);
    EXPECT_TRUE(TryPayLevelEntry(user, 1, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), 0);
    // Level 1 is still open, but 0 energy does not cover 3; the balance must not go below zero.
    EXPECT_FALSE(TryPayLevelEntry(user, 1, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), 0);
}

TEST_F(LevelEntry, EnergyIsBoughtForCrystalsOnlyWhenThePurseHoldsThem) {
    user.SetCost("energy", 0);
    // One crystal short is the closest failing case. Neither balance may change, while the exact
    // price further down is enough and leaves 0.
    user.SetCost(VOCost::Crystal, References::BUY_ENERGY_COST - 1);
    EXPECT_FALSE(TryBuyEnergy(user));
    EXPECT_EQ(user.GetCost("energy"), 0);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), References::BUY_ENERGY_COST - 1);
    user.SetCost(VOCost::Crystal, References::BUY_ENERGY_COST);
    EXPECT_TRUE(TryBuyEnergy(user));
    EXPECT_EQ(user.GetCost("energy"), References::MAX_ENERGY);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 0);
}

TEST_F(LevelEntry, BoughtEnergyIsTheWholeCapWithItsBonusesOnTopOfWhatIsHeld) {
    user.SetBonusesSubscriptionActive(true);
    const int cap = user.MAX_ENERGY();
    // Without a raised cap the test could not tell the player's own cap from the base constant.
    ASSERT_GT(cap, References::MAX_ENERGY);
    // Holding cap - 1 shows that a purchase is added in full and not cut at the cap: it ends at 2
    // * cap - 1.
    for (const int held : {10, cap - 1}) {
        user.SetCost("energy", held);
        user.SetCost(VOCost::Crystal, References::BUY_ENERGY_COST);
        EXPECT_TRUE(TryBuyEnergy(user));
        EXPECT_EQ(user.GetCost("energy"), held + cap) << "held " << held;
    }
}

// The arguments are the energy held, the cap, the moment of the next point, the present moment and
// the seconds per point. The result is the wait for the next point plus one regen for each further
// missing point. With 14 of 15 held and the next point due at 1300, it is 1300 - 1000 = 300.
TEST_F(LevelEntry, TheTimeUntilFullEnergyCountsEveryMissingPointAndStaysWithinTheWholeRefill) {
    const int regen = 600;
    const int cap = 15;
    // One point short: only the time to the next point.
    EXPECT_FLOAT_EQ(SecondsUntilFullEnergy(cap - 1, cap, 1300, 1000, regen), 300);
    // Empty, the clock just restarted: the whole refill, and never more.
    EXPECT_FLOAT_EQ(SecondsUntilFullEnergy(0, cap, 1000 + regen, 1000, regen), cap * regen);
    // The next point is 1200 seconds away and 14 more would follow, which makes 9600. The result
    // is held to 15 * 600 = 9000.
    EXPECT_FLOAT_EQ(SecondsUntilFullEnergy(0, cap, 1000 + 2 * regen, 1000, regen), cap * regen);
    // Bought above the cap, or a point overdue: nothing to wait for.
    EXPECT_FLOAT_EQ(SecondsUntilFullEnergy(2 * cap, cap, 0, 1000, regen), 0);
    // The next point was due 100 seconds ago, and the negative wait is raised to 0.
    EXPECT_FLOAT_EQ(SecondsUntilFullEnergy(cap - 1, cap, 900, 1000, regen), 0);
}

// Puts a prize on maps 2 and 3 of each difficulty, so that a region has chests on some of its maps
// and map 1 is passed over.
struct RegionChests : LevelEntry {
    RegionChests() {
        for (CombatDifficulty difficulty : Conf::Difficulties)
            for (int mapId : {2, 3})
                Conf::RewardsDict[difficulty].FindForEdit(mapId)->RegionPrize = {VOCost(VOCost::MagicDust, 7)};
    }
    // Refers to the region held by Conf and does not copy it, so the region table must not be
    // rebuilt while a test uses this.
    const VORegion& region = *Conf::GetRegion(1);
};

TEST_F(RegionChests, AChestIsShutUntilItsLevelIsWonThenReadyThenOpenWithTheBonusMapBesideIt) {
    // Normal stands at 3, so level 2 is won and level 3 is not. That makes the first chest
    // available and keeps the second shut.
    SetProgress(3, 4);
    EXPECT_EQ(PrizeCarryingMaps(region, CombatDifficulty::Normal), (std::vector<int>{2, 3}));
    auto chests = BuildRegionChests(user, region, CombatDifficulty::Normal, {2});
    ASSERT_EQ(chests.size(), 2u);
    EXPECT_EQ(chests[0].State, RegionChestState::Available);
    EXPECT_EQ(chests[1].State, RegionChestState::Unavailable);
    // Map 2 is in the list of bonus maps passed in, but its bonus map shows only after the chest
    // has been opened.
    EXPECT_FALSE(chests[0].HasBonusMap);

    // The balance is read first because the player may already hold dust; the check is on the gain
    // of 7.
    const int dust = user.GetCost(VOCost::MagicDust);
    EXPECT_EQ(ClaimMapChestReward(user, 2, CombatDifficulty::Normal), (std::vector<VOCost>{{VOCost::MagicDust, 7}}));
    // A second tap, or a chest whose level is not won, pays nothing.
    EXPECT_TRUE(ClaimMapChestReward(user, 2, CombatDifficulty::Normal).empty());
    EXPECT_TRUE(ClaimMapChestReward(user, 3, CombatDifficulty::Normal).empty());
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), dust + 7);
    // Only the successful claim is recorded, and the rebuilt chest then reads as opened.
    EXPECT_EQ(user.GetProgress(CombatDifficulty::Normal).CollectedChestBonuses, (std::vector<int>{2}));

    chests = BuildRegionChests(user, region, CombatDifficulty::Normal, {2});
    EXPECT_EQ(chests[0].State, RegionChestState::Opened);
    EXPECT_TRUE(chests[0].HasBonusMap);
    // Bonus maps stand on the Normal map only, and the Hard chests are their own.
    const auto hard = BuildRegionChests(user, region, CombatDifficulty::Hard, {2});
    // Opening the chest of map 2 on Normal must not open the one on Hard.
    EXPECT_NE(hard[0].State, RegionChestState::Opened);
    EXPECT_FALSE(hard[0].HasBonusMap);
}

TEST_F(RegionChests, TheRegionsDialogListsTheOpenRegionsWithTheirProgressThenThreePlaceholders) {
    SetProgress(2, 4);
    ASSERT_TRUE(user.TryCompleteCell(*Conf::GetBoardMap(1), CombatDifficulty::Normal, 0, 0));
    const auto list = GetRegionsDialogData(user, 1, CombatDifficulty::Normal);
    // Two real regions come first: the open one and the next, still closed. The placeholders
    // follow.
    ASSERT_EQ(list.size(), 2u + References::REGIONS_DIALOG_FAKE_REGIONS_COUNT);
    EXPECT_TRUE(list[0].IsOpened);
    EXPECT_TRUE(list[0].IsSelected);
    // One cell of three on the first of three maps.
    EXPECT_NEAR(list[0].Progress, 1.0f / 9, 1e-6);
    EXPECT_FALSE(list[1].IsOpened);
    EXPECT_FALSE(list[1].IsSelected);
    for (std::size_t i = 2; i < list.size(); ++i) {
        EXPECT_TRUE(list[i].IsFake);
        EXPECT_FALSE(list[i].IsOpened);
        // Placeholders are numbered from 1 again, so their ids repeat those of real regions.
        // IsFake has to be checked before RegionId is used.
        EXPECT_EQ(list[i].RegionId, static_cast<int>(i) - 1);
    }
    // Hard starts at the region of its first level.
    const auto hard = GetRegionsDialogData(user, 2, CombatDifficulty::Hard);
    EXPECT_EQ(hard.front().RegionId, 2);
    EXPECT_TRUE(hard.front().IsOpened);
}

TEST_F(RegionChests, TheArrowsStopAtTheFirstRegionOfTheDifficultyAndAtTheProgress) {
    // The pair holds the back arrow, then the forward one. Region 1 ends at map 3, so forward
    // opens only when Normal reaches 4.
    SetProgress(3, 4);
    EXPECT_EQ(RegionArrows(user, region, CombatDifficulty::Normal), std::pair(false, false));
    SetProgress(4, 4);
    EXPECT_EQ(RegionArrows(user, region, CombatDifficulty::Normal), std::pair(false, true));
    EXPECT_EQ(RegionArrows(user, *Conf::GetRegion(2), CombatDifficulty::Normal), std::pair(true, false));
    // Region 2 is the first one on Hard, so there is no way back, although Normal allows it from
    // the same region.
    EXPECT_EQ(RegionArrows(user, *Conf::GetRegion(2), CombatDifficulty::Hard), std::pair(false, false));
}

TEST_F(LevelEntry, AWonLevelOfAReplayableRegionWaitsForTheNextMidnight) {
    SetProgress(5, 4);
    // The moment is read once and passed on, so the rule and the expected value work from the same
    // time.
    const double now = user.ServerTime(true);
    EXPECT_FALSE(ReplayStartsLeftTime(user, 4, CombatDifficulty::Normal, now));
    user.SetLevelCompletion(4, CombatDifficulty::Normal);
    const std::optional<double> left = ReplayStartsLeftTime(user, 4, CombatDifficulty::Normal, now);
    ASSERT_TRUE(left);
    // The wait runs to the next midnight and not for a full day from the win, so it is at most
    // 86400 seconds.
    EXPECT_DOUBLE_EQ(*left, UserEnv::NextMidnightTime(now) - now);
    EXPECT_GT(*left, 0);
    EXPECT_LE(*left, 86400);
    // The first region is never replayed.
    user.SetLevelCompletion(1, CombatDifficulty::Normal);
    EXPECT_FALSE(ReplayStartsLeftTime(user, 1, CombatDifficulty::Normal, now));
}

TEST_F(LevelEntry, AWonLevelIsRecordedWhenItsRecordIsMissingAndOpensAgainOnceItsWaitIsOver) {
    SetProgress(5, 4);
    // Three cells complete a map. Map 1 lies in the first region and map 4 in a later one, and the
    // two are treated differently below.
    for (int mapId : {1, 4})
        for (int y = 0; y < 3; ++y)
            ASSERT_TRUE(user.TryCompleteCell(*Conf::GetBoardMap(mapId), CombatDifficulty::Normal, 0, y));
    const double now = user.ServerTime(true);
    // Waiting for midnight: nothing to do.
    EXPECT_EQ(PrepareLevelForEntry(user, 4, CombatDifficulty::Normal, now), LevelEntryRepair::None);
    // After it the cells pay again.
    EXPECT_EQ(PrepareLevelForEntry(user, 4, CombatDifficulty::Normal, UserEnv::NextMidnightTime(now) + 1),
              LevelEntryRepair::Cleared);
    // Clearing takes away both the finished cells and the completion record, so the level counts
    // as not yet won again.
    EXPECT_LT(user.GetAvailableCellRewards(CombatDifficulty::Normal, 4).CalcProgressByCells(), 1);
    EXPECT_FALSE(user.GetLevelCompletionTime(4, CombatDifficulty::Normal));
    // A first-region level is never cleared, but a lost record is written again.
    user.GetProgress(CombatDifficulty::Normal).m_CompletedLevelsDict.erase(1);
    EXPECT_EQ(PrepareLevelForEntry(user, 1, CombatDifficulty::Normal, now), LevelEntryRepair::Recorded);
    EXPECT_TRUE(user.GetLevelCompletionTime(1, CombatDifficulty::Normal));
    // Even five days later the first-region level is left alone, and its record is back, so there
    // is nothing to repair.
    EXPECT_EQ(PrepareLevelForEntry(user, 1, CombatDifficulty::Normal, now + 5 * 86400), LevelEntryRepair::None);
}

TEST_F(LevelEntry, RewardRowsHoldThreeForThreeTwoForFourThreeForSixAndFourForEight) {
    // The counts in between follow the same shapes: 5 goes as 3 and 2, 7 as 4 and 3, 9 as three
    // rows of 3, and 10 as 4, 4 and 2. A single reward still gets a width of 2.
    const std::vector<std::pair<int, int>> cases{{1, 2}, {3, 3}, {4, 2}, {5, 3}, {6, 3},
                                                 {7, 4}, {8, 4}, {9, 3}, {10, 4}};
    for (const auto& [count, perRow] : cases)
        EXPECT_EQ(GetMaxInRow(count), perRow) << count;
}

TEST_F(LevelEntry, EntryDifficultyButtonsLockWhereTheLevelIsNotOpen) {
    SetProgress(6, 5);
    using S = DifficultySelectorState;
    // The first difficulty is the button's own, the second the one selected. Hard is open at level
    // 5 because Normal is past it, so its button can be chosen but is not active.
    EXPECT_EQ(GetEnterDialogDifficultySelectorState(user, CombatDifficulty::Normal, CombatDifficulty::Normal, 5),
              S::Active);
    EXPECT_EQ(GetEnterDialogDifficultySelectorState(user, CombatDifficulty::Hard, CombatDifficulty::Normal, 5),
              S::Normal);
    // Hard has not reached level 6.
    EXPECT_EQ(GetEnterDialogDifficultySelectorState(user, CombatDifficulty::Hard, CombatDifficulty::Normal, 6),
              S::Disabled);
}

TEST(DifficultySwitch, RedrawsAButtonOnlyWhenItLocksOrUnlocksAndUnfoldsTheShownOneFirst) {
    using S = DifficultySelectorState;
    // What counts is whether the button is locked before and after. Normal and Active share one
    // image, so moving between them needs no redraw, while RequiresInit always needs the first
    // one.
    const std::vector<std::tuple<S, S, bool>> cases{
        {S::RequiresInit, S::Normal, true}, {S::RequiresInit, S::Disabled, true}, {S::Normal, S::Disabled, true},
        {S::Active, S::Disabled, true},     {S::Disabled, S::Normal, true},       {S::Disabled, S::Active, true},
        {S::Normal, S::Active, false},      {S::Active, S::Normal, false},        {S::Disabled, S::Disabled, false},
    };
    for (const auto& [before, after, redraw] : cases)
        EXPECT_EQ(ImageNeedsUpdate(before, after), redraw) << static_cast<int>(before) << static_cast<int>(after);
    using D = CombatDifficulty;
    // The shown difficulty moves to the front, and the other two keep their order of Normal, Hard,
    // Heroic.
    EXPECT_EQ(GetPositionsInOrder(D::Normal), (std::array{D::Normal, D::Hard, D::Heroic}));
    EXPECT_EQ(GetPositionsInOrder(D::Hard), (std::array{D::Hard, D::Normal, D::Heroic}));
    EXPECT_EQ(GetPositionsInOrder(D::Heroic), (std::array{D::Heroic, D::Normal, D::Hard}));
    // A value outside the enum throws instead of falling back to some order.
    EXPECT_THROW(GetPositionsInOrder(static_cast<D>(7)), std::exception);
}

TEST_F(LevelEntry, TheLevelBarIsFullAtTheTopAndOtherwiseTheShareOfTheLevelGained) {
    Conf::ExpList.clear();
    // The rows carry no level, so their position gives it: level 2 runs from the first value, 100,
    // to the second, 300.
    for (int value : {100, 300, 600}) {
        VOExp row;
        row.Value = value;
        Conf::ExpList.Add(row);
    }
    const PlayerLevelProgress mid = MakePlayerLevelProgress(2, 200);
    EXPECT_EQ(mid.PrevExp, 100);
    EXPECT_EQ(mid.NextExp, 300);
    // CurExp counts from the start of the level: 200 - 100 = 100, out of 300 - 100 = 200, which
    // fills half the bar.
    EXPECT_EQ(mid.CurExp, 100);
    EXPECT_FLOAT_EQ(mid.Value, 0.5f);
    // Level 4 lies past the third and last row, so there is no next threshold to divide by and the
    // bar is simply full.
    const PlayerLevelProgress top = MakePlayerLevelProgress(4, 700);
    EXPECT_FLOAT_EQ(top.Value, 1.0f);
}

} // namespace
} // namespace vm
