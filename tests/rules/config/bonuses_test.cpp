/*
 * Checks that bonus, mastery, sphere and blessing rows turn their text cells into typed effects,
 * costs and actions. The first two tests read small CSV texts with no tables prepared. Blessings
 * are different: building their effect depends on the rows of Conf::CombatEffects, so a fixture
 * fills that shared table before the CSV text is read and clears it afterwards.
 */
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/effects/effect_mechanic.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

using test::ErrorOf;

TEST(Bonuses, ClassBonusStats) {
    const auto rows = CSV::ReadTable<VOClassBonus>("combat/class_bonuses.csv",
                                                   "kind,level,bonus1,bonus2,spellbox,action,action_value\n"
                                                   "hr_a,1,damage 10,,box_a,heal_self,15\n"
                                                   "hr_a,2,,,,,15\n"
                                                   "hr_a,3,health 50,magick -2,,,\n");
    // The empty bonus2 cell adds no effect, so the list holds one entry and not a blank second
    // one.
    ASSERT_EQ(rows[0].Effects.size(), 1u);
    EXPECT_EQ(rows[0].Effects[0].Mechanic, EffectMechanic::ModifyDamage);
    EXPECT_EQ(rows[0].Effects[0].Value, 10);
    EXPECT_EQ(rows[0].Spellbox, "box_a");
    ASSERT_TRUE(rows[0].Action);
    EXPECT_EQ(rows[0].Action->As<SpellActionValue>().Value, 15);
    EXPECT_TRUE(rows[1].Effects.empty());
    EXPECT_FALSE(rows[1].Action) << "a value without an action is no action";
    ASSERT_EQ(rows[2].Effects.size(), 2u);
    EXPECT_EQ(rows[2].Effects[0].Mechanic, EffectMechanic::ModifyMaxHealth);
    // Pins the number behind the name: moving ModifyMaxHealth within its enum would change the 5
    // and fail here.
    EXPECT_EQ(static_cast<int>(rows[2].Effects[0].Mechanic), 5);
    EXPECT_EQ(rows[2].Effects[1].Value, -2);

    // Empty text is a missing bonus and gives an empty result, while text of the wrong shape
    // throws: a third word, a kind in the wrong case, or an amount that is no number.
    EXPECT_FALSE(VOClassBonusEffect::Parse(""));
    EXPECT_THAT(ErrorOf([] { VOClassBonusEffect::Parse("damage 10 2"); }), HasSubstr("Bonus Effect is incorrect"));
    EXPECT_THROW(VOClassBonusEffect::Parse("Health 50"), Error);
    EXPECT_THROW(VOClassBonusEffect::Parse("health lots"), Error);
}

TEST(Bonuses, MasteriesAndSpheres) {
    test::LogCapture log;
    const auto masteries =
        CSV::ReadTable<VOCombatMastery>("combat/mastery.csv", "kind,rarity,effect,map_id_requirement,enable_in_rating\n"
                                                              "ms_a,common,damage_mastery 5,3,1\n"
                                                              "ms_a,rare,damage_mastery 8,3,\n"
                                                              "ms_a,common,damage_mastery 9,3,\n");
    // Rows are told apart by kind and rarity together. The rare row stays, while the second common
    // row is dropped and the first keeps its value of 5.
    ASSERT_EQ(masteries.size(), 2u);
    EXPECT_EQ(masteries[0].Effect.Values, std::vector<int>{5});
    EXPECT_EQ(masteries[0].MapIdRequirement, 3);
    EXPECT_TRUE(masteries[0].EnableInRating);
    // An empty enable_in_rating cell reads as false.
    EXPECT_FALSE(masteries[1].EnableInRating);

    const auto spheres = CSV::ReadTable<VOCombatSphere>("combat/sphere.csv", "kind,cost,effect\n"
                                                                             "sph_a,gold 30,damage_sphere 2\n"
                                                                             "sph_b,gold,damage_sphere 2\n");
    EXPECT_EQ(spheres[0].Cost, VOCost("gold", 30));
    // A cost without an amount counts as one.
    EXPECT_EQ(spheres[1].Cost, VOCost("gold", 1));
    // An empty cost cell is not read as free: the row is refused, with its file and row in the
    // message.
    EXPECT_THAT(ErrorOf([] { CSV::ReadTable<VOCombatSphere>("combat/sphere.csv", "kind,cost,effect\nsph,,life 2\n"); }),
                HasSubstr("combat/sphere.csv:2"));
}

struct Blessings : testing::Test {
    test::Sandbox sandbox;

    // Conf is static state shared by the tests, so it is emptied before the two kinds are added.
    // They differ in category, which lets the test below tell a usable effect from one that is
    // known but not permanent.
    Blessings() {
        Conf::Reset();
        for (const auto& [kind, category] : std::vector<std::pair<std::string, EffectCategory>>{
                 {"defence_blessing", EffectCategory::Permanent}, {"defence_buff", EffectCategory::Positive}}) {
            VOCombatEffect row;
            row.Kind = kind;
            row.Category = category;
            Conf::CombatEffects.Add(row);
        }
    }
    // The destructor body runs before the members are destroyed, so the tables are cleared while
    // the sandbox still exists.
    ~Blessings() override { Conf::Reset(); }
};

TEST_F(Blessings, BuildTheirEffectOnce) {
    const auto rows =
        CSV::ReadTable<VOBlessingBonus>("combat/advertising.csv", "kind,level,effect,requirement\n"
                                                                  "bl_guard,1,defence_blessing 4,\n"
                                                                  "bl_guard_bonus,1,defence_blessing 2,5\n");
    // The effect is already there after reading, with no further call to build it.
    ASSERT_TRUE(rows[0].ApplicableEffect);
    EXPECT_TRUE(rows[0].IsMainBonus());
    EXPECT_TRUE(rows[1].IsExtraBonus());
    EXPECT_EQ(rows[1].Requirement, 5);

    // defence_buff is in the table but Positive, and unknown_kind is not in it. Both stop the read
    // with the same message, so a blessing needs a kind that is known and Permanent.
    for (const char* effect : {"defence_buff 4", "unknown_kind 4"})
        EXPECT_THAT(ErrorOf([&] {
                        CSV::ReadTable<VOBlessingBonus>("combat/advertising.csv",
                                                        fmt::format("kind,level,effect\nbl_a,1,{}\n", effect));
                    }),
                    HasSubstr("combat/advertising.csv:2: VOBlessingBonus: cant create effect"))
            << effect;
}

} // namespace
} // namespace vm
