#include "engine/render/mesh_renderer.h"

#include "engine/scene/node.h"

namespace vm {

Bounds MeshRenderer::WorldBounds() const {
    Bounds bounds;
    if (mesh)
        bounds.Add(mesh->bounds, GetNode().WorldMatrix());
    return bounds;
}

Bounds WorldBoundsOf(Node& node) {
    Bounds bounds;
    for (const MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>(false))
        bounds.Add(renderer->WorldBounds(), Mat4(1));
    return bounds;
}

} // namespace vm
