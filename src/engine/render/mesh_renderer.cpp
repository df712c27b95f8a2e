/*
 * Finds where a ray hits a node's mesh and how much of the world the mesh takes up. Intersect
 * moves the ray into the mesh's space, drops it early if it misses the box, and otherwise tries
 * the triangles one by one for the nearest hit.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/scene/node.h"

namespace vm {
namespace {

/// Whether the ray passes through the box at all, so that a mesh it misses costs no triangle.
bool Crosses(const Ray& ray, const Bounds& box) {
    float enter = 0, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float speed = ray.direction[axis];
        // A ray parallel to these two sides can't be divided by its speed; it misses if it starts
        // outside them.
        if (std::abs(speed) < 1e-12f) {
            if (ray.origin[axis] < box.min[axis] || ray.origin[axis] > box.max[axis])
                return false;
            continue;
        }
        const float a = (box.min[axis] - ray.origin[axis]) / speed, b = (box.max[axis] - ray.origin[axis]) / speed;
        // The ray is inside the box while it is between all three pairs of sides. Starting enter
        // at 0 rules out a box behind the origin.
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave;
}

} // namespace

// Works out the hit's weights u and v along the two edges; it lies inside if neither is negative
// and their sum is at most 1. Triangles count from both sides, and a ray parallel to one misses.
std::optional<float> IntersectTriangle(const Ray& ray, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a;
    const Vec3 p = glm::cross(ray.direction, ac);
    const float det = glm::dot(ab, p);
    if (std::abs(det) < 1e-12f)
        return std::nullopt;
    const Vec3 s = ray.origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1)
        return std::nullopt;
    const Vec3 q = glm::cross(s, ab);
    const float v = glm::dot(ray.direction, q) / det;
    if (v < 0 || u + v > 1)
        return std::nullopt;
    const float along = glm::dot(ac, q) / det;
    return along > 0 ? std::optional(along) : std::nullopt;
}

Bounds MeshRenderer::WorldBounds() const {
    Bounds bounds;
    if (mesh)
        bounds.Add(mesh->bounds, GetNode().WorldMatrix());
    return bounds;
}

std::optional<float> MeshRenderer::Intersect(const Ray& ray, float lowest) const {
    const Mat4& world = GetNode().WorldMatrix();
    // A node scaled to nothing has no inverse matrix, so it can't be hit.
    if (!mesh || mesh->bounds.IsEmpty() || std::abs(glm::determinant(world)) < 1e-12f)
        return std::nullopt;
    // In the mesh's own space, where an affine map keeps the distance along the ray as it is in the world.
    const Mat4 toLocal = glm::inverse(world);
    const Ray local{Vec3(toLocal * Vec4(ray.origin, 1)), Vec3(toLocal * Vec4(ray.direction, 0))};
    if (!Crosses(local, mesh->bounds))
        return std::nullopt;
    std::optional<float> nearest;
    // Additive triangles are left out, so a ray passes through them.
    for (const BlendMode mode : {BlendMode::Opaque, BlendMode::Alpha}) {
        const std::vector<MeshVertex>& list = mesh->List(mode);
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const std::optional<float> along =
                IntersectTriangle(local, list[i].position, list[i + 1].position, list[i + 2].position);
            // Hits below the world height `lowest` are passed over, and a farther one above it may
            // still count.
            if (along && (!nearest || *along < *nearest) && ray.At(*along).y >= lowest)
                nearest = along;
        }
    }
    return nearest;
}

Bounds WorldBoundsOf(Node& node) {
    Bounds bounds;
    // Renderers without a mesh have empty bounds and add nothing, so the result may be empty too.
    for (const MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>(false))
        bounds.Add(renderer->WorldBounds(), Mat4(1));
    return bounds;
}

} // namespace vm
