#pragma once

#include "engine/input/collider.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace vm {

/// Shows a mesh at its node.
class MeshRenderer : public Component {
public:
    explicit MeshRenderer(std::shared_ptr<const Mesh> shown, Material look = {})
        : mesh(std::move(shown)), material(std::move(look)) {}

    std::shared_ptr<const Mesh> mesh;
    Material material;

    Bounds WorldBounds() const;
    /// How far along the ray it first meets a solid or see-through triangle that it draws, skipping the points that
    /// lie lower in the world than `lowest`, such as a shadow on the ground; in units of the ray's direction.
    std::optional<float> Intersect(const Ray& ray, float lowest = std::numeric_limits<float>::lowest()) const;
};

/// Where along the ray it meets the triangle, if it does in front of the ray's origin; in units of its direction.
std::optional<float> IntersectTriangle(const Ray& ray, Vec3 a, Vec3 b, Vec3 c);

/// The box around all that the active renderers at and under the node show.
Bounds WorldBoundsOf(Node& node);

} // namespace vm
