#pragma once

#include "engine/assets/texture.h"
#include "engine/input/collider.h"
#include "engine/render/mesh.h"

namespace vm {

/// Looks along its node's z. The last one enabled that has no target is the main camera: it fills the screen behind the
/// UI, and colliders are picked through it.
class Camera : public Component, public IViewpoint {
public:
    explicit Camera(TexturePtr target = nullptr) : _target(std::move(target)) {}

    /// Vertical, in degrees.
    float fieldOfView = 40;
    float nearClip = 0.3f;
    float farClip = 200;
    /// A clear one leaves a target see-through.
    Color background = Color::Rgb(0x1d1838);
    /// A bit for each node layer that it sees.
    std::uint32_t layerMask = ~0u;

    static Camera* Main();
    /// The running cameras.
    static const std::vector<Camera*>& All();

    /// The texture that it draws into each frame, if any; show it with Sprite(texture).
    const TexturePtr& Target() const { return _target; }
    float Aspect() const;
    Mat4 ViewProjection(float aspect) const;

    Ray ScreenPointToRay(Vec2 screenPoint) const override;
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const override;
    /// From (0,0), bottom left, to (1,1); z is the distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 worldPoint) const;
    /// Whether some of the box may be in view.
    bool Sees(const Bounds& worldBounds) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Vec2 HalfExtent(float aspect) const;

    TexturePtr _target;
};

/// Whether some of the box may lie in the view volume that the matrix takes it to.
bool IsInView(const Bounds& bounds, const Mat4& toClipSpace);

} // namespace vm
