/*
 * Maps the elapsed share of a tween to its progress, with one formula for each easing and helpers
 * for the two longer ones.
 */
#include "engine/tween/ease.h"

#include "base/math.h"

namespace vm {
namespace {

// Four parabolas that meet at 1, each with a higher lowest point. At t = 2 / 2.75 the second gives
// 7.5625 * (0.5 / 2.75)² + 0.75 = 1.
float OutBounce(float t) {
    const auto arc = [&](float center, float floor) { return 7.5625f * (t - center) * (t - center) + floor; };
    if (t < 1 / 2.75f)
        return arc(0, 0);
    if (t < 2 / 2.75f)
        return arc(1.5f / 2.75f, 0.75f);
    return t < 2.5f / 2.75f ? arc(2.25f / 2.75f, 0.9375f) : arc(2.625f / 2.75f, 0.984375f);
}

// Dips to about -0.1 near t = 0.42, so OutBack, its mirror image, rises to about 1.1.
float InBack(float t) {
    constexpr float Overshoot = 1.70158f;
    return t * t * ((Overshoot + 1) * t - Overshoot);
}

} // namespace

float Eased(Ease ease, float t) {
    // The formulas do not all land on the ends: OutExpo would stop at 1 - 1/1024.
    if (t <= 0 || t >= 1)
        return Clamp01(t);
    const float rest = 1 - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - rest * rest;
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * rest * rest;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - rest * rest * rest;
    case Ease::InOutSine:
        return (1 - std::cos(Pi * t)) / 2;
    case Ease::OutCirc:
        return std::sqrt(1 - rest * rest);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        return 1 - InBack(rest);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::OutElastic:
        return std::exp2(-10 * t) * std::sin((t - 0.075f) * 2 * Pi / 0.3f) + 1;
    }
    return t;
}

} // namespace vm
