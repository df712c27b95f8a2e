/*
 * Checks the daily quests from the draw to the payout: InitContent() draws the day's ten,
 * TryProgressTask() fills them, and each reward and the completion chest can be taken once. A
 * timer set for 21:00 UTC draws the next day, which the tests reach by moving the clock. Refresh
 * events are counted to tell a real draw from one that failed or never came. The activity tables
 * give each quest a target of three steps and each reward ten magic dust times its id.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/model/activities/daily_quest_env.h"

namespace vm::test {
namespace {

class DailyQuests : public ActivityFixture {
protected:
    DailyQuests() {
        quests.RegisterFileName();
        quests.ResetContent();
        refreshes = quests.DailyQuestRefreshEvent.Subscribe([this] { ++refreshCount; });
        // Notes the profile tasks instead of passing them on, so the tests can count how often a
        // finished quest is reported.
        PlayerLinks::Get().ProgressProfileTask = [this](std::string_view task, int value) {
            profileTasks.emplace_back(task, value);
        };
    }

    /// Completes every quest of the day.
    void CompleteAll() {
        // Loops over a copy, because TryProgressTask() changes the list itself. The 100 is far
        // above the target of 3, and the surplus is cut off.
        for (const DailyQuestData& quest : std::vector(quests.Quests()))
            quests.TryProgressTask(quest.QuestData.Task, 100);
    }

    DailyQuestEnv quests;
    int refreshCount = 0;
    // Destroyed before the counter its callback changes, as it is declared after it.
    Connection refreshes;
    std::vector<std::pair<std::string, int>> profileTasks;
};

TEST_F(DailyQuests, TheDayTurnsAtNineInTheEveningUtc) {
    // One second before the turn, so that the single second below crosses it.
    PassTo(DateTime::FromDate(2027, 3, 10, 20, 59, 59));
    const DayData before = DailyQuestEnv::GetDayData();
    Pass(1);
    const DayData after = DailyQuestEnv::GetDayData();
    EXPECT_EQ(after.CurrentDay, before.CurrentDay + 1);
    // NextDayTime is shifted by TIME_OFFSET, which has to be taken off before it compares with
    // Unix time.
    EXPECT_EQ(after.NextDayTime - DailyQuestEnv::TIME_OFFSET,
              static_cast<double>(DateTime::FromDate(2027, 3, 11, 21).UnixSeconds()));
}

TEST_F(DailyQuests, ANewDayDrawsTenQuestsWithRewardsByRarityAndTheTimerRenewsThem) {
    quests.InitContent();
    ASSERT_EQ(quests.Quests().size(), 10u);
    EXPECT_EQ(refreshCount, 1);
    std::set<DailyQuestTask> tasks;
    std::vector<int> rewardIds;
    for (const DailyQuestData& quest : quests.Quests()) {
        tasks.insert(quest.QuestData.Task);
        rewardIds.push_back(quest.RewardId);
        EXPECT_EQ(quest.Reward, VOCost(VOCost::MagicDust, 10 * quest.RewardId));
    }
    EXPECT_EQ(tasks.size(), 10u) << "one quest per task";
    // Four of the common ids 1-4, three of the rare 5-7, two of the epic 8-9, then the legend 10.
    EXPECT_THAT(std::vector(rewardIds.begin(), rewardIds.begin() + 4), testing::UnorderedElementsAre(1, 2, 3, 4));
    // The order within a rarity is random, but the rarities come in a fixed order, so the slices
    // are compared without regard to order.
    EXPECT_THAT(std::vector(rewardIds.begin() + 4, rewardIds.begin() + 7), testing::UnorderedElementsAre(5, 6, 7));
    EXPECT_EQ(rewardIds.back(), 10);

    CompleteAll();
    quests.TakeCompletionReward();
    EXPECT_EQ(quests.GetCompletionChestState(), LevelRewardChestState::Taken);
    // Clears the notification first, so that the true below can only come from the new day.
    quests.SeenInHub();

    PassTo(DateTime::FromDate(2027, 3, 10, 21, 0, 1));
    EXPECT_EQ(refreshCount, 2) << "the timer draws the next day";
    EXPECT_EQ(quests.GetCompletionChestState(), LevelRewardChestState::Unavailable);
    EXPECT_TRUE(quests.HubNotification());
    EXPECT_TRUE(std::ranges::none_of(quests.Quests(), &DailyQuestData::IsTaskComplete));
}

TEST_F(DailyQuests, ProgressStopsAtTheTargetAndRewardsPayOnce) {
    quests.InitContent();
    const DailyQuestTask task = quests.Quests()[0].QuestData.Task;
    EXPECT_THROW(quests.TakeTaskReward(task), Error) << "incomplete";
    // Two of three steps: not finished, so nothing is reported to the profile. The next call
    // brings 7 in all, which is cut to 3 and reported once.
    quests.TryProgressTask(task, 2);
    EXPECT_TRUE(profileTasks.empty());
    quests.TryProgressTask(task, 5);
    EXPECT_EQ(quests.Quests()[0].TaskCount, 3);
    EXPECT_EQ(profileTasks, (std::vector<std::pair<std::string, int>>{{"complete_daily_quest", 1}}));
    EXPECT_EQ(facts.back().first, "DailyQuestEnv.DailyQuestTaskComplete");
    quests.TryProgressTask(task, 1);
    EXPECT_EQ(profileTasks.size(), 1u) << "a completed quest takes no more progress";
    // Ten of the eleven tasks are drawn, so this one may be absent and the call must cope. If it
    // is there, one step does not finish it and the checks below still hold.
    quests.TryProgressTask(DailyQuestTask::WatchAds, 1);

    EXPECT_TRUE(quests.DailyQuestHasUnclaimedRewards());
    EXPECT_EQ(quests.TakeTaskReward(task), quests.Quests()[0].Reward);
    EXPECT_THROW(quests.TakeTaskReward(task), Error);
    EXPECT_THROW(quests.TakeCompletionReward(), Error) << "the other quests are not done";
    EXPECT_FALSE(quests.DailyQuestHasUnclaimedRewards());
}

TEST_F(DailyQuests, AFailedDrawKeepsTheOldDayAndTriesAgainAtTheNext) {
    quests.InitContent();
    const std::vector<DailyQuestData> yesterday = quests.Quests();
    // Conf is global, so a copy is kept to put the table back for the second draw.
    const Table<VODailyQuest> table = Conf::DailyQuests;
    // With no quests to draw from, the turn of the day has to fail, leaving the old quests, an
    // error in the log and no refresh event.
    Conf::DailyQuests.clear();
    PassTo(DateTime::FromDate(2027, 3, 10, 21, 0, 1));
    EXPECT_EQ(quests.Quests().size(), yesterday.size()) << "nothing was reset";
    EXPECT_EQ(refreshCount, 1);
    EXPECT_FALSE(sandbox.log.errors.empty());

    Conf::DailyQuests = table;
    PassTo(DateTime::FromDate(2027, 3, 11, 21, 0, 1));
    EXPECT_EQ(refreshCount, 2) << "the timer stayed armed";

    // Without quests, "all are complete" would hold trivially, so the empty list must be ruled out
    // before the chest is offered.
    DailyQuestEnv none;
    none.ResetContent();
    EXPECT_EQ(none.GetCompletionChestState(), LevelRewardChestState::Unavailable) << "no quests pay no chest";
    EXPECT_FALSE(none.DailyQuestHasUnclaimedRewards());
}

TEST_F(DailyQuests, SavesTheSameBytesAndAnOldSaveRollsOver) {
    quests.InitContent();
    quests.TryProgressTask(quests.Quests()[1].QuestData.Task, 3);
    quests.TakeTaskReward(quests.Quests()[1].QuestData.Task);
    DailyQuestEnv fresh;
    fresh.RegisterFileName();
    const std::string text = ToString(RoundTrip(quests, fresh));
    EXPECT_NE(text.find("\"IsTaskComplete\":true"), std::string::npos);
    // The save has to carry the reward's id, from which the reward is looked up again in the
    // table.
    EXPECT_EQ(fresh.Quests()[1].Reward, quests.Quests()[1].Reward) << "the reward is computed again on load";

    // Taken before the clock moves. The update below may renew the running env, but these bytes
    // still hold yesterday's quests.
    const Bytes save = quests.SaveBytes();
    Clock::Advance(TimeSpan::FromDays(1));
    Signal::Env().Update();
    DailyQuestEnv later;
    later.RegisterFileName();
    int laterRefreshes = 0;
    // Subscribed before the load, because the refresh is raised inside LoadBytes() when the saved
    // day is over.
    const Connection counting = later.DailyQuestRefreshEvent.Subscribe([&] { ++laterRefreshes; });
    later.LoadBytes(save);
    EXPECT_EQ(laterRefreshes, 1);
    EXPECT_TRUE(std::ranges::none_of(later.Quests(), &DailyQuestData::IsRewardTaken));
}

} // namespace
} // namespace vm::test
