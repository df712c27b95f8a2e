/*
 * Checks how requirements, counted names and effects are turned into text. Expected values are
 * mostly put together through Lang from the same keys, so the tests pin the choice of key, the
 * filled placeholders and the joining, not the wording. The counted names are the exception: they
 * are spelled out, because agreement in number is what they test. Locale changes go through Lang,
 * and the test that makes them sets English again at its end.
 */
#include "kit/lang.h"
#include "rules/config/effect_desc.h"
#include "rules/config/requirement.h"
#include "rules/util/lang_helper.h"
#include "rules/util/string_helper.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

// The sandbox is a member, so each test starts with a newly built one.
struct LangHelperTest : testing::Test {
    Sandbox sandbox;
};

// These read which key was chosen and what was filled in, whatever the shipped text says.
TEST_F(LangHelperTest, ARequirementListIsJoinedByOr) {
    const VORequirement level = VORequirement::CreateLevelRequirement(3);
    const VORequirement build = VORequirement::CreateBuildingRequirement("bl_forge", 1);
    const std::string region = Lang::getReplaceString("req_region", "__VALUE__", "3");
    const std::string forge = Lang::GetString("bl_forge");
    const std::string orLine = "\n\n" + Lang::GetString("or") + "\n\n";
    // A single requirement stands bare; the leading dashes and the line with "or" appear once
    // there are several.
    EXPECT_EQ(LangHelper::GetRequirementAny(std::vector{level}), region);
    // A default requirement is not skipped: it gets the text for an unknown one.
    EXPECT_EQ(LangHelper::GetRequirementAny(std::vector{level, build, VORequirement{}}),
              "-" + region + orLine + "-" + Lang::getReplaceString("req_build", "__VALUE__", forge) + orLine + "-" +
                  Lang::GetString("req_unknown"));
    // An empty list gives an empty text, without a dash or separator.
    EXPECT_EQ(LangHelper::GetRequirementAny({}), "");
    // The flag picks the short form. At level 3 it names the building and its level, while at
    // level 1, checked next, the name alone is enough.
    EXPECT_EQ(LangHelper::GetRequirement(VORequirement::CreateBuildingRequirement("bl_forge", 3), true),
              Lang::getReplaceString("lb_building_level", {{"__NAME__", forge}, {"__LEVEL__", "3"}}));
    EXPECT_EQ(LangHelper::GetRequirement(build, true), forge);
    EXPECT_EQ(LangHelper::GetRequirement(VORequirement::CreateBuildingRequirement("bl_forge", 3), false),
              Lang::getReplaceString("req_build_level", {{"__NAME__", forge}, {"__LEVEL__", "3"}}));
}

/// A count's name agrees with it in number, and in Russian its adjective too: "+4 обычных осколка", "+3 Common Shards".
TEST_F(LangHelperTest, ANameBesideItsCountAgreesWithIt) {
    struct Case {
        Lang::Locale locale;
        std::int64_t count;
        const char* name;
    };
    // In Russian the last digit decides, with the teens apart: 21 takes the same form as 1, and 2
    // and 4 share one, but 12 goes with 5 although it ends in 2.
    const Case cases[] = {{Lang::Locale::EN, 1, "Common Shard"},      {Lang::Locale::EN, 3, "Common Shards"},
                          {Lang::Locale::RU, 1, "обычный осколок"},   {Lang::Locale::RU, 4, "обычных осколка"},
                          {Lang::Locale::RU, 5, "обычных осколков"},  {Lang::Locale::RU, 21, "обычный осколок"},
                          {Lang::Locale::RU, 12, "обычных осколков"}, {Lang::Locale::RU, 2, "обычных осколка"}};
    for (const Case& c : cases) {
        Lang::SetLocale(c.locale);
        EXPECT_EQ(LangHelper::GetCountedName("shard_common", c.count), c.name) << c.count;
    }
    // Every shard has its counted name, and a kind without one keeps its own.
    for (const char* kind : {"shard_rare", "shard_epic", "shard_legend"})
        EXPECT_NE(LangHelper::GetCountedName(kind, 5), Lang::GetString(kind)) << kind;
    EXPECT_EQ(LangHelper::GetCountedName("gold", 5), Lang::GetString("gold"));
    // The last case in the table leaves the locale at Russian.
    Lang::SetLocale(Lang::Locale::EN);
}

TEST_F(LangHelperTest, AWrappedEffectIsDescribedByBothKinds) {
    // The text reads as outer kind, chance 30, inner kind poison, then the inner values 2 and 5.
    // Both kinds joined by an underscore form the key, and the value placeholders count from the
    // inner effect, so the chance gets a placeholder of its own.
    const CombatEffectDesc chance = CombatEffectDesc::Parse("postatk_effchance 30 poison 2 5");
    EXPECT_EQ(LangHelper::GetEffect(chance),
              Lang::getReplaceString("postatk_effchance_poison",
                                     {{"__VALUE1__", "2"}, {"__VALUE2__", "5"}, {"__CHANCE__", "30"}}));
    // A key given by the caller replaces the one derived from the kinds.
    EXPECT_EQ(LangHelper::GetEffect(chance, nullptr, "custom"), "#custom");
    EXPECT_EQ(LangHelper::GetEffect(CombatEffectDesc::Parse("poison 2")),
              Lang::getReplaceString("poison", "__VALUE1__", "2"));
    EXPECT_EQ(LangHelper::ValuePlaceholder(2), "__VALUE2__");

    const CombatEffectDesc item = CombatEffectDesc::Parse("health_buff 5");
    const std::string text = Lang::getReplaceString("health_buff", "__VALUE1__", "5");
    // The first effect is shown as lost, in red with a minus, and the second as gained, in green
    // with a plus. Passing the same object twice shows that equal effects do not cancel out.
    EXPECT_EQ(StringHelper::CreateSpecialsString(&item, &item, true),
              "<color=#E74A3EFF>-" + text + "</color>\n<color=#4E9A16FF>+" + text + "</color>");
    // Without a first effect its line and the line break are both left out.
    EXPECT_EQ(StringHelper::CreateSpecialsString(nullptr, &item, false), "<color=#4E9A16FF>+" + text + "</color>");
}

TEST_F(LangHelperTest, TheOfferedLanguagesStayForTheProcess) {
    const auto first = LangHelper::EnabledLocales();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(LangHelper::EnabledLocales().size(), first.size());
    // This key has no text of its own name here: it is answered with the text of the profile tab.
    EXPECT_EQ(LangHelper::GetString("frame_gold"), Lang::GetString("profile_tab_frame"));
}

} // namespace
} // namespace vm::test
