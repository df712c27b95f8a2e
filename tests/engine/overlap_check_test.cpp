#include "base/error.h"
#include "engine/assets/sprite.h"
#include "engine/script/overlap_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/over_text.h"
#include "engine/ui/veil.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <map>

namespace vm::test {
namespace {

using testing::HasSubstr;

/// Words at 40 units in a box of that size, left to right from its left edge.
Node& Words(Node& parent, std::string text, Vec2 corner, Vec2 box = {400, 60}) {
    Node& node = Placed(parent, text, corner, box);
    auto& label = node.Add<TextLabel>();
    label.SetFontSize(40);
    label.SetAlignment(Axis::Horizontal, Align::Start);
    label.SetText(std::move(text));
    return node;
}

Node& Picture(Node& parent, std::string name, Vec2 corner, Vec2 size) {
    Node& node = Placed(parent, std::move(name), corner, size);
    node.Add<Image>();
    return node;
}

/// A square frame a tenth of its side wide, clear inside.
SpritePtr Frame() {
    return std::make_shared<const Sprite>("frame", Vec2(100), Vec4(0), Vec2i(10), [](Vec2i size) {
        Bitmap picture(size.x, size.y);
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                picture.At(x, y)[3] = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1 ? 255 : 0;
        return picture;
    });
}

class OverlapCheckTest : public EngineTest {
protected:
    OverlapCheckTest() : ui(Node::Create("Ui")) { ui.Add<Canvas>(); }

    /// Each overlap as "kind: label / other".
    static std::vector<std::string> Found() {
        using Kind = script::Overlap::Kind;
        static const std::map<Kind, std::string> names{{Kind::Text, "text"},       {Kind::Under, "under"},
                                                       {Kind::Over, "over"},       {Kind::HintOnSubject, "subject"},
                                                       {Kind::HintOnHero, "hero"}, {Kind::HintOnText, "words"}};
        std::vector<std::string> found;
        for (const script::Overlap& overlap : script::FindOverlaps().overlaps)
            found.push_back(fmt::format("{}: {} / {}", names.at(overlap.kind), overlap.label->GetNode().Name(),
                                        overlap.other->Name()));
        return found;
    }

    Node& ui;
};

TEST_F(OverlapCheckTest, WordsThatMeetOtherWordsOrLieUnderAPictureInFrontAreFound) {
    // Two counters side by side whose texts run into each other, and two lines stacked close whose letters do not.
    Words(ui, "2489/2489", {100, 100});
    Words(ui, "627/627", {230, 100});
    Words(ui, "Gold", {100, 300});
    Words(ui, "Dust", {100, 342});
    // A pill laid over a name after it; a badge under its own count; a frame clear inside around a title.
    Node& card = Placed(ui, "Card", {100, 500}, {400, 300});
    Words(card, "Storm of Arrows", {0, 0});
    Picture(card, "Pill", {100, 0}, {100, 60});
    Node& badge = Picture(ui, "Badge", {600, 500}, {80, 80});
    Words(badge, "12", {10, 10}, {60, 60});
    Words(ui, "Framed", {600, 700}, {300, 60});
    Picture(ui, "Border", {500, 680}, {500, 100}).Get<Image>()->SetSprite(Frame());
    // A seal meant to lie over the price that it strikes out, and one that lies over another label by mistake.
    Node& offer = Placed(ui, "Offer", {100, 900}, {400, 200});
    Words(offer, "500", {0, 0});
    Picture(offer, "Seal", {0, 0}, {60, 60}).Add<OverText>().Over = offer.Find("500");
    Words(offer, "Gems", {0, 100});
    Picture(offer, "Stray", {0, 100}, {60, 60}).Add<OverText>().Over = offer.Find("500");
    // A dim shades words on purpose and hides nothing.
    Words(ui, "Dimmed", {600, 900});
    Picture(ui, "Dim", {600, 900}, {200, 60}).Get<Image>()->SetColor(Color::Black().WithAlpha(0.74f));

    EXPECT_EQ(Found(), (std::vector<std::string>{"text: 2489/2489 / 627/627", "under: Storm of Arrows / Pill",
                                                 "under: Gems / Stray"}));

    // The words are found where a pill covers them and not once it is moved off them.
    ui.Find("Card/Pill")->SetAnchoredPosition({0, 70});
    ui.Find("627/627")->SetAnchoredPosition({400, 100});
    EXPECT_EQ(Found(), (std::vector<std::string>{"under: Gems / Stray"}));
}

TEST_F(OverlapCheckTest, WordsLaidOverAButtonThatIsNotTheirsAreFound) {
    // A button's own title and badge lie on it; a note on its own pill laid over two corner buttons does not.
    Node& corner = Picture(ui, "Corner", {0, 500}, {100, 100});
    corner.Add<PushButton>();
    Words(corner, "Go", {10, 0}, {80, 40});
    Picture(ui, "Other corner", {900, 500}, {100, 100}).Add<PushButton>();
    // A badge hung on a button's corner is the badge's.
    Words(Picture(ui, "Badge", {960, 560}, {50, 50}), "3", {0, 0}, {50, 50});
    Words(Picture(ui, "Pill", {50, 545}, {900, 60}), "Reach level 2 to learn the next step.", {0, 0}, {900, 60});
    // A button that a panel in front covers whole is not seen, nor lain over.
    Picture(ui, "Hidden", {300, 900}, {100, 100}).Add<PushButton>();
    Words(Picture(ui, "Panel", {200, 850}, {400, 200}), "On the panel", {0, 70});

    EXPECT_EQ(Found(), (std::vector<std::string>{"over: Reach level 2 to learn the next step. / Corner"}));
}

TEST_F(OverlapCheckTest, WhatLiesUnderTheFrontVeilOrOutsideItsScrollViewIsNotRead) {
    Words(ui, "Behind", {10, 420});
    Words(ui, "Covered", {300, 700});
    Node& backdrop = ui.AddChild("Backdrop");
    backdrop.Stretch();
    backdrop.Add<Image>();
    backdrop.SetActive(false);
    Node& dialog = ui.AddChild("Dialog");
    dialog.Stretch();
    dialog.AddChild("Veil").Stretch();
    dialog.Find("Veil")->Add<Image>();
    dialog.Find("Veil")->Add<Veil>();
    Picture(dialog, "Panel", {50, 400}, {900, 400});
    Node& list = Placed(dialog, "List", {50, 400}, {900, 200});
    list.Add<RectMask>();
    Words(list, "Scrolled away", {0, 210});
    Words(list, "Shown", {0, 0});
    Picture(dialog, "Bar", {50, 600}, {900, 100});
    Picture(dialog, "Tab", {50, 400}, {60, 60});

    const script::OverlapRead read = script::FindOverlaps();
    EXPECT_EQ(read.labels, 1) << "only what is in front of the veil and in sight";
    EXPECT_EQ(Found(), (std::vector<std::string>{"under: Shown / Tab"}));

    // Without the veil the panel hides the words behind it, unless a picture over the whole screen hid them first.
    dialog.Find("Veil")->SetActive(false);
    EXPECT_THAT(Found(), testing::Contains("under: Behind / Panel"));
    EXPECT_THAT(Found(), testing::Not(testing::Contains("under: Covered / Panel"))) << "hidden whole, it is not seen";
    backdrop.SetActive(true);
    EXPECT_THAT(Found(), testing::Not(testing::Contains("under: Behind / Panel")));
}

TEST_F(OverlapCheckTest, AHintThatLiesOnWhatItSpeaksOfOnTheHeroOrOnOtherWordsIsFound) {
    // A locked slot with its name under it, the hero beside it, and a hint on its plate that speaks of the slot.
    Node& slot = Picture(ui, "Slot", {100, 100}, {200, 200});
    Words(ui, "Deck", {100, 320}, {200, 60});
    Picture(ui, "Hero", {600, 100}, {200, 300}).Add<ClearOfHints>();
    Node& hint = Picture(ui, "Hint", {0, 0}, {300, 100});
    hint.Add<HintMark>().About = slot;
    Words(hint, "Not joined yet", {0, 20}, {300, 60});
    const auto at = [&](Vec2 corner) {
        hint.SetAnchoredPosition(corner);
        return Found();
    };

    const std::vector<std::pair<Vec2, std::vector<std::string>>> cases{
        {{150, 150}, {"subject: Not joined yet / Slot"}},
        {{550, 150}, {"hero: Not joined yet / Hero"}},
        {{100, 300}, {"words: Deck / Hint"}},
        {{100, 500}, {}},
    };
    for (const auto& [corner, found] : cases)
        EXPECT_EQ(at(corner), found) << "at " << corner.x << ", " << corner.y;

    // Bare words with no plate are read by their lines; words that a hint is meant to cover say so.
    hint.Get<Image>()->SetEnabled(false);
    EXPECT_EQ(at({100, 300}), (std::vector<std::string>{"words: Deck / Hint"}));
    hint.Add<OverText>().Over = ui.Find("Deck");
    EXPECT_EQ(at({100, 300}), std::vector<std::string>{});
    // Nor do a hint's own words count as another label's overlap.
    EXPECT_EQ(at({100, 500}), std::vector<std::string>{});
}

TEST_F(OverlapCheckTest, TheCheckFailsNamingBothButNotOnAKnownOverlap) {
    Words(ui, "Storm of Arrows", {100, 500});
    Picture(ui, "Pill", {200, 500}, {100, 60});
    try {
        script::CheckOverlaps("library.png", true);
        ADD_FAILURE() << "the check did not fail";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"Storm of Arrows\" (Ui/Storm of Arrows) lies under Ui/Pill at ("));
    }

    const std::vector<script::AllowedOverlap> allowed = script::ReadAllowedOverlaps(
        "# Known overlaps\n\nlibrary_drag | Ui/Pill | Ui/Storm of Arrows | the pill is mended next\n");
    ASSERT_EQ(allowed.size(), 1u);
    const script::Overlap found = script::FindOverlaps().overlaps.at(0);
    EXPECT_TRUE(allowed[0].Allows("library_drag", "library.png", found)) << "in either order";
    EXPECT_FALSE(allowed[0].Allows("library_heroes", "library.png", found));
    EXPECT_TRUE(script::ReadAllowedOverlaps("library.png | Ui/Storm of Arrows | Ui/Pill | asked of a server")[0].Allows(
        "player-4", "library.png", found))
        << "a script played in parts names its screenshot";
    EXPECT_TRUE(script::ReadAllowedOverlaps("library_* | Ui/Storm*Arrows | Ui/P*l | the pill")[0].Allows(
        "library_drag", "library.png", found));
    EXPECT_FALSE(script::ReadAllowedOverlaps("library_* | Ui/Storm*Arrows | Ui/P*x | the pill")[0].Allows(
        "library_drag", "library.png", found));
    try {
        script::ReadAllowedOverlaps("library_drag | Ui/Pill | Ui/Storm of Arrows\n");
        ADD_FAILURE() << "an entry without its reason was read";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("line 1 of the known overlaps"));
    }
}

} // namespace
} // namespace vm::test
