/*
 * Checks the queue in which the combat engine collects actions: how messages and snapshots are
 * attached, when a save is due and when adding is refused. Messages are held back until an action
 * comes to carry them.
 */
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

using ActionQueueTest = CombatFixture;

TEST_F(ActionQueueTest, MessagesTravelWithTheNextActionAndSnapshotsFollowTheKind) {
    env.AddMessageAction("first", 3, VOSpellHitType::None);
    env.AddAction(ShuffleDeckAction{});
    env.AddAction(CompleteCellAction{});
    env.AddMessageAction("late", CombatActionMessage::NoUnit, VOSpellHitType::None);
    // No action follows the late message, so this call queues a plain BaseCombatAction to carry
    // it. The second call has nothing left to show and adds none, which keeps the count at 3.
    env.TryShowAccumulatedMessages();
    env.TryShowAccumulatedMessages();

    ASSERT_EQ(env.Actions().size(), 3u);
    const QueuedAction& shuffle = env.Actions()[0];
    ASSERT_EQ(shuffle.ActionMessages.size(), 1u);
    EXPECT_EQ(shuffle.ActionMessages[0].Message, "first");
    EXPECT_EQ(shuffle.ActionMessages[0].UnitId, 3);
    EXPECT_FALSE(shuffle.Snapshot);
    EXPECT_TRUE(env.Actions()[1].ActionMessages.empty());
    EXPECT_TRUE(env.Actions()[1].Snapshot);
    EXPECT_TRUE(env.Actions()[2].Is<BaseCombatAction>());
    EXPECT_EQ(env.Actions()[2].ActionMessages.at(0).Message, "late");

    EXPECT_TRUE(env.ShiftAction()->Is<ShuffleDeckAction>());
    EXPECT_EQ(env.Actions().size(), 2u);
}

TEST_F(ActionQueueTest, ASaveIsDueUnlessEveryActionSaysOtherwise) {
    EXPECT_FALSE(env.ActionsRequireSave());
    env.AddAction(PlayerNewTurnAction{});
    env.AddAction(FillHandAction{});
    EXPECT_FALSE(env.ActionsRequireSave());
    // One action that needs a save is enough, whatever else is queued.
    env.AddAction(UnitAction{});
    EXPECT_TRUE(env.ActionsRequireSave());
}

TEST_F(ActionQueueTest, NothingIsQueuedOnAScratchEngineOrWhileAnActionPlays) {
    // The flag drops actions but not messages: "kept" appears later on the first action accepted.
    env.StopAddAction = true;
    env.AddMessageAction("kept", CombatActionMessage::NoUnit, VOSpellHitType::None);
    env.AddAction(CompleteCellAction{});
    EXPECT_FALSE(env.IsActions());
    env.StopAddAction = false;

    env.BeginRunAction();
    EXPECT_THROW(env.AddAction(CompleteCellAction{}), std::exception);
    EXPECT_THROW(env.BeginRunAction(), std::exception);
    env.EndRunAction();
    env.AddAction(CompleteCellAction{});
    EXPECT_EQ(env.Actions().at(0).ActionMessages.at(0).Message, "kept");
    // The refused second begin is not counted.
    EXPECT_EQ(env.RunActionCounter(), 1);
}

} // namespace
} // namespace vm::test
