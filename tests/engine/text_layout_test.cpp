/*
 * Checks text from markup to drawn letters. Rich text is parsed into symbols, a layout breaks the
 * symbols into lines, the glyph atlas supplies shapes as distances, and labels on a canvas combine
 * these with wrapping, shrinking, outlines and translation. Expected widths are taken from the
 * unwrapped text and not written as numbers, so most layout tests do not depend on the measures of
 * a font.
 */
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

std::string Characters(const std::vector<TextSymbol>& symbols) {
    std::u32string text;
    // A sprite has no character of its own and shows as #, so letters and pictures can be compared
    // as one string.
    for (const TextSymbol& symbol : symbols)
        text.push_back(symbol.sprite ? U'#' : symbol.character);
    return EncodeUtf8(text);
}

TEST(RichText, TagsChangeColourSizeAndFontAndMayStayOpen) {
    // The tags need not nest: the colour is closed while the size opened after it goes on. 20px
    // over the base size of 40 gives the same scale of 0.5 as 50%.
    const auto symbols =
        ParseRichText("a<color=#FF000080>b<size=50%>c</size><size=20px>d</color>e<b>f", Font::Regular, 40);
    ASSERT_EQ(Characters(symbols), "abcdef");
    // No colour is set outside a colour tag, which is different from being set to white or black.
    EXPECT_FALSE(symbols[0].color);
    EXPECT_EQ(symbols[1].color, Color(1, 0, 0, 128.0f / 255));
    EXPECT_FLOAT_EQ(symbols[2].scale, 0.5f);
    EXPECT_FLOAT_EQ(symbols[3].scale, 0.5f);
    // The pixel size is still open.
    EXPECT_FLOAT_EQ(symbols[4].scale, 0.5f);
    EXPECT_FALSE(symbols[4].color);
    EXPECT_EQ(symbols[5].font, Font::Bold);

    // An unclosed colour runs to the end, as texts made by code leave it so.
    const auto open = ParseRichText("<color=#00FF00>go on", Font::Regular, 40);
    EXPECT_TRUE(std::ranges::all_of(open, [](const TextSymbol& s) { return s.color == Color(0, 1, 0, 1); }));
}

TEST(RichText, WhatIsNoTagStaysText) {
    // A tag that cannot be read is shown as typed, while one that can leaves no symbol even when
    // no text follows it. With tags turned off, even a valid one is plain text.
    const struct {
        const char* text;
        bool withTags;
        const char* shown;
    } cases[] = {
        {"1 < 2 > 0", true, "1 < 2 > 0"},
        {"<color=nonsense>x", true, "<color=nonsense>x"},
        {"<b>typed</b>", false, "<b>typed</b>"},
        {"a<br>b", true, "a\nb"},
        {"<size=60%>", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Characters(ParseRichText(c.text, Font::Regular, 40, c.withTags)), c.shown) << c.text;
}

TEST(RichText, SpritesComeByNameWithTint) {
    auto sprite = std::make_shared<Sprite>(Sprite::White()->GetTexture());
    InlineSprites::Register("coin", sprite);
    const auto symbols =
        ParseRichText("x<sprite=\"coin\" index=0 tint=1><sprite=\"none\" index=0><sprite=coin>", Font::Regular, 40);
    // Cleared before the first ASSERT, which would leave the test early with the sprite still
    // registered. The parsed symbols keep their sprite all the same.
    InlineSprites::Clear();
    // Of the three sprite tags only the two with a known name leave a symbol. The unknown one
    // vanishes and is not shown as text, and the quotes may be left out.
    ASSERT_EQ(Characters(symbols), "x##");
    EXPECT_EQ(symbols[1].sprite, sprite);
    EXPECT_TRUE(symbols[1].tintSprite);
    EXPECT_FALSE(symbols[2].tintSprite);
}

TEST(TextLayout, BreaksAtBlanksButNotAtNoBreakSpaces) {
    const auto words = ParseRichText("one two three", Font::Regular, 40);
    // A width of 0 sets no limit, so this is the length of the whole text on one line.
    const float wide = TextLayout(words, 40, 0).extent.x;
    const TextLayout wrapped(words, 40, wide * 0.7f);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    // Symbol 8 is the "t" of "three": the blank before it stays with the first line.
    EXPECT_EQ(wrapped.lines[1].begin, 8u);
    EXPECT_FALSE(wrapped.brokeWord);
    EXPECT_LE(wrapped.extent.x, wide * 0.7f);
    EXPECT_NEAR(wrapped.extent.y, 2 * TextLayout(words, 40, 0).extent.y, 0.01f);

    const auto glued = ParseRichText("one two\u00A0three", Font::Regular, 40);
    const TextLayout kept(glued, 40, wide * 0.7f);
    ASSERT_EQ(kept.lines.size(), 2u);
    // "two" and "three" are held together, so the break moves back to the blank after "one" and
    // the second line starts at symbol 4.
    EXPECT_EQ(kept.lines[1].begin, 4u);
}

TEST(TextLayout, AWordWiderThanTheLineIsBrokenInside) {
    const auto word = ParseRichText("Unbreakable", Font::Regular, 40);
    // There is no blank to break at, and half the width cannot hold the word, so it has to be cut.
    const TextLayout layout(word, 40, TextLayout(word, 40, 0).extent.x / 2);
    EXPECT_TRUE(layout.brokeWord);
    EXPECT_GE(layout.lines.size(), 2u);
}

TEST(Glyphs, TheFontsShowTheGameAlphabetsAndSymbols) {
    EXPECT_TRUE(GlyphAtlas::HasGlyphs("Vellmoor Привет ▲ ▼ ∞ Žluťoučký\u00A0kůň"));
    // A text with characters that the fonts lack must be reported and not pass as drawable.
    EXPECT_FALSE(GlyphAtlas::HasGlyphs("名前"));
    EXPECT_GT(GlyphAtlas::Find(Font::Regular, U'▲').advance, 0);
    const Glyph& a = GlyphAtlas::Find(Font::Bold, U'Ж');
    EXPECT_FALSE(a.bounds.IsEmpty());
    // Distances lie inside the glyph's room in the atlas: high in the stem of an "l", low in the corner.
    const Glyph& o = GlyphAtlas::Find(Font::Black, U'l');
    const auto pixels = GlyphAtlas::Pixels();
    // The uv values are fractions of the atlas, so its side turns them into texels. A texel is
    // then found at row times side plus column.
    const Vec2 middle = (o.uv.min + o.uv.max) / 2.0f * float(GlyphAtlas::Side);
    EXPECT_GT(pixels[std::size_t(middle.y) * GlyphAtlas::Side + std::size_t(middle.x)], 140);
    const Vec2 corner = Vec2(o.uv.min.x, o.uv.max.y) * float(GlyphAtlas::Side) + Vec2(1);
    EXPECT_LT(pixels[std::size_t(corner.y) * GlyphAtlas::Side + std::size_t(corner.x)], 100);
}

// Old-style digits sit at the height of small letters and their 1 reads as a Roman I: every face draws capital-high
// digits instead.
TEST(Glyphs, DigitsStandAsTallAsCapitals) {
    for (const Font font : {Font::Regular, Font::Bold, Font::Black, Font::Italic}) {
        const float capital = GlyphAtlas::Find(font, U'H').bounds.max.y;
        for (const char32_t digit : U"0123456789") {
            // The range over the literal includes its closing zero, which is no digit.
            if (digit == 0)
                continue;
            SCOPED_TRACE(static_cast<char>(digit));
            // The tops are compared within the same face, with a tenth of the capital's height
            // allowed for differences in shape.
            EXPECT_GT(GlyphAtlas::Find(font, digit).bounds.max.y, capital * 0.9f);
        }
    }
}

TEST(Glyphs, AFullAtlasStartsOverAndServesAgain) {
    // Every weight of every letter of several alphabets is more than the atlas holds.
    for (const Font font : {Font::Regular, Font::Bold, Font::Black, Font::Italic})
        for (char32_t character = 0x100; character < 0x500; ++character)
            GlyphAtlas::Find(font, character);
    // 1024 characters in four faces ask for far more than fits. The lookups must neither fail nor
    // grow the atlas, which just ends up nearly full.
    EXPECT_GT(GlyphAtlas::UsedRows(), GlyphAtlas::Side * 9 / 10);
    GlyphAtlas::Pixels();
    const Glyph& a = GlyphAtlas::Find(Font::Regular, U'A');
    EXPECT_FALSE(a.bounds.IsEmpty());
    // So few rows in use show that the old glyphs were dropped and the atlas was not just squeezed
    // for one more.
    EXPECT_LT(GlyphAtlas::UsedRows(), 200);
    // Fetched again, since the letter was looked up after the previous call.
    const auto pixels = GlyphAtlas::Pixels();
    const Vec2 middle = (a.uv.min + a.uv.max) / 2.0f * float(GlyphAtlas::Side);
    // Counts over the whole row through the middle of the letter, because the exact middle of an
    // "A" may fall between its strokes.
    EXPECT_GT(std::ranges::count_if(pixels.subspan(std::size_t(middle.y) * GlyphAtlas::Side, GlyphAtlas::Side),
                                    [](std::uint8_t d) { return d > 128; }),
              0);
}

class TextLabelTest : public UiTest {};

TEST_F(TextLabelTest, PreferredSizeWrapsAtTheWidthAndAutoSizeShrinksToTheRoom) {
    Node& node = canvas->AddChild("Label");
    TextLabel& label = node.Add<TextLabel>();
    label.SetStyle(ui::theme::Body);
    label.SetText("The old gate of the castle opens at dawn");
    const float line = label.PreferredWidth();
    // The preferred height follows the node's current width, so each size has to be set before the
    // height is read.
    node.SetSize({line / 2, 1000});
    const float twoLines = label.PreferredHeight();
    node.SetSize({line + 10, 1000});
    EXPECT_GT(twoLines, label.PreferredHeight() * 1.8f);

    // The height is read before the new size applies, so it is that of one line. At a third of the
    // width the text needs more lines than that, and only a smaller font fits.
    node.SetSize({line / 3, label.PreferredHeight()});
    EXPECT_LT(label.Lines().fontSize, ui::theme::Body.size);
    EXPECT_FALSE(label.Overflows());
    label.SetAutoSize(false);
    EXPECT_EQ(label.Lines().fontSize, ui::theme::Body.size);
    // With shrinking off the font keeps its full size, and the same room that was enough before is
    // now too small.
    EXPECT_TRUE(label.Overflows());
}

TEST_F(TextLabelTest, AWrapWhenCrampedLabelKeepsOneLineUntilThatLineWouldShrinkPastReading) {
    Node& node = canvas->AddChild("Label");
    TextLabel& label = node.Add<TextLabel>();
    label.SetStyle(ui::theme::Body);
    label.SetText("Сначала лучшие");
    label.SetWrap(false);
    label.SetWrapWhenCramped(true);
    const float line = label.PreferredWidth();
    const float height = label.PreferredHeight();
    // Makes sure that the height measured is that of one line, since the checks below compare
    // against it.
    EXPECT_LT(height, ui::theme::Body.size * 2);

    // A little short: one line, a little smaller.
    node.SetSize({line * 0.8f, height * 3});
    EXPECT_FLOAT_EQ(label.PreferredHeight(), height);
    EXPECT_EQ(label.Lines().lines.size(), 1u);
    EXPECT_NEAR(label.Lines().fontSize, ui::theme::Body.size * 0.8f, 1);

    // Far too short for one line: two, larger than one line would be.
    node.SetSize({line * 0.45f, height * 3});
    EXPECT_GT(label.PreferredHeight(), height * 1.8f);
    EXPECT_EQ(label.Lines().lines.size(), 2u);
    // One line would have to go down to about 0.45 of the size. Two lines each hold about half the
    // words and can stay above 0.6.
    EXPECT_GT(label.Lines().fontSize, ui::theme::Body.size * 0.6f);
    EXPECT_FALSE(label.Overflows());

    // Without it the same room shrinks the one line.
    label.SetWrapWhenCramped(false);
    EXPECT_EQ(label.Lines().lines.size(), 1u);
    EXPECT_LT(label.Lines().fontSize, ui::theme::Body.size * 0.5f);

    // A button's large title wraps before its one line would go under the least size of words, even while that line
    // keeps most of its size.
    label.SetStyle(ui::theme::ButtonText);
    label.SetWrapWhenCramped(true);
    const float title = label.PreferredWidth();
    node.SetSize({title * 0.62f, label.PreferredHeight() * 3});
    // Guards the test itself: if the theme's sizes change so that 0.62 of the title is still
    // readable, one line would be right and the case below would prove nothing.
    ASSERT_LT(ui::theme::ButtonText.size * 0.62f, ui::theme::LeastWordSize);
    EXPECT_EQ(label.Lines().lines.size(), 2u);
    EXPECT_GE(label.Lines().fontSize, ui::theme::LeastWordSize);
}

TEST_F(TextLabelTest, OutlinesAndShadowsAreDrawnUnderTheFaceInOneBatch) {
    Node& node = canvas->AddChild("Label");
    node.SetSize({600, 100});
    TextLabel& label = node.Add<TextLabel>();
    label.SetStyle(ui::theme::Title);
    label.SetText("Gold");
    DrawList list;
    list.Collect();
    ASSERT_EQ(list.batches.size(), 1u);
    // Shadow, outline and face for each of the four letters, the face last with the label's colour.
    ASSERT_EQ(list.vertices.size(), 4u * 3 * 4);
    // With four corners to a quad, vertex 16 opens the fifth of the twelve quads, which is an
    // outline; the last vertex belongs to a face.
    const UiVertex& outline = list.vertices[4 * 4];
    const UiVertex& face = list.vertices.back();
    EXPECT_LT(outline.edge, face.edge);
    EXPECT_EQ(face.color[0], 255);
}

TEST_F(TextLabelTest, KeysAreTranslatedAgainOnDemand) {
    std::string language = "en";
    // The translator reads the language by reference, so changing the variable changes what the
    // next translation gives.
    TextLabel::SetTranslator([&](std::string_view key) { return std::string(key) + "@" + language; });
    TextLabel& label = canvas->AddChild("Label").Add<TextLabel>();
    label.SetKey("bt_ok");
    EXPECT_EQ(label.GetText(), "bt_ok@en");
    language = "ru";
    // A label keeps the text it got when its key was set; changing the language reaches it only
    // through this call.
    TextLabel::RetranslateAll();
    EXPECT_EQ(label.GetText(), "bt_ok@ru");
    label.SetText("plain");
    // A text set directly drops the key, so a later translation has nothing to replace it with.
    EXPECT_TRUE(label.GetKey().empty());
    // The translator is shared by the labels and refers to a local variable, so it has to be
    // removed before the test returns.
    TextLabel::SetTranslator(nullptr);
}

} // namespace
} // namespace vm::test
