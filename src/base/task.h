#pragma once

#include "base/object.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace vm {

/// Thrown at whoever awaits a task that was cancelled or lost its owner. Left uncaught, it ends the awaiter silently.
class TaskCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The task was cancelled"; }
};

template <class T = void>
class Task;

namespace detail {

/// What a task's handles, its awaiters and its coroutine (if it has one) share.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    ~TaskCore();

    bool IsDone() const { return _done; }
    bool HasFailed() const { return _error != nullptr; }
    void RethrowIfFailed();
    /// Runs the callback when the task ends, or at once if it has.
    void OnDone(std::function<void()> callback);
    void Finish(std::exception_ptr error = nullptr);
    void Cancel();

    void BindTo(AliveToken owner) { _owners.push_back(std::move(owner)); }
    bool MayResume() const;
    void Suspend(std::coroutine_handle<> frame);
    /// Continues the coroutine, or ends it as cancelled if an owner is gone.
    void Resume();

    /// Frees suspended coroutines whose owner is gone.
    static void Sweep();
    static void CancelAll();
    static std::size_t SuspendedCount();

private:
    std::coroutine_handle<> _suspended;
    std::vector<AliveToken> _owners;
    std::vector<std::function<void()>> _callbacks;
    std::exception_ptr _error;
    bool _done = false;
    bool _observed = false;
    bool _tracked = false;
    bool _isCoroutine = false;

    friend struct PromiseCore;
};

template <class T>
struct TaskState : TaskCore {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

struct PromiseCore {
    explicit PromiseCore(std::shared_ptr<TaskCore> state) : core(std::move(state)) { core->_isCoroutine = true; }

    /// Frees the frame before the awaiters go on, so that they never see its locals half alive.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> frame) const noexcept {
            End(frame.promise(), frame);
        }
        void await_resume() const noexcept {}
    };
    [[gnu::noinline]] static void End(PromiseCore& promise, std::coroutine_handle<> frame) noexcept;

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }

    std::shared_ptr<TaskCore> core;
    std::exception_ptr error;
};

template <class T>
struct PromiseResult : PromiseCore {
    using PromiseCore::PromiseCore;
    void return_value(T value) { static_cast<TaskState<T>&>(*core).value.emplace(std::move(value)); }
};

template <>
struct PromiseResult<void> : PromiseCore {
    using PromiseCore::PromiseCore;
    void return_void() const {}
};

template <class T>
struct Promise : PromiseResult<T> {
    Promise() : PromiseResult<T>(std::make_shared<TaskState<T>>()) {}
    template <class First, class... Rest>
    explicit Promise(const First& first, const Rest&...) : Promise() {
        if constexpr (std::is_convertible_v<const First*, const Object*>)
            this->core->BindTo(static_cast<const Object&>(first).Token());
        else if constexpr (std::is_same_v<First, AliveToken>)
            this->core->BindTo(first);
    }

    Task<T> get_return_object() { return Task<T>(std::static_pointer_cast<TaskState<T>>(this->core)); }
};

void AwaitTask(TaskCore& awaited, TaskCore& awaiter, std::coroutine_handle<> frame);
void ReportWhenFailed(TaskCore& task);

} // namespace detail

/// A coroutine on the frame loop. It starts at once, may have several awaiters and hands them its exception.
///
/// It is bound to an owner and never resumed after that is gone: a member coroutine of an Object to that object, a free
/// one to its first parameter if that is an Object& or an AliveToken; see also BindTo. Take other arguments by value,
/// and never make a capturing lambda a coroutine. Dropping the handle does not stop it; a default handle counts as
/// done.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    bool IsDone() const { return !_state || _state->IsDone(); }
    bool HasFailed() const { return _state && _state->HasFailed(); }

    /// The result of a finished task; rethrows its exception.
    T Result() const {
        if (_state)
            _state->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            if (!_state || !_state->value)
                Fail("The task has no result yet");
            if constexpr (std::is_copy_constructible_v<T>)
                return *_state->value;
            else
                return std::move(*_state->value);
        }
    }

    /// Lets it run on unawaited; an exception is reported.
    void Forget() const {
        if (_state)
            detail::ReportWhenFailed(*_state);
    }
    /// Stops it at its current wait (or its next, if it is running). Awaiters get TaskCancelled.
    void Cancel() const {
        if (const auto state = _state)
            state->Cancel();
    }
    /// Runs the callback when the task ends in any way, or at once if it has.
    void OnDone(std::function<void()> callback) const { _state ? _state->OnDone(std::move(callback)) : callback(); }

    struct Awaiter {
        Task task;

        bool await_ready() const { return task.IsDone(); }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> frame) const {
            detail::AwaitTask(*task._state, *frame.promise().core, frame);
        }
        T await_resume() const { return task.Result(); }
    };
    /// Other awaitable types can return this from their own operator co_await.
    Awaiter operator co_await() const { return {*this}; }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

/// A task finished by hand. Copies share it; finishing resumes the awaiters inline, and a second result is ignored.
template <class T = void>
class CompletionSource {
public:
    Task<T> GetTask() const { return Task<T>(_state); }
    bool IsDone() const { return _state->IsDone(); }

    template <class... Value>
    void SetResult(Value&&... value) const {
        if (IsDone())
            return;
        _state->value.emplace(std::forward<Value>(value)...);
        _state->Finish();
    }
    void SetException(std::exception_ptr error) const { _state->Finish(std::move(error)); }
    void SetCancelled() const { _state->Cancel(); }

private:
    std::shared_ptr<detail::TaskState<T>> _state = std::make_shared<detail::TaskState<T>>();
};

/// `co_await BindTo(token)` ties the running coroutine to one more lifetime, without waiting.
struct BindTo {
    AliveToken owner;

    bool await_ready() const { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> frame) const {
        frame.promise().core->BindTo(owner);
        return false;
    }
    void await_resume() const {}
};

/// `co_await WaitUntil(condition)` tests it now and then once a frame, but never after the coroutine's owner is gone.
class [[nodiscard]] WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : _condition(std::move(condition)) {}

    bool await_ready() const { return _condition(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> frame) {
        Start(*frame.promise().core, frame);
    }
    void await_resume() const {
        if (_error)
            std::rethrow_exception(_error);
    }

private:
    void Start(detail::TaskCore& awaiter, std::coroutine_handle<> frame);

    std::function<bool()> _condition;
    std::exception_ptr _error;
};

WaitUntil WaitWhile(std::function<bool()> condition);
Task<> NextFrame();
/// Waits in scaled time, for at least one frame.
Task<> Delay(double seconds);
/// Waits in unscaled time, for at least one frame.
Task<> DelayReal(double seconds);
/// Waits for every task, then rethrows the first failure.
Task<> WhenAll(std::vector<Task<>> tasks);
/// Whether the task ended within the scaled time. A late task is left running.
Task<bool> WithTimeout(Task<> task, double seconds);

} // namespace vm
