/*
 * Drives a CardLevelUpChoice through presses and a removal, and checks what stays chosen, what it
 * costs and which face a card shows. The fixture builds an offer from two parallel lists, the
 * cards and their upgraded forms, whose rows it owns itself. The upgrades already done are passed
 * into each query as a list of card indices, so what may still be pressed depends on that list as
 * well as on the choices held in the offer.
 */
#include "rules/combat/offers/card_levelup_choice.h"

#include <gtest/gtest.h>

#include <deque>

namespace vm::test {
namespace {

class CardLevelUpChoiceTest : public testing::Test {
protected:
    SpellCardData Card(int index, std::string kind, int level, TRarity rarity) {
        VOCombatPlayerSpell& row = rows.emplace_back();
        row.Kind = std::move(kind);
        row.Level = level;
        row.Rarity = rarity;
        SpellCardData card;
        card.PlayerSpellIndex = index;
        card.SpellData = &row;
        return card;
    }
    /// Cards 1 to 4, the fourth a twin of the first; each upgrade a level higher.
    CardLevelUpChoice Offer() {
        std::vector<SpellCardData> cards{Card(1, "sp_a", 1, TRarity::Rare), Card(2, "sp_b", 1, TRarity::Epic),
                                         Card(3, "sp_c", 2, TRarity::Common), Card(4, "sp_a", 1, TRarity::Rare)};
        std::vector<SpellCardData> upgraded;
        for (const SpellCardData& card : cards)
            upgraded.push_back(
                Card(card.PlayerSpellIndex, card.SpellData->Kind, card.SpellData->Level + 1, card.SpellData->Rarity));
        return {cards, upgraded};
    }

    // Cards hold plain pointers to these rows. Adding at the end of a deque leaves earlier
    // elements where they are; a vector could move them and leave the pointers dangling.
    std::deque<VOCombatPlayerSpell> rows;
    const std::vector<int> none;
};

TEST_F(CardLevelUpChoiceTest, TwinsAreOfferedOnceAndTheChosenCardsArePricedByRarity) {
    CardLevelUpChoice offer = Offer();
    // Cards 1 and 4 share kind, level and rarity, so four cards make three entries.
    ASSERT_EQ(offer.Cards().size(), 3u);
    offer.Toggle(1, none);
    offer.Toggle(2, none);
    // Rare costs 10 and Epic 15. Dropping the Rare card below leaves the 15.
    EXPECT_EQ(offer.TotalPrice(), VOCost(VOCost::Gold, 25));
    // A third choice is beyond the limit.
    EXPECT_FALSE(offer.CanPress(3, none));
    offer.Toggle(3, none);
    EXPECT_EQ(offer.Selected().size(), 2u);
    // The second half of a selected pair is the upgraded card: sp_b goes from level 1 to 2.
    EXPECT_EQ(offer.Selected()[1].second.SpellData->Level, 2);
    offer.Toggle(1, none);
    EXPECT_EQ(offer.TotalPrice(), VOCost(VOCost::Gold, 15));
    EXPECT_EQ(CardLevelUpChoice::UpgradePrice(TRarity::Common), VOCost(VOCost::Gold, 5));
    EXPECT_EQ(CardLevelUpChoice::UpgradePrice(TRarity::Legend), VOCost(VOCost::Gold, 20));
}

TEST_F(CardLevelUpChoiceTest, UpgradesDoneInTheOfferCountAgainstTheLimitAndShowTheirNewFace) {
    CardLevelUpChoice offer = Offer();
    const std::vector<int> one{2};
    EXPECT_EQ(CardLevelUpChoice::UpgradesLeft(one), 1);
    EXPECT_EQ(offer.Face(2, one).SpellData->Level, 2);
    EXPECT_EQ(offer.Face(1, one).SpellData->Level, 1);
    // A card upgraded in this offer cannot be pressed again.
    EXPECT_FALSE(offer.CanPress(2, one));
    offer.Toggle(2, one);
    EXPECT_TRUE(offer.Selected().empty());
    offer.Toggle(1, one);
    // One upgrade of the two is spent, so card 1 takes the last place and this press is ignored.
    offer.Toggle(3, one);
    EXPECT_EQ(offer.Selected().size(), 1u);

    const std::vector<int> two{2, 3};
    EXPECT_EQ(CardLevelUpChoice::UpgradesLeft(two), 0);
    CardLevelUpChoice spent = Offer();
    spent.Toggle(1, two);
    EXPECT_TRUE(spent.Selected().empty());
}

TEST_F(CardLevelUpChoiceTest, ARemovedCardLeavesTheOfferAndClearsTheChoice) {
    CardLevelUpChoice offer = Offer();
    offer.Toggle(3, none);
    // The choice is cleared even though card 3, not the removed card, was the chosen one.
    offer.RemoveCard(2);
    EXPECT_TRUE(offer.Selected().empty());
    ASSERT_EQ(offer.Cards().size(), 2u);
    EXPECT_EQ(offer.Cards()[1].PlayerSpellIndex, 3);
    // An index that has left the offer is ignored without an error.
    offer.Toggle(2, none);
    EXPECT_TRUE(offer.Selected().empty());
}

} // namespace
} // namespace vm::test
