/*
 * Finds where a ray meets a collider's shape, and keeps the list of running colliders. Intersect
 * moves the ray into a space where the shape reaches from -1 to 1, and a Passage narrows the
 * stretch inside it. If a stretch is left, its start is the distance.
 */
#include "engine/input/collider.h"

namespace vm {
namespace {

std::vector<Collider*>& RunningColliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}

/// The stretch of a ray that lies inside a convex shape, narrowed one face at a time.
struct Passage {
    Ray ray;
    float enter = 0;
    float leave = std::numeric_limits<float>::max();

    void KeepInSlab(Vec3 normal, float halfWidth) {
        const float start = glm::dot(ray.origin, normal);
        const float speed = glm::dot(ray.direction, normal);
        // A parallel ray is wholly inside or outside. -1 lies below `enter`, and nothing raises
        // `leave` again.
        if (speed != 0)
            Keep((-halfWidth - start) / speed, (halfWidth - start) / speed);
        else if (std::abs(start) > halfWidth)
            leave = -1;
    }

    /// Inside the unit ball, counting only the axes that are 1 in the mask.
    void KeepInBall(Vec3 mask) {
        const Vec3 origin = ray.origin * mask;
        const Vec3 direction = ray.direction * mask;
        const float speedSquared = glm::dot(direction, direction);
        const float nearest = speedSquared > 0 ? -glm::dot(origin, direction) / speedSquared : 0;
        const Vec3 closest = origin + direction * nearest;
        // A ray passing 0.6 from the centre has depth 0.64 and, at unit speed, is inside for 0.8
        // on either side.
        const float depth = 1 - glm::dot(closest, closest);
        if (depth < 0)
            leave = -1;
        else if (speedSquared > 0)
            Keep(nearest - std::sqrt(depth / speedSquared), nearest + std::sqrt(depth / speedSquared));
    }

    void Keep(float a, float b) {
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
};

} // namespace

std::optional<float> Collider::Intersect(const Ray& ray) const {
    const Mat4& world = GetNode().WorldMatrix();
    if (std::abs(glm::determinant(world)) < 1e-12f)
        return std::nullopt;
    // In this space the shape reaches from -1 to 1 on every axis.
    const Mat4 toLocal = glm::inverse(world);
    const Vec3 half = glm::max(Size / 2.0f, Vec3(1e-3f));
    // The direction is not normalised again, so distances stay those along the world ray. A ray
    // that starts inside is hit at 0.
    Passage passage{
        {(Vec3(toLocal * Vec4(ray.origin, 1)) - Center) / half, Vec3(toLocal * Vec4(ray.direction, 0)) / half}};
    for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
        passage.KeepInSlab(axis, 1);
    if (Form == Shape::Hexagon) {
        // With the slab on x, these put corners at (0, 1) and (1, 0.5) in x and z.
        passage.KeepInSlab({0.5f, 0, 1}, 1);
        passage.KeepInSlab({-0.5f, 0, 1}, 1);
    } else if (Form != Shape::Box) {
        passage.KeepInBall({1, Form == Shape::Sphere ? 1 : 0, 1});
    }
    return passage.enter <= passage.leave ? std::optional(passage.enter) : std::nullopt;
}

// This is the live list, so no collider may be enabled or disabled while looping over it.
const std::vector<Collider*>& Collider::All() {
    return RunningColliders();
}

void Collider::OnEnabled() {
    RunningColliders().push_back(this);
}

void Collider::OnDisabled() {
    std::erase(RunningColliders(), this);
}

} // namespace vm
