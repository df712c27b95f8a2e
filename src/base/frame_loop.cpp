#include "base/frame_loop.h"

#include "base/date_time.h"
#include "base/http.h"
#include "base/task.h"

#include <mutex>

namespace vm {
namespace {

struct Timing {
    double time = 0;
    double unscaledTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    std::int64_t frame = 0;
};

struct Loop {
    Timing timing;
    Event<> update;
    Event<> lateUpdate;
    Event<> endOfFrame;
    std::vector<std::function<bool()>> polls;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
};

Loop& State() {
    static Loop loop;
    return loop;
}

std::vector<std::function<void()>> TakePosted() {
    const std::lock_guard lock(State().postedMutex);
    return std::exchange(State().posted, {});
}

void RunPolls() {
    std::vector<std::function<bool()>> waiting;
    for (auto& poll : std::exchange(State().polls, {})) {
        bool done = true;
        Guarded([&] { done = poll(); });
        if (!done)
            waiting.push_back(std::move(poll));
    }
    // Those that began waiting just now go behind the older ones.
    auto& polls = State().polls;
    polls.insert(polls.begin(), std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.end()));
}

} // namespace

void FrameLoop::Tick(double unscaledSeconds) {
    Timing& timing = State().timing;
    ++timing.frame;
    timing.unscaledDelta = static_cast<float>(unscaledSeconds);
    timing.delta = timing.unscaledDelta * timing.scale;
    timing.unscaledTime += unscaledSeconds;
    timing.time += unscaledSeconds * timing.scale;
    Clock::OnFrame(unscaledSeconds);

    for (const auto& action : TakePosted())
        Guarded(action);
    Http::Deliver();
    Update().RaiseGuarded();
    RunPolls();
    LateUpdate().RaiseGuarded();
    detail::TaskCore::Sweep();
    EndOfFrame().RaiseGuarded();
}

void FrameLoop::Run(double unscaledSeconds, double frameSeconds) {
    for (const double end = UnscaledTime() + unscaledSeconds; UnscaledTime() < end;)
        Tick(frameSeconds);
}

float FrameLoop::DeltaTime() {
    return State().timing.delta;
}
float FrameLoop::UnscaledDeltaTime() {
    return State().timing.unscaledDelta;
}
double FrameLoop::Time() {
    return State().timing.time;
}
double FrameLoop::UnscaledTime() {
    return State().timing.unscaledTime;
}
std::int64_t FrameLoop::FrameCount() {
    return State().timing.frame;
}
float FrameLoop::TimeScale() {
    return State().timing.scale;
}
void FrameLoop::SetTimeScale(float scale) {
    State().timing.scale = scale;
}

Event<>& FrameLoop::Update() {
    return State().update;
}
Event<>& FrameLoop::LateUpdate() {
    return State().lateUpdate;
}
Event<>& FrameLoop::EndOfFrame() {
    return State().endOfFrame;
}

void FrameLoop::Post(std::function<void()> action) {
    const std::lock_guard lock(State().postedMutex);
    State().posted.push_back(std::move(action));
}

void FrameLoop::Poll(std::function<bool()> test) {
    State().polls.push_back(std::move(test));
}

std::size_t FrameLoop::TaskCount() {
    return detail::TaskCore::SuspendedCount();
}

void FrameLoop::Reset() {
    detail::TaskCore::CancelAll();
    Http::DropAll();
    TakePosted();
    std::exchange(State().polls, {});
    State().timing = {};
}

} // namespace vm
