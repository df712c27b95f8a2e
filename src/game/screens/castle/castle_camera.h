#pragma once

#include "base/math.h"

namespace vm::game {

/// Where the castle camera stands: a zoom distance and a pan offset over the ground, kept inside the map's anchors.
/// Fully zoomed out the whole castle is in view and it does not pan; the nearer it comes, the farther it may pan.
struct CastleCameraControl {
    static constexpr float CAMERA_MAX_DISTANCE = 5.0f;
    static constexpr float CAMERA_MIN_DISTANCE = 2.5f;
    /// Ground units per screen unit of a drag, and zoom per wheel unit and per unit of finger spread.
    static constexpr float PanSpeed = 0.0025f;
    static constexpr float WheelSpeed = -0.005f;
    static constexpr float PinchSpeed = -0.01f;

    /// The pan bounds from the anchors: x and y are the top-left corner's x and z, width and height run to the
    /// bottom-right one (height is negative when that one lies nearer).
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    /// The screen shape at which the distances above show the whole castle across.
    static constexpr float FramedAspect = 0.75f;
    /// The zoom at which the castle opens, short of the farthest.
    static constexpr float StartDistance = CAMERA_MAX_DISTANCE - 0.6f;

    Rect scrollAnchors;
    float cameraDistance = CAMERA_MAX_DISTANCE;
    /// Every distance is this much longer on a screen narrower than the framed one, so that it shows the castle as wide
    /// and every building site stays within reach.
    float distanceScale = 1;
    Vec2 cameraPos{0};
    /// The finger distance at the last pinch sample; 0 means none.
    float prevMag = 0;

    /// 1 on screens at least as wide as the framed shape, more on narrower ones.
    static float DistanceScaleFor(Vec2 screenSize);
    /// On a phone taller than 16:9 the camera stands back to keep the castle as wide in view, which shows more ground
    /// below the walls than above the keep: it looks that much farther in, so that the castle stands in the middle
    /// of the screen's height and the grounds fill its lower part.
    Vec2 FramingOffset() const;
    static constexpr float PhoneScale = FramedAspect * 16 / 9;
    /// Ground units the view moves in for each step of the scale past a 16:9 phone's.
    static constexpr float TallLift = 2.5f;
    float MinDistance() const { return CAMERA_MIN_DISTANCE * distanceScale; }
    float MaxDistance() const { return CAMERA_MAX_DISTANCE * distanceScale; }
    /// 0 at the farthest zoom, 1 at the nearest.
    float ZoomFactor() const { return (MaxDistance() - cameraDistance) / MinDistance(); }
    /// Follows a change of the screen's shape, keeping the zoom factor; true when the camera is to be placed again.
    bool SetDistanceScale(float scale);
    /// Sets the distance within bounds (in framed units, before the scale) and re-clamps the pan; true when the camera
    /// is to be placed again.
    bool ClampZoom(float distance);
    /// Moves the pan by a drag; with force it is re-clamped and placed even when nothing changed. True when the
    /// camera is to be placed again.
    bool OnDrag(bool force, float dx, float dy);
    bool HandleZoom(float offset, float speed);
    /// One sample of two fingers' distance; spreading them brings the camera closer.
    bool OnPinch(float mag);
};

} // namespace vm::game
