#include "base/task.h"

#include "base/frame_loop.h"

#include <algorithm>

namespace vm {
namespace detail {
namespace {

/// Every coroutine that has waited and not yet been swept. Their frames are owned from here.
std::vector<std::shared_ptr<TaskCore>>& Tracked() {
    // Never destroyed: frames left at exit must not run their destructors against statics that are already gone.
    static auto* const tasks = std::make_unique<std::vector<std::shared_ptr<TaskCore>>>().release();
    return *tasks;
}

std::exception_ptr Cancellation() {
    return std::make_exception_ptr(TaskCancelled());
}

} // namespace

TaskCore::~TaskCore() {
    if (_error && !_observed)
        ReportException(_error);
}

void TaskCore::RethrowIfFailed() {
    if (!_error)
        return;
    _observed = true;
    std::rethrow_exception(_error);
}

void TaskCore::OnDone(std::function<void()> callback) {
    if (_done)
        callback();
    else
        _callbacks.push_back(std::move(callback));
}

void TaskCore::Finish(std::exception_ptr error) {
    if (_done)
        return;
    const auto keepAlive = shared_from_this();
    _done = true;
    _error = std::move(error);
    for (const auto& callback : std::exchange(_callbacks, {}))
        Guarded(callback);
}

void TaskCore::Cancel() {
    if (_done)
        return;
    const auto keepAlive = shared_from_this();
    if (_suspended) {
        std::exchange(_suspended, nullptr).destroy();
    } else if (_isCoroutine) {
        // It is running further up the stack; a dead owner stops it at its next wait.
        BindTo({});
        return;
    }
    Finish(Cancellation());
}

bool TaskCore::MayResume() const {
    return std::ranges::all_of(_owners, &AliveToken::IsAlive);
}

void TaskCore::Suspend(std::coroutine_handle<> frame) {
    _suspended = frame;
    if (!std::exchange(_tracked, true))
        Tracked().push_back(shared_from_this());
}

void TaskCore::Resume() {
    if (!_suspended)
        return;
    if (MayResume())
        std::exchange(_suspended, nullptr).resume();
    else
        Cancel();
}

void TaskCore::Sweep() {
    // By index: a cancellation runs awaiters, which may start more tasks.
    for (std::size_t i = 0; i < Tracked().size(); ++i)
        if (TaskCore& task = *Tracked()[i]; task._suspended && !task.MayResume())
            task.Cancel();
    for (auto& task : std::exchange(Tracked(), {}))
        if (!task->_done)
            Tracked().push_back(std::move(task));
}

void TaskCore::CancelAll() {
    // Disown them all first, so that none runs on to handle another's cancellation.
    for (const auto& task : Tracked())
        task->BindTo({});
    Sweep();
}

std::size_t TaskCore::SuspendedCount() {
    return std::ranges::count_if(Tracked(), [](const auto& task) { return bool(task->_suspended); });
}

void PromiseCore::End(PromiseCore& promise, std::coroutine_handle<> frame) noexcept {
    const auto core = std::move(promise.core);
    auto error = std::move(promise.error);
    frame.destroy();
    core->Finish(std::move(error));
}

void AwaitTask(TaskCore& awaited, TaskCore& awaiter, std::coroutine_handle<> frame) {
    awaiter.Suspend(frame);
    awaited.OnDone([task = awaiter.shared_from_this()] { task->Resume(); });
}

void ReportWhenFailed(TaskCore& task) {
    task.OnDone([&task] { Guarded([&] { task.RethrowIfFailed(); }); });
}

} // namespace detail

namespace {

/// Ends on the first frame after this one in which the test passes.
Task<> AfterThisFrame(std::function<bool()> test) {
    CompletionSource<> source;
    FrameLoop::Poll([source, test = std::move(test), frame = FrameLoop::FrameCount()] {
        if (FrameLoop::FrameCount() > frame && test())
            source.SetResult();
        return source.IsDone();
    });
    return source.GetTask();
}

} // namespace

void WaitUntil::Start(detail::TaskCore& awaiter, std::coroutine_handle<> frame) {
    awaiter.Suspend(frame);
    FrameLoop::Poll([this, task = awaiter.shared_from_this()] {
        // This object lives in the coroutine's frame, and the condition reads its owner.
        if (task->IsDone() || !task->MayResume())
            return true;
        try {
            if (!_condition())
                return false;
        } catch (...) {
            _error = std::current_exception();
        }
        task->Resume();
        return true;
    });
}

WaitUntil WaitWhile(std::function<bool()> condition) {
    return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

Task<> NextFrame() {
    return AfterThisFrame([] { return true; });
}

Task<> Delay(double seconds) {
    return AfterThisFrame([end = FrameLoop::Time() + seconds] { return FrameLoop::Time() >= end; });
}

Task<> DelayReal(double seconds) {
    return AfterThisFrame([end = FrameLoop::UnscaledTime() + seconds] { return FrameLoop::UnscaledTime() >= end; });
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr firstError;
    for (const Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (firstError)
                ReportException(std::current_exception());
            else
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

Task<bool> WithTimeout(Task<> task, double seconds) {
    const CompletionSource<> either;
    const Task<> timer = Delay(seconds);
    task.OnDone([either] { either.SetResult(); });
    timer.OnDone([either] { either.SetResult(); });
    co_await either.GetTask();
    timer.Cancel();
    if (!task.IsDone()) {
        task.Forget();
        co_return false;
    }
    task.Result();
    co_return true;
}

} // namespace vm
