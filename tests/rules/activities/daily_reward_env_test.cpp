/*
 * Checks how DailyRewardEnv pays one bonus per UTC day, lets an event's list stand in for the
 * usual one, wraps at the end of the list and saves its state. The fixture fills the shared Conf
 * tables, and the tests then move the clock and take bonuses. After a change to the events they
 * call CalcCurrentDailyEvent before looking at the bonus again.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/config/activity_records.h"
#include "rules/model/activities/daily_reward_env.h"

namespace vm::test {
namespace {

class DailyRewards : public ActivityFixture {
protected:
    DailyRewards() {
        // Two weeks of the usual list, and an event of three days.
        for (int day = 1; day <= 14; ++day) {
            VODailyReward row;
            row.Day = day;
            // The count equals the day, so a paid reward names its row: Gold 2 can only come from
            // Day 2.
            row.Rewards = {VOCost(VOCost::Gold, day)};
            Conf::DailyRewards.Add(row);
        }
        for (int day = 1; day <= 3; ++day) {
            VODailyEventReward row;
            row.Day = day;
            row.EventId = "de_harvest";
            row.Rewards = {VOCost(VOCost::Crystal, day)};
            Conf::DailyEventRewards.Add(row);
        }
        bonus.RegisterFileName();
        bonus.ResetContent();
    }

    // Clears the table first, so a second call replaces the event's dates instead of adding
    // another row with the same id.
    void AddEvent(DateTime start, DateTime end) {
        VODailyEvent event;
        event.EventId = "de_harvest";
        event.EventStart = start;
        event.EventEnd = end;
        Conf::DailyEvents.clear();
        Conf::DailyEvents.Add(event);
    }

    /// Takes the bonus and tells which reward it paid.
    VOCost Take() {
        EXPECT_TRUE(bonus.DailyBonusAvailable());
        // Each configured row holds exactly one reward, so the first element is the whole payment.
        return bonus.TakeDailyReward().first.Rewards.at(0);
    }

    DailyRewardEnv bonus;
};

TEST_F(DailyRewards, OneBonusPerUtcDay) {
    PassTo(DateTime::FromDate(2027, 3, 10, 23, 59));
    EXPECT_EQ(Take(), VOCost(VOCost::Gold, 1));
    EXPECT_FALSE(bonus.DailyBonusAvailable());
    EXPECT_EQ(bonus.GetNextInterval(), DateTime::FromDate(2027, 3, 11));
    // One minute is enough, because the limit is the calendar day and not 24 hours since the last
    // take.
    Pass(60);
    EXPECT_EQ(Take(), VOCost(VOCost::Gold, 2));
    // The index is zero-based and points at the next row: after Day 1 and Day 2 it is 2, which is
    // Day 3.
    EXPECT_EQ(bonus.CurrentIndex(), 2);
    // A cycle is one week of the list, 7 of the 14 rows.
    EXPECT_EQ(bonus.GetCurrentCycleRewards().size(), 7u);
}

TEST_F(DailyRewards, AnEventReplacesTheListUntilItsRewardsAreTaken) {
    EXPECT_EQ(Take(), VOCost(VOCost::Gold, 1));
    AddEvent(DateTime::FromDate(2027, 3, 10, 12), DateTime::FromDate(2027, 3, 20));
    PassTo(DateTime::FromDate(2027, 3, 10, 13));
    bonus.CalcCurrentDailyEvent();
    ASSERT_TRUE(bonus.CurrentEvent());
    EXPECT_EQ(Take(), VOCost(VOCost::Crystal, 1)) << "the first event bonus comes at once, the same day";
    for (int day = 2; day <= 3; ++day) {
        Pass(86400);
        EXPECT_EQ(Take(), VOCost(VOCost::Crystal, day));
    }
    // The third crystal reward ends the event although its dates run to 20 March. That take also
    // used up the day, so gold has to wait for the next one.
    EXPECT_FALSE(bonus.CurrentEvent());
    EXPECT_FALSE(bonus.DailyBonusAvailable());
    Pass(86400);
    EXPECT_EQ(Take(), VOCost(VOCost::Gold, 2)) << "the usual list goes on where it was";

    // The same event again with a new start begins from its first day.
    AddEvent(DateTime::FromDate(2027, 3, 14), DateTime::FromDate(2027, 3, 30));
    // The clock goes from 13 to 14 March at 13:00, past the new start.
    Pass(86400);
    bonus.CalcCurrentDailyEvent();
    EXPECT_EQ(Take(), VOCost(VOCost::Crystal, 1));
}

TEST_F(DailyRewards, TheListWrapsAndAMissingRowChangesNothing) {
    for (int day = 1; day <= 14; ++day) {
        EXPECT_EQ(Take(), VOCost(VOCost::Gold, day));
        Pass(86400);
    }
    // Fourteen takes move the index from 0 past the last row, and it returns to 0.
    EXPECT_EQ(bonus.CurrentIndex(), 0);
    EXPECT_EQ(Take(), VOCost(VOCost::Gold, 1));
    Pass(86400);

    Conf::DailyRewards.clear();
    const DailyRewardSave before = bonus.GetNewSave();
    // The throw must come before any state changes, otherwise the player would lose the day's
    // bonus without being paid.
    EXPECT_THROW(bonus.TakeDailyReward(), Error);
    const DailyRewardSave after = bonus.GetNewSave();
    EXPECT_EQ(after.BonusIndex, before.BonusIndex);
    EXPECT_EQ(after.BonusTakenTimestamp, before.BonusTakenTimestamp);
}

TEST_F(DailyRewards, SavesTheSameBytesAndAResetForgetsTheStreak) {
    AddEvent(DateTime::FromDate(2027, 3, 9), DateTime::FromDate(2027, 3, 20));
    bonus.CalcCurrentDailyEvent();
    Take();
    DailyRewardEnv fresh;
    fresh.RegisterFileName();
    const std::string text = ToString(RoundTrip(bonus, fresh));
    EXPECT_NE(text.find("\"BonusCurrentEvent\":\"de_harvest\""), std::string::npos);
    // These checks read the loaded copy: one event reward was taken, so the next is at index 1,
    // and the day still counts as used.
    EXPECT_EQ(fresh.CurrentIndex(), 1);
    EXPECT_FALSE(fresh.DailyBonusAvailable());

    Conf::DailyEvents.clear();
    fresh.ResetContent();
    const DailyRewardSave reset = fresh.GetNewSave();
    EXPECT_EQ(reset.BonusEventIndex, 0);
    EXPECT_EQ(reset.BonusTakenTimestamp, 0);
    EXPECT_TRUE(reset.BonusCurrentEvent.empty());
    EXPECT_TRUE(fresh.DailyBonusAvailable());

    DailyRewardEnv blank, blankAgain;
    blank.RegisterFileName();
    blankAgain.RegisterFileName();
    blank.ResetContent();
    const std::string empty = ToString(RoundTrip(blank, blankAgain));
    // No current event is written as null, not as an empty string.
    EXPECT_NE(empty.find("\"BonusCurrentEvent\":null"), std::string::npos);
}

} // namespace
} // namespace vm::test
