/*
 * Keeps the list of enabled cameras and does the mathematics between world, viewport and screen.
 * Enabling or disabling a camera changes the list and then hands Input the new main one, so
 * picking follows along. Projection, rays and viewport points all build on HalfExtent, which keeps
 * what is drawn and what is picked in step.
 */
#include "engine/render/camera.h"

#include "engine/input/input.h"
#include "engine/render/environment.h"
#include "engine/scene/screen.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vm {
namespace {

std::vector<Camera*>& Running() {
    static std::vector<Camera*> cameras;
    return cameras;
}

} // namespace

Environment& Environment::Current() {
    static Environment current;
    return current;
}

// Searches from the back, so the camera enabled last wins; null if each one draws into a texture.
Camera* Camera::Main() {
    const auto main = std::find_if(All().rbegin(), All().rend(), [](const Camera* camera) { return !camera->_target; });
    return main == All().rend() ? nullptr : *main;
}

const std::vector<Camera*>& Camera::All() {
    return Running();
}

void Camera::OnEnabled() {
    Running().push_back(this);
    Input::SetViewpoint(Main());
}

void Camera::OnDisabled() {
    std::erase(Running(), this);
    Input::SetViewpoint(Main());
}

float Camera::Aspect() const {
    const Vec2 size = _target ? Vec2(_target->Size()) : Screen::Size();
    return size.x / size.y;
}

// Half the view's width and height at distance 1: 90 degrees and an aspect of 0.5 give (0.5, 1).
// The clamp keeps the tangent positive and finite.
Vec2 Camera::HalfExtent(float aspect) const {
    return Vec2(aspect, 1) * std::tan(glm::radians(Clamp(fieldOfView, 1.f, 179.f)) / 2);
}

Mat4 Camera::ViewProjection(float aspect) const {
    const Vec2 half = HalfExtent(aspect) * nearClip;
    // The conjugate undoes a unit rotation. The node's scale is left out, so it does not distort
    // the view.
    const Mat4 view = glm::translate(glm::mat4_cast(glm::conjugate(GetNode().Rotation())), -GetNode().Position());
    return glm::frustumLH_NO(-half.x, half.x, -half.y, half.y, nearClip, farClip) * view;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Vec2 slope = (screenPoint / Screen::Size() * 2.f - 1.f) * HalfExtent(Aspect());
    return {GetNode().Position(), GetNode().Rotation() * glm::normalize(Vec3(slope, 1))};
}

Vec3 Camera::WorldToViewportPoint(Vec3 worldPoint) const {
    const Vec3 local = glm::conjugate(GetNode().Rotation()) * (worldPoint - GetNode().Position());
    // Avoids dividing by zero for a point level with the camera; the returned z is still the true
    // one, negative behind it.
    const float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    return {Vec2(local) / (HalfExtent(Aspect()) * depth) * 0.5f + 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    return WorldToViewportPoint(worldPoint) * Vec3(Screen::Size(), 1);
}

bool Camera::Sees(const Bounds& worldBounds) const {
    return IsInView(worldBounds, ViewProjection(Aspect()));
}

bool IsInView(const Bounds& bounds, const Mat4& toClipSpace) {
    // It is out of view only if all its corners are beyond the same one of the six planes.
    int beyondAll = 0b111111;
    for (int i = 0; i < 8 && !bounds.IsEmpty(); ++i) {
        const Vec4 corner = toClipSpace * Vec4(bounds.Corner(i), 1);
        int beyond = 0;
        for (int axis = 0; axis < 3; ++axis)
            beyond |= (corner[axis] < -corner.w) << axis | (corner[axis] > corner.w) << (axis + 3);
        beyondAll &= beyond;
    }
    return beyondAll == 0;
}

} // namespace vm
