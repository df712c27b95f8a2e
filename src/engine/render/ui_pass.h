#pragma once

#include "engine/render/gl.h"

namespace vm {

struct DrawList;
struct UiBatch;

/// Draws the UI's list of quads.
class UiPass {
public:
    UiPass();

    /// `area` is the part of the screen that the surface shows.
    void Draw(const DrawList& list, const Rect& area, const gl::Surface& surface);

private:
    void BindGlyphs();
    void DrawBatch(const DrawList& list, const UiBatch& batch, const Rect& area);

    gl::VertexBuffer _vertices;
    gl::Program _pictures;
    gl::Program _mixed;
    gl::Program _special;
    gl::Handle _glyphs{gl::Handle::Kind::Texture};
    std::optional<int> _glyphVersion;
};

} // namespace vm
