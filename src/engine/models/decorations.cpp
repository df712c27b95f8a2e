/*
 * Animates the nodes of a built model and switches effects by quality level. On creation an effect
 * captures the pose or component it works on, so the node must have both by then. The bob, the
 * rocking and the waterfall are worked out afresh from the clock and cannot drift, while the
 * steady turn adds to the rotation of the frame before.
 */
#include "engine/models/decorations.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/rotation.h"

#include <cmath>

namespace vm {
namespace {

/// The bob and the rocking both swing twice a second and a bit: sin(2t).
float Swing() {
    return static_cast<float>(std::sin(2 * FrameLoop::Time()));
}

} // namespace

void CellContentFloatingEffect::OnCreated() {
    _operationVector = GetNode().LocalPosition();
    _basePositionY = _operationVector.y;
}

void CellContentFloatingEffect::OnUpdate() {
    // The swing runs from -1 to 1, so a swing of 0 puts the node 0.1 above its base.
    _operationVector.y = _basePositionY + (Swing() + 1) * 0.1f;
    GetNode().SetLocalPosition(_operationVector);
}

void CellContentRotatingEffect::OnCreated() {
    _operationAngle = GetNode().LocalEuler();
    _baseAngleY = _operationAngle.y;
}

void CellContentRotatingEffect::OnUpdate() {
    _operationAngle.y = _baseAngleY + Swing() * 10;
    GetNode().SetLocalEuler(_operationAngle);
}

void RotateEffect::OnCreated() {
    // A zero speed has no direction, and normalizing it below would divide by zero.
    if (!_startRandom || _speed == Vec3(0))
        return;
    const auto angle = static_cast<float>(Random::ForViews().Next(0, 360));
    GetNode().SetLocalRotation(glm::normalize(GetNode().LocalRotation() * FromEuler(glm::normalize(_speed) * angle)));
}

void RotateEffect::OnUpdate() {
    // Normalized each frame, or rounding errors would build up in the quaternion.
    GetNode().SetLocalRotation(glm::normalize(GetNode().LocalRotation() * FromEuler(_speed * FrameLoop::DeltaTime())));
}

void FixedRotateEffect::OnLateUpdate() {
    GetNode().SetRotation(Quat(1, 0, 0, 0));
}

void WaterfallEffect::OnCreated() {
    _renderer = GetNode().Get<MeshRenderer>();
    if (!_renderer)
        Log::Warning("WaterfallEffect: no mesh to scroll at {}", GetNode().FullName());
}

void WaterfallEffect::OnUpdate() {
    if (_renderer)
        _renderer->material.textureOffset = {0, static_cast<float>(FrameLoop::Time()) * _scrollSpeed * 0.1f};
}

void QualityDependantEffect::OnCreated() {
    _effect = GetNode().Get<ParticleSystem>();
    if (!_effect)
        _effect = GetNode().Get<MeshRenderer>();
    Apply(App::QualityLevel());
}

void QualityDependantEffect::OnUpdate() {
    // The level changes from the settings screen; a look each frame costs less than a subscription per model.
    if (App::QualityLevel() != _appliedLevel)
        Apply(App::QualityLevel());
}

void QualityDependantEffect::Apply(int level) {
    // Recorded even when there is no effect, so the warning comes once for each level and not each
    // frame.
    _appliedLevel = level;
    if (!_effect) {
        Log::Warning("QualityDependantEffect: effect not assigned at {}", GetNode().FullName());
        return;
    }
    _effect->SetEnabled(level == _shownAtLevel);
}

} // namespace vm
