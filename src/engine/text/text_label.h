#pragma once

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace vm {

/// Rich text in a rectangle. By default it is centred, wraps, and shrinks when it would not fit.
class TextLabel : public Graphic, public ILayoutContent {
public:
    /// The game says how keys become texts. Until it does, a key shows as itself.
    static void SetTranslator(std::function<std::string(std::string_view key)> translate);
    static std::string Translate(std::string_view key);
    /// Looks up again every label of the scene that shows a key.
    static void RetranslateAll();

    const std::string& GetText() const { return _text; }
    /// Forgets the key.
    void SetText(std::string text);
    const std::string& GetKey() const { return _key; }
    virtual void SetKey(std::string key);
    /// Without tags and sprites.
    std::string PlainText() const;

    /// Its colour is the graphic's.
    TextStyle Style() const { return _style.Colored(GetColor()); }
    void SetStyle(const TextStyle& style);
    /// With auto-size, the largest size.
    float FontSize() const { return _style.size; }
    void SetFontSize(float size);
    Color OutlineColor() const { return _style.outlineColor; }
    void SetOutlineColor(Color color) { _style.outlineColor = color; }

    void SetAlignment(Axis axis, Align align) { _alignment[axis] = align; }
    void SetWrap(bool wrap);
    /// Keeps to one line unless that line would shrink past reading, and then wraps.
    void SetWrapWhenCramped(bool wrap);
    bool IsAutoSize() const { return _autoSize; }
    void SetAutoSize(bool autoSize);
    /// Turn it off for what a player typed.
    void SetRichText(bool rich);
    Insets Margin() const { return _margin; }
    void SetMargin(Insets margin);

    /// On unbroken lines.
    float PreferredWidth() { return PreferredSize(Horizontal); }
    /// At the node's present width.
    float PreferredHeight() { return PreferredSize(Vertical); }
    float PreferredSize(Axis axis) override;
    /// The lines as they are shown now.
    const TextLayout& Lines();
    /// Whether it sticks out of its rectangle even after shrinking.
    bool Overflows();
    /// In the node's space, the rectangle that its lines take as they are shown; empty when it shows nothing.
    Rect TextBounds();
    /// The size that its smallest letters are drawn at, in the node's units, after auto-size and size tags; nothing
    /// when it shows only blanks and sprites.
    std::optional<float> DrawnFontSize();
    /// In the node's space: the place on the baseline before that symbol, and the symbol nearest after a point.
    Vec2 CaretPosition(std::size_t index);
    std::size_t CaretIndex(Vec2 localPoint);

    void Paint(Painter& painter) override;

protected:
    void OnEnabled() override;

private:
    enum class Pass { Shadow, Outline, Face };

    void Show(std::string text);
    void Invalidate();
    const std::vector<TextSymbol>& Symbols() const;
    Rect Area() const;
    float WrapWidth() const;
    /// The size under which a label that wraps when cramped takes two lines instead.
    float CrampedSize() const;
    TextLayout Shrunk(Vec2 room) const;
    TextLayout ShrunkAt(Vec2 room, float wrapWidth) const;
    Vec2 LineOrigin(const TextLayout::Line& line) const;
    void PaintPass(Painter& painter, Pass pass) const;

    std::string _text;
    std::string _key;
    TextStyle _style;
    Insets _margin;
    std::array<Align, 2> _alignment{Align::Center, Align::Center};
    bool _wrap = true;
    bool _wrapWhenCramped = false;
    bool _autoSize = true;
    bool _rich = true;

    mutable std::optional<std::vector<TextSymbol>> _symbols;
    std::optional<float> _preferredWidth;
    /// The width that it was measured at, and the height.
    std::optional<Vec2> _measured;
    std::optional<Vec2> _laidOutFor;
    TextLayout _layout;
};

} // namespace vm
