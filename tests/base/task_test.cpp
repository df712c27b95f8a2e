/*
 * Checks what coroutine tasks, events and weak references do when an owner dies, an error escapes
 * or time passes. The tests drive time by hand: FrameLoop::Run and Tick resume what waits for a
 * frame or a delay, while a CompletionSource resumes its awaiters from within SetResult.
 * Coroutines that are members of Owner are cancelled with it. Errors that nobody awaits end up in
 * the sandbox's log, so the tests check the log as well as the results.
 */
#include "base/frame_loop.h"
#include "base/task.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Tasks : testing::Test, test::Sandbox {};

struct Owner : Object {
    std::vector<int> steps;

    // The counter is held by value in the coroutine's frame, so its use count tells whether that
    // frame has been freed.
    Task<> CountAfter(Task<> gate, std::shared_ptr<int> counter) {
        co_await gate;
        steps.push_back(++*counter);
    }
    Task<> WaitForSteps() {
        co_await WaitUntil([this] { return !steps.empty(); });
    }
    // Once the holder is reset, this is gone; the steps after it touch only the parameters, which
    // live in the coroutine's frame. The second wait is where the cancelled task stops.
    Task<> DestroySelf(std::unique_ptr<Owner>* holder, int* reached) {
        co_await NextFrame();
        holder->reset();
        *reached = 1;
        co_await NextFrame();
        *reached = 2;
    }
};

Task<int> ThrowLater() {
    co_await NextFrame();
    Fail("late");
}

Task<int> AddOne(Task<int> task) {
    co_return co_await task + 1;
}

TEST_F(Tasks, ASourceResumesEveryAwaiterInlineAndOnlyOnce) {
    CompletionSource<int> source;
    const Task<int> first = AddOne(source.GetTask()), second = AddOne(first);
    EXPECT_FALSE(second.IsDone());
    // No frame runs here: SetResult itself carries 1 through both awaiters, giving 2 and then 3.
    // The later 7 is ignored, so even a new awaiter gets 1 + 1.
    source.SetResult(1);
    source.SetResult(7);
    EXPECT_EQ(first.Result(), 2);
    EXPECT_EQ(second.Result(), 3);
    EXPECT_EQ(AddOne(source.GetTask()).Result(), 2);
}

TEST_F(Tasks, AnExceptionGoesToTheAwaiterOrElseToTheLogOnce) {
    const Task<int> awaited = AddOne(ThrowLater());
    FrameLoop::Run(0.1);
    EXPECT_THROW(awaited.Result(), Error);
    EXPECT_THAT(log.exceptions, IsEmpty());

    // Two log entries are expected from three failing tasks: the inner failure of the first chain
    // passes to AddOne and is logged there once, and the dropped task logs its own.
    AddOne(ThrowLater()).Forget();
    (void)ThrowLater();
    FrameLoop::Run(0.1);
    EXPECT_THAT(log.exceptions, ElementsAre("late", "late"));
}

TEST_F(Tasks, NothingRunsAfterItsOwnerIsGoneAndTheFramesAreFreed) {
    auto owner = std::make_unique<Owner>();
    const auto counter = std::make_shared<int>(0);
    CompletionSource<> opened, never;
    const Task<> all = WhenAll({owner->CountAfter(opened.GetTask(), counter),
                                owner->CountAfter(never.GetTask(), counter), owner->WaitForSteps()});
    // The owner goes before the gate opens, so the first coroutine has a result to resume on but
    // no object to run in. The second never gets its gate, and its frame must be freed all the
    // same.
    owner.reset();
    opened.SetResult();
    FrameLoop::Run(0.1);
    EXPECT_EQ(*counter, 0);
    EXPECT_EQ(counter.use_count(), 1);
    EXPECT_THROW(all.Result(), TaskCancelled);
    EXPECT_EQ(FrameLoop::TaskCount(), 0u);
    EXPECT_THAT(log.exceptions, IsEmpty());
}

TEST_F(Tasks, ATaskThatDestroysItsOwnerRunsToItsNextWait) {
    auto owner = std::make_unique<Owner>();
    int reached = 0;
    owner->DestroySelf(&owner, &reached).Forget();
    FrameLoop::Run(0.1);
    EXPECT_EQ(reached, 1);
}

TEST_F(Tasks, DelaysFollowTheirOwnTimeAndATimeoutLeavesTheWorkRunning) {
    // At double speed 0.6 real seconds are 1.2 scaled ones: the scaled delay of 1 is over, and so
    // is the timeout of 1, while the real delay has 0.4 left. Another 0.5 ends it, although its
    // timeout has already reported false.
    FrameLoop::SetTimeScale(2);
    const Task<> scaled = Delay(1), real = DelayReal(1);
    const Task<bool> late = WithTimeout(real, 1), inTime = WithTimeout(scaled, 5);
    FrameLoop::Run(0.6);
    EXPECT_TRUE(inTime.Result());
    EXPECT_FALSE(late.Result());
    EXPECT_FALSE(real.IsDone());
    FrameLoop::Run(0.5);
    EXPECT_TRUE(real.IsDone() && !real.HasFailed());
}

TEST_F(Tasks, AThrowingHookDoesNotStopTheFrame) {
    int later = 0;
    const Connection a = FrameLoop::Update().Subscribe([] { Fail("hook"); });
    const Connection b = FrameLoop::Update().Subscribe([&] { ++later; });
    FrameLoop::Tick(0.01);
    EXPECT_EQ(later, 1);
    EXPECT_THAT(log.exceptions, ElementsAre("hook"));
}

TEST(Events, HandlersMayChangeOrDestroyTheEventWhileItIsRaised) {
    auto event = std::make_unique<Event<>>();
    auto owner = std::make_unique<Owner>();
    std::string calls;
    Connection removed;
    // The first handler disconnects b, destroys the owner that c is bound to and adds n, which has
    // to wait for a later raise. The fourth destroys the event itself, yet e is still called,
    // hence "ae".
    event->Add([&] {
        calls += 'a';
        removed.Disconnect();
        owner.reset();
        event->Add([&] { calls += 'n'; });
    });
    removed = event->Subscribe([&] { calls += 'b'; });
    event->Add(owner.get(), [&] { calls += 'c'; });
    event->Add([&] { event.reset(); });
    event->Add([&] { calls += 'e'; });
    (*event)();
    EXPECT_EQ(calls, "ae");
}

TEST(Refs, TestFalseAndThrowOnceTheTargetIsGone) {
    auto owner = std::make_unique<Owner>();
    const Ref<Owner> ref = owner.get();
    EXPECT_EQ(ref.Get(), owner.get());
    owner.reset();
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->steps.clear(), Error);
}

} // namespace
} // namespace vm
