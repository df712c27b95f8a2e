/*
 * Checks when a CommonActionRunner performs its action: by itself at the start, on request after
 * its delay, or at once for a custom action. The camera shake is the visible effect, and the
 * fixture counts its requests.
 */
#include "engine/animation/common_action_runner.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

class ActionRunnerTest : public UiTest {
protected:
    ActionRunnerTest() {
        // Binding the handler to owner ends the subscription with the fixture, so no later shake
        // writes to a dead counter.
        CommonActionRunner::CameraShakeRequested().Add(&owner, [this] { ++shakes; });
    }

    CommonActionRunner& Runner(const char* name, CommonActionRunner::ActionType action, float delay) {
        auto& runner = canvas->AddChild(name).Add<CommonActionRunner>();
        runner.Action = action;
        runner.Delay = delay;
        return runner;
    }

    Object owner;
    int shakes = 0;
};

TEST_F(ActionRunnerTest, AStartingRunnerShakesTheCameraAfterItsDelay) {
    auto& runner = Runner("Quake", CommonActionRunner::ActionType::ShakeCamera, 0.5f);
    // The start flag must be recognised among others, so it is combined with a second one.
    runner.When = CommonActionRunner::WhenType::OnStart | CommonActionRunner::WhenType::Other;
    Frame();
    EXPECT_EQ(shakes, 0);
    Frame(0.5);
    Frame();
    EXPECT_EQ(shakes, 1);
    // Without the start flag it waits to be asked.
    Runner("Idle", CommonActionRunner::ActionType::ShakeCamera, 0);
    Frame();
    EXPECT_EQ(shakes, 1);
}

TEST_F(ActionRunnerTest, DestroyingTheRunnerEndsItsWaitSilently) {
    auto& runner = Runner("Quake", CommonActionRunner::ActionType::ShakeCamera, 1);
    runner.AnimEvent_RunCur();
    // The runner dies during its wait of one second; the frames after that outlast the delay.
    runner.DestroyNode();
    Frame();
    Frame(2);
    Frame();
    EXPECT_EQ(shakes, 0);
    EXPECT_THAT(sandbox.log.exceptions, testing::IsEmpty());
}

TEST_F(ActionRunnerTest, ACustomActionRunsAtOnceAndAnUnknownOneIsReported) {
    auto& runner = Runner("Quake", CommonActionRunner::ActionType::Unset, 5);
    // The custom action ignores the delay of 5 and runs within the call. RunCur then uses the
    // runner's own action, Unset, which is reported as 0.
    runner.AnimEvent_RunCustom(10);
    EXPECT_EQ(shakes, 1);
    runner.AnimEvent_RunCustom(3);
    runner.AnimEvent_RunCur();
    Frame(5);
    Frame();
    EXPECT_EQ(shakes, 1);
    EXPECT_THAT(sandbox.log.errors, testing::ElementsAre(testing::HasSubstr("bad actionType: '3', this: 'Quake'"),
                                                         testing::HasSubstr("bad actionType: '0', this: 'Quake'")));
}

} // namespace
} // namespace vm::test
