/*
 * Places, turns and zooms the board's camera in two modes, region and combat. The mode starts as
 * region and SetCombatCamera switches it; each Update method fails in the wrong mode, so the
 * switch has to come first. Positions are a target plus a configured offset, applied at once or
 * inserted as tweens into the caller's sequence.
 */
#include "game/combat/board/board_camera.h"

#include "base/error.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/screen.h"
#include "game/combat/board/fog_clear.h"
#include "rules/config/conf.h"

namespace vm::game {

BoardCamera& BoardCamera::Create(const NodeRef& parent) {
    Node& node = Node::Create("BoardCamera", parent);
    // The Camera comes first because BoardCamera reaches it through Lens, which dereferences it
    // without a check.
    node.Add<Camera>();
    return node.Add<BoardCamera>();
}

void BoardCamera::OnCreated() {
    Camera& lens = Lens();
    // A configured angle of zero or less counts as unset and gives 50.
    lens.fieldOfView =
        Conf::CameraConstants.CombatBaseScreenCameraFOV > 0 ? Conf::CameraConstants.CombatBaseScreenCameraFOV : 50;
    lens.farClip = 120;
    GetNode().SetEuler(Conf::CameraConstants.RegionCameraRotation);
    Input::SetViewpoint(&lens);
}

void BoardCamera::OnLateUpdate() {
    ClearToFog(Lens());
}

Camera& BoardCamera::Lens() const {
    return *GetNode().Get<Camera>();
}

void BoardCamera::RequireMode(bool isCombat, std::string_view what) const {
    if (_isCombat != isCombat)
        Fail("{}: the camera is not in {} mode", what, isCombat ? "combat" : "region");
}

void BoardCamera::SetCombatCamera(bool isCombat) {
    if (_isCombat == isCombat)
        Fail("SetCombatCamera: the camera is in {} mode already", isCombat ? "combat" : "region");
    _isCombat = isCombat;
    // Stops tweens still running on the node, so that a move begun in the old mode does not pull
    // against the new one.
    Tweens::KillAll(&GetNode());
    const Vec2 size = Screen::Size();
    const float fov = Conf::CameraConstants.CombatCameraFOV(static_cast<int>(size.x), static_cast<int>(size.y));
    // An angle of zero or less leaves the lens as it is.
    if (fov > 0)
        Tweens::FieldOfView(Lens(), fov, 0.75f);
}

void BoardCamera::UpdateRegionCamera(Vec3 target) {
    RequireMode(false, "UpdateRegionCamera");
    GetNode().SetLocalPosition(target + Conf::CameraConstants.RegionCameraPosition);
    GetNode().SetLocalEuler(Conf::CameraConstants.RegionCameraRotation);
}

void BoardCamera::UpdateRegionCamera(Vec3 target, const Sequence& sequence, float seconds, float startTime) {
    // The mode is checked when the tweens are inserted, not when they play.
    RequireMode(false, "UpdateRegionCamera");
    sequence.Insert(startTime,
                    Tweens::LocalMove(GetNode(), target + Conf::CameraConstants.RegionCameraPosition, seconds)
                        .SetEase(Ease::InOutSine));
    sequence.Insert(startTime, Tweens::LocalRotate(GetNode(), Conf::CameraConstants.RegionCameraRotation, seconds));
}

Vec3 BoardCamera::UpdateCombatCamera(Vec3 target) {
    RequireMode(true, "UpdateCombatCamera");
    const Vec3 place = target + Conf::CameraConstants.CombatCameraPosition;
    GetNode().SetLocalPosition(place);
    GetNode().SetLocalEuler(Conf::CameraConstants.CombatCameraRotation);
    return place;
}

Vec3 BoardCamera::UpdateCombatCamera(Vec3 target, const Sequence& sequence, float seconds, float startTime) {
    RequireMode(true, "UpdateCombatCamera");
    // Returned at once although the camera arrives only when the tween ends, so the caller can
    // place the background for the final view beforehand.
    const Vec3 place = target + Conf::CameraConstants.CombatCameraPosition;
    sequence.Insert(startTime, Tweens::LocalMove(GetNode(), place, seconds).SetEase(Ease::InOutSine));
    sequence.Insert(startTime, Tweens::LocalRotate(GetNode(), Conf::CameraConstants.CombatCameraRotation, seconds));
    return place;
}

// Undoes the addition in UpdateCombatCamera: passing in the place it returned gives back its
// target.
Vec3 BoardCamera::CalcCombatBackgroundPosition(Vec3 cameraPosition) {
    // The background keeps its place relative to the camera, which returns its own position plus the offset.
    return cameraPosition - Conf::CameraConstants.CombatCameraPosition;
}

// Works on the world position and in either mode, unlike the Update methods, which set local
// positions.
void BoardCamera::Shift(Vec3 by) {
    GetNode().SetPosition(GetNode().Position() + by);
}

} // namespace vm::game
