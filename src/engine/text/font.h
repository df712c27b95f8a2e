#pragma once

#include "base/math.h"

#include <span>
#include <string_view>

namespace vm {

/// The weights of the game's typeface.
enum class Font : std::uint8_t { Regular, Bold, Black, Italic };

/// A character's picture and step, in ems from the pen on the baseline.
struct Glyph {
    float advance = 0;
    /// Empty for a blank. It includes the room that outlines spread into.
    Rect bounds;
    /// `min` belongs to the bottom left corner.
    Rect uv;
};

/// The glyphs in use, as signed distances in one single-channel picture, so that one copy serves every size and
/// outline.
class GlyphAtlas {
public:
    static constexpr int Side = 2048;
    /// Atlas pixels per em: enough for the largest titles to stay crisp.
    static constexpr int PixelsPerEm = 64;
    /// How far, in ems, distances reach on each side of a glyph's edge, which lies at 0.5.
    static constexpr float Reach = 0.1875f;

    /// Falls back on the symbol font, then on a question mark.
    static const Glyph& Find(Font font, char32_t character);
    static float Kerning(Font font, char32_t left, char32_t right);
    /// Whether the game's fonts can show every character of the text.
    static bool HasGlyphs(std::string_view text);

    /// Side by Side bytes, the row of v = 0 first. Glyphs are rasterised only when this is called. When glyphs found no
    /// room, the atlas is emptied here first, and what is drawn next finds its glyphs again.
    static std::span<const std::uint8_t> Pixels();
    /// The rows from here on are blank.
    static int UsedRows();
    /// Changes whenever Pixels would.
    static int Version();
};

} // namespace vm
