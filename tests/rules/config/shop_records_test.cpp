/*
 * Reads shop tables from CSV text and checks how cells are scaled, which rows are refused and what
 * happens to repeated rows. Faulty rows surface as ConfError, whose text begins with the file and
 * the line.
 */
#include "rules/config/csv.h"
#include "rules/config/shop_records.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

constexpr std::string_view BoxHeader =
    "kind,lootbox_type,normal_reward,reward_probability,open_ads_init_timeout,open_ads_normal_timeout\n";

std::string BoxFault(std::string_view row) {
    try {
        CSV::ReadTable<VOShopLootBox>("boxes.csv", fmt::format("{}{}", BoxHeader, row));
    } catch (const ConfError& error) {
        return error.what();
    }
    return "no fault";
}

TEST(ShopRecords, ScalesLootBoxOddsToTenthsOfAPercent) {
    const auto boxes = CSV::ReadTable<VOShopLootBox>(
        "boxes.csv",
        fmt::format("{}a,default,gold;mdust;steel;silver,12.5;0.05;33.35;0.25,30S,1M\nb,card,gold,100,0S,", BoxHeader));
    // Each chance is multiplied by ten and halves go to the even number: 0.05 gives 0.5 and then
    // 0, 33.35 gives 333.5 and then 334, 0.25 gives 2.5 and then 2.
    EXPECT_EQ(boxes[0].RewardProbabilityScaled, (std::vector<int>{125, 0, 334, 2}));
    EXPECT_EQ(boxes[0].OpenAdsInitTimeout, 30);
    EXPECT_EQ(boxes[0].OpenAdsNormalTimeout, 60);
    // A time of "0S" reads as no timeout at all, not as a timeout of zero.
    EXPECT_EQ(boxes[1].OpenAdsInitTimeout, std::nullopt);
    EXPECT_TRUE(boxes[1].IsSpellCardLootBox());
}

TEST(ShopRecords, RefusesLootBoxesThatCannotBeOpened) {
    EXPECT_EQ(BoxFault("a,default,gold;mdust,50;50,,"), "no fault");
    // More odds than rewards would draw past the end of the rewards.
    EXPECT_THAT(BoxFault("a,default,gold,50;50,,"), testing::StartsWith("boxes.csv:2: "));
    EXPECT_THAT(BoxFault("a,,gold,50,,"), testing::EndsWith("bad s: ''"));
    EXPECT_THAT(BoxFault("a,default,,50,,"), testing::StartsWith("boxes.csv:2: "));
    EXPECT_THAT(BoxFault("a,default,gold,,,"), testing::StartsWith("boxes.csv:2: "));
    EXPECT_THAT(BoxFault("a,default,gold,many,,"), testing::StartsWith("boxes.csv:2: "));
}

TEST(ShopRecords, KeepsEveryDailyOfferButOneShopItemPerKind) {
    test::Sandbox sandbox;
    const std::string offer = "1;3,silver 5,40,10,,\n";
    const auto offers = CSV::ReadTable<VOShopDailyOffer>(
        "offers.csv",
        "slot_number,possible_reward,possible_reward_price,possible_reward_weight,type,hidden\n" + offer + offer);
    // Two identical offers both stay, as no column of theirs works as a key.
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].SlotNumber, (std::vector<int>{1, 3}));
    EXPECT_EQ(offers[0].PossibleRewardPrice, VOCost("crystal", 40));
    EXPECT_THROW(CSV::ReadTable<VOShopDailyOffer>("offers.csv", "slot_number,possible_reward_weight,type\n1,5,rare\n"),
                 ConfError);

    const auto items = CSV::ReadTable<VOShopItem>("items.csv", "kind,price,price_type\nsh_a,crystal 5,\nsh_a,,real\n");
    // Rows of one kind collapse into the first: the price type stays Default, though the second
    // row says "real".
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].PriceType, VOShopItemPriceType::Default);
}

} // namespace
} // namespace vm
