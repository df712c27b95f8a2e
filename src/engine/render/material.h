#pragma once

#include "engine/assets/sprite.h"

namespace vm {

/// How one renderer shows its mesh. It is a value: changing a renderer's material touches no other.
struct Material {
    /// Multiplies the mesh's own colours; an alpha below 1 makes all of it see-through.
    Color color;
    /// Shown on the mesh's decals, and repeated when scrolled by the offset.
    SpritePtr texture;
    Vec2 textureOffset{0};
    /// From 0, lit by the scene, to 1, shining by itself.
    float glow = 0;

    /// From 0, whole, to 1, burnt away.
    float dissolveAmount = 0;
    /// The number of holes to a unit of length.
    float dissolveScale = 7;
    /// The width of the burning edge, on the scale of the amount.
    float dissolveWidth = 0.08f;
    Color dissolveColor = Color::Rgb(0xffb347);
};

} // namespace vm
