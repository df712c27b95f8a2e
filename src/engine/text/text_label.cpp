/*
 * Lays out and paints text that may hold inline sprites, with optional wrapping, shrinking to fit,
 * outline and shadow. The string goes through Symbols() into a layout from Lines(), and each stage
 * is cached until Invalidate drops them all, so a setter that changes what is measured has to call
 * it. Lines() also lays out anew when the size of the area differs from the last one. LineOrigin
 * and PaintPass read the stored layout directly, so Lines() must have run before them. Positions
 * are in the node's own space, with y upwards.
 */
#include "engine/text/text_label.h"

#include "base/text.h"
#include "engine/scene/scene.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace vm {
namespace {

constexpr float FitTolerance = 0.5f;
/// Auto-size goes no smaller than this share of the style's size.
constexpr float SmallestShare = 0.35f;
constexpr int ShrinkSteps = 10;
/// A line that would shrink below this share of its size, or below the least size of words, reads worse than two
/// lines.
constexpr float CrampedShare = 0.6f;
/// Of an em, downwards.
constexpr float ShadowDrop = 0.07f;
constexpr float ShadowSoftness = 0.06f;
/// Below this size, in units per em, a thin weight's plus and minus come from the heaviest weight: on the smallest
/// phone an em of body text is some thirteen pixels, the plus's upright falls between two pixel columns and fades,
/// and "+9%" reads as "-9%" or "÷9%". The heavy strokes keep a whole pixel there, and centred in the thin weight's
/// step they move nothing else.
constexpr float HeavySignsBelow = 48;

bool IsBlank(char32_t character) {
    return character <= U' ' || character == U'\u00A0' || character == U'\u200B';
}

bool IsSign(char32_t character) {
    return character == U'+' || character == U'\u2212';
}

std::function<std::string(std::string_view)>& Translator() {
    static std::function<std::string(std::string_view)> translate;
    return translate;
}

float Share(Align align) {
    return align == Align::Start ? 0 : align == Align::Center ? 0.5f : 1;
}

// A layout that had to break inside a word does not fit, even when it is small enough, so
// auto-size goes on shrinking.
bool Fits(const TextLayout& layout, Vec2 room) {
    return !layout.brokeWord && layout.extent.x <= room.x + FitTolerance && layout.extent.y <= room.y + FitTolerance;
}

} // namespace

void TextLabel::SetTranslator(std::function<std::string(std::string_view key)> translate) {
    Translator() = std::move(translate);
}

std::string TextLabel::Translate(std::string_view key) {
    return Translator() ? Translator()(key) : std::string(key);
}

void TextLabel::RetranslateAll() {
    for (TextLabel* label : Scene::Root().GetAllInChildren<TextLabel>())
        if (!label->GetKey().empty())
            label->SetKey(label->GetKey());
}

void TextLabel::SetText(std::string text) {
    // Without a key, RetranslateAll passes over the label, so text set this way keeps its words.
    _key.clear();
    Show(std::move(text));
}

void TextLabel::SetKey(std::string key) {
    std::string text = Translate(key);
    _key = std::move(key);
    Show(std::move(text));
}

std::string TextLabel::PlainText() const {
    std::u32string characters;
    for (const TextSymbol& symbol : Symbols())
        if (!symbol.sprite)
            characters.push_back(symbol.character);
    return EncodeUtf8(characters);
}

void TextLabel::SetStyle(const TextStyle& style) {
    _style = style;
    SetColor(style.color);
    Invalidate();
}

void TextLabel::SetFontSize(float size) {
    _style.size = size;
    Invalidate();
}

void TextLabel::SetWrap(bool wrap) {
    _wrap = wrap;
    Invalidate();
}

void TextLabel::SetWrapWhenCramped(bool wrap) {
    _wrapWhenCramped = wrap;
    Invalidate();
}

void TextLabel::SetAutoSize(bool autoSize) {
    _autoSize = autoSize;
    Invalidate();
}

void TextLabel::SetRichText(bool rich) {
    _rich = rich;
    Invalidate();
}

void TextLabel::SetMargin(Insets margin) {
    _margin = margin;
    Invalidate();
}

float TextLabel::PreferredSize(Axis axis) {
    if (axis == Horizontal) {
        // The width is measured without wrapping at the style's full size, so it does not depend
        // on the area that layout gives the label.
        if (!_preferredWidth)
            _preferredWidth = TextLayout(Symbols(), _style.size, 0).extent.x + _margin.Total().x;
        return *_preferredWidth;
    }
    // The height depends on the width, so the cached value holds only for the width it was
    // measured at. To judge whether one line is cramped, its full width is scaled down: at size 40
    // with a cramped size of 24, a text 500 wide would take 300, so in a width of 250 the label
    // asks for the height of wrapped lines.
    const float width = Area().Width();
    if (!_measured || _measured->x != width) {
        // A label that wraps when cramped asks for the height of the lines it will show.
        const bool cramped =
            _wrapWhenCramped && (PreferredSize(Horizontal) - _margin.Total().x) * CrampedSize() / _style.size > width;
        const float wrapAt = (_wrap || cramped) && width > 0 ? width : 0;
        _measured = Vec2(width, TextLayout(Symbols(), _style.size, wrapAt).extent.y + _margin.Total().y);
    }
    return _measured->y;
}

const TextLayout& TextLabel::Lines() {
    const Vec2 room = Area().Size();
    if (_laidOutFor != room) {
        _layout = _autoSize ? Shrunk(room) : TextLayout(Symbols(), _style.size, WrapWidth());
        _laidOutFor = room;
    }
    return _layout;
}

bool TextLabel::Overflows() {
    return !Fits(Lines(), Area().Size());
}

Rect TextLabel::TextBounds() {
    const TextLayout& layout = Lines();
    if (layout.lines.empty())
        return {};
    // A line's origin lies on its baseline, so adding the baseline's offset back gives the top of
    // the whole block.
    const float top = LineOrigin(layout.lines.front()).y + layout.lines.front().baseline;
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    for (const TextLayout::Line& line : layout.lines) {
        left = std::min(left, LineOrigin(line).x);
        right = std::max(right, LineOrigin(line).x + line.width);
    }
    return {{left, top - layout.extent.y}, {right, top}};
}

// The layout's size times the smallest scale among the visible characters: a text laid out at 30
// with a part at 0.8 gives 24. Sprites and blanks do not count, and a label with nothing else has
// no size.
std::optional<float> TextLabel::DrawnFontSize() {
    const TextLayout& layout = Lines();
    const std::vector<TextSymbol>& symbols = Symbols();
    std::optional<float> least;
    for (const TextLayout::Line& line : layout.lines)
        for (std::size_t i = line.begin; i < line.end && i < symbols.size(); ++i)
            if (!symbols[i].sprite && !IsBlank(symbols[i].character))
                least = std::min(least.value_or(symbols[i].scale), symbols[i].scale);
    if (!least)
        return std::nullopt;
    return *least * layout.fontSize;
}

Vec2 TextLabel::CaretPosition(std::size_t index) {
    const TextLayout& layout = Lines();
    // Without lines, the caret goes where a first line would stand. In an area 100 high, centred
    // and at size 40, that line's top is 30 below the area's top and its baseline another 32 below
    // that.
    if (layout.lines.empty()) {
        const Rect area = Area();
        const float x = area.min.x + area.Width() * Share(_alignment[Horizontal]);
        const float lineHeight = _style.size;
        return {x, area.max.y - (area.Height() - lineHeight) * Share(_alignment[Vertical]) - lineHeight * 0.8f};
    }
    // An index equal to a line's end belongs to that line, which puts the caret after its last
    // character. An index past the text falls to the last line.
    const auto line =
        std::ranges::find_if(layout.lines, [&](const TextLayout::Line& each) { return index <= each.end; });
    const TextLayout::Line& chosen = line == layout.lines.end() ? layout.lines.back() : *line;
    const std::size_t at = std::min(index, chosen.end);
    float x = 0;
    if (at < chosen.end)
        x = layout.offsets[at];
    else if (chosen.end > chosen.begin)
        x = layout.offsets[chosen.end - 1] + layout.advances[chosen.end - 1];
    return LineOrigin(chosen) + Vec2(x, 0);
}

std::size_t TextLabel::CaretIndex(Vec2 localPoint) {
    const TextLayout& layout = Lines();
    if (layout.lines.empty())
        return 0;
    const TextLayout::Line* nearest = &layout.lines.front();
    for (const TextLayout::Line& line : layout.lines)
        if (std::abs(LineOrigin(line).y - localPoint.y) < std::abs(LineOrigin(*nearest).y - localPoint.y))
            nearest = &line;
    const float x = localPoint.x - LineOrigin(*nearest).x;
    // A character's middle divides it: a point in the left half puts the caret before it, and one
    // further right goes on to the next.
    for (std::size_t i = nearest->begin; i < nearest->end; ++i)
        if (x < layout.offsets[i] + layout.advances[i] / 2)
            return i;
    return nearest->end;
}

void TextLabel::Paint(Painter& painter) {
    if (Symbols().empty() || Lines().lines.empty())
        return;
    // Each pass runs over all lines before the next begins, so no glyph's shadow or outline covers
    // the face of its neighbour.
    if (_style.shadowColor.a > 0)
        PaintPass(painter, Pass::Shadow);
    if (_style.outlineWidth > 0 && _style.outlineColor.a > 0)
        PaintPass(painter, Pass::Outline);
    PaintPass(painter, Pass::Face);
}

void TextLabel::OnEnabled() {
    Layout::MarkDirty(GetNode());
}

void TextLabel::Show(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    Invalidate();
}

void TextLabel::Invalidate() {
    _symbols.reset();
    _preferredWidth.reset();
    _measured.reset();
    _laidOutFor.reset();
    // A label that is not running leaves the layout alone; OnEnabled marks it dirty later.
    if (IsRunning())
        Layout::MarkDirty(GetNode());
}

const std::vector<TextSymbol>& TextLabel::Symbols() const {
    if (!_symbols)
        _symbols = ParseRichText(_text, _style.font, _style.size, _rich);
    return *_symbols;
}

Rect TextLabel::Area() const {
    return _margin.Shrink(GetNode().LocalRect());
}

float TextLabel::WrapWidth() const {
    return _wrap ? std::max(0.0f, Area().Width()) : 0;
}

float TextLabel::CrampedSize() const {
    return std::max(_style.size * CrampedShare, ui::theme::LeastWordSize);
}

TextLayout TextLabel::Shrunk(Vec2 room) const {
    TextLayout layout = ShrunkAt(room, WrapWidth());
    // The label's own wrapping is tried first. A second attempt with wrapping is made only when
    // the label allows it and the text fell below the cramped size, and it is taken only if the
    // text ends up larger.
    if (!_wrapWhenCramped || _wrap || layout.fontSize >= CrampedSize())
        return layout;
    TextLayout wrapped = ShrunkAt(room, std::max(0.0f, room.x));
    return wrapped.fontSize > layout.fontSize ? wrapped : layout;
}

TextLayout TextLabel::ShrunkAt(Vec2 room, float wrapWidth) const {
    TextLayout full(Symbols(), _style.size, wrapWidth);
    // A rectangle that layout has not sized yet says nothing about how large the text may be.
    if (room.x <= 0 || room.y <= 0 || Fits(full, room))
        return full;
    // Bisects between 0.35 of the style's size and the full size, which is known not to fit. At
    // size 100 the range of 65 is halved ten times to about 0.06, and best keeps the largest size
    // that fitted. If none does, the smallest size is returned and Overflows reports it.
    float low = _style.size * SmallestShare;
    float high = _style.size;
    TextLayout best(Symbols(), low, wrapWidth);
    for (int step = 0; step < ShrinkSteps; ++step) {
        const float middle = (low + high) / 2;
        TextLayout tried(Symbols(), middle, wrapWidth);
        if (Fits(tried, room)) {
            low = middle;
            best = std::move(tried);
        } else {
            high = middle;
        }
    }
    return best;
}

Vec2 TextLabel::LineOrigin(const TextLayout::Line& line) const {
    const Rect area = Area();
    const float x = area.min.x + (area.Width() - line.width) * Share(_alignment[Horizontal]);
    const float top = area.max.y - (area.Height() - _layout.extent.y) * Share(_alignment[Vertical]);
    return {x, top - line.baseline};
}

void TextLabel::PaintPass(Painter& painter, Pass pass) const {
    const TextLayout& layout = _layout;
    const float size = layout.fontSize;
    // Distances fall by 0.5 over Reach, so an outline of 0.06 em puts the edge at 0.5 - 0.06 /
    // 0.375 = 0.34. Widths past 0.15 are cut, which keeps the edge at 0.1 or above, before the
    // distances run out at 0.
    const float outlineEdge = 0.5f - std::min(_style.outlineWidth, 0.15f) / (2 * GlyphAtlas::Reach);
    const bool outlined = _style.outlineWidth > 0 && _style.outlineColor.a > 0;
    // With an outline, the shadow takes the outline's wider shape, so that it matches what stands
    // above it.
    const float edge = pass == Pass::Outline || (pass == Pass::Shadow && outlined) ? outlineEdge : 0.5f;
    const float softness = pass == Pass::Shadow ? ShadowSoftness : 0;
    const Vec2 shift = pass == Pass::Shadow ? Vec2(0, -ShadowDrop * size) : Vec2(0);
    const Color face = GetColor();
    const std::vector<TextSymbol>& symbols = Symbols();
    for (const TextLayout::Line& line : layout.lines) {
        const Vec2 origin = LineOrigin(line) + shift;
        for (std::size_t i = line.begin; i < line.end && i < symbols.size(); ++i) {
            const TextSymbol& symbol = symbols[i];
            const float scale = size * symbol.scale;
            const Vec2 pen = origin + Vec2(layout.offsets[i], 0);
            // A symbol's own colour still fades with the label: an alpha of 0.5 on a label at 0.5
            // is drawn at 0.25.
            const Color own = symbol.color ? symbol.color->WithAlpha(symbol.color->a * face.a) : face;
            if (symbol.sprite) {
                if (pass != Pass::Face)
                    continue;
                const Rect bounds = InlineSpriteBounds(*symbol.sprite);
                const Color tint = symbol.tintSprite ? own : Color::White().WithAlpha(face.a);
                painter.DrawSprite(*symbol.sprite, {pen + bounds.min * scale, pen + bounds.max * scale}, tint);
                continue;
            }
            const bool heavySign = scale < HeavySignsBelow && symbol.font != Font::Black && IsSign(symbol.character);
            const Glyph& glyph = GlyphAtlas::Find(heavySign ? Font::Black : symbol.font, symbol.character);
            if (glyph.bounds.IsEmpty())
                continue;
            // Centres the heavy sign in the thin one's step: with advances of 0.5 and 0.6 at a
            // scale of 40 it moves by (0.5 - 0.6) * 40 / 2 = -2. The next symbol's pen comes from
            // the layout and is not touched.
            const Vec2 at =
                heavySign
                    ? pen +
                          Vec2((GlyphAtlas::Find(symbol.font, symbol.character).advance - glyph.advance) * scale / 2, 0)
                    : pen;
            const Color color = pass == Pass::Face      ? own
                                : pass == Pass::Outline ? _style.outlineColor.WithAlpha(_style.outlineColor.a * own.a)
                                                        : _style.shadowColor.WithAlpha(_style.shadowColor.a * own.a);
            painter.DrawGlyph({at + glyph.bounds.min * scale, at + glyph.bounds.max * scale}, glyph.uv, color, edge,
                              softness);
        }
    }
}

} // namespace vm
