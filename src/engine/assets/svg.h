#pragma once

#include "engine/assets/sprite.h"

namespace vm {

/// The sprite of an SVG file. Its size is the root's width and height, and `data-border="l b r t"` makes it
/// nine-sliced.
SpritePtr LoadSvgSprite(std::string name, const Path& file, std::string cacheKey = {});

/// Draws the picture stretched to that many pixels.
Bitmap RasteriseSvg(std::string_view svg, Vec2i pixels);

/// The outline, as SVG path data in a 512 by 512 box, of a glyph of the icon package; nothing if it has no such glyph.
std::optional<std::string> FindGlyphPath(std::string_view name);

/// How many pixels a sprite of that size in canvas units gets: large pictures are soft backdrops and need fewer.
Vec2i DefaultPixels(Vec2 size);

} // namespace vm
