/*
 * Checks how icons get into a label's text: a request names positions or holds patterns such as
 * {gold}, the label shows blanks at first, and sprite tags take their place once the assets have
 * loaded. The fixture sets up one manager and one label, and the tests pass requests to the static
 * AddSpritesToText. Loading needs frames to pass, so a test must call Settle before it reads the
 * finished text.
 */
#include "engine/assets/catalogue.h"
#include "engine/render/renderer.h"
#include "engine/text/text_label.h"
#include "game/content/text_sprite_manager.h"
#include "kit/lang.h"
#include "rules/util/utils.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::TextSpriteData;
using game::TextSpriteManager;

constexpr const char* Coin = "<sprite=\"gold\" index=0>";

/// A label and the icon manager, over the shipped icon assets.
class TextSpriteTest : public UiTest {
protected:
    // The requests name only the label, so the patterns set here are the ones they are matched
    // against. The last field decides the icon's own tint: crystal has it, and its tag ends in
    // "tint=1".
    TextSpriteTest() {
        manager = &Node::Create("TextSprites").Add<TextSpriteManager>();
        manager->m_PatternsList = {{"{gold}", "UI/Text/gold", false}, {"{crystal}", "UI/Text/crystal", true}};
        label = &Build(ui::Literal("", ui::theme::Body).Size(900, 120)).GetOrAdd<TextLabel>();
    }
    // Runs the frames in which pending loads end and the label gets its tags.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    TextSpriteManager* manager = nullptr;
    TextLabel* label = nullptr;
};

TEST_F(TextSpriteTest, PositionsAreTakenFromTheTextAsGivenAndPatternsEverywhere) {
    TextSpriteManager::AddSpritesToText(*label,
                                        {.String = "ab", .Sprites = {{0, "UI/Text/gold"}, {2, "UI/Text/gold"}}});
    // Before any frame runs, each icon is held by three spaces. Position 2 means the end of "ab"
    // as given, not shifted by the icon put in at 0.
    EXPECT_EQ(label->GetText(), "   ab   ");
    Settle();
    EXPECT_EQ(label->GetText(), fmt::format("{}ab{}", Coin, Coin));

    TextSpriteManager::AddSpritesToText(*label,
                                        {.String = "{gold} or {gold}, not {crystal}", .OverrideTint = ui::theme::Gold});
    Settle();
    const std::string tinted = "<sprite=\"crystal\" index=0 tint=1>";
    const std::string coin = vm::Utils::GetColoredString(Coin, ui::theme::Gold);
    EXPECT_EQ(label->GetText(),
              fmt::format("{} or {}, not {}", coin, coin, vm::Utils::GetColoredString(tinted, ui::theme::Gold)))
        << "pattern icons take the request's colour, and their own tint";
    // Gold was asked for four times over two requests and crystal once, which makes two loads.
    EXPECT_EQ(manager->RequestedCount(), 2u) << "one load for each asset";

    TextSpriteManager::AddSpritesToText(*label, {.String = ""});
    EXPECT_EQ(label->GetText(), "");
    TextSpriteManager::AddSpritesToText(*label, {.String = "no icons here"});
    Settle();
    EXPECT_EQ(label->GetText(), "no icons here");
    EXPECT_EQ(manager->RequestedCount(), 2u) << "a pattern that does not occur is not loaded";
}

TEST_F(TextSpriteTest, AMissingAssetShowsTheStubAndTheNewestRequestWins) {
    // No frame runs between these two requests, so both are pending on one label at once.
    TextSpriteManager::AddSpritesToText(*label, {.String = "x", .Sprites = {{1, "UI/Text/no_such_icon"}}});
    TextSpriteManager::AddSpritesToText(*label, {.String = "newest {gold}"});
    Settle();
    EXPECT_EQ(label->GetText(), fmt::format("newest {}", Coin)) << "the older request ended later and lost";
    TextSpriteManager::AddSpritesToText(*label, {.String = "x", .Sprites = {{1, "UI/Text/no_such_icon"}}});
    Settle();
    EXPECT_EQ(label->GetText(), "x<sprite=\"missing\" index=0>");
    EXPECT_FALSE(sandbox.log.warnings.empty());
}

TEST_F(TextSpriteTest, ACoinInAPriceSitsOnTheBaselineOfItsText) {
    TextSpriteManager::AddSpritesToText(*label, {.String = "Forge for 250 {gold}"});
    Settle();
    ASSERT_EQ(label->PlainText(), "Forge for 250 ");
    // PlainText leaves the icon out, yet the caret counts it as one symbol: the 14 characters take
    // 0 to 13 and the coin is 14.
    const std::size_t coin = 14; // the symbol after "Forge for 250 "
    const Vec2 before = label->CaretPosition(coin);
    const Vec2 after = label->CaretPosition(coin + 1);
    EXPECT_FLOAT_EQ(before.y, label->CaretPosition(0).y) << "on the same baseline as the words";
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_GT(after.x - before.x, label->FontSize() * 0.8f) << "it takes about an em of room";
    EXPECT_FALSE(label->Overflows());
    TextLabel::SetTranslator([](std::string_view key) { return kit::Lang::GetString(key); });
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_text_icons.png");
    // The translator is static, so it is taken away again before other tests run.
    TextLabel::SetTranslator(nullptr);
}

} // namespace
} // namespace vm::test
