/*
 * Follows a cost from the text of a table cell to its use in lists, previews and icon paths. Cells
 * are parsed either directly or through a one-column table, which also shows how a bad random
 * count is reported. The later tests build costs in code and check how counts are drawn and
 * merged, and how the name of a kind alone decides its rarity, frame, icon and generic category.
 */
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

/// The fixed and the random rewards of one cell.
struct Rewards : VOEqual {
    std::vector<VOCost> fixed;
    std::vector<VOCost> random;
    // One call fills both lists from the same cell.
    void Assign(const CSV& row) { row.GetComplexRewards("rewards", fixed, random); }
};

// Puts the cell under a one-column header and returns the single row. The cell must not be empty,
// since a blank line ends the table and would leave no row for front(), nor hold a comma, which
// would start another column.
Rewards ReadRewards(std::string_view cell) {
    return CSV::ReadTable<Rewards>("rewards.csv", fmt::format("rewards\n{}", cell)).front();
}

TEST(Cost, ReadsTheKindAndTheCountOfACell) {
    EXPECT_EQ(CSV::ParseCost("gold"), VOCost("gold", 1));
    // Words after the count are ignored, but a count that is not a number throws.
    EXPECT_EQ(CSV::ParseCost("gold 7 ignored"), VOCost("gold", 7));
    // An empty word, as after two blanks, is a count of 0.
    EXPECT_EQ(CSV::ParseCost("gold  5"), VOCost("gold", 0));
    // An empty cell is no cost at all, which differs from a cost with a count of 0.
    EXPECT_EQ(CSV::ParseCost(""), std::nullopt);
    EXPECT_ANY_THROW(CSV::ParseCost("gold five"));
}

TEST(Cost, SortsMixedRewardsIntoFixedAndRandom) {
    // The kind decides the list, whatever its position in the cell. A kind without a count means
    // one, as for "mdust" and "equip_random".
    const Rewards rewards = ReadRewards("crystal 35;equip_random;card_random_rare 2 4;hero_card_random 3;mdust");
    EXPECT_EQ(rewards.fixed, (std::vector<VOCost>{{"crystal", 35}, {"mdust", 1}}));
    ASSERT_EQ(rewards.random.size(), 3u);
    EXPECT_TRUE(rewards.random[0].IsRandom());
    EXPECT_EQ(rewards.random[0].GetPreviewCountString(), "1");
    // Two numbers after a random kind are the ends of a range.
    EXPECT_EQ(rewards.random[1].GetPreviewCountString(), "2-4");
    EXPECT_EQ(rewards.random[2].GetPreviewCountString(), "3");

    // Returns the message of the ConfError so that its text can be matched; other exceptions pass
    // through and fail the test.
    const auto fault = [](std::string_view cell) {
        try {
            ReadRewards(cell);
        } catch (const ConfError& error) {
            return std::string(error.what());
        }
        return std::string("no fault");
    };
    // The message quotes the whole cell, including the valid "gold 1", so that the entry can be
    // found in its table.
    EXPECT_THAT(fault("gold 1;card_random 2"), testing::HasSubstr("Invalid card_random count: gold 1;card_random 2"));
    EXPECT_THAT(fault("equip_random 1 2"), testing::HasSubstr("Invalid equip_random count: equip_random 1 2"));
}

TEST(Cost, ARandomCountDrawsWithinItsRangeAndCannotBeWritten) {
    VOCost cost = VORandCost("gold", 1, 3);
    std::set<int> seen;
    // Count() draws anew on each call. 200 draws from three values make it practically certain
    // that each turns up, so the set proves both the bounds and that the two ends are included.
    for (int i = 0; i < 200; ++i)
        seen.insert(cost.Count());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_THROW(cost.SetCount(2), Error);
    // A copy must stay a range; if it froze one drawn value, IsRandom() would be false.
    const VOCost copy = cost.Copy();
    EXPECT_TRUE(copy.IsRandom());
    EXPECT_EQ(VOChanceCost("gold", 5, 25).GetPreviewCountString(true), "5 (25%)");
    // The last number is compared with the count, and an equal amount is enough.
    EXPECT_TRUE(VOHaveCost("gold", 5, 5).IsHave());
    EXPECT_FALSE(VOHaveCost("gold", 5, 4).IsHave());
}

TEST(Cost, MergesByKind) {
    std::vector<VOCost> list{VORandCost("card", 3, 4), VOCost("gold", 5)};
    // Ranges add end by end: 3-4 plus 1-2 gives 4-6. The final true permits merging random costs;
    // with false the same call throws.
    VOCost::AddCostToList(list, VORandCost("card", 1, 2), true);
    EXPECT_EQ(list[0].Min(), 4);
    EXPECT_EQ(list[0].Max(), 6);
    EXPECT_THROW(VOCost::AddCostToList(list, VORandCost("card", 1, 2), false), Error);
    // A kind already in the list grows in place, 5 + 2 = 7, and a new kind is appended, so the
    // indexes of earlier entries stay valid.
    VOCost::AddCostToList(list, std::vector<VOCost>{{"gold", 2}, {"mdust", 1}});
    EXPECT_EQ(list[1], VOCost("gold", 7));
    EXPECT_EQ(list[2], VOCost("mdust", 1));
    // Exclusion goes by kind and ignores the count: both "a" entries go although the cost is for
    // 1.
    EXPECT_EQ(VOCost::TryExclude({"a", "b", "a", "c"}, std::vector<VOCost>{{"a", 1}}),
              (std::vector<std::string>{"b", "c"}));
}

TEST(Cost, KindsHaveRaritiesFramesAndIcons) {
    test::Sandbox sandbox;
    test::ConfReset reset;
    EXPECT_EQ(VOCost::TryGetResourceRarity("gold"), std::nullopt);
    // The two lookups answer differently for the same key, so they cannot replace one another.
    EXPECT_EQ(VOCost::TryGetResourceRarity("key_lb_book_1"), TRarity::Rare);
    EXPECT_EQ(VOCost::FindRarity("key_lb_book_1"), std::nullopt);
    EXPECT_EQ(VOCost::FindRarity("mithril"), TRarity::Epic);

    std::string frame;
    // False means that the kind has no frame of its own, yet the output is still filled with the
    // default.
    EXPECT_FALSE(VOCost::GetRaritySlot("sh_offer", frame));
    EXPECT_EQ(frame, "UI/EquipmentSlot/Slot0.png");
    EXPECT_TRUE(VOCost::GetRaritySlot("key_lb_chest_4", frame));
    EXPECT_EQ(frame, "UI/EquipmentSlot/Slot4.png");
    EXPECT_TRUE(VOCost::GetRaritySlot("shard_epic", frame));
    EXPECT_EQ(frame, "UI/EquipmentSlot/Slot2.png");
    // A spell card that the tables lack, say one sent by the server, gets the default frame.
    EXPECT_FALSE(VOCost::GetRaritySlot("sp_unheard_of", frame, "UI/EquipmentSlot/Slot1.png"));
    EXPECT_EQ(frame, "UI/EquipmentSlot/Slot1.png");

    EXPECT_EQ(VOCost::GetCostPath("sh_vip_3"), "UI/HudSideButtons/hud_side_buttons.spriteatlas[vip_3]");
    // The flag picks the small atlas. A shard keeps its rarity in the sprite name, while
    // "equip_random_epic" drops it.
    EXPECT_EQ(VOCost::GetCostPath("shard_rare", true), "Icons/Rares/rares_small.spriteatlas[shard_rare]");
    EXPECT_EQ(VOCost::GetCostPath("equip_random_epic"), "Icons/Rares/rares.spriteatlas[equip_random]");
    EXPECT_EQ(VOCost::GetCostPath("sp_fireball"), "UI/Card/spell_cards.spriteatlas[sp_fireball]");
}

TEST(Cost, MakesGenericCategoriesOfItems) {
    // A spell becomes a plain "card" with its count kept, and "gold" is its own category.
    EXPECT_EQ(VOCost::CreateGeneric("sp_fireball", 2), VOCost("card", 2));
    EXPECT_EQ(VOCost::CreateGeneric("gold", 2), VOCost("gold", 2));
    const VOCost random = VORandCost("card_random", 1, 2);
    EXPECT_TRUE(VOCost::CreateGeneric(random).IsRandom());
}

} // namespace
} // namespace vm
