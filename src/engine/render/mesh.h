#pragma once

#include "base/math.h"

#include <array>
#include <memory>
#include <vector>

namespace vm {

enum class BlendMode { Opaque, Alpha, Additive };

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    std::array<std::uint8_t, 4> color;
    /// From 0, lit by the scene, to 1, shining by itself.
    float glow;
};

/// An axis-aligned box, empty until a point is added.
struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};

    bool IsEmpty() const { return min.x > max.x; }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Corner(int index) const {
        return {index & 1 ? max.x : min.x, index & 2 ? max.y : min.y, index & 4 ? max.z : min.z};
    }
    void Add(Vec3 point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Add(const Bounds& other, const Mat4& transform) {
        for (int i = 0; i < 8 && !other.IsEmpty(); ++i)
            Add(Vec3(transform * Vec4(other.Corner(i), 1)));
    }
};

/// Flat-shaded triangles, three vertices each, in one list for each way of blending. Each list is one draw call.
struct Mesh {
    /// What the renderer keeps for the mesh.
    struct Storage {
        virtual ~Storage() = default;
    };

    std::array<std::vector<MeshVertex>, 3> lists;
    Bounds bounds;
    mutable std::shared_ptr<Storage> storage;

    std::vector<MeshVertex>& List(BlendMode mode) { return lists[static_cast<std::size_t>(mode)]; }
    const std::vector<MeshVertex>& List(BlendMode mode) const { return lists[static_cast<std::size_t>(mode)]; }
    std::size_t TriangleCount() const { return (lists[0].size() + lists[1].size() + lists[2].size()) / 3; }
};

inline std::array<std::uint8_t, 4> PackColor(const Color& color) {
    const auto byte = [](float value) { return static_cast<std::uint8_t>(Clamp01(value) * 255 + 0.5f); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

} // namespace vm
