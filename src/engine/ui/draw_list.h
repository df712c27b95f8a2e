#pragma once

#include "base/math.h"
#include "engine/assets/texture.h"

#include <array>
#include <optional>
#include <vector>

namespace vm {

class Node;

/// A corner of a UI quad, in screen units with y up.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    /// Straight alpha.
    std::array<std::uint8_t, 4> color;
    /// 0 samples the batch's texture. Above 0 it is a glyph: with d sampled from the GlyphAtlas, its coverage is
    /// smoothstep(edge - w, edge + w, d), where w = softness + half a pixel's worth of d.
    float edge = 0;
    float softness = 0;
};

enum class Stencil : std::uint8_t {
    Off,
    /// Clears the stencil, then marks where the texture's alpha is over a half. Draws no colour.
    Write,
    Inside,
    Outside,
};

/// Burns a picture away along noise, from whole at amount 0 to gone at 1.
struct Dissolve {
    float amount = 0;
    float scale = 12;
    float width = 0.08f;
    Color edgeColor = Color::Rgb(0xFFB347);

    bool operator==(const Dissolve&) const = default;
};

/// A run of quads that can be drawn in one call.
struct UiBatch {
    /// Null if it holds only glyphs.
    TexturePtr texture;
    std::optional<Rect> clip;
    Stencil stencil = Stencil::Off;
    std::optional<Dissolve> dissolve;
    int firstQuad = 0;
    int quadCount = 0;
};

/// What the UI looks like this frame, back to front. Making it needs no GL.
struct DrawList {
    /// Four for each quad, making the triangles (0, 1, 2) and (2, 3, 0) in either winding.
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

    /// Refills the list with every canvas of the scene.
    void Collect();
    /// Refills it with one subtree, unclipped, to be drawn into a texture that covers the subtree's WorldRect.
    void Collect(Node& subtree);
};

} // namespace vm
