#pragma once

#include "base/math.h"

namespace vm {

inline constexpr Quat NoRotation{1, 0, 0, 0};

/// Degrees about z, then x, then y.
Quat FromEuler(Vec3 degrees);
/// Each angle from 0 up to 360.
Vec3 ToEuler(Quat rotation);
/// Turns z along `forward`. A zero vector gives no rotation.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
/// The shortest turn from one angle to the other, from -180 to 180.
float DeltaAngle(float fromDegrees, float toDegrees);

} // namespace vm
