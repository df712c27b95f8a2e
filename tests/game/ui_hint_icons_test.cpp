/*
 * Checks the hint shared by the game's screens, from the text it is given to where it lands. The
 * fixture puts the panel in the test area together with a sprite manager that knows one pattern,
 * "{gold}". Tests either call Show and Hide on the panel or press a HintComponent, which finds its
 * text and hands it on, then read the panel's text, alpha and position. The hint fades and slides
 * over several frames, so where a check stands relative to Settle matters. The last test covers
 * two UIUtils helpers and does not use the panel.
 */
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_utils.h"
#include "kit/lang.h"
#include "rules/config/requirement.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using game::HintPanel;
using game::HintPanelViewType;
using game::HintYAnchor;

/// A card that names its price with a coin in its title.
struct PricedCard : game::IHintData, game::IHintDataEx {
    void GetHintData(std::string& title, std::string& desc) override {
        // Both texts say "plain" so that a hint filled through this overload could not pass for
        // one filled through the richer overload below.
        title = "plain";
        desc = "plain";
    }
    game::HintDataEx GetHintData() override {
        // "Emberdrop 40" is 12 characters long, so position 12 puts the coin right behind the last
        // digit, with no space between.
        return {.Title = "Emberdrop 40", .Desc = "Costs {gold} to forge.", .TitleSprites = {{{12, "UI/Text/gold"}}}};
    }
};

/// The shared hint over the icon manager, which shows coins for "{gold}".
class UiHintIconsTest : public UiTest {
protected:
    UiHintIconsTest() : panel(HintPanel::Create(Area())) {
        manager = &Node::Create("TextSprites").Add<game::TextSpriteManager>();
        manager->m_PatternsList = {{"{gold}", "UI/Text/gold", true}};
    }
    // Counts frames in sixtieths of a second: the default runs about 30, 0.07 runs 5 and 0.04 runs
    // 3.
    static void Settle(float seconds = 0.5f) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            Frame();
    }
    float Alpha() const { return panel.Container().Get<CanvasGroup>()->Alpha; }

    HintPanel& panel;
    game::TextSpriteManager* manager = nullptr;
};

TEST_F(UiHintIconsTest, TheFirstDefaultHintIsPlacedAndANewLookIsPlacedAgain) {
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::TopMiddle, 0);
    Settle();
    // Placed at the top even though it asked for the starting placement.
    EXPECT_GT(panel.Container().WorldRect().Center().y, Screen::Size().y * 0.6f);
    panel.Hide();
    Settle();
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300);
    Settle();
    // The first look's bottom edge is the reference. The second Show repeats the text, anchor and
    // offset and changes just the view type, so a difference above one unit can come from nothing
    // else.
    const float lookA = panel.Container().WorldRect().min.y;
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300, std::nullopt, HintPanelViewType::B);
    Settle();
    EXPECT_NEAR(panel.Container().WorldRect().min.y, lookA, 1) << "the other look stands where asked too";
}

TEST_F(UiHintIconsTest, ARepeatedPressSlidesInAgainWhereTheFirstPutIt) {
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300);
    Settle();
    // Compared exactly after the second Show. If a slide started from wherever the last hide left
    // the container, the resting place would drift with every press.
    const Vec2 rest = panel.Container().AnchoredPosition();
    panel.Hide();
    Settle();
    EXPECT_FALSE(panel.GetNode().IsActive());
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300);
    Frame();
    EXPECT_LT(panel.Container().AnchoredPosition().y, rest.y) << "it slides up from below its place";
    Settle();
    EXPECT_EQ(panel.Container().AnchoredPosition(), rest);
    EXPECT_FLOAT_EQ(Alpha(), 1);
}

TEST_F(UiHintIconsTest, AReleaseMidShowReversesAndAPressMidHideResumes) {
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300);
    // Five frames have to end inside the fade, since the checks need an alpha strictly between 0
    // and 1. A much shorter fade would already be over here.
    Settle(0.07f);
    const float halfway = Alpha();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    panel.Hide();
    // Three frames down after five up: the alpha must have dropped, yet not reached 0, or the next
    // Show would start afresh instead of interrupting a hide.
    Settle(0.04f);
    EXPECT_LT(Alpha(), halfway) << "reversing from where it was";
    EXPECT_GT(Alpha(), 0);
    panel.Show("Forge", "Your blade is ready.", HintYAnchor::Bottom, 300);
    Settle();
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(panel.GetNode().IsActive()) << "the reversed hide no longer ends it";
    EXPECT_FLOAT_EQ(Alpha(), 1);

    // A release before anything showed ends it at once.
    panel.Hide();
    Settle();
    panel.Show("Forge", "Again.", HintYAnchor::Bottom, 300);
    panel.Hide();
    EXPECT_FALSE(panel.GetNode().IsActive());
}

TEST_F(UiHintIconsTest, TitleIconsAndTintedTextIconsShowInTheHint) {
    PricedCard card;
    Ref<Node> slot;
    Build(BoxPanel(theme::Slot, {Icon(theme::art::Star)}).Size(200, 200).CenterAt(anchor::Bottom, 0, 500).Bind(slot));
    auto& hint = slot->Add<game::HintComponent>();
    hint.Init(card).SetTarget(game::HintTarget{.Transform = slot, .OffsetFactor = 1.5f, .UseTextSprites = true});
    // The override reaches the icon made from the "{gold}" pattern in the description. The title's
    // coin comes from TitleSprites, and its expected tag carries no tint.
    hint.SetTargetTextSpriteColorOverride(theme::Gold);
    PointerEvent press;
    hint.OnPointerDown(press);
    EXPECT_EQ(panel.TitleText(), "Emberdrop 40   ") << "room for the coin while it loads";
    Settle();
    EXPECT_EQ(panel.TitleText(), "Emberdrop 40<sprite=\"gold\" index=0>");
    EXPECT_NE(panel.DescText().find("<color=#"), std::string::npos) << "the pattern icon takes the target's colour";
    EXPECT_NE(panel.DescText().find("<sprite=\"gold\" index=0 tint=1>"), std::string::npos);

    // The translator is static and outlives the test, so it is set for the two pictures and
    // cleared afterwards. Nothing compares the pictures; they are there to be looked at.
    TextLabel::SetTranslator([](std::string_view key) { return kit::Lang::GetString(key); });
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)})
        Renderer::Capture(size).SavePng(Path(testing::TempDir()) /
                                        fmt::format("vellmoor_hint_icons_{}x{}.png", size.x, size.y));
    TextLabel::SetTranslator(nullptr);
}

TEST_F(UiHintIconsTest, ADelegateWinsOverTheDataAndAnEmptyHintAsks) {
    Ref<Node> slot;
    Build(Box({}).Size(100, 100).Bind(slot));
    auto& hint = slot->Add<game::HintComponent>();
    PointerEvent press;
    // Nothing was given to the component yet, so title and description both fall back to a
    // question mark.
    hint.OnPointerDown(press);
    EXPECT_EQ(panel.TitleText(), "?");
    EXPECT_EQ(panel.DescText(), "?");
    PricedCard card;
    hint.Init(card);
    // The data object from the line before is still a candidate, and the delegate must be chosen
    // over it. The trailing 7 is handed back as the level, which gives "Level 7".
    hint.Init<int>(
        [](int level, std::string& title, std::string& desc) {
            title = fmt::format("Level {}", level);
            desc = "From the delegate.";
        },
        7);
    hint.OnPointerDown(press);
    EXPECT_EQ(panel.TitleText(), "Level 7");
    hint.IsHintEnabled = false;
    // Were the disabled hint still to ask its delegate on a press, the title would turn into
    // "never". The old "Level 7" shows that the panel was not touched.
    hint.Init<int>([](int, std::string& title, std::string&) { title = "never"; }, 0);
    hint.OnPointerDown(press);
    EXPECT_EQ(panel.TitleText(), "Level 7");
}

TEST_F(UiHintIconsTest, AnInfoButtonWaitsForItsRequirementAndAKindIconForASpell) {
    Ref<PushButton> button;
    Ref<Node> badge;
    Ref<Image> icon;
    Build(Column({Button("bt_info").Bind(button), Badge().Bind(badge), Icon(theme::art::Star).Bind(icon)}));
    // A requirement of UNKNOWN variance counts as unmet here: the button stays locked and the
    // badge hidden, whatever the two numbers say.
    const VORequirement never{.Variance = VORequirement::UNKNOWN};
    game::UIUtils::RefreshInfoButton(*button, badge.Get(), never, 0, 5);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FALSE(badge->IsActive()) << "a newer text does not matter while it is locked";
    EXPECT_FALSE(game::UIUtils::IsShowInfoButtonNotification(never, 0, 5));

    struct Case {
        std::optional<std::string> kind;
        bool shown;
    };
    // Covers a spell kind, a kind of another family and no kind at all; just the first shows the
    // icon.
    for (const Case& c : {Case{"sp_attack", true}, Case{"gold", false}, Case{std::nullopt, false}}) {
        game::UIUtils::RefreshElemActive_Spell(c.kind, icon.Get());
        EXPECT_EQ(icon->GetNode().IsActive(), c.shown) << c.kind.value_or("none");
    }
    // A missing icon is allowed. There is nothing to compare, so the call passes by returning.
    game::UIUtils::RefreshElemActive_Spell("sp_attack", nullptr);
}

} // namespace
} // namespace vm::test
