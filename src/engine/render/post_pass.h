#pragma once

#include "engine/render/gl.h"

namespace vm {

/// Holds the 3D picture while it is drawn, then puts it on a surface anti-aliased, with bloom and colour adjustments.
class PostPass {
public:
    PostPass();

    /// The surface to draw the scene on.
    gl::Surface Begin(Vec2i size, bool isMultisampled);
    /// A cut-out, which is shown over the UI, gets no bloom and no vignette.
    void Finish(const gl::Surface& target, bool isCutOut, bool allowsBloom);

private:
    /// The pictures needed at one size.
    struct Buffers {
        explicit Buffers(Vec2i size);

        Texture scene;
        Texture glow;
        Texture spare;
        gl::Handle multisampled{gl::Handle::Kind::Framebuffer};
        gl::Handle color{gl::Handle::Kind::Renderbuffer};
        gl::Handle depth{gl::Handle::Kind::Renderbuffer};
    };

    void MakeGlow();

    gl::Program _bright;
    gl::Program _blur;
    gl::Program _compose;
    std::map<std::pair<int, int>, Buffers> _buffers;
    Buffers* _current = nullptr;
    bool _isMultisampled = false;
};

} // namespace vm
