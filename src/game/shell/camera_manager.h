#pragma once

#include "base/enum_names.h"
#include "base/event.h"
#include "base/math.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"

#include <optional>

namespace vm::game {

VM_ENUM(CameraMode, Castle, Region, Barracks, Combat);

/// The one 3D camera of the scene, seen through four modes: the castle, the region map (also the board between
/// fights), the barracks and a fight. Each mode stands where the camera constants say; the castle and region screens
/// move it from there, and the board animates the change between region and fight.
class CameraManager : public Component {
public:
    Ref<Camera> m_Camera;
    Ref<Camera> m_UICamera;

    static CameraManager* Instance();
    static Camera* MainCamera();
    static Camera* UICamera();
    static CameraMode Mode();
    static Vec3 CurrentCameraPositionOffset();
    /// The field of view of the castle, region and barracks modes, fitted to the screen's shape by the main object.
    static std::optional<float>& RecordedFov();
    static Event<>& UpdateCameraListeners();
    static void RunUpdateCameraListeners();
    /// Forgets the mode and the field of view, for a restart inside the process.
    static void ResetState();

    static float CanvasToWorldScale();
    /// Where a world point appears on a UI element, in its local units.
    static Vec3 WorldToLocalPosition(const Node& target, Vec3 world);

    static void SetCastleCamera();
    static void SetBarracksCamera();
    static void SetRegionCamera(bool isForce);
    static void ResetRegionCameraPosition();
    static void SetCombatCamera(bool enter);
    static void UpdateCameraConstants();

    static void UpdateCastleCamera(Vec3 focus, float distance, Vec2 offset);
    static void UpdateRegionCamera(Vec3 pos, bool isDelta);
    static void UpdateRegionCamera(Vec3 pos, Sequence& sequence, float duration, float startTime);
    static Vec3 UpdateCombatCamera(bool isDelta, Vec3 pos);
    static Vec3 UpdateCombatCamera(Sequence& sequence, Vec3 pos, float duration, float startTime);

    static Vec3 CalcCombatBackgroundPosition(Vec3 cameraTarget);
    static Vec3 PointByAzimuthAndElevationAndDistance(float azimuth, float elevation, float distance);
    static void Shake();

    static constexpr float ShakeSeconds = 0.75f;
    static constexpr float ShakeStrength = 0.25f;

protected:
    void OnAttached() override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    static void RequireMode(CameraMode mode);
    static Node& Transform();
    static Camera& Lens();
    static float CombatFov();
};

} // namespace vm::game
