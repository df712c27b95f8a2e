#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/particles/emitter.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <map>
#include <optional>

namespace vm {

struct Statement;

/// A node of a model as its recipe describes it. All shapes that move together are one mesh.
struct ModelNode {
    std::string name;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool isActive = true;
    bool facesCamera = false;
    /// Degrees a second around each axis.
    Vec3 spin{0};
    /// The spin starts at a random angle.
    bool spinsFromRandom = false;
    /// Bobs up and down.
    bool floats = false;
    /// Rocks about the vertical.
    bool rocks = false;
    /// Stays level with the world.
    bool upright = false;
    /// Scrolls its texture at this speed, as running water.
    float scroll = 0;
    /// Its particles or mesh show only at this quality level.
    std::optional<int> onlyAtQuality;

    std::shared_ptr<Mesh> mesh;
    Material material;
    std::vector<Emitter> emitters;
    bool playsAtOnce = true;
    std::shared_ptr<AnimationSet> animations;
    std::map<std::string, std::string, std::less<>> properties;
    std::vector<ModelNode> children;

    /// This node or the first descendant of that name.
    ModelNode* Find(std::string_view nodeName);
    /// The triangles of this node's mesh and its descendants', hidden ones too: what the model costs a scene.
    std::size_t TriangleCount() const;
};

/// Reads an expanded `model` statement.
ModelNode ReadModel(const Statement& recipe);
/// Reads the options of a `material` statement.
Material ReadMaterial(const Statement& statement);

/// Makes the node an instance of the model, with a child for each of the model's nodes.
void BuildModel(const ModelNode& model, Node& node);

} // namespace vm
