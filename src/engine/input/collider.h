#pragma once

#include "engine/scene/node.h"

#include <optional>

namespace vm {

/// A half-line in the world.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Vec3 At(float distance) const { return origin + direction * distance; }
};

/// How the 3D world lies behind the screen. The main camera is one.
class IViewpoint {
public:
    virtual ~IViewpoint() = default;
    virtual Ray ScreenPointToRay(Vec2 screenPoint) const = 0;
    /// Screen units in x and y; z is the distance in front of the viewer.
    virtual Vec3 WorldToScreenPoint(Vec3 worldPoint) const = 0;
};

/// Makes a 3D node take pointer events where no UI covers it. Its shape fills a box in the node's own space.
class Collider : public Component {
public:
    /// The round shapes stand upright. A hexagon has corners towards +z and -z.
    enum class Shape { Box, Sphere, Cylinder, Hexagon };

    explicit Collider(Shape shape = Shape::Box, Vec3 size = Vec3(1), Vec3 center = Vec3(0))
        : Form(shape), Size(size), Center(center) {}

    Shape Form;
    Vec3 Size;
    Vec3 Center;

    /// How far along the ray it is hit.
    std::optional<float> Intersect(const Ray& ray) const;
    /// The running colliders.
    static const std::vector<Collider*>& All();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace vm
