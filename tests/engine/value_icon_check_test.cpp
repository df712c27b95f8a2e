#include "base/error.h"
#include "engine/assets/sprite.h"
#include "engine/script/value_icon_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using namespace ui;
using testing::HasSubstr;

SpritePtr Square() {
    return std::make_shared<const Sprite>("square", Vec2(10), Vec4(0), Vec2i(10), [](Vec2i size) {
        Bitmap picture(size.x, size.y);
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                picture.At(x, y)[3] = 255;
        return picture;
    });
}

/// A stat's line as a strip lays it out: its icon, then its value either beside it or pushed to the line's end.
Element StatLine(std::string value, bool pushed) {
    Elements parts{Icon(theme::IconSmall).Name("Icon").Do([](Image& icon) { icon.SetSprite(Square()); })};
    if (pushed)
        parts.push_back(Spacer());
    parts.push_back(Literal(std::move(value), theme::Number).NoWrap().Name("Value"));
    return Row(std::move(parts)).Gap(theme::GapSmall).AlignMiddle().Width(320);
}

class ValueIconCheckTest : public UiTest {
protected:
    /// Each fault as "value / its own icon's row / the other icon's row".
    static std::vector<std::string> Found() {
        std::vector<std::string> found;
        for (const script::ValueIconFault& fault : script::FindValueIconFaults().faults)
            found.push_back(fmt::format("{} / {} / {}", fault.value->PlainText(), fault.own->Parent()->Name(),
                                        fault.other->Parent()->Name()));
        return found;
    }

    Node& Strip(bool pushed) {
        return Build(Row({StatLine("80", pushed).Name("Damage"), StatLine("10", pushed).Name("Magic"),
                          StatLine("5%", pushed).Name("Crit")})
                         .Gap(theme::Gap)
                         .Name("Strip"));
    }
};

TEST_F(ValueIconCheckTest, AValueNearerTheNextLinesIconThanItsOwnIsFound) {
    // Right-aligned, each value but the last stands against the next line's icon.
    Strip(true);
    EXPECT_EQ(Found(), (std::vector<std::string>{"80 / Damage / Magic", "10 / Magic / Crit"}));
    EXPECT_EQ(script::FindValueIconFaults().values, 3);
}

TEST_F(ValueIconCheckTest, ValuesBesideTheirOwnIconsAndWordsPass) {
    Strip(false);
    EXPECT_THAT(Found(), testing::IsEmpty());
    // Words are not a value, wherever they stand.
    Build(Row({StatLine("Damage", true), StatLine("Magic", true)}).Gap(theme::Gap));
    EXPECT_EQ(script::FindValueIconFaults().values, 3);
}

TEST_F(ValueIconCheckTest, AnIconThatAMaskCutsAwayIsNotReadBesideAValue) {
    // A list scrolled so that only the first line shows: the next line's icon is out of sight.
    Build(Box({Row({StatLine("80", true).Name("Damage"), StatLine("10", true).Name("Magic")})
                   .Gap(theme::Gap)
                   .At(anchor::Left, 0, 0)})
              .Size(330, 100)
              .With<RectMask>());
    EXPECT_THAT(Found(), testing::IsEmpty());
}

TEST_F(ValueIconCheckTest, TheCheckFailsNamingTheValueAndBothIcons) {
    Strip(true);
    try {
        script::CheckValueIcons("barracks.png", true);
        ADD_FAILURE() << "the check did not fail";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"80\" ("));
        EXPECT_THAT(error.what(), HasSubstr("Magic/Icon of another row"));
        EXPECT_THAT(error.what(), HasSubstr("its own "));
    }
}

} // namespace
} // namespace vm::test
