#pragma once

#include "base/frame_loop.h"

namespace vm::kit {

/// Fires at an interval of scaled time. What a frame overshoots is dropped.
class Countdown {
public:
    explicit Countdown(double interval) : _interval(interval), _left(interval) {}

    /// Call once a frame.
    bool Tick() {
        _left -= FrameLoop::DeltaTime();
        if (_left > 0)
            return false;
        _left = _interval;
        return true;
    }

private:
    double _interval;
    double _left;
};

} // namespace vm::kit
