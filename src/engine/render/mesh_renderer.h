#pragma once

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
};

/// The box around all that the active renderers at and under the node show.
Bounds WorldBoundsOf(Node& node);

} // namespace vm
