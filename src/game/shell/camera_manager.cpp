/*
 * Places, turns and zooms one shared camera according to a mode held in file-level state, which
 * static methods read and change. The Set methods choose the mode, and the castle, region and
 * combat Update methods fail unless their mode is already set, so the Set call comes first.
 * UpdateCameraConstants puts the camera back to what the current mode, offset and recorded field
 * of view ask for. Region and combat moves come in two forms: one acts at once, the other adds
 * tweens to the caller's sequence.
 */
#include "game/shell/camera_manager.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/scene/screen.h"
#include "game/shell/game_env.h"
#include "rules/config/conf.h"

#include <cmath>

namespace vm::game {
namespace {

// Kept outside the component, so mode, offset, field of view and listeners outlast a destroyed
// manager: OnDestroyed clears only the instance, and ResetState clears everything but the
// instance.
struct CameraState {
    CameraManager* instance = nullptr;
    CameraMode mode = CameraMode::Castle;
    Vec3 offset{0};
    std::optional<float> recordedFov;
    Event<> updateCameraListeners;
};
CameraState state;

constexpr float DegToRad = 0.017453292f;

const CameraConstants& Constants() {
    return Conf::CameraConstants;
}

Quat RotationOf(Vec3 degrees) {
    return Quat(degrees * DegToRad);
}

} // namespace

void CameraManager::OnAttached() {
    if (state.instance)
        Fail("CameraManager already exists");
    state.instance = this;
}

// A camera assigned beforehand wins; otherwise the one on the manager's own node is taken, if it
// has one.
void CameraManager::OnCreated() {
    if (!m_Camera)
        if (Camera* own = GetNode().Get<Camera>())
            m_Camera = Ref<Camera>(*own);
}

void CameraManager::OnDestroyed() {
    // A second manager that failed in OnAttached must not unregister the first when it is
    // destroyed.
    if (state.instance == this)
        state.instance = nullptr;
}

CameraManager* CameraManager::Instance() {
    return state.instance;
}

Camera* CameraManager::MainCamera() {
    return state.instance && state.instance->m_Camera ? state.instance->m_Camera.Get() : nullptr;
}

Camera* CameraManager::UICamera() {
    return state.instance && state.instance->m_UICamera ? state.instance->m_UICamera.Get() : nullptr;
}

CameraMode CameraManager::Mode() {
    return state.mode;
}

Vec3 CameraManager::CurrentCameraPositionOffset() {
    return state.offset;
}

std::optional<float>& CameraManager::RecordedFov() {
    return state.recordedFov;
}

Event<>& CameraManager::UpdateCameraListeners() {
    return state.updateCameraListeners;
}

void CameraManager::RunUpdateCameraListeners() {
    state.updateCameraListeners();
}

void CameraManager::ResetState() {
    state.mode = CameraMode::Castle;
    state.offset = Vec3(0);
    state.recordedFov.reset();
    state.updateCameraListeners.Clear();
}

// For callers that cannot go on without a camera. Those that may run without one test MainCamera
// first, which gives null instead of failing.
Camera& CameraManager::Lens() {
    Camera* camera = MainCamera();
    if (!camera)
        Fail("CameraManager has no camera");
    return *camera;
}

Node& CameraManager::Transform() {
    return Lens().GetNode();
}

float CameraManager::CombatFov() {
    return Constants().CombatCameraFOV(Screen::Width(), Screen::Height());
}

float CameraManager::CanvasToWorldScale() {
    const Ref<Node>& root = GameEnv::MainUI();
    return root ? root->WorldScale().x : 1.f;
}

Vec3 CameraManager::WorldToLocalPosition(const Node& target, Vec3 world) {
    // Through the camera that draws the scene now: a board brings its own. Canvas units are screen units, so the screen
    // point is already where the UI stands.
    const Camera* drawing = Camera::Main();
    const Vec3 screen = (drawing ? *drawing : Lens()).WorldToScreenPoint(world);
    Vec3 local = target.InverseTransformPoint({screen.x, screen.y, 0});
    local.z = 0;
    return local;
}

// Changes the mode alone; the camera stays put until UpdateCastleCamera supplies a focus, because
// the castle has no fixed position among the constants used here.
void CameraManager::SetCastleCamera() {
    state.mode = CameraMode::Castle;
}

void CameraManager::SetBarracksCamera() {
    if (state.mode == CameraMode::Barracks)
        return;
    state.mode = CameraMode::Barracks;
    UpdateCameraConstants();
}

// Entering the region drops the offset, so the camera starts from the configured position. When
// the mode is already Region, only isForce repeats that reset.
void CameraManager::SetRegionCamera(bool isForce) {
    if (state.mode == CameraMode::Region && !isForce)
        return;
    state.mode = CameraMode::Region;
    ResetRegionCameraPosition();
    UpdateCameraConstants();
}

void CameraManager::ResetRegionCameraPosition() {
    state.offset = Vec3(0);
    if (MainCamera())
        Transform().SetLocalPosition(Constants().RegionCameraPosition);
}

// Combat can be entered only from Region and left only back to it. The camera and the offset are
// untouched, which leaves the move itself to an Update call, at once or animated.
void CameraManager::SetCombatCamera(bool enter) {
    if (enter) {
        if (state.mode != CameraMode::Region)
            Fail("Cant Enter Combat Camera not in Region mode");
        state.mode = CameraMode::Combat;
    } else {
        if (state.mode != CameraMode::Combat)
            Fail("Cant Exit Combat Camera not in Combat mode");
        state.mode = CameraMode::Region;
    }
}

void CameraManager::UpdateCameraConstants() {
    if (!MainCamera())
        return;
    Camera& lens = Lens();
    Node& node = lens.GetNode();
    const CameraConstants& constants = Constants();
    // Combat computes its field of view from the current screen size. The other modes take the
    // recorded one, and with none recorded the lens keeps the value it has.
    if (state.mode == CameraMode::Combat)
        lens.fieldOfView = CombatFov();
    else if (state.recordedFov)
        lens.fieldOfView = *state.recordedFov;
    switch (state.mode) {
    case CameraMode::Castle:
        // Rotation only: the position was worked out from the focus in UpdateCastleCamera, which
        // calls this method last.
        node.SetLocalRotation(RotationOf(constants.CastleCameraRotation));
        return;
    case CameraMode::Region:
        node.SetLocalPosition(constants.RegionCameraPosition + state.offset);
        node.SetLocalRotation(RotationOf(constants.RegionCameraRotation));
        return;
    case CameraMode::Barracks:
        node.SetLocalPosition(constants.BarracksCameraPosition);
        node.SetLocalRotation(RotationOf(constants.BarracksCameraRotation));
        return;
    case CameraMode::Combat:
        node.SetLocalPosition(constants.CombatCameraPosition + state.offset);
        node.SetLocalRotation(RotationOf(constants.CombatCameraRotation));
        return;
    }
    Fail("Incorrect camera mode {}", static_cast<int>(state.mode));
}

void CameraManager::RequireMode(CameraMode mode) {
    if (state.mode != mode)
        Fail("Incorrect Camera Mode");
}

void CameraManager::UpdateCastleCamera(Vec3 focus, float distance, Vec2 offset) {
    RequireMode(CameraMode::Castle);
    // From 40 degrees above the focus, on its near side.
    Node& node = Transform();
    // The two factors are the sine and cosine of 40 degrees: at distance 10 from a focus at the
    // origin, the camera stands at about (0, 6.4, -7.7). The offset then slides it over the
    // ground, its y going to world z.
    node.SetPosition(focus + distance * Vec3(0, 0.64278764f, -0.76604444f));
    node.SetPosition(node.Position() + Vec3(offset.x, 0, offset.y));
    UpdateCameraConstants();
}

void CameraManager::UpdateRegionCamera(Vec3 pos, bool isDelta) {
    RequireMode(CameraMode::Region);
    state.offset = pos;
    Node& node = Transform();
    // With isDelta, pos is added to where the camera stands now; otherwise it is measured from the
    // configured region position.
    node.SetLocalPosition(pos + (isDelta ? node.LocalPosition() : Constants().RegionCameraPosition));
    node.SetLocalRotation(RotationOf(Constants().RegionCameraRotation));
}

// The three tweens share one start time and so run together. Mode and offset are settled right
// away, before the camera has moved.
void CameraManager::UpdateRegionCamera(Vec3 pos, Sequence& sequence, float duration, float startTime) {
    RequireMode(CameraMode::Region);
    state.offset = pos;
    const NodeRef node(Transform());
    sequence = sequence.Insert(startTime, Tweens::LocalMove(node, pos + Constants().RegionCameraPosition, duration))
                   .Insert(startTime, Tweens::LocalRotate(node, RotationOf(Constants().RegionCameraRotation), duration))
                   .Insert(startTime, Tweens::FieldOfView(Ref<Camera>(Lens()),
                                                          state.recordedFov.value_or(Lens().fieldOfView), duration));
}

Vec3 CameraManager::UpdateCombatCamera(bool isDelta, Vec3 pos) {
    RequireMode(CameraMode::Combat);
    state.offset = pos;
    Node& node = Transform();
    node.SetLocalPosition(pos + (isDelta ? node.LocalPosition() : Constants().CombatCameraPosition));
    node.SetLocalRotation(RotationOf(Constants().CombatCameraRotation));
    Lens().fieldOfView = CombatFov();
    // The new place, as the animated form gives it: a resumed fight puts its background by it.
    return node.LocalPosition();
}

// Returns the place where the move will end, not where the camera is now, so a caller can position
// other things before the sequence has played.
Vec3 CameraManager::UpdateCombatCamera(Sequence& sequence, Vec3 pos, float duration, float startTime) {
    RequireMode(CameraMode::Combat);
    state.offset = pos;
    const Vec3 target = pos + Constants().CombatCameraPosition;
    const NodeRef node(Transform());
    sequence = sequence.Insert(startTime, Tweens::LocalMove(node, target, duration))
                   .Insert(startTime, Tweens::LocalRotate(node, RotationOf(Constants().CombatCameraRotation), duration))
                   .Insert(startTime, Tweens::FieldOfView(Ref<Camera>(Lens()), CombatFov(), duration));
    return target;
}

Vec3 CameraManager::CalcCombatBackgroundPosition(Vec3 cameraTarget) {
    return cameraTarget + Vec3(-5.134f, 40.5f, 12.2f);
}

// Azimuth turns from +z towards +x and elevation rises towards +y, both in degrees. For distance
// 10, (0, 0) gives (0, 0, 10), (90, 0) gives (10, 0, 0) and (0, 90) gives (0, 10, 0), up to
// rounding.
Vec3 CameraManager::PointByAzimuthAndElevationAndDistance(float azimuth, float elevation, float distance) {
    const float a = azimuth * DegToRad;
    const float e = elevation * DegToRad;
    return {std::sin(a) * std::cos(e) * distance, std::sin(e) * distance, std::cos(a) * std::cos(e) * distance};
}

void CameraManager::Shake() {
    if (!MainCamera())
        return;
    Node& node = Transform();
    const Vec3 before = node.Position();
    // The camera goes back where it stood, whatever the shake left.
    Tweens::Shake(NodeRef(node), ShakeSeconds, ShakeStrength, 10, 90, false)
        .OnComplete([node = NodeRef(node), before] {
            // The node may be gone by the time the shake completes, so the reference is tested
            // before use.
            if (node)
                node->SetPosition(before);
        })
        .Play();
}

} // namespace vm::game
