/*
 * Covers effect descriptions from their short text form through copying, printing and saving, and
 * then the catalogue table that describes the kinds. Parse splits a text into a kind and whole
 * numbers, except that a chance effect keeps the effect it wraps as unparsed text in SaveData.
 * Much of the care goes into SaveData being null or empty, since a save tells the two apart while
 * a copy and the printed form do not.
 */
#include "base/record.h"
#include "rules/config/csv.h"
#include "rules/config/effect_desc.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

TEST(EffectDesc, ParsesAKindAndItsNumbers) {
    const CombatEffectDesc alone = CombatEffectDesc::Parse("stun");
    EXPECT_EQ(alone.Kind, "stun");
    EXPECT_TRUE(alone.Values.empty());
    EXPECT_EQ(alone.SaveData, std::nullopt);
    EXPECT_FALSE(alone.Args);
    EXPECT_FALSE(alone.CasterId);

    EXPECT_EQ(CombatEffectDesc::Parse("poison 5 2").Values, (std::vector<int>{5, 2}));
    EXPECT_EQ(CombatEffectDesc::Parse("weak -3").Values, std::vector<int>{-3});
    // Two blanks in a row, or one at the end, leave an empty word, which is not a number.
    // ParseCost, by contrast, takes such a word as 0.
    for (const char* bad : {"poison 5  2", "poison 5 ", "poison five", "poison 5.5"})
        EXPECT_THROW(CombatEffectDesc::Parse(bad), Error) << bad;

    // The overload for words that are already split must agree with the text form.
    const std::vector<std::string> words{"poison", "4", "1"};
    EXPECT_EQ(CombatEffectDesc::Parse(words).Values, (std::vector<int>{4, 1}));
}

TEST(EffectDesc, AChanceWrapsAWholeEffect) {
    // Only the chance, 25, goes into Values. The rest of the text, "poison 3", is kept whole, so
    // its own number does not mix with the chance.
    const CombatEffectDesc chance = CombatEffectDesc::Parse("postatk_effchance 25 poison 3");
    EXPECT_EQ(chance.Kind, "postatk_effchance");
    EXPECT_EQ(chance.Values, std::vector<int>{25});
    EXPECT_EQ(chance.SaveData, "poison 3");
    // Without a wrapped effect SaveData is still set, unlike for "stun" above, where it is null.
    for (const char* bareText : {"postatk_effchance", "postatk_effchance 25"}) {
        const CombatEffectDesc bare = CombatEffectDesc::Parse(bareText);
        EXPECT_EQ(bare.SaveData, std::optional<std::string>("")) << bareText << ": empty, not null";
    }
}

TEST(EffectDesc, ASaveKeepsNullApartFromEmpty) {
    CombatEffectDesc none = CombatEffectDesc::Parse("stun 1");
    const std::string noneText = ToJsonText(none);
    EXPECT_THAT(noneText, testing::HasSubstr("\"SaveData\":null"));
    EXPECT_EQ(FromJsonText<CombatEffectDesc>(noneText).SaveData, std::nullopt);
    // emplace() sets an empty string, which must come back from the save as such and not as null.
    none.SaveData.emplace();
    EXPECT_EQ(FromJsonText<CombatEffectDesc>(ToJsonText(none)).SaveData, std::optional<std::string>(""));
    EXPECT_EQ(CombatEffectDesc::Parse("stun 1").GetCopy().SaveData, std::optional<std::string>(""))
        << "a copy turns null into empty";
}

TEST(EffectDesc, CopiesAndPrints) {
    const CombatEffectDesc parsed = CombatEffectDesc::Parse("poison 5 2");
    CombatEffectDesc copy = parsed.GetCopy();
    // Growing the copy must leave the parsed original with its two values.
    copy.Values.push_back(9);
    EXPECT_EQ(parsed.Values.size(), 2u);
    EXPECT_EQ(parsed.ToString(),
              "[CombatEffectDesc: Kind: 'poison', Values: '5,2', Args: '', SaveData: '', CasterId: '']");
    // Args print in the order of insertion, "b" before "a", not sorted by key.
    copy.Args = OrderedMap<std::string, int>{{"b", 2}, {"a", 1}};
    copy.CasterId = 3;
    EXPECT_EQ(copy.ToString(),
              "[CombatEffectDesc: Kind: 'poison', Values: '5,2,9', Args: 'b:2,a:1', SaveData: '', CasterId: '3']");
}

TEST(EffectDesc, CatalogueRows) {
    const auto rows =
        CSV::ReadTable<VOCombatEffect>("combat/effects.csv", "kind,category,vfx,icon,hit_type,is_percent,extra_icon\n"
                                                             "poison,negative_locked,fx_p,ic_p,poison,1,\n"
                                                             "burn,mastery,,,Fire,,ic_x\n"
                                                             "poison,positive,,,,,\n");
    ASSERT_EQ(rows.size(), 3u) << "repeated kinds stay";
    // The number behind the category is pinned, so reordering the enumeration would fail here.
    EXPECT_EQ(static_cast<int>(rows[0].Category), 3);
    EXPECT_TRUE(rows[0].IsNegative());
    EXPECT_EQ(rows[0].HitType, VOSpellHitType::Poison);
    EXPECT_TRUE(rows[0].IsPercent);
    // "Fire" does not match because of its capital letter, and an unknown hit type becomes None
    // without an error.
    EXPECT_EQ(rows[1].HitType, VOSpellHitType::None);
    EXPECT_FALSE(rows[1].IsNegative());
    // With repeated kinds kept, a lookup gives the first row, so the later "positive" one is not
    // found by its kind.
    EXPECT_EQ(rows.Find(std::string("poison")), &rows[0]);
    EXPECT_TRUE(rows[1].CheckEffectDesc(CombatEffectDesc::Parse("burn 2")));

    // A category is stricter than a hit type: wrong case, an empty cell or an unknown word stops
    // the load.
    for (const char* category : {"Negative", "", "blessing"})
        EXPECT_THROW(
            CSV::ReadTable<VOCombatEffect>("combat/effects.csv", fmt::format("kind,category\npoison,{}\n", category)),
            ConfError)
            << category;
}

} // namespace
} // namespace vm
