/*
 * Turns drags, wheel steps and pinches into a clamped zoom distance and pan offset. Zoom changes
 * pass through ClampZoom, which ends in a forced OnDrag because the pan bounds widen and narrow
 * with the zoom. Callers place the camera again when a method returns true.
 */
#include "game/screens/castle/castle_camera.h"

#include <algorithm>

namespace vm::game {
namespace {

/// Clamps between two bounds given in either order.
float ClampBetween(float value, float a, float b) {
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

float CastleCameraControl::DistanceScaleFor(Vec2 screenSize) {
    if (screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    // A 1080 by 1920 screen gives 0.75 * 1920 / 1080, about 1.33; a 1920 by 1080 one stays at 1.
    return std::max(1.0f, FramedAspect * screenSize.y / screenSize.x);
}

Vec2 CastleCameraControl::FramingOffset() const {
    return {0, TallLift * std::max(0.0f, distanceScale - PhoneScale)};
}

bool CastleCameraControl::SetDistanceScale(float scale) {
    scale = std::max(scale, 1.0f);
    if (scale == distanceScale)
        return false;
    // Taken with the old scale, before it is overwritten, or the zoom factor would shift.
    const float framed = cameraDistance / distanceScale;
    distanceScale = scale;
    return ClampZoom(framed);
}

bool CastleCameraControl::ClampZoom(float distance) {
    cameraDistance = std::clamp(distance * distanceScale, MinDistance(), MaxDistance());
    return OnDrag(true, 0, 0);
}

bool CastleCameraControl::OnDrag(bool force, float dx, float dy) {
    const float a = ZoomFactor();
    if (!force && a == 0)
        return false;
    const Rect& rect = scrollAnchors;
    const float x = ClampBetween(cameraPos.x + dx * PanSpeed, a * rect.x, a * (rect.x + rect.width));
    const float y = ClampBetween(cameraPos.y + dy * PanSpeed, a * (rect.y + rect.height), a * rect.y);
    if (!force && x == cameraPos.x && y == cameraPos.y)
        return false;
    cameraPos = {x, y};
    return true;
}

bool CastleCameraControl::HandleZoom(float offset, float speed) {
    if (offset == 0)
        return false;
    return ClampZoom(cameraDistance / distanceScale - offset * speed);
}

bool CastleCameraControl::OnPinch(float mag) {
    bool moved = false;
    // The first sample after 0 only sets prevMag, so a new pinch makes no jump.
    if (prevMag != 0 && mag != prevMag)
        moved = ClampZoom(cameraDistance / distanceScale + (mag - prevMag) * PinchSpeed);
    prevMag = mag;
    return moved;
}

} // namespace vm::game
