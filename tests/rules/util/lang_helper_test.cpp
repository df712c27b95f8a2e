#include "rules/config/effect_desc.h"
#include "rules/config/requirement.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

struct LangHelperTest : testing::Test {
    Sandbox sandbox;
};

// The game's texts are not shipped yet, so a text shows as "#" and its key: these tests read which key was chosen.
TEST_F(LangHelperTest, ARequirementListIsJoinedByOr) {
    const VORequirement level = VORequirement::CreateLevelRequirement(3);
    const VORequirement build = VORequirement::CreateBuildingRequirement("bl_forge", 1);
    EXPECT_EQ(LangHelper::GetRequirementAny(std::vector{level}), "#req_region");
    EXPECT_EQ(LangHelper::GetRequirementAny(std::vector{level, build, VORequirement{}}),
              "-#req_region\n\n#or\n\n-#req_build\n\n#or\n\n-#req_unknown");
    EXPECT_EQ(LangHelper::GetRequirementAny({}), "");
    EXPECT_EQ(LangHelper::GetRequirement(VORequirement::CreateBuildingRequirement("bl_forge", 3), true), "#bl_forge 3");
    EXPECT_EQ(LangHelper::GetRequirement(build, true), "#bl_forge");
}

TEST_F(LangHelperTest, AWrappedEffectIsDescribedByBothKinds) {
    const CombatEffectDesc chance = CombatEffectDesc::Parse("postatk_effchance 30 poison 2 5");
    EXPECT_EQ(LangHelper::GetEffect(chance), "#postatk_effchance_poison");
    EXPECT_EQ(LangHelper::GetEffect(chance, nullptr, "custom"), "#custom");
    EXPECT_EQ(LangHelper::GetEffect(CombatEffectDesc::Parse("poison 2")), "#poison");
    EXPECT_EQ(LangHelper::ValuePlaceholder(2), "__VALUE2__");

    const CombatEffectDesc item = CombatEffectDesc::Parse("health_buff 5");
    EXPECT_EQ(StringHelper::CreateSpecialsString(&item, &item, true),
              "<color=#E74A3EFF>-#health_buff</color>\n<color=#4E9A16FF>+#health_buff</color>");
    EXPECT_EQ(StringHelper::CreateSpecialsString(nullptr, &item, false), "<color=#4E9A16FF>+#health_buff</color>");
}

TEST_F(LangHelperTest, TheOfferedLanguagesStayForTheProcess) {
    const auto first = LangHelper::EnabledLocales();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(LangHelper::EnabledLocales().size(), first.size());
    EXPECT_EQ(LangHelper::GetString("frame_gold"), "#profile_tab_frame");
}

} // namespace
} // namespace vm::test
