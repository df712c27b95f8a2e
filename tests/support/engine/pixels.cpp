/*
 * Reads a drawn texture back into memory and compares colours, so that tests can check pixels.
 */
#include "support/engine/pixels.h"

#include "engine/render/gl.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace vm::test {

Bitmap ReadTexture(Texture& texture) {
    const Vec2i size = texture.Size();
    gl::SurfaceOf(texture).Bind();
    Bitmap picture(size.x, size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // OpenGL gives the bottom row first, so rows trade places: at height 5, 0 with 4 and 1 with 3,
    // while 2 stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(picture.At(0, y), picture.At(0, y + 1), picture.At(0, size.y - 1 - y));
    return picture;
}

float ColorDistance(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

} // namespace vm::test
