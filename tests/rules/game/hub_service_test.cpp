/*
 * Checks the hub's daily bonus, daily quest and contract handling by launching a session over
 * small tables and calling the static services as the game would. The fixture fills the shared
 * Conf tables, launches, and empties the purse, so tests can compare absolute sums. Time moves
 * either by advancing the global clock and updating the signals, or by forwarding the user's game
 * time and raising the time-forwarded event. Results are read back through the GameRules
 * accessors, from the same session the services act on.
 */
#include "kit/storage/filesystem.h"
#include "rules/activities/activity_fixture.h"
#include "rules/config/activity_records.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/activities/hub_service.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "support/rules/player_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

/// A launch over the activity tables, with a week of daily bonuses and a profile task for the bonus.
class HubServiceTest : public testing::Test {
protected:
    // Rows go into Conf before Launch so that the session starts with the bonus week and the
    // profile task already in place.
    HubServiceTest() {
        LoadSmallTables();
        AddPowerRows();
        AddActivityTables();
        for (int day = 1; day <= 7; ++day) {
            VODailyReward row;
            row.Day = day;
            // Day n pays 100 * n gold, so the first two days pay 100 and 200 and a purse that took
            // both holds 300.
            row.Rewards = {VOCost(VOCost::Gold, 100 * day)};
            Conf::DailyRewards.Add(row);
        }
        VOProfileItem frame;
        frame.Kind = "frame_sun";
        Conf::ProfileItems.Add(frame);
        VOProfileTask task;
        task.Kind = "take_daily_reward";
        // Two bonuses are required, so the first one must return no profile item and the second
        // must return the frame.
        task.ReqValue = 2;
        task.Reward = VOCost("frame_sun", 1);
        Conf::ProfileTasks.Add(task);
        Launch(session, save);
        GameRules::InitGame();
        // Clearing these three after launch lets the tests expect exact totals, whatever the
        // launch itself put in the purse.
        for (const char* kind : {VOCost::Gold, VOCost::Crystal, VOCost::MagicDust})
            User().SetCost(kind, 0);
    }
    // The session is ended before its tables are cleared. Conf is shared by the whole process, so
    // rows left in it would reach the next test.
    ~HubServiceTest() override {
        session.reset();
        Conf::Reset();
    }

    static UserEnv& User() { return GameRules::UserEnv(); }
    static DailyQuestEnv& Quests() { return GameRules::DailyQuestEnv(); }
    // Advancing the clock alone runs no handlers here; the signal update afterwards lets whatever
    // has come due act. Passing 0 runs that update without moving the clock.
    static void Pass(double seconds) {
        Clock::Advance(TimeSpan::FromSeconds(seconds));
        Signal::Env().Update();
    }

    Sandbox sandbox;
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(HubServiceTest, TheDailyBonusPaysOnceADayAndItsSecondDayGrantsTheProfileItem) {
    const DailyBonusReceipt first = HubService::TakeDailyBonus();
    ASSERT_TRUE(first.receipt);
    EXPECT_THAT(first.receipt.rewards, testing::ElementsAre(VOCost(VOCost::Gold, 100)));
    EXPECT_TRUE(first.profileItems.empty());
    EXPECT_EQ(User().GetCost(VOCost::Gold), 100);

    const DailyBonusReceipt again = HubService::TakeDailyBonus();
    EXPECT_FALSE(again.receipt) << "the same UTC day";
    EXPECT_EQ(again.receipt.refusalKey, "lb_daily_bonus_taken");
    EXPECT_EQ(User().GetCost(VOCost::Gold), 100);
    // The refused call must leave the index at 1, or the second day's reward would be skipped.
    EXPECT_EQ(GameRules::DailyRewardEnv().CurrentIndex(), 1);

    // 09:00 on the first day; the next bonus is due at midnight UTC.
    Pass(15 * 3600 - 1);
    EXPECT_FALSE(HubService::TakeDailyBonus().receipt);
    // From 09:00, the 53,999 seconds above reach 23:59:59; this last second lands exactly on
    // midnight, so both sides of the boundary are checked.
    Pass(1);
    const DailyBonusReceipt second = HubService::TakeDailyBonus();
    ASSERT_TRUE(second.receipt);
    EXPECT_THAT(second.receipt.rewards, testing::ElementsAre(VOCost(VOCost::Gold, 200)));
    EXPECT_THAT(second.profileItems, testing::ElementsAre(VOCost("frame_sun", 1)));
    EXPECT_TRUE(User().HasReceivedProfileItem("frame_sun"));
    EXPECT_EQ(User().GetCost(VOCost::Gold), 300);
}

TEST_F(HubServiceTest, ADeveloperClockMovePastTheDayChangeDrawsTheNextQuestsAtOnce) {
    int refreshes = 0;
    // Subscribing after the launch keeps any draw made during launch out of the count.
    const Connection counting = Quests().DailyQuestRefreshEvent.Subscribe([&] { ++refreshes; });
    // 09:00 UTC; the quests' day turns at 21:00 UTC. The moved clock must not wait for the old timer.
    User().ForwardTime(13 * 3600.0);
    // Thirteen hours take 09:00 to 22:00, an hour past the turn. Raising the event tells listeners
    // that game time has jumped, and the update that follows lets them act without further
    // waiting.
    GameRules::TimeForwarded()();
    Pass(0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Quests().Quests().size(), 10u);
    // At 22:00 the next 21:00 is 23 hours away, so a timer still set for the turn just passed
    // would fail this bound.
    EXPECT_GT(DailyQuestEnv::SecondsUntil(Quests().NextDayTime()), 22 * 3600.0) << "armed for the day after";
}

TEST_F(HubServiceTest, ADeveloperClockMovePastTheContractsWindowsRollsThemAgainAtOnce) {
    // The map position is set before the check below, which must find two contracts for it.
    User().GetProgress(CombatDifficulty::Normal).SetMapId(8);
    BonusMapEnv& maps = GameRules::BonusMapEnv();
    maps.CheckNewPositionForBonusMaps();
    ASSERT_EQ(maps.Maps().size(), 2u);
    int updates = 0;
    const Connection counting = maps.OnBonusMapUpdate.Subscribe([&] { ++updates; });
    // Both are open for ten hours; the moved clock must not wait for the old timer on game time.
    User().ForwardTime(11 * 3600.0);
    GameRules::TimeForwarded()();
    // No signal update is run here, so the contracts must roll inside the event itself, and only
    // once for both.
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(maps.Maps().size(), 2u);
    for (const BonusMapPtr& map : maps.Maps()) {
        EXPECT_EQ(map->MapType, BonusMapDataSaveType::New);
        EXPECT_GT(BonusMapEnv::GetBonusMapSignalTime(*map), BonusMapEnv::CurTime()) << "armed ahead of the moved clock";
    }
}

TEST_F(HubServiceTest, QuestRewardsAndTheChestPayOnceAndOnlyWhenEarned) {
    // Ten of the eleven quests are the day's.
    ASSERT_EQ(Quests().Quests().size(), 10u);
    // Taken by value, so the task and reward expected below stay fixed while progress and payment
    // change the quest list.
    const DailyQuestData first = Quests().Quests()[0];
    const DailyQuestTask task = first.QuestData.Task;
    EXPECT_FALSE(HubService::TakeQuestReward(task)) << "incomplete";
    // The loop tries each task number from 0 to 10 and asks for payment only where today's list
    // lacks that task.
    for (int other = 0; other < 11; ++other)
        if (std::ranges::none_of(Quests().Quests(), [other](const DailyQuestData& quest) {
                return quest.QuestData.Task == static_cast<DailyQuestTask>(other);
            }))
            EXPECT_FALSE(HubService::TakeQuestReward(static_cast<DailyQuestTask>(other))) << "not a quest of the day";

    GameRules::DailyQuestTaskProgress(task, 2);
    EXPECT_FALSE(HubService::TakeQuestReward(task));
    // Progress adds up: 2 is still too little, and 2 + 1 = 3 completes the quest.
    GameRules::DailyQuestTaskProgress(task, 1);
    const Receipt paid = HubService::TakeQuestReward(task);
    ASSERT_TRUE(paid);
    EXPECT_THAT(paid.rewards, testing::ElementsAre(first.Reward));
    EXPECT_EQ(User().GetCost(VOCost::MagicDust), first.Reward.Count());
    EXPECT_FALSE(HubService::TakeQuestReward(task)) << "a double tap pays once";
    EXPECT_EQ(User().GetCost(VOCost::MagicDust), first.Reward.Count());

    EXPECT_FALSE(HubService::TakeQuestChest()) << "nine quests to go";
    // Iterates over a copy because each progress call may alter the list being walked. Five steps
    // are enough to finish the quests still open.
    for (const DailyQuestData& quest : std::vector(Quests().Quests()))
        GameRules::DailyQuestTaskProgress(quest.QuestData.Task, 5);
    // Read after the progress calls, so the difference of 35 belongs to the chest alone.
    const int crystals = User().GetCost(VOCost::Crystal);
    ASSERT_TRUE(HubService::TakeQuestChest());
    EXPECT_EQ(User().GetCost(VOCost::Crystal), crystals + 35);
    EXPECT_FALSE(HubService::TakeQuestChest());
    EXPECT_EQ(User().GetCost(VOCost::Crystal), crystals + 35);
    EXPECT_EQ(Quests().GetCompletionChestState(), LevelRewardChestState::Taken);
}

TEST_F(HubServiceTest, EachQuestIsHelpedWhereItCanBeAdvanced) {
    using A = DailyQuestTaskHelpAction;
    // The third column is the shop section to open, and it is empty for actions that do not lead
    // to the shop.
    const std::vector<std::tuple<DailyQuestTask, A, std::string>> table{
        {DailyQuestTask::UseMagickCards, A::ShowRegion, ""},
        {DailyQuestTask::KillBosses, A::ShowRegion, ""},
        {DailyQuestTask::OpenCardChests, A::ShowShop, "sh_block_cards_lootboxes"},
        {DailyQuestTask::OpenEquipChests, A::ShowShop, "sh_block_ammunition_lootboxes"},
        {DailyQuestTask::CompleteContracts, A::ShowContracts, ""},
        {DailyQuestTask::CompleteLevels, A::ShowRegion, ""},
        {DailyQuestTask::StunEnemies, A::ShowRegion, ""},
        {DailyQuestTask::ActivateBlessings, A::ShowBlessing, ""},
    };
    for (const auto& [task, action, section] : table) {
        const DailyQuestTaskHelper help = HubService::GetTaskHelper(task);
        EXPECT_EQ(help.TaskAction, action) << EnumName(task);
        EXPECT_EQ(help.StringData, section) << EnumName(task);
    }
    // A task with no help entry throws instead of falling back to some default screen.
    EXPECT_THROW(HubService::GetTaskHelper(DailyQuestTask::WatchAds), std::out_of_range);
}

} // namespace
} // namespace vm::test
