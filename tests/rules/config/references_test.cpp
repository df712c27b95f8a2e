/*
 * Checks the constant tables and small parsers that other rules draw on: upgrade ladders, prices,
 * starting decks and game speeds. The figures are written out here, so changing a table means
 * changing its test. Most cases only read; the one on game speeds changes a shared table and puts
 * it back.
 */
#include "rules/config/references.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

TEST(References, SpellLaddersEndWhereTheirRarityStops) {
    const std::vector<std::pair<TRarity, int>> lengths{
        {TRarity::Common, 40}, {TRarity::Rare, 33}, {TRarity::Epic, 26}, {TRarity::Legend, 20}};
    for (const auto& [rarity, length] : lengths)
        EXPECT_EQ(SizeOf(References::GET_SPELL_UPGRADE_COST(rarity)), length) << EnumName(rarity);
    // The last of the 20 Legend entries sits at index 19, so this pins the dearest end of the
    // ladder.
    const SpellUpgradeCost last = References::GET_SPELL_UPGRADE_COST(TRarity::Legend).back();
    EXPECT_EQ(last.shards, 400);
    EXPECT_EQ(last.magicDust, 250000);
    EXPECT_EQ(last.duranium, 6);
    EXPECT_ANY_THROW(References::GET_SPELL_UPGRADE_COST(TRarity::Ancient));
}

TEST(References, ClassPassivesArePricedUpToTheirLastUpgrade) {
    EXPECT_EQ(*References::CLASS_PASSIVE_UPGRADES_COST.Find(1), std::pair(1, 100));
    EXPECT_EQ(*References::CLASS_PASSIVE_UPGRADES_COST.Find(60), std::pair(225, 20000));
    EXPECT_EQ(*References::CLASS_PASSIVE_UPGRADES_COST.Find(85), std::pair(2000, 110000));
    // A step past the end gives null, not the price of the last step.
    EXPECT_EQ(References::CLASS_PASSIVE_UPGRADES_COST.Find(86), nullptr);
    EXPECT_EQ(References::CLASS_PASSIVE_UPGRADES_COST.size(), 85u);
}

TEST(References, TablesThatOtherRulesDrawFrom) {
    int total = 0;
    for (const int weight : References::SURPRISE_CHANCE_PROPS)
        total += weight;
    // The weights are relative: they add up to 59, not 100.
    EXPECT_EQ(total, 59);
    // The type and kind tables are read at the same index, so an entry put into one has to go into
    // the other too.
    EXPECT_EQ(References::SURPRISE_CHANCE_TYPES[6], BoardCellType::Enemy);
    EXPECT_EQ(References::SURPRISE_CHANCE_KINDS[6], "333033");

    int quests = 0;
    for (const auto& [rarity, count] : References::DAILY_QUEST_REWARD_RARITIES)
        quests += count;
    // The counts by rarity have to add up to the day's total.
    EXPECT_EQ(quests, References::DAILY_QUEST_COUNT);

    for (const auto& [hero, deck] : References::STARTING_DECK)
        EXPECT_EQ(deck.size(), 8u) << hero;
    EXPECT_EQ(References::STARTING_DECK.begin()->first, "hr_knight");
    EXPECT_EQ(References::STARTING_DECK.at("hr_knight")[6], "sp_magickwaepon");
    EXPECT_EQ(References::CARD_RANDOM_TO_RARITY.begin()->second, "card_random_common");
    EXPECT_EQ(References::GET_HERO_CARD_RANDOM_HINT_KEY(true), "hero_card_random_chance");
}

TEST(References, PricesAreFreeAdsRealMoneyOrACost) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(PriceData::Parse("crystal 20"), (PriceData{PriceType::Resource, VOCost("crystal", 20)}));
    EXPECT_EQ(PriceData::Parse("ads"), PriceData{PriceType::Ads});
    EXPECT_EQ(PriceData::Parse("iap"), PriceData{PriceType::InAppPurchase});
    EXPECT_EQ(PriceData::Parse(""), PriceData{PriceType::Resource});
}

TEST(References, ASpeedSetSetsTheTimeScalesOfTheThreeSpeeds) {
    // The speed table is shared and changeable, so a copy is kept and put back at the end for the
    // tests that run later.
    const auto unchanged = References::GAME_SPEED_DICT;
    References::ApplySpeedSet("b");
    EXPECT_FLOAT_EQ(References::GAME_SPEED_DICT.at(GameSpeedType::X1).TimeScale, 1.5f);
    EXPECT_FLOAT_EQ(References::GAME_SPEED_DICT.at(GameSpeedType::X1_5).TimeScale, 1.85f);
    EXPECT_FLOAT_EQ(References::GAME_SPEED_DICT.at(GameSpeedType::X2).TimeScale, 2.5f);
    References::ApplySpeedSet("unknown");
    // An unknown name does not leave the speeds of set "b" in place: X1 goes from 1.5 to 1.25.
    EXPECT_FLOAT_EQ(References::GAME_SPEED_DICT.at(GameSpeedType::X1).TimeScale, 1.25f);
    EXPECT_EQ(References::GAME_SPEED_DICT.at(GameSpeedType::X1_5).Requirements.size(), 2u);
    References::GAME_SPEED_DICT = unchanged;
}

} // namespace
} // namespace vm
