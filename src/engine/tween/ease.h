#pragma once

namespace vm {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutSine,
    OutCirc,
    OutExpo,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
};

/// The curve at a time from 0 to 1; exactly 0 and 1 at the ends.
float Eased(Ease ease, float time);

} // namespace vm
