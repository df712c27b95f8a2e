/*
 * Checks how coroutine tasks start, wait, finish and are cancelled. Worker's coroutines write
 * their progress into a journal owned by the fixture, and the tests compare it after running a
 * known number of frames. Sources completed by hand stand in for work that ends between frames,
 * which shows what is resumed at once and what waits for the next frame.
 */
#include "base/frame_loop.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Runs coroutines as a screen's component does, writing down how far each got.
class Worker : public Component {
public:
    explicit Worker(std::vector<std::string>& journal) : _journal(journal) {}

    Task<> Steps(std::string name, int count) {
        for (int i = 0; i < count; ++i) {
            // Written before the wait, so the first entry appears during the call itself. After
            // the last entry the task needs one more frame to finish.
            _journal.push_back(name + std::to_string(i));
            co_await NextFrame();
        }
    }
    Task<> UntilFlag(const bool* flag, int* checks) {
        // The comma counts the check and then yields the flag. The pointers are copied, so what
        // they point at must outlive the wait.
        co_await WaitUntil([=] { return ++*checks, *flag; });
        _journal.push_back("flag");
    }
    // Which of the two is awaited first is left open by the language; the sum and the moment it is
    // ready do not depend on it.
    Task<int> Sum(Task<int> a, Task<int> b) { co_return co_await a + co_await b; }
    Task<> Guard(Task<> inner) {
        try {
            co_await inner;
        } catch (const TaskCancelled&) {
            _journal.push_back("cancelled");
            // Thrown on so that this task ends as cancelled too and its own awaiter hears of it.
            throw;
        }
    }

private:
    std::vector<std::string>& _journal;
};

struct Tasks : test::EngineTest {
    // Declared before the worker, whose initializer takes a reference to it.
    std::vector<std::string> journal;
    Worker& worker = Node::Create("Worker").Add<Worker>(journal);
};

TEST_F(Tasks, ATaskRunsAtOnceToItsFirstWaitAndThenOnceAFrame) {
    const Task<> task = worker.Steps("a", 3);
    EXPECT_THAT(journal, ElementsAre("a0"));
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a0", "a1"));
    // Two of the five frames are enough: one writes "a2" and the next ends the loop.
    Frames(5);
    EXPECT_THAT(journal, ElementsAre("a0", "a1", "a2"));
    EXPECT_TRUE(task.IsDone());
    // A task made without a coroutine counts as done, so it can be awaited or passed on freely.
    EXPECT_TRUE(Task<>().IsDone());
}

TEST_F(Tasks, AConditionIsTestedAtMostOnceAFrame) {
    bool flag = false;
    int checks = 0;
    worker.UntilFlag(&flag, &checks).Forget();
    Frames(3);
    // One check when the wait begins and one in each of the three frames. The fifth, below, finds
    // the flag set and is the last.
    EXPECT_EQ(checks, 4);
    flag = true;
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("flag"));
    Frames(3);
    EXPECT_EQ(checks, 5);
}

TEST_F(Tasks, CompletingASourceResumesItsAwaitersInline) {
    CompletionSource<int> first, second;
    const Task<int> sum = worker.Sum(first.GetTask(), second.GetTask());
    first.SetResult(2);
    EXPECT_FALSE(sum.IsDone());
    second.SetResult(3);
    // No frame runs in between: the coroutine finishes inside SetResult.
    ASSERT_TRUE(sum.IsDone());
    EXPECT_EQ(sum.Result(), 5);
}

TEST_F(Tasks, CancellingReachesEveryAwaiterAndWhenAllWaitsForAll) {
    CompletionSource<> never;
    const Task<> guarded = worker.Guard(never.GetTask());
    // Awaits the first guard, so the cancellation has to pass through two levels and is written
    // down twice.
    const Task<> also = worker.Guard(guarded);
    never.SetCancelled();
    EXPECT_THAT(journal, ElementsAre("cancelled", "cancelled"));
    EXPECT_THROW(also.Result(), TaskCancelled);

    CompletionSource<> slow;
    const Task<> all = WhenAll({Delay(0.1), slow.GetTask(), Task<>()});
    // Long enough for the delay to end, so the open source alone holds the whole back.
    Frames(20);
    EXPECT_FALSE(all.IsDone());
    slow.SetException(std::make_exception_ptr(Error("broken")));
    EXPECT_TRUE(all.HasFailed());
    // The failure is kept in the task that waits for all and is not logged as an unhandled
    // exception.
    EXPECT_THAT(log.exceptions, IsEmpty());
}

TEST_F(Tasks, AComponentsTasksEndWithItsNode) {
    const Task<> task = worker.Steps("b", 10);
    Frames(2);
    // Destroyed as a handler would, during a frame: the frame still runs to its end, and then nothing more.
    FrameLoop::Post([this] { worker.DestroyNode(); });
    Frames(3);
    // Two frames bring the journal to "b2". The third destroys the node but still writes "b3", and
    // the later ones add nothing.
    EXPECT_THAT(journal, ElementsAre("b0", "b1", "b2", "b3"));
    EXPECT_TRUE(task.IsDone());
    EXPECT_THROW(task.Result(), TaskCancelled);
    EXPECT_EQ(FrameLoop::TaskCount(), 0u);
}

TEST_F(Tasks, ScaledDelaysFollowTheTimeScaleAndRealOnesDoNot) {
    FrameLoop::SetTimeScale(0.5f);
    const Task<> scaled = Delay(0.5), real = DelayReal(0.5);
    // These frames last over half a second but less than one. At half speed the scaled delay needs
    // a full second, which the next 30 complete.
    Frames(35);
    EXPECT_FALSE(scaled.IsDone());
    EXPECT_TRUE(real.IsDone());
    Frames(30);
    EXPECT_TRUE(scaled.IsDone());
}

} // namespace
} // namespace vm
