/*
 * Measures the time between frames and sleeps to hold a frame rate.
 */
#include "engine/platform/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace vm {

double FramePacer::BeginFrame() {
    const Clock::time_point now = Clock::now();
    return std::chrono::duration<double>(now - std::exchange(_last, now)).count();
}

void FramePacer::Wait(int framesPerSecond) {
    const auto period = std::chrono::nanoseconds(1'000'000'000 / std::max(framesPerSecond, 1));
    // After a late frame the schedule restarts from that frame's beginning, so no burst of short
    // frames follows to catch up.
    _due = std::max(_last, _due + period);
    std::this_thread::sleep_until(_due);
}

} // namespace vm
