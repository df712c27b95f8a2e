/*
 * Checks that waiting for an animator's next state entry or exit ends only on that animator's own
 * event and yields the state concerned. Time moves only by explicit Advance calls, so a wait that
 * ended too early shows up between two steps. The entered event is shared by all animators, so the
 * tests use two fighters and count its listeners.
 */
#include "engine/animation/animator.h"
#include "game/combat/fx/animation_state_handler.h"
#include "support/engine/engine_fixture.h"

namespace vm::test {
namespace {

using game::AnimationStateHandler;

/// An idle that reports nothing, and an attack and a death that report their entries and exits.
Animator& AddFighter(const char* name) {
    // The attack hands over to the idle after 0.5 s, while the death names no next state.
    return Node::Create(name).Add<Animator>(AnimationSet{{.name = "idle", .loops = true, .reports = false},
                                                         {.name = "attack", .length = 0.5f, .next = "idle"},
                                                         {.name = "death", .length = 1.5f}});
}

struct FxAnimationStateTest : EngineTest {};

TEST_F(FxAnimationStateTest, AWaitEndsOnlyForItsOwnAnimatorAndLetsGoOfTheEvent) {
    Animator& a = AddFighter("A");
    Animator& b = AddFighter("B");
    // Counted before either wait begins, so that it can serve as the baseline once both have
    // ended.
    const std::size_t listeners = Animator::StateEntered().ListenerCount();
    Task<AnimatorStateInfo> first = AnimationStateHandler::AwaitStateEnterEvent(a);
    Task<AnimatorStateInfo> second = AnimationStateHandler::AwaitStateEnterEvent(a);
    b.Play("death");
    b.Advance(0);
    EXPECT_FALSE(first.IsDone()) << "B's entry ended A's wait";
    a.Play("death");
    a.Advance(0);
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone()) << "one entry ends every wait on that animator";
    EXPECT_EQ(first.Result().name, "death");
    EXPECT_FLOAT_EQ(first.Result().length, 1.5f);
    // The count is compared only after a further frame, not straight after the tasks finish.
    Frames(1);
    EXPECT_EQ(Animator::StateEntered().ListenerCount(), listeners);
}

TEST_F(FxAnimationStateTest, AStateAlreadyRunningCountsOnlyAtItsNextEntryOrExit) {
    Animator& a = AddFighter("A");
    a.Play("attack");
    a.Advance(0);
    Task<AnimatorStateInfo> entered = AnimationStateHandler::AwaitStateEnterEvent(a);
    Task<AnimatorStateInfo> left = AnimationStateHandler::AwaitStateExitEvent(a);
    // At 0.2 s the 0.5 s attack is still running; the later 0.4 s brings it to 0.6 s, past its
    // end.
    a.Advance(0.2f);
    EXPECT_FALSE(entered.IsDone());
    EXPECT_FALSE(left.IsDone());
    // The attack runs out into the idle, which reports nothing: only the exit is heard.
    a.Advance(0.4f);
    ASSERT_TRUE(left.IsDone());
    EXPECT_EQ(left.Result().name, "attack");
    EXPECT_FALSE(entered.IsDone());
    a.Play("attack");
    a.Advance(0);
    ASSERT_TRUE(entered.IsDone());
    EXPECT_EQ(entered.Result().name, "attack");
}

} // namespace
} // namespace vm::test
