#pragma once

#include "engine/render/mesh.h"

namespace vm {

class Random;
struct Statement;

/// Adds the primitive that the statement describes to the mesh. False if its word names no primitive.
bool AddShape(Mesh& mesh, const Statement& statement, const Mat4& transform, Random& random);

/// Adds a rectangle for a texture, facing -z and +z.
void AddDecal(Mesh& mesh, Vec2 size, const Mat4& transform, Color color, BlendMode blend, float glow);

} // namespace vm
