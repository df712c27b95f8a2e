/*
 * Checks which cards a deck dialog locks, which buttons it shows and how clicks change the single
 * choice. CombatDeckDialogData carries the mode and its limits, and DeckSelection consults that
 * data on each click, so one selection object behaves differently under different data. The last
 * test covers the step after choosing, where a choice without a usable mode is refused.
 */
#include "rules/combat/offers/deck_view.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

class DeckViewTest : public CombatFixture {
protected:
    SpellCardData Card(int index, TRarity rarity, std::vector<SpellAction> actions = {}) {
        VOCombatPlayerSpell& row = rows.emplace_back();
        row.Kind = "sp_test";
        row.Rarity = rarity;
        for (SpellAction action : actions)
            row.Actions.push_back({action, SpellActionValue{1}});
        SpellCardData card;
        card.PlayerSpellIndex = index;
        card.SpellData = &row;
        return card;
    }
    static CombatDeckDialogData Taking(TakeExileType type) {
        CombatDeckDialogData data;
        data.Mode = RemoveCardMode::ByTakeFromExile;
        // The last value is the highest rarity that may be taken: a Rare card is free, an Epic one
        // locked.
        data.TakeExileData = TakeExileSpellData{7, type, static_cast<int>(TRarity::Rare)};
        return data;
    }

    // A deque, because the cards point at these rows while later ones are still being added.
    std::deque<VOCombatPlayerSpell> rows;
};

TEST_F(DeckViewTest, OnlyTheTakeModeLocksCardsAndARarityAtTheLimitMayBeTaken) {
    const SpellCardData plain = Card(1, TRarity::Rare);
    const SpellCardData tooRare = Card(2, TRarity::Epic);
    const SpellCardData taker = Card(3, TRarity::Common, {SpellAction::ReturnFromExile});
    const SpellCardData recovery = Card(4, TRarity::Common, {SpellAction::RecoverAP});

    const CombatDeckDialogData byDefault = Taking(TakeExileType::Default);
    const CombatDeckDialogData withPoints = Taking(TakeExileType::WithActionPoints);
    const CombatDeckDialogData removing{.Mode = RemoveCardMode::ByShopSpell};
    // The Epic card is over the limit and the card that itself returns cards from exile is barred,
    // both under either type. The action point card is barred only under Default.
    const struct {
        const SpellCardData& card;
        bool lockedByDefault, lockedWithPoints;
    } cases[] = {{plain, false, false}, {tooRare, true, true}, {taker, true, true}, {recovery, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(byDefault.IsCardLocked(c.card), c.lockedByDefault) << c.card.PlayerSpellIndex;
        EXPECT_EQ(withPoints.IsCardLocked(c.card), c.lockedWithPoints) << c.card.PlayerSpellIndex;
        // The same four cards are all free when the dialog removes cards.
        EXPECT_FALSE(removing.IsCardLocked(c.card));
    }
    EXPECT_TRUE(byDefault.ShowTakeButton());
    EXPECT_FALSE(byDefault.ShowActionButtons());
    EXPECT_TRUE(removing.ShowActionButtons());
    // Data without a mode is for viewing only and offers no buttons.
    EXPECT_FALSE(CombatDeckDialogData{}.ShowActionButtons() || CombatDeckDialogData{}.ShowTakeButton());
}

TEST_F(DeckViewTest, AClickTogglesOneChoiceAndIsIgnoredOnLockedCardsAndInTheViewOnlyMode) {
    const SpellCardData first = Card(1, TRarity::Common);
    const SpellCardData second = Card(2, TRarity::Common);
    const SpellCardData locked = Card(3, TRarity::Legend);
    const CombatDeckDialogData data = Taking(TakeExileType::Default);

    DeckSelection selection;
    EXPECT_FALSE(selection.ActionsEnabled(data));
    selection.Click(data, first);
    // Choosing a second card replaces the first instead of adding to it.
    selection.Click(data, second);
    EXPECT_EQ(selection.Selected(), 2);
    EXPECT_TRUE(selection.ActionsEnabled(data));
    // A Legend card is above the Rare limit, so this click must leave the earlier choice standing.
    selection.Click(data, locked);
    EXPECT_EQ(selection.Selected(), 2);
    // Clicking the chosen card again clears the choice.
    selection.Click(data, second);
    EXPECT_EQ(selection.Selected(), std::nullopt);

    DeckSelection viewOnly;
    viewOnly.Click(CombatDeckDialogData{}, first);
    EXPECT_EQ(viewOnly.Selected(), std::nullopt);
}

TEST_F(DeckViewTest, AChoiceWithoutAModeIsRefused) {
    // Both the data as constructed and an explicit Unset must throw, so that a missing mode does
    // not pass for a choice carried out.
    EXPECT_THROW(PerformDeckChoice(env, CombatDeckDialogData{}, 1), std::logic_error);
    EXPECT_THROW(PerformDeckChoice(env, CombatDeckDialogData{.Mode = RemoveCardMode::Unset}, 1), std::logic_error);
}

} // namespace
} // namespace vm::test
