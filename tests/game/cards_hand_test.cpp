/*
 * Checks the hand of cards at three levels: the arithmetic that spaces a row, the texts on each
 * card against the run's own data, and the drawn rectangles against the screen. The layout test
 * calls a static function and needs no fixture. The others build the screen and show the piles
 * first, then read the cards in hand order, so index i means the same card in the panel and in
 * PlayerHand.
 */
#include "cards_fixture.h"

#include "kit/lang.h"
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

using game::BoardSpellsPanel;
using game::SpellCardBase;

TEST(CardsHandLayout, CardsSitApartCentredAndOverlapEvenlyWhenTheRowIsTooWide) {
    EXPECT_EQ(BoardSpellsPanel::GetCardPositions(0, {1000, 301}, 100), std::vector<Vec2>{});
    EXPECT_EQ(BoardSpellsPanel::GetCardPositions(1, {1000, 301}, 100), (std::vector<Vec2>{{0, 150}}))
        << "half of 301 rounds to even";
    EXPECT_EQ(BoardSpellsPanel::GetCardPositions(2, {1000, 300}, 100), (std::vector<Vec2>{{-62, 150}, {62, 150}}));
    const std::vector<Vec2> twelve = BoardSpellsPanel::GetCardPositions(12, {800, 300}, 100);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_FLOAT_EQ(twelve.front().x, -350);
    EXPECT_FLOAT_EQ(twelve.back().x, 350);
    for (std::size_t i = 1; i < twelve.size(); ++i)
        EXPECT_NEAR(twelve[i].x - twelve[i - 1].x, 700.0f / 11, 1e-3);
}

class CardsHandTest : public CardsTest {};

TEST_F(CardsHandTest, TheHandShowsTheRunsCardsWithTheirCostNameAndNumbers) {
    BuildScreen();
    ShowPiles();
    const auto& hand = Env().PlayerHand();
    ASSERT_FALSE(hand.empty());
    ASSERT_EQ(panel->SpellCards().size(), hand.size());
    EXPECT_EQ(panel->DeckSize(), static_cast<int>(Env().PlayerDeck().size()));
    EXPECT_EQ(panel->DrawnDeckCards(), std::min<int>(6, panel->DeckSize()));
    // Made from the same hand that ShowPiles used, so both the order and the numbers must agree
    // with the cards shown.
    const std::vector<SpellCardData> faces = run->CreateSpellCardData(hand);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const SpellCardBase& face = panel->SpellCards()[i]->Source();
        const VOCombatPlayerSpell& row = *faces[i].SpellData;
        EXPECT_EQ(face.Data()->PlayerSpellIndex, hand[i].SpellIndex());
        EXPECT_EQ(face.m_NameText->GetText(), Lang::GetString(row.Kind));
        EXPECT_EQ(face.m_CostText->GetText(), std::to_string(row.Cost));
        EXPECT_EQ(face.m_DescText->GetText(), SpellCardData::CreateHint(*faces[i].Caster, row));
        // A placeholder left in the text would mean that a number was not filled in.
        EXPECT_EQ(face.m_DescText->GetText().find("__VALUE"), std::string::npos) << face.m_DescText->GetText();
    }
    // Left to right, inside the screen, and not on top of each other.
    for (std::size_t i = 1; i < hand.size(); ++i)
        EXPECT_GT(panel->SpellCards()[i]->GetNode().WorldRect().min.x,
                  panel->SpellCards()[i - 1]->GetNode().WorldRect().min.x + 100);
    const Rect screen = Screen::Bounds();
    for (const auto& card : panel->SpellCards()) {
        EXPECT_GE(card->GetNode().WorldRect().min.x, screen.min.x);
        EXPECT_LE(card->GetNode().WorldRect().max.x, screen.max.x);
    }
    Save("vellmoor_cards_hand_540.png", {540, 960});
}

TEST_F(CardsHandTest, HeldCardsShowTheirNewNumbersOnceAnEffectIsPlayedOnTheHero) {
    BuildScreen();
    ShowPiles();
    // Texts are kept by index, so the comparison below relies on RefreshHand leaving the cards in
    // their order.
    std::vector<std::string> before;
    for (const auto& card : panel->SpellCards())
        before.push_back(card->Source().m_DescText->GetText());

    // Runed Edge's effect: the hero's attacks hit a quarter harder.
    Env().PlayerHero()->AddEffect(MakeDesc("magickweapon", {25, 2}), false);
    Env().PlayerHero()->UpdateStats(Env());
    // Makes sure that the effect changed some number before the refresh; without it the checks
    // below could pass on a hand that had nothing to update.
    const auto stale = [](const Ref<game::SpellCard>& card) { return !card->Source().ShowsCurrentNumbers(); };
    ASSERT_TRUE(std::ranges::any_of(panel->SpellCards(), stale)) << "the first hand holds an attack";
    panel->RefreshHand([](const SpellCardData& card) { return card.CanCast; });

    bool raised = false;
    for (std::size_t i = 0; i < panel->SpellCards().size(); ++i) {
        const SpellCardBase& face = panel->SpellCards()[i]->Source();
        EXPECT_TRUE(face.ShowsCurrentNumbers());
        EXPECT_EQ(face.m_DescText->GetText(), SpellCardData::CreateHint(*Env().PlayerHero(), *face.Data()->SpellData));
        // One changed text is enough, since cards that do not depend on the attack keep theirs.
        raised = raised || face.m_DescText->GetText() != before[i];
    }
    EXPECT_TRUE(raised);
}

TEST_F(CardsHandTest, TheHandFitsATabletScreen) {
    // The size is set before the screen is built, so the first layout is already made for the
    // tablet.
    Screen::SetSize({768, 1024});
    BuildScreen();
    ShowPiles();
    Layout::Flush();
    Frame();
    const Rect screen = Screen::Bounds();
    for (const auto& card : panel->SpellCards()) {
        EXPECT_GE(card->GetNode().WorldRect().min.x, screen.min.x);
        EXPECT_LE(card->GetNode().WorldRect().max.x, screen.max.x);
    }
    Save("vellmoor_cards_hand_768.png", {768, 1024});
}

} // namespace
} // namespace vm::test
