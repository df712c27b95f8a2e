/*
 * Turns marked-up text into a flat list of symbols and breaks that list into lines at one font
 * size. ParseRichText walks the text once, keeps the open tags in a TagState and stamps what they
 * say on the symbols it adds. The TextLayout constructor works on those symbols alone, so one list
 * can be laid out at several sizes and widths without parsing again. Lines, offsets and advances
 * refer to symbols by index and mean something only beside that list. Sprites are looked up while
 * parsing, so a name has to be registered before then.
 */
#include "engine/text/text_layout.h"

#include "base/text.h"
#include "engine/assets/catalogue.h"

#include <unordered_map>

namespace vm {
namespace {

constexpr char32_t ObjectMark = 0xFFFC;
/// Of the font size, for one line at scale 1.
constexpr float LineHeight = 1.22f;
constexpr float Ascent = 0.93f;
// In the units of the width, not of the font size. Rounding in the summed advances must not wrap a
// text that is exactly as wide as the limit.
constexpr float FitTolerance = 0.01f;

std::unordered_map<std::string, SpritePtr>& Registered() {
    static std::unordered_map<std::string, SpritePtr> sprites;
    return sprites;
}

/// What the tags opened so far say.
struct TagState {
    // Stacks whose last entry alone counts: a size of 50% inside another of 50% gives 0.5, not
    // 0.25.
    std::vector<Color> colors;
    std::vector<float> scales;
    int bold = 0;
    int italic = 0;

    // Italic wins when both are open. Bold steps up from the label's own font: Regular becomes
    // Bold, and any other base, Bold included, becomes Black.
    Font FontFrom(Font base) const {
        if (italic > 0)
            return Font::Italic;
        if (bold > 0)
            return base == Font::Regular ? Font::Bold : Font::Black;
        return base;
    }
};

std::optional<Color> NamedColor(std::string_view name) {
    static const std::unordered_map<std::string_view, Color> names{
        {"white", Color::White()},        {"black", Color::Black()},       {"red", Color::Rgb(0xFF0000)},
        {"green", Color::Rgb(0x00FF00)},  {"blue", Color::Rgb(0x0000FF)},  {"yellow", Color::Rgb(0xFFEB04)},
        {"orange", Color::Rgb(0xFFA500)}, {"purple", Color::Rgb(0xA020F0)}};
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

std::string Unquoted(std::string_view value) {
    std::string text = Trim(value);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

/// The attributes of a tag's inside, such as `sprite="coin" index=0 tint=1`, by lower-case name.
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view inside) {
    // The tag's own name comes out as the first attribute. A word without an equals sign gets an
    // empty value, and the sign has to touch the name: "size = 5" yields size with nothing in it,
    // then 5.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t at = 0;
    while (at < inside.size()) {
        while (at < inside.size() && inside[at] == ' ')
            ++at;
        const std::size_t nameEnd = std::min(inside.find_first_of("= ", at), inside.size());
        std::string name = ToLower(inside.substr(at, nameEnd - at));
        at = nameEnd;
        std::string value;
        if (at < inside.size() && inside[at] == '=') {
            ++at;
            std::size_t end = at;
            // A quoted value may hold spaces. If the closing quote is missing, find gives npos,
            // the minimum turns that into the last index, and the value runs to the end of the
            // tag.
            if (end < inside.size() && (inside[end] == '"' || inside[end] == '\''))
                end = std::min(inside.find(inside[end], end + 1), inside.size() - 1) + 1;
            else
                end = std::min(inside.find(' ', end), inside.size());
            value = Unquoted(inside.substr(at, end - at));
            at = end;
        }
        if (!name.empty())
            attributes.emplace_back(std::move(name), std::move(value));
    }
    return attributes;
}

// A plain or px number is divided by the label's size: 20 in a label of 40 gives 0.5, the same as
// 50%. Being relative, it shrinks along when the symbols are laid out at a smaller size.
std::optional<float> ScaleOf(std::string_view value, float fontSize) {
    std::string text = Trim(value);
    const bool percent = text.ends_with('%');
    if (percent)
        text.pop_back();
    else if (text.ends_with("px"))
        text.resize(text.size() - 2);
    const auto number = TryParseFloat(text);
    if (!number || *number < 0)
        return std::nullopt;
    return percent ? *number / 100 : fontSize > 0 ? *number / fontSize : 1;
}

SpritePtr FindInlineSprite(std::string_view name) {
    // Registered sprites hide catalogue entries of the same name.
    if (SpritePtr sprite = InlineSprites::Find(name))
        return sprite;
    if (auto sprite = Catalogue::Find<Sprite>(name))
        return sprite;
    return Catalogue::Find<Sprite>(std::string(name) + ".asset");
}

/// Applies a tag and returns true, or returns false for text that only looks like one.
bool ApplyTag(std::string_view inside, TagState& state, std::vector<TextSymbol>& symbols, Font font, float fontSize) {
    const std::string lower = ToLower(Trim(inside));
    // A closing tag with nothing open changes nothing, yet it still counts as a tag and is not
    // shown.
    const auto close = [](auto& stack) {
        if (!stack.empty())
            stack.pop_back();
        return true;
    };
    if (lower == "b" || lower == "i") {
        ++(lower == "b" ? state.bold : state.italic);
        return true;
    }
    if (lower == "/b" || lower == "/i") {
        int& depth = lower == "/b" ? state.bold : state.italic;
        depth = std::max(0, depth - 1);
        return true;
    }
    if (lower == "/color")
        return close(state.colors);
    if (lower == "/size")
        return close(state.scales);
    if (lower == "br" || lower == "br/") {
        symbols.push_back({.character = '\n', .font = state.FontFrom(font)});
        return true;
    }
    const auto attributes = Attributes(inside);
    if (attributes.empty())
        return false;
    const auto& [name, value] = attributes.front();
    if (name == "color") {
        auto color = value.starts_with('#') ? Color::TryParse(value) : NamedColor(ToLower(value));
        if (!color)
            return false;
        state.colors.push_back(*color);
        return true;
    }
    if (name == "size") {
        const auto scale = ScaleOf(value, fontSize);
        if (!scale)
            return false;
        state.scales.push_back(*scale);
        return true;
    }
    if (name == "sprite") {
        TextSymbol symbol{.character = ObjectMark, .font = state.FontFrom(font)};
        symbol.scale = state.scales.empty() ? 1 : state.scales.back();
        if (!state.colors.empty())
            symbol.color = state.colors.back();
        for (const auto& [key, text] : attributes)
            if (key == "tint")
                symbol.tintSprite = text == "1" || ToLower(text) == "true";
        // An unknown sprite takes no room, as a missing picture would not.
        if ((symbol.sprite = FindInlineSprite(value)))
            symbols.push_back(std::move(symbol));
        return true;
    }
    return false;
}

bool IsBreakingBlank(char32_t character) {
    return character == ' ' || character == '\t' || character == 0x200B;
}

bool IsBlankSymbol(const TextSymbol& symbol) {
    return !symbol.sprite && (IsBreakingBlank(symbol.character) || symbol.character == 0xA0);
}

// A sprite's box starts 0.03 em after the pen and 0.06 em follows it, so a square one advances by
// 0.03 + 1.05 + 0.06 = 1.14 em, or 45.6 at size 40.
float AdvanceOf(const TextSymbol& symbol, float size) {
    if (symbol.sprite)
        return (InlineSpriteBounds(*symbol.sprite).max.x + 0.06f) * size * symbol.scale;
    return GlyphAtlas::Find(symbol.font, symbol.character).advance * size * symbol.scale;
}

} // namespace

std::vector<TextSymbol> ParseRichText(std::string_view text, Font font, float fontSize, bool withTags) {
    std::vector<TextSymbol> symbols;
    symbols.reserve(text.size());
    TagState state;
    std::size_t at = 0;
    while (at < text.size()) {
        if (withTags && text[at] == '<') {
            // The nearest closing bracket ends the tag, even one inside a quoted name. In "1 < 2
            // and 3 > 2" the part between reads as an attribute named 2, which is no tag, so the
            // bracket becomes an ordinary character.
            const std::size_t close = text.find('>', at);
            if (close != std::string_view::npos &&
                ApplyTag(text.substr(at + 1, close - at - 1), state, symbols, font, fontSize)) {
                at = close + 1;
                continue;
            }
        }
        const char32_t character = NextCharacter(text, at);
        if (character == '\r')
            continue;
        TextSymbol symbol{.character = character, .font = state.FontFrom(font)};
        symbol.scale = state.scales.empty() ? 1 : state.scales.back();
        if (!state.colors.empty())
            symbol.color = state.colors.back();
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

std::string PlainRichText(std::string_view text) {
    std::u32string characters;
    for (const TextSymbol& symbol : ParseRichText(text, Font::Bold, 1))
        if (!symbol.sprite)
            characters.push_back(symbol.character);
    return EncodeUtf8(characters);
}

void InlineSprites::Register(std::string name, SpritePtr sprite) {
    Registered()[std::move(name)] = std::move(sprite);
}

SpritePtr InlineSprites::Find(std::string_view name) {
    const auto found = Registered().find(std::string(name));
    return found == Registered().end() ? nullptr : found->second;
}

void InlineSprites::Clear() {
    Registered().clear();
}

Rect InlineSpriteBounds(const Sprite& sprite) {
    constexpr float Height = 1.05f;
    constexpr float Drop = 0.2f;
    const Vec2 size = sprite.Size();
    const float width = size.y > 0 ? Height * size.x / size.y : Height;
    return {{0.03f, -Drop}, {0.03f + width, Height - Drop}};
}

TextLayout::TextLayout(const std::vector<TextSymbol>& symbols, float size, float maxWidth) : fontSize(size) {
    const std::size_t count = symbols.size();
    offsets.assign(count, 0);
    advances.assign(count, 0);
    const bool wraps = maxWidth > 0 && std::isfinite(maxWidth);

    std::size_t begin = 0;
    // The latest place where the line may be broken; equal to begin while there is none.
    std::size_t breakAt = 0;
    float pen = 0;
    float top = 0;
    const auto finish = [&](std::size_t end) {
        Line line{begin, end};
        float scale = 0;
        for (std::size_t i = begin; i < end; ++i) {
            scale = std::max(scale, symbols[i].scale);
            if (!IsBlankSymbol(symbols[i]))
                line.width = std::max(line.width, offsets[i] + advances[i]);
        }
        // An empty line, or one scaled to nothing, borrows its height from the symbol that ends
        // it, or at the end of the text from the one before. At size 40 and scale 1 the first
        // baseline is at 37.2 and the second line starts at 48.8.
        if (scale <= 0)
            scale = end < count ? symbols[end].scale : (begin > 0 ? symbols[begin - 1].scale : 1);
        line.baseline = top + Ascent * size * scale;
        top += LineHeight * size * scale;
        extent.x = std::max(extent.x, line.width);
        lines.push_back(line);
    };
    // Starts a line at one symbol and places again those that had already been put on the line
    // before; their advances are known by then.
    const auto restart = [&](std::size_t from, std::size_t upTo) {
        begin = breakAt = from;
        pen = 0;
        for (std::size_t i = from; i < upTo; ++i) {
            offsets[i] = pen;
            pen += advances[i];
        }
    };

    for (std::size_t i = 0; i < count; ++i) {
        const TextSymbol& symbol = symbols[i];
        if (symbol.character == '\n' && !symbol.sprite) {
            offsets[i] = pen;
            finish(i);
            restart(i + 1, i + 1);
            continue;
        }
        float advance = AdvanceOf(symbol, size);
        if (i > begin && !symbol.sprite && !symbols[i - 1].sprite && symbols[i - 1].font == symbol.font)
            advance +=
                GlyphAtlas::Kerning(symbol.font, symbols[i - 1].character, symbol.character) * size * symbol.scale;
        advances[i] = advance;
        // Breaking blanks never start a wrap, so they hang over the edge. With advances of 10 and
        // a width of 45, "ab cd" overflows at d: the first line ends after the blank with width
        // 20, c moves to offset 0 and d follows at 10. The test against begin leaves at least one
        // symbol on the line, however narrow the width.
        if (wraps && i > begin && !IsBreakingBlank(symbol.character) && pen + advance > maxWidth + FitTolerance) {
            const bool atBlank = breakAt > begin;
            if (!atBlank)
                brokeWord = true;
            const std::size_t end = atBlank ? breakAt : i;
            finish(end);
            restart(end, i);
        }
        offsets[i] = pen;
        pen += advance;
        if (IsBreakingBlank(symbol.character) || symbol.character == '-')
            breakAt = i + 1;
    }
    // A text that ends in a line break gets a last, empty line here; one without symbols gets no
    // line and no height.
    if (count > 0)
        finish(count);
    extent.y = top;
}

} // namespace vm
