/*
 * Follows the bonus maps through their life: a slot opens with Normal progress, a map waits 5
 * hours, stays open for 10, and is then replaced, or fails if it was entered. The tests drive one
 * BonusMapEnv by progress, entries and the clock, and count its events to catch missing or surplus
 * timers. Absence is played by saving, moving the clock and loading the bytes into a second env,
 * whose CalcBonusMaps() has to catch up. CalcBonusMaps(false) starts new maps waiting, while
 * CalcBonusMaps(true) and CheckNewPositionForBonusMaps() start them open.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/config/references.h"
#include "rules/model/activities/bonus_map_env.h"

namespace vm::test {
namespace {

using Type = BonusMapDataSaveType;
// In seconds, the unit of Pass() and of the maps' timestamps.
constexpr double Hour = 3600;

class BonusMaps : public ActivityFixture {
protected:
    BonusMaps() {
        maps.RegisterFileName();
        maps.ResetContent();
        updates = maps.OnBonusMapUpdate.Subscribe([this] { ++updateCount; });
        notices = maps.BonusMapNotificationEvent.Subscribe([this] { ++noticeCount; });
    }

    // Keeps the order of the list, on which the expected values depend: a replacement goes to the
    // end.
    std::vector<int> Positions() const {
        std::vector<int> positions;
        for (const BonusMapPtr& map : maps.Maps())
            positions.push_back(map->MapPosition);
        return positions;
    }
    std::vector<Type> Types() const {
        std::vector<Type> types;
        for (const BonusMapPtr& map : maps.Maps())
            types.push_back(map->MapType);
        return types;
    }

    BonusMapEnv maps;
    int updateCount = 0;
    int noticeCount = 0;
    // Declared last and so destroyed first, before the counters their callbacks change and before
    // the env they listen to.
    Connection updates, notices;
};

TEST_F(BonusMaps, SlotsOpenWithNormalProgressAndPreferTakenChests) {
    // Progress 6 gives no slot, 7 gives one and 8, the fixture's default, gives two. Without a
    // taken chest, a map falls back to the place just below the progress: 6 at progress 7.
    SetNormalMapId(6);
    maps.CalcBonusMaps(false);
    EXPECT_TRUE(maps.Maps().empty());
    // Twice the full 15-hour cycle, so a timer armed by mistake would have fired by now.
    Pass(30 * Hour);
    EXPECT_TRUE(maps.Maps().empty()) << "no timer may be armed without a slot";

    SetNormalMapId(7);
    maps.CheckNewPositionForBonusMaps();
    EXPECT_EQ(Positions(), std::vector{6});
    EXPECT_EQ(Types(), std::vector{Type::Ready}) << "a slot opened in play gets a map open at once";
    EXPECT_TRUE(maps.HubNotification());

    SetNormalMapId(8);
    user.GetProgress(CombatDifficulty::Normal).CollectedChestBonuses = {3, 5};
    maps.CheckNewPositionForBonusMaps();
    EXPECT_EQ(Positions(), (std::vector{6, 5})) << "the taken chest wins over the fallback 7; 3 is never used";

    const int before = updateCount;
    maps.CheckNewPositionForBonusMaps();
    EXPECT_EQ(updateCount, before) << "a full set of slots does nothing";
    // Place 5 already holds a map, yet the click still raises one update, unlike the check above.
    maps.HandleChestClick(5);
    EXPECT_EQ(updateCount, before + 1);
}

TEST_F(BonusMaps, MovesAFallbackMapOntoANewChest) {
    maps.CalcBonusMaps(false);
    ASSERT_EQ(maps.Maps().size(), 2u);
    // Both maps were placed while no chest was taken, so either may be moved. A move needs a
    // target that is a taken chest and holds no map yet.
    user.GetProgress(CombatDifficulty::Normal).CollectedChestBonuses = {4};
    EXPECT_FALSE(maps.TryMoveNotChestMap(9)) << "9 is no taken chest";
    EXPECT_TRUE(maps.TryMoveNotChestMap(4));
    EXPECT_TRUE(Contains(Positions(), 4));
    EXPECT_EQ(facts.back().first, "BonusMapEnv.MoveNotChestBonusMap");
    EXPECT_FALSE(maps.TryMoveNotChestMap(4)) << "the place is taken now";
}

TEST_F(BonusMaps, OneMapCyclesThroughWaitAndOpenWindows) {
    SetNormalMapId(7);
    const double start = Now();
    maps.CalcBonusMaps(false);
    ASSERT_EQ(Types(), std::vector{Type::New});
    EXPECT_FALSE(maps.HubNotification());

    // The wait lasts 5 hours, and the extra two seconds give the timer room to fire.
    Pass(5 * Hour + 2);
    EXPECT_EQ(Types(), std::vector{Type::Ready}) << "the armed timer opens the map";
    // The opening is stamped with the moment it was due and not with the moment the timer fired,
    // so delays do not add up from cycle to cycle.
    EXPECT_EQ(maps.Maps()[0]->Timestamp, start + 5 * Hour);
    EXPECT_TRUE(maps.HubNotification());
    // Only the first look reports a change; the second finds the notification already cleared.
    EXPECT_TRUE(maps.SeenInHub());
    EXPECT_FALSE(maps.SeenInHub());

    // Closed for two days: the map walks through whole cycles of 15 hours on the clock alone.
    const Bytes save = maps.SaveBytes();
    BonusMapEnv later;
    later.RegisterFileName();
    later.LoadBytes(save);
    Clock::Advance(TimeSpan::FromHours(48));
    Signal::Env().Update();
    // The loaded env catches up here, in one call, and passes through every change that fell due
    // while it was away.
    later.CalcBonusMaps(false);
    ASSERT_EQ(later.Maps().size(), 1u);
    const BonusMapDataSave& map = *later.Maps()[0];
    // 5 h + 48 h = three cycles and 8 hours: open since 5 hours into its fourth cycle.
    EXPECT_EQ(map.MapType, Type::Ready);
    // That is 50 hours after the start. The clock stands at 53, so the map has been open for 3
    // hours and has 7 left.
    EXPECT_EQ(map.Timestamp, start + 3 * 15 * Hour + 5 * Hour);
    EXPECT_TRUE(later.HubNotification()) << "it opened during this call and is still open";
}

TEST_F(BonusMaps, TwoMapsAwayForDaysStayTwoOnDistinctPlacesWithATimer) {
    maps.CalcBonusMaps(false);
    maps.BonusMapEntered(maps.Maps()[0]->MapPosition, true);
    // The first absence ends inside the 5-hour wait, and the next two run just past one and two
    // cycles. The clock is not set back between rounds, so the time adds up to 3, 19, 50 and 250
    // hours.
    for (double away : {3.0, 16.0, 31.0, 200.0}) {
        // Saved anew in each round from the env that stayed in play, so each later env starts from
        // a state that fits the current clock.
        const Bytes save = maps.SaveBytes();
        Clock::Advance(TimeSpan::FromHours(away));
        Signal::Env().Update();
        BonusMapEnv later;
        later.RegisterFileName();
        later.LoadBytes(save);
        ASSERT_NO_THROW(later.CalcBonusMaps(false)) << away;
        ASSERT_EQ(later.Maps().size(), 2u) << away;
        EXPECT_NE(later.Maps()[0]->MapPosition, later.Maps()[1]->MapPosition);
        // A map refilled from the last opening may be due already: its timer fires on the next frames.
        Pass(1);
        Pass(1);
        for (const BonusMapPtr& map : later.Maps()) {
            // Zero means that the map waits for nothing. A time in the past would mean a change
            // that was due and never made.
            const double next = BonusMapEnv::GetBonusMapSignalTime(*map);
            EXPECT_TRUE(next == 0 || next > Now()) << away << " h: the maps have caught up with the clock";
        }
    }
}

TEST_F(BonusMaps, OfTwoWindowsEndingTogetherTheFirstInTheListIsRolledFirst) {
    const double start = Now();
    maps.CalcBonusMaps(true);
    ASSERT_EQ(Types(), (std::vector{Type::Ready, Type::Ready}));
    // Noted before the save, because the check below tells the two maps apart by place and not by
    // index.
    const std::vector<int> places = Positions();
    const Bytes save = maps.SaveBytes();
    // Both windows ended at 10 hours, so both maps are two hours overdue when the env catches up.
    Clock::Advance(TimeSpan::FromHours(12));
    Signal::Env().Update();
    BonusMapEnv later;
    later.RegisterFileName();
    later.LoadBytes(save);
    later.CalcBonusMaps(false);
    // The first waits again from the end of its window; the second, parked while the first waited, gives its place to
    // a map that waits from now.
    ASSERT_EQ(later.Maps().size(), 2u);
    for (const BonusMapPtr& map : later.Maps()) {
        EXPECT_EQ(map->MapType, Type::New);
        // The map on the first place is stamped at 10 hours, the end of its window, and the other
        // at 12, the current time.
        EXPECT_EQ(map->Timestamp, map->MapPosition == places[0] ? start + 10 * Hour : Now()) << map->MapPosition;
    }
}

TEST_F(BonusMaps, AnEnteredMapFailsWhenItsWindowEndsAndKeepsItsSlot) {
    SetNormalMapId(7);
    maps.CheckNewPositionForBonusMaps();
    maps.BonusMapEntered(6, false);
    EXPECT_EQ(maps.Maps()[0]->MapType, Type::EnteredOnce);
    EXPECT_EQ(maps.Maps()[0]->MapData.DifficultyMapId, 7 - 1) << "the scale is frozen at the first entry";
    // The window is counted from the opening, and entering does not extend it. An entered map is
    // not replaced when it ends: it stays in its slot as Failed until it is paid out.
    Pass(10 * Hour + 2);
    EXPECT_EQ(Types(), std::vector{Type::Failed});
    const int before = updateCount;
    Pass(100 * Hour);
    EXPECT_EQ(updateCount, before) << "a finished map arms no timer";
}

TEST_F(BonusMaps, PayoutWhileAnotherMapWaitsLeavesOneTimer) {
    maps.CalcBonusMaps(true);
    ASSERT_EQ(maps.Maps().size(), 2u);
    const int first = maps.Maps()[0]->MapPosition;
    maps.BonusMapEntered(first, false);
    // Goes into the map's own store. The player's gold does not change until
    // TakeBonusMapRewards().
    EXPECT_EQ(maps.ChangeCost(first, VOCost::Gold, 40, false), 40);
    maps.AddPendingForWinRewards(first, {VOCost(VOCost::Crystal, 3)});
    maps.BonusMapCompleted(first);
    EXPECT_EQ(maps.GetCost(first, VOCost::Crystal), 3) << "a win moves the pending rewards into the store";
    EXPECT_FALSE(maps.Maps()[0]->PendingForWinRewards);

    const int gold = user.GetCost(VOCost::Gold);
    const std::vector<VOCost> paid = maps.TakeBonusMapRewards(first);
    EXPECT_EQ(paid, (std::vector{VOCost(VOCost::Gold, 40), VOCost(VOCost::Crystal, 3)}));
    EXPECT_EQ(user.GetCost(VOCost::Gold), gold + 40);
    // The map leaves the list with the payout, so a repeated call finds nothing at this place and
    // cannot pay twice.
    EXPECT_THROW(maps.TakeBonusMapRewards(first), Error) << "a second tap finds the map gone";
    EXPECT_EQ(user.GetCost(VOCost::Gold), gold + 40);
    // The paid map was first. The other has moved up to index 0, and the new one stands at the
    // end.
    ASSERT_EQ(maps.Maps().size(), 2u);
    EXPECT_EQ(maps.Maps()[1]->MapType, Type::New) << "the freed slot waits for a new map";

    // The other map's window ends first (10 h); the new one opens at 5 h. One update for each, no more.
    const int before = updateCount;
    // A timer left over from before the payout would show up here as an extra update. The new map
    // opens at 5 hours, and the other map's window ends at 10.
    Pass(5 * Hour + 2);
    EXPECT_EQ(updateCount, before + 1);
    Pass(5 * Hour);
    EXPECT_EQ(updateCount, before + 2);
}

TEST_F(BonusMaps, ALastChanceEntryCanStillWinAndAFailedMapPays) {
    SetNormalMapId(7);
    maps.CheckNewPositionForBonusMaps();
    maps.BonusMapEntered(6, false);
    maps.ChangeCost(6, VOCost::Steel, 3, false);
    maps.AddPendingForWinRewards(6, {VOCost(VOCost::Steel, 4)});
    // The 4 steel promised by the first entry are dropped here, while the 3 already in the store
    // stay.
    maps.BonusMapEntered(6, false);
    EXPECT_EQ(maps.Maps()[0]->MapType, Type::Failed) << "the second plain entry is the last chance";
    EXPECT_TRUE(maps.Maps()[0]->PendingForWinRewards->empty()) << "each entry starts a new pending list";
    // A third plain entry is refused without harm to the map, which can still be won below.
    EXPECT_THROW(maps.BonusMapEntered(6, false), std::out_of_range);
    maps.AddPendingForWinRewards(6, {VOCost(VOCost::Steel, 5)});
    maps.BonusMapCompleted(6);
    // 3 from the store and 5 from the last entry's pending list. The dropped 4 are not in the sum.
    EXPECT_EQ(maps.GetCost(6, VOCost::Steel), 8);

    // No place is free once the slot has closed: the map goes and nothing takes its place.
    SetNormalMapId(6);
    const int steel = user.GetCost(VOCost::Steel);
    maps.TakeBonusMapRewards(6);
    EXPECT_EQ(user.GetCost(VOCost::Steel), steel + 8);
    EXPECT_TRUE(maps.Maps().empty());
}

TEST_F(BonusMaps, StoreArithmeticAndCells) {
    SetNormalMapId(7);
    maps.CalcBonusMaps(false);
    struct Step {
        int value;
        bool isDec;
        int expected;
    };
    // The steps share one store. Adding zero or a negative value changes nothing, and taking 9
    // from 5 stops at 0.
    for (const Step& step : {Step{5, false, 5}, Step{0, false, 5}, Step{-3, false, 5}, Step{9, true, 0}}) {
        EXPECT_EQ(maps.ChangeCost(6, VOCost::MagicDust, step.value, step.isDec), step.expected);
        EXPECT_EQ(maps.GetCost(6, VOCost::MagicDust), step.expected);
    }
    maps.SetCost(6, VOCost::Steel, -4);
    EXPECT_EQ(maps.GetCost(6, VOCost::Steel), 0);

    VOBoardMap board;
    board.Id = 6;
    EXPECT_TRUE(maps.TryCompleteCell(board, CombatDifficulty::Hard, 1, 2));
    // The same cell again: it counts once, whatever the difficulty, so the list keeps a single
    // entry.
    EXPECT_FALSE(maps.TryCompleteCell(board, CombatDifficulty::Normal, 1, 2));
    EXPECT_EQ(maps.Maps()[0]->CompletedCells.size(), 1u);
    maps.SetDeathToken(6, CombatDifficulty::Normal, 0, 1);
    EXPECT_TRUE(maps.CheckDeathToken(6, CombatDifficulty::Normal, 0, 1));
    maps.ClearDeathToken(6, CombatDifficulty::Normal);
    EXPECT_FALSE(maps.GetDeathToken(6, CombatDifficulty::Normal));
    EXPECT_THROW(maps.GetCost(99, VOCost::Gold), Error);
    // Unlike GetCost(), this takes an unknown place without throwing. The call is the check, since
    // an exception would fail the test.
    maps.AddPendingForWinRewards(99, {VOCost(VOCost::Gold, 1)});
}

TEST_F(BonusMaps, PreviewCountsRowsChestsAndMapPrizes) {
    SetNormalMapId(7);
    maps.CheckNewPositionForBonusMaps();
    // The board has four rows, 0 to 3, of which three pay. The prizes of the cells come first and
    // the map's own prize last.
    const std::vector<VOCost> preview = maps.GetBonusMapCellRewards(6);
    // Three rows of 10 gold, one prize chest, the map's 5 crystals.
    EXPECT_EQ(preview,
              (std::vector{VOCost(VOCost::Gold, 30), VOCost(VOCost::PrizeChest, 1), VOCost(VOCost::Crystal, 5)}));
}

TEST_F(BonusMaps, SavesLoadsAndSavesTheSameBytes) {
    maps.CalcBonusMaps(true);
    const int first = maps.Maps()[0]->MapPosition;
    // The entry, the store, the pending list and the token fill the optional parts of the record,
    // so that the round trip covers them too.
    maps.BonusMapEntered(first, false);
    maps.ChangeCost(first, VOCost::Gold, 12, false);
    maps.AddPendingForWinRewards(first, {VOCost(VOCost::Crystal, 2)});
    maps.SetDeathToken(first, CombatDifficulty::Normal, 0, 1);
    BonusMapEnv fresh;
    fresh.RegisterFileName();
    const std::string text = ToString(RoundTrip(maps, fresh));
    // The names in the save are a fixed format and may differ from those in the code:
    // DifficultyMapId is written as DifficultyLevel. Renaming a key would make existing saves
    // unreadable.
    EXPECT_NE(text.find("\"DifficultyLevel\""), std::string::npos);
    EXPECT_NE(text.find("\"Item1\""), std::string::npos);
    EXPECT_EQ(fresh.Maps().size(), 2u);
    EXPECT_EQ(fresh.GetCost(first, VOCost::Gold), 12);

    BonusMapEnv empty;
    empty.RegisterFileName();
    empty.ResetContent();
    BonusMapEnv emptyAgain;
    emptyAgain.RegisterFileName();
    RoundTrip(empty, emptyAgain);
}

TEST_F(BonusMaps, OldRecordsLoseATokenThatLiesOnNoCell) {
    // Two records that differ only in place and token. Board 1 has cells at (0,0), (0,1), (1,2)
    // and (0,3), so the first token, at X 5 and Y 1, lies on none of them, while the second lies
    // on the chest.
    const std::string old = R"({"hubNotification":false,"Maps":[)"
                            R"({"MapType":2,"MapData":{"BonusMapId":1,"BalanceId":1,"BossKind":"en_boss",)"
                            R"("RewardsId":1,"IsMirrored":false,"Difficulty":0,"DifficultyLevel":6},)"
                            R"("MapPosition":6,"Timestamp":0,"DeathTokenPosition":{"Item1":6,"Item2":{"X":5,"Y":1}},)"
                            R"("CompletedCells":[],"Storage":{},"VipEnterCount":0,"PendingForWinRewards":null},)"
                            R"({"MapType":2,"MapData":{"BonusMapId":1,"BalanceId":1,"BossKind":"en_boss",)"
                            R"("RewardsId":1,"IsMirrored":false,"Difficulty":0,"DifficultyLevel":6},)"
                            R"("MapPosition":7,"Timestamp":0,"DeathTokenPosition":{"Item1":7,"Item2":{"X":1,"Y":2}},)"
                            R"("CompletedCells":[],"Storage":{},"VipEnterCount":0,"PendingForWinRewards":null}],)"
                            R"("ContentVersion":1})";
    maps.LoadBytes(Bytes(old.begin(), old.end()));
    ASSERT_EQ(maps.Maps().size(), 2u);
    // Only the token is dropped; the record itself is kept.
    EXPECT_FALSE(maps.Maps()[0]->DeathTokenPosition);
    EXPECT_TRUE(maps.Maps()[1]->DeathTokenPosition);
}

} // namespace
} // namespace vm::test
