#pragma once

#include "engine/assets/sprite.h"
#include "engine/text/text_style.h"

#include <vector>

namespace vm {

/// One character or inline sprite of a text, with what the tags around it say.
struct TextSymbol {
    char32_t character = 0;
    Font font = Font::Bold;
    /// Of the label's font size.
    float scale = 1;
    /// Without one it has the label's colour.
    std::optional<Color> color;
    SpritePtr sprite;
    bool tintSprite = false;
};

/// Reads <color=#RRGGBB[AA]>, <size=N%>, <size=N[px]>, <b>, <i>, <br> and <sprite="name" tint=1>. Tags need not be
/// closed; anything else between angle brackets is ordinary text.
std::vector<TextSymbol> ParseRichText(std::string_view text, Font font, float fontSize, bool withTags = true);
/// The characters that a rich text shows, without its tags and sprites.
std::string PlainRichText(std::string_view text);

/// The sprites that <sprite="name"> can show besides the catalogue's, whose keys serve as names.
class InlineSprites {
public:
    static void Register(std::string name, SpritePtr sprite);
    static SpritePtr Find(std::string_view name);
    static void Clear();
};

/// A text broken into lines at one font size.
struct TextLayout {
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        /// Without the blanks at its end.
        float width = 0;
        /// Downwards from the top of the text.
        float baseline = 0;
    };

    TextLayout() = default;
    /// Breaks at blanks and after hyphens, and inside a word only if that is wider than the line.
    TextLayout(const std::vector<TextSymbol>& symbols, float size, float maxWidth);

    float fontSize = 0;
    Vec2 extent{0};
    bool brokeWord = false;
    std::vector<Line> lines;
    /// For each symbol, from the start of its line, and how far it moves the pen.
    std::vector<float> offsets;
    std::vector<float> advances;
};

/// Where an inline sprite is drawn, in ems from the pen on the baseline.
Rect InlineSpriteBounds(const Sprite& sprite);

} // namespace vm
