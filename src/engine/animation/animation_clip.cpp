/*
 * Gives a track's value at a time by mixing the two keys around it; outside the keys the nearest
 * one holds.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace vm {

Vec3 AnimationTrack::Sample(float time) const {
    if (keys.empty())
        return RestValue(channel);
    const auto next = std::ranges::find_if(keys, [time](const Key& key) { return key.time > time; });
    if (next == keys.begin())
        return next->value;
    const Key& previous = *std::prev(next);
    if (next == keys.end() || channel == Channel::Show)
        return previous.value;
    const float t = InverseLerp(previous.time, next->time, time);
    // At t = 0.25 the smooth curve gives 0.15625.
    return Lerp(previous.value, next->value, isSmooth ? t * t * (3 - 2 * t) : t);
}

} // namespace vm
