#pragma once

#include "engine/assets/texture.h"

namespace vm::test {

/// What the renderer drew into the texture, top row first. Needs the GL context that drew it.
Bitmap ReadTexture(Texture& texture);

/// How far apart two colours are, as the largest difference of a channel.
float ColorDistance(const Color& a, const Color& b);

} // namespace vm::test
