/*
 * Checks how ProfileTaskEnv adds reported values to a task's counter, grants the profile items of
 * the steps passed and saves the progress. Steps come from Conf::ProfileTasks, and a reward can be
 * granted only if its item is in Conf::ProfileItems. Some kinds add up reports given to
 * TryProcessTask, while TryProcessTasks works out others from the user's state. Granted rewards go
 * to the Presenter, or wait in OnShowCastlePendingActions when there is none.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/config/activity_records.h"
#include "rules/model/activities/profile_task_env.h"

namespace vm::test {
namespace {

class ProfileTasks : public ActivityFixture {
protected:
    ProfileTasks() {
        // The three steps are added out of order on purpose: the tests expect 10, 50, 100, so the
        // required value sets the order and not the place in the table.
        AddStep("spend_crystal", 100, "avatar_miser");
        AddStep("spend_crystal", 10, "frame_copper");
        AddStep("spend_crystal", 50, "banner_silver");
        AddStep("complete_tutorial_1", 3, "ribbon_novice");
        AddStep("unlock_hero_hr_mage", 1, "avatar_mage");
        tasks.RegisterFileName();
        tasks.ResetContent();
    }

    // With known false the item is left out of Conf::ProfileItems, which makes a step that is
    // passed but cannot be granted.
    void AddStep(std::string kind, int value, std::string item, bool known = true) {
        VOProfileTask row;
        row.Kind = std::move(kind);
        row.ReqValue = value;
        row.Reward = VOCost(item, 1);
        Conf::ProfileTasks.Add(row);
        if (known)
            AddItem(item);
    }
    static void AddItem(std::string item) {
        VOProfileItem profileItem;
        profileItem.Kind = std::move(item);
        Conf::ProfileItems.Add(profileItem);
    }

    static std::vector<std::string> Kinds(const std::vector<VOCost>& costs) {
        std::vector<std::string> kinds;
        for (const VOCost& cost : costs)
            kinds.push_back(cost.Kind);
        return kinds;
    }

    ProfileTaskEnv tasks;
};

TEST_F(ProfileTasks, OneReportCanPassSeveralStepsInOrder) {
    EXPECT_TRUE(tasks.TryProcessTask("spend_crystal", 0, false).empty());
    // A counter of 60 passes the steps at 10 and 50 but not the one at 100.
    const auto granted = tasks.TryProcessTask(ProfileTaskKind::spend_crystal, 60, true);
    EXPECT_EQ(Kinds(granted), (std::vector<std::string>{"frame_copper", "banner_silver"}));
    ASSERT_EQ(tasks.OnShowCastlePendingActions.size(), 1u) << "no castle is open: they wait";
    EXPECT_TRUE(user.HasReceivedProfileItem("banner_silver"));

    std::vector<std::vector<VOCost>> shown;
    // Returning true tells the environment that the rewards were shown. The whole list arrives in
    // one call.
    tasks.Presenter = [&](const std::vector<VOCost>& rewards) {
        shown.push_back(rewards);
        return true;
    };
    // 60 + 40 reaches 100 exactly, and an equal value passes the step.
    EXPECT_EQ(Kinds(tasks.TryProcessTask("spend_crystal", 40, true)), std::vector<std::string>{"avatar_miser"});
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(tasks.GetTaskProgress("spend_crystal"), 100);
    EXPECT_TRUE(tasks.TryProcessTask("spend_crystal", 5000, true).empty()) << "every step is done";
    EXPECT_TRUE(tasks.TryProcessTask("spend_crystal", -5, true).empty());
    // The counter goes on after the last step, 100 + 5000, and the negative report is not
    // subtracted.
    EXPECT_EQ(tasks.GetTaskProgress("spend_crystal"), 5100);
}

TEST_F(ProfileTasks, AnOwnedItemCountsItsStepAsDone) {
    // The item is owned before its step is reached, so it is not granted again, but its step must
    // still be counted for the next one to follow.
    ASSERT_TRUE(user.ReceiveProfileItem("frame_copper"));
    EXPECT_EQ(Kinds(tasks.TryProcessTask("spend_crystal", 50, false)), std::vector<std::string>{"banner_silver"});
    const ProfileTaskSave save = tasks.GetNewSave();
    EXPECT_EQ(save.Tasks.at(0).CompletedSteps, 2) << "the granting does not stop for ever at the owned item";
}

TEST_F(ProfileTasks, AStepThatCouldNotBeGrantedIsTriedAgainAtEveryReport) {
    AddStep("spend_mdust", 5, "ribbon_dust");
    AddStep("spend_mdust", 20, "status_lost", false);
    AddStep("spend_mdust", 30, "frame_dust");
    // A counter of 25 passes the steps at 5 and 20. Granting stops at the second, whose item is
    // unknown, so one of two passed steps is completed, as the log line below says.
    EXPECT_EQ(Kinds(tasks.TryProcessTask("spend_mdust", 25, false)), std::vector<std::string>{"ribbon_dust"});
    ASSERT_FALSE(sandbox.log.errors.empty());
    EXPECT_THAT(sandbox.log.errors.back(), testing::HasSubstr("kind: 'status_lost', i: '1', oldCompletedSteps: '0', "
                                                              "passedStepConfs: '2', task.CompletedSteps: '1'"));

    // Once the item exists even a bad report, which leaves the counter alone, grants the step it stopped at.
    AddItem("status_lost");
    EXPECT_EQ(Kinds(tasks.TryProcessTask("spend_mdust", -1, false)), std::vector<std::string>{"status_lost"});
    EXPECT_THAT(sandbox.log.errors, testing::Contains(testing::HasSubstr("ApplyValue: failed, bad value: '-1'")));
    EXPECT_EQ(tasks.GetTaskProgress("spend_mdust"), 25);
    // 25 + 5 reaches the last step at 30.
    EXPECT_EQ(Kinds(tasks.TryProcessTask("spend_mdust", 5, false)), std::vector<std::string>{"frame_dust"});
}

TEST_F(ProfileTasks, StateBasedTasksKeepTheirMaximumAndTheCap) {
    SetNormalMapId(10);
    // No value is passed in here: map 10 lies beyond the tutorial step at 3, so the stored
    // progress is cut to 3.
    EXPECT_EQ(Kinds(tasks.TryProcessTasks(false)), (std::vector<std::string>{"ribbon_novice", "avatar_mage"}));
    EXPECT_EQ(tasks.GetTaskProgress(ProfileTaskKind::complete_tutorial_1), 3) << "capped at its last step";
    SetNormalMapId(2);
    tasks.TryProcessTasks(false);
    EXPECT_EQ(tasks.GetTaskProgress(ProfileTaskKind::complete_tutorial_1), 3) << "a smaller value changes nothing";
    EXPECT_TRUE(tasks.TryProcessTask("forge_rarity_epic", 1, false).empty()) << "a kind without steps";
    // The new value replaces the last part of the kind's name, so one enumerator can lead to its
    // sibling kinds.
    EXPECT_EQ(ProfileTaskEnv::GetKindWithNewValue(ProfileTaskKind::forge_rarity_rare, "epic"), "forge_rarity_epic");
    EXPECT_EQ(ProfileTaskEnv::GetKindWithNewValue(ProfileTaskKind::buy_vip_1, "3"), "buy_vip_3");

    ProfileTaskEnv fresh;
    fresh.RegisterFileName();
    RoundTrip(tasks, fresh);
    EXPECT_EQ(fresh.GetTaskProgress(ProfileTaskKind::complete_tutorial_1), 3);
}

} // namespace
} // namespace vm::test
