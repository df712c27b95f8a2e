#pragma once

#include <chrono>

namespace vm {

/// Holds a window's frames to a target rate by sleeping between them, so that an idle game leaves the processor alone.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// The real seconds since the frame before began; 0 for the first.
    double BeginFrame();
    /// Sleeps until the next frame is due. A late frame moves the timetable on rather than making later ones hurry.
    void Wait(int framesPerSecond);

private:
    Clock::time_point _last = Clock::now();
    Clock::time_point _due = _last;
};

} // namespace vm
