#pragma once

#include "engine/ui/draw_list.h"

namespace vm {

class IViewpoint;
class Sprite;

/// Turns a graphic's quads, given in its node's space, into the vertices and batches of a draw list.
class Painter {
public:
    /// What a node inherits from those above it.
    struct Context {
        float alpha = 1;
        std::optional<Rect> clip;
        Stencil stencil = Stencil::Off;
        /// Set on a world canvas.
        const IViewpoint* viewpoint = nullptr;
    };

    Painter(DrawList& list, const Mat4& transform, const Context& context, const std::optional<Dissolve>& dissolve)
        : _list(list), _transform(transform), _context(context), _dissolve(dissolve) {}

    void DrawSprite(const Sprite& sprite, const Rect& area, Color color);
    /// Draws the part of `area` that lies in `visible`.
    void DrawPart(const TexturePtr& texture, const Rect& area, const Rect& uv, const Rect& visible, Color color);
    void DrawQuad(const TexturePtr& texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  Color color);
    void DrawGlyph(const Rect& area, const Rect& uv, Color color, float edge, float softness);

private:
    void Emit(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color, float edge,
              float softness, const TexturePtr& texture);
    UiBatch& BatchFor(const TexturePtr& texture);

    DrawList& _list;
    const Mat4& _transform;
    const Context& _context;
    const std::optional<Dissolve>& _dissolve;
};

} // namespace vm
