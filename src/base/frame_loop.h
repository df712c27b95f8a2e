#pragma once

#include "base/event.h"

#include <cstdint>
#include <functional>

namespace vm {

/// The heartbeat of the one game thread. The window, a test or the simulator calls Tick; it never reads a real clock.
class FrameLoop {
public:
    /// Runs one frame: posted actions, HTTP replies, Update, waiting tasks, LateUpdate, EndOfFrame.
    static void Tick(double unscaledSeconds);
    /// Runs frames of the given length until that much unscaled time has passed.
    static void Run(double unscaledSeconds, double frameSeconds = 1.0 / 60);

    static float DeltaTime();
    static float UnscaledDeltaTime();
    /// Scaled and unscaled seconds since the last Reset.
    static double Time();
    static double UnscaledTime();
    static std::int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);

    static Event<>& Update();
    static Event<>& LateUpdate();
    static Event<>& EndOfFrame();

    /// Runs the action at the start of the next frame. Any thread may call this.
    static void Post(std::function<void()> action);
    /// Calls the test once a frame, after Update, until it returns true.
    static void Poll(std::function<bool()> test);

    /// Coroutines that are waiting for something, for leak checks.
    static std::size_t TaskCount();
    /// Drops every task, posted action and request and starts time again. Subscriptions belong to their owners and
    /// stay.
    static void Reset();
};

} // namespace vm
