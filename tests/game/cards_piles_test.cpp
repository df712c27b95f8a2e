/*
 * Drives the board's card panel through its pile operations and compares the counts, the drawn
 * backs and the places of the cards on the screen. The operations return tasks, and the panel
 * accepts one animated operation at a time, so a test either asks for the instant form and takes
 * its result at once or plays frames until the task is done. A deck has to be set up before cards
 * are dealt from it. The hands are made of copies of the run's own cards, told apart by their
 * index.
 */
#include "cards_fixture.h"

#include "game/combat/cards/upgrade_card_panel.h"

namespace vm::test {
namespace {

using game::BoardSpellsPanel;

/// The card panel's pile operations, as the replay calls them.
class CardsPilesTest : public CardsTest {
protected:
    CardsPilesTest() { BuildScreen(); }
    std::vector<SpellCardData> Hand() { return run->CreateSpellCardData(Env().PlayerHand()); }
    /// A hand of n cards, made of the run's own.
    std::vector<SpellCardData> Cards(int n) {
        // The run's hand is repeated in turn until n cards are made: from a hand of five, eight
        // cards are 0 1 2 3 4 0 1 2. It must hold at least one card, as its size is the divisor.
        const std::vector<SpellCardData> hand = Hand();
        std::vector<SpellCardData> cards;
        for (int i = 0; i < n; ++i) {
            SpellCardData card = hand[static_cast<std::size_t>(i) % hand.size()];
            // Copies of one card would share its index. Fresh ones from 100 up keep them distinct,
            // which a discard by index relies on.
            card.PlayerSpellIndex = 100 + i;
            cards.push_back(card);
        }
        return cards;
    }
    static void Finish(const Task<>& task) {
        // At 30 frames a second, 600 frames are 20 seconds of play. A task that hangs fails the
        // check below instead of stopping the whole run.
        for (int i = 0; i < 600 && !task.IsDone(); ++i)
            Frame(1.0 / 30);
        ASSERT_TRUE(task.IsDone());
        // Taking the result brings out an exception that ended the task, which IsDone alone would
        // hide.
        task.Result();
    }
};

TEST_F(CardsPilesTest, TheDeckDrawsAtMostSixBacksAndLosesThemOnlyWhenItIsThatSmall) {
    Finish(panel->InitDeck(false, 20, 2, 1));
    EXPECT_EQ(panel->DeckSize(), 20);
    EXPECT_EQ(panel->DrawnDeckCards(), 6);
    EXPECT_FALSE(panel->PlaysAnimation());
    // The refused call must leave the pile as it was: the next deal counts down from 20 to 15, not
    // from 3.
    EXPECT_THROW(panel->InitDeck(true, 3, 0, 0).Result(), std::logic_error) << "Deck already exists";

    Finish(panel->AddToHand(false, Cards(5), true, false));
    EXPECT_EQ(panel->DeckSize(), 15);
    EXPECT_EQ(panel->DrawnDeckCards(), 6) << "fifteen cards still fill the pile";
    // The five cards go back, making 20 again, and the next deal leaves 15. That hand then joins
    // the two cards the discard pile began with, hence seven.
    Finish(panel->HandToDeck());
    Finish(panel->AddToHand(false, Cards(5), true, false));
    Finish(panel->HandToDiscard(std::nullopt));
    EXPECT_EQ(panel->DiscardSize(), 7);
    EXPECT_EQ(panel->DeckSize(), 15);

    // Fifteen more drawn: the pile shrinks as the last six go.
    for (int i = 0; i < 3; ++i) {
        Finish(panel->AddToHand(false, Cards(5), true, false));
        Finish(panel->HandToDiscard(std::nullopt));
    }
    EXPECT_EQ(panel->DeckSize(), 0);
    EXPECT_EQ(panel->DrawnDeckCards(), 0);
}

// The pile stands half a back's step higher for every back above the first, whatever the row around it does.
TEST_F(CardsPilesTest, TheDeckPileRisesWithItsStackOfBacks) {
    Layout::Flush();
    Node& pile = *panel->GetNode().Find("DeckPile");
    // Taken while there is no deck, so the rises below are measured from the pile's own place and
    // do not depend on where the layout puts it.
    const float rest = pile.AnchoredPosition().y;
    const auto rise = [&] { return pile.AnchoredPosition().y - rest; };
    panel->InitDeck(true, 7, 0, 0).Result();
    EXPECT_FLOAT_EQ(rise(), BoardSpellsPanel::DeckRiseStep * 5) << "six backs";
    Layout::Rebuild(panel->GetNode());
    EXPECT_FLOAT_EQ(rise(), BoardSpellsPanel::DeckRiseStep * 5) << "a new layout keeps it";
    // Seven cards less one leave six and six backs, less three leave three, less two leave one.
    // From six downwards a card lost is a back lost.
    const struct {
        int drawn, backs;
    } steps[] = {{1, 6}, {3, 3}, {2, 1}};
    for (const auto& step : steps) {
        Finish(panel->AddToHand(false, Cards(step.drawn), true, false));
        Finish(panel->HandToDiscard(std::nullopt));
        ASSERT_EQ(panel->DrawnDeckCards(), step.backs);
        EXPECT_FLOAT_EQ(rise(), BoardSpellsPanel::DeckRiseStep * static_cast<float>(step.backs - 1)) << step.backs;
    }
    // With no back left, the count above the first would be minus one. The pile must stop at its
    // resting place and not sink below it.
    Finish(panel->AddToHand(false, Cards(1), true, false));
    EXPECT_EQ(panel->DrawnDeckCards(), 0);
    EXPECT_FLOAT_EQ(rise(), 0) << "an empty deck rests in its place";
}

TEST_F(CardsPilesTest, EmptyPilesReturnAtOnceAndABusyPanelRefusesTheNextOperation) {
    panel->InitDeck(true, 1, 0, 0).Result();
    const Task<> shuffle = panel->ShuffleDeck();
    EXPECT_TRUE(shuffle.IsDone()) << "one back is not shuffled";
    EXPECT_FALSE(panel->PlaysAnimation());
    EXPECT_TRUE(panel->DiscardToDeck().IsDone());
    EXPECT_TRUE(panel->ExileToDeck().IsDone());
    EXPECT_TRUE(panel->HandToDiscard(std::nullopt).IsDone());
    EXPECT_FALSE(panel->PlaysAnimation());

    // The deal is animated and its task is kept unfinished, so the panel is busy while the next
    // two operations are tried.
    const Task<> dealing = panel->AddToHand(false, Cards(3), false, false);
    EXPECT_TRUE(panel->PlaysAnimation());
    EXPECT_THROW(panel->HandToDiscard(std::nullopt).Result(), std::logic_error);
    EXPECT_THROW(panel->CardActionApplied(VOSpellReusable::Reusable).Result(), std::logic_error);
    // The refusals must not disturb the deal under way, which still brings its three cards.
    Finish(dealing);
    EXPECT_EQ(panel->SpellCards().size(), 3u);

    EXPECT_THROW(panel->AddToHand(false, Cards(1), true, true).Result(), std::invalid_argument);
    EXPECT_FALSE(panel->PlaysAnimation()) << "a refused deal leaves the panel free";
}

TEST_F(CardsPilesTest, DiscardingSomeCardsRelaysTheRestCentred) {
    panel->InitDeck(true, 5, 0, 0).Result();
    const std::vector<SpellCardData> five = Cards(5);
    panel->AddToHand(true, five, true, false).Result();
    // The hand has indices 100 to 104, and 101 and 103 are thrown away. The rest are 100, 102 and
    // 104 in their old order, which is why the loop below compares with five[i * 2].
    Finish(panel->HandToDiscard(std::vector<int>{five[1].PlayerSpellIndex, five[3].PlayerSpellIndex}));
    ASSERT_EQ(panel->SpellCards().size(), 3u);
    EXPECT_EQ(panel->DiscardSize(), 2);
    const std::vector<Vec2> three =
        BoardSpellsPanel::GetCardPositions(3, panel->SpellCardContainer().Size(), game::SpellCardBase::Size.x);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->SpellCards()[i]->Source().Data()->PlayerSpellIndex, five[i * 2].PlayerSpellIndex);
        EXPECT_NEAR(panel->SpellCards()[i]->GetNode().AnchoredPosition().x, three[i].x, 0.5f);
    }
    EXPECT_EQ(panel->DiscardCounter().GetText(), "2");
}

// The hand's cards are drawn larger than faces elsewhere: three side by side inside the hand's room, each text at
// no less than ten pixels on a 540 by 960 phone, half the reference screen.
TEST_F(CardsPilesTest, HandCardsAreLargeEnoughToReadAndStayInTheirRoom) {
    panel->InitDeck(true, 5, 0, 0).Result();
    panel->AddToHand(true, Cards(3), true, false).Result();
    Layout::Flush();
    const Node& hand = panel->SpellCardContainer();
    const Rect room = hand.Parent()->WorldRect();
    std::optional<float> right;
    for (const Ref<game::SpellCard>& card : panel->SpellCards()) {
        const Rect face = card->GetNode().WorldRect();
        EXPECT_NEAR(face.Height(), game::SpellCardBase::Size.y * BoardSpellsPanel::HandScale, 1);
        EXPECT_TRUE(face.min.x >= room.min.x && face.max.x <= room.max.x && face.min.y >= room.min.y &&
                    face.max.y <= room.max.y);
        // Empty for the first card, which has no neighbour to its left. After that it holds the
        // right edge of the card before.
        if (right)
            EXPECT_GT(face.min.x, *right) << "side by side";
        right = face.max.x;
        TextLabel& text = *card->Source().m_DescText;
        // Half of the drawn size is its size in phone pixels: 24 units make 12 pixels, and 20
        // units are the least that passes.
        EXPECT_GE(text.Lines().fontSize * text.GetNode().WorldScale().y / 2, 10) << text.GetText();
    }
}

// A hand of more cards than stand side by side at the hand's size draws them smaller, each clear of its neighbour,
// rather than laying one over the next and hiding its badges and its name; fewer cards take their size again.
TEST_F(CardsPilesTest, AFullHandStandsSideBySideOnSmallerFaces) {
    panel->InitDeck(true, 8, 0, 0).Result();
    for (const std::size_t count : {4u, 5u}) {
        SCOPED_TRACE(count);
        // On the first pass the hand is empty and this returns at once. On the second it clears
        // the four cards away, so the five are laid out alone.
        Finish(panel->HandToDiscard(std::nullopt));
        panel->AddToHand(true, Cards(static_cast<int>(count)), true, false).Result();
        Layout::Flush();
        ASSERT_EQ(panel->SpellCards().size(), count);
        const Rect room = panel->SpellCardContainer().Parent()->WorldRect();
        std::optional<float> right;
        for (const Ref<game::SpellCard>& card : panel->SpellCards()) {
            const Rect face = card->GetNode().WorldRect();
            EXPECT_TRUE(face.min.x >= room.min.x && face.max.x <= room.max.x);
            if (right)
                EXPECT_GT(face.min.x, *right) << "clear of the card before it";
            right = face.max.x;
        }
    }
    Finish(panel->HandToDiscard(std::nullopt));
    panel->AddToHand(true, Cards(2), true, false).Result();
    Layout::Flush();
    EXPECT_NEAR(panel->SpellCards().front()->GetNode().WorldRect().Height(),
                game::SpellCardBase::Size.y * BoardSpellsPanel::HandScale, 1);
}

TEST_F(CardsPilesTest, AnUpgradeFliesOutOfTheDeckTurnsIntoTheNewCardAndGoesBack) {
    panel->InitDeck(true, 4, 0, 0).Result();
    // One card is taken at bonus 0 and at bonus 1, so the two faces differ by the upgrade and
    // nothing else.
    const PlayerSpell& held = Env().PlayerHand().front();
    const SpellCardData before = Env().GetSpellCardData(held, 0);
    const SpellCardData after = Env().GetSpellCardData(held, 1);
    const Task<> upgrade = panel->PlayUpgradeCardAnimation(before, after, {});
    Run(0.7f);
    const Ref<game::UpgradeCardPanel> view(canvas->GetInChildren<game::UpgradeCardPanel>());
    ASSERT_TRUE(view);
    EXPECT_EQ(panel->DeckSize(), 3) << "the card is out of the deck while it is upgraded";
    // The face is swapped by the end of the glow, so the new bonus can be read only after this
    // wait.
    Run(game::UpgradeCardPanel::GlowSeconds);
    EXPECT_EQ(view->Face().Data()->SpellLevelBonus, 1);
    // The new face stays up with what the level changed, which its numbers may round away.
    Run(game::UpgradeCardPanel::ShowSeconds / 2);
    ASSERT_TRUE(view) << "still up";
    ASSERT_EQ(after.SpellData->Level, before.SpellData->Level + 1);
    // The text has a line for each gain and the level comes first. The rest depends on the card,
    // so the comparison stops at the first line break.
    EXPECT_EQ(view->GainsText().substr(0, view->GainsText().find('\n')),
              fmt::format("Level {} → {}", before.SpellData->Level, after.SpellData->Level));
    EXPECT_TRUE(view->GetNode().Find("UpgradeGainsPanel")->IsActive());
    Finish(upgrade);
    EXPECT_EQ(panel->DeckSize(), 4);
}

} // namespace
} // namespace vm::test
