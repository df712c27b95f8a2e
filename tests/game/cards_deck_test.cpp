/*
 * Drives the deck dialog with simulated taps in three settings: viewing only, paid removal and
 * taking from the exile. Open fills the dialog's data, then swaps its Answer for a recorder that
 * approves each request, so the tests can compare what was asked with what was tapped. After a tap
 * a frame is run before the selection, the buttons, the recorded requests and the panel's deck
 * size are read.
 */
#include "cards_fixture.h"

#include "engine/ui/layout.h"
#include "game/combat/cards/combat_deck_dialog.h"
#include "rules/model/user_env.h"

namespace vm::test {
namespace {

using game::CombatDeckDialog;
using game::SpellCardBaseHighlight;

/// The deck viewer over the combat screen, answering to a stand-in of the run that records what it was asked.
class CardsDeckTest : public CardsDialogTest {
protected:
    // An empty list stands for the player's own deck here, so this helper cannot show an empty
    // pile. No mode means viewing only.
    CombatDeckDialog& Open(std::optional<RemoveCardMode> mode, std::vector<SpellCardData> cards = {}) {
        CombatDeckDialogData data;
        data.Title = "current_deck";
        data.Desc = mode ? "lb_deckdell_desc" : "";
        data.ShuffledList = cards.empty() ? run->CreateSpellCardData(Env().PlayerDeck()) : std::move(cards);
        data.Mode = mode;
        data.ActionPrice = RunController::RemoveCardPrice();
        // The limit is Common, so cards of a higher rarity are expected to show as locked.
        if (mode == RemoveCardMode::ByTakeFromExile)
            data.TakeExileData = TakeExileSpellData{99, TakeExileType::Default, static_cast<int>(TRarity::Common)};
        CombatDeckDialog& dialog = game::OpenCombatDeckDialog(std::move(data));
        // Approving everything lets a confirmed choice run to its end. Whatever stops a request
        // before this point leaves the record empty.
        dialog.Answer = [this](const RunInput& input) {
            asked.push_back(input);
            return Verdict{true, {}};
        };
        dialog.SpellsPanel = panel;
        Run(0.5f);
        return dialog;
    }
    // Looks a cell up by its index in the data list, not by its position in Cells(), so the order
    // of the cells does not matter.
    SpellCardBaseHighlight& Cell(CombatDeckDialog& dialog, int index) {
        auto cells = dialog.Cells();
        const auto found =
            std::ranges::find_if(cells, [&](SpellCardBaseHighlight* cell) { return cell->DataSourceIndex == index; });
        EXPECT_NE(found, cells.end());
        return **found;
    }

    std::vector<RunInput> asked;
};

TEST_F(CardsDeckTest, TheViewerShowsThePileAndLetsNothingBeChosen) {
    CombatDeckDialog& dialog = Open(std::nullopt);
    const auto deck = Env().PlayerDeck();
    ASSERT_FALSE(deck.empty());
    EXPECT_EQ(dialog.GetItemCount(), static_cast<int>(deck.size()));
    ASSERT_FALSE(dialog.Cells().empty());
    EXPECT_EQ(Cell(dialog, 0).Data()->PlayerSpellIndex, deck.front().SpellIndex());
    EXPECT_FALSE(dialog.m_ActionButtonsPanel->IsActive());
    EXPECT_FALSE(dialog.m_TakeCardButton->GetNode().IsActive());
    EXPECT_FALSE(dialog.m_DescLabel->GetNode().IsActive());
    Tap(CenterOf(Cell(dialog, 0).GetNode()));
    Frame();
    EXPECT_FALSE(dialog.Selection().Selected());
    Save("vellmoor_cards_deck.png", {540, 960});
}

TEST_F(CardsDeckTest, AShortPileHugsItsRowsAndALongOneScrollsInTheDialogsRoom) {
    const auto frameHeight = [](CombatDeckDialog& dialog) { return dialog.GetNode().Find("DeckFrame")->Size().y; };
    std::vector<SpellCardData> cards = run->CreateSpellCardData(Env().PlayerDeck());
    ASSERT_FALSE(cards.empty());
    // Cuts the pile to one row at most. The min keeps resize from padding a shorter deck with
    // blank cards.
    cards.resize(std::min<std::size_t>(cards.size(), CombatDeckDialog::Across));
    CombatDeckDialog& few = Open(std::nullopt, cards);
    const float oneRow = few.GetNode().Find("DeckGrid")->Size().y;
    EXPECT_LT(oneRow, CombatDeckDialog::CellSize.y + 40) << "one row of cards leaves no empty page under it";
    // Measured before Close, since the dialog is not to be read after it.
    const float shortFrame = frameHeight(few);
    few.Close();
    Run(0.5f);

    std::vector<SpellCardData> many;
    // Forty copies share one PlayerSpellIndex, which does no harm as only sizes are compared.
    while (many.size() < 40)
        many.push_back(cards.front());
    CombatDeckDialog& lots = Open(std::nullopt, many);
    EXPECT_FLOAT_EQ(lots.GetNode().Find("DeckGrid")->Size().y, CombatDeckDialog::DefaultGridHeight);
    EXPECT_GT(frameHeight(lots), shortFrame + CombatDeckDialog::CellSize.y);
}

TEST_F(CardsDeckTest, AnEmptyPileSaysSoWithNoPageOfGridUnderIt) {
    // Built by hand because Open would put the player's deck in place of an empty list.
    CombatDeckDialogData data;
    data.Title = "exile_deck";
    data.Desc = "exile_deck_desc";
    CombatDeckDialog& dialog = game::OpenCombatDeckDialog(std::move(data));
    Run(0.5f);
    EXPECT_FALSE(dialog.GetNode().Find("DeckGrid")->IsActiveInHierarchy());
    EXPECT_TRUE(dialog.m_EmptyLabel->GetNode().IsActiveInHierarchy());
    // Settles pending layout so that the frame's height is current when it is read.
    Layout::Flush();
    EXPECT_LT(dialog.GetNode().Find("DeckFrame")->Size().y, CombatDeckDialog::CellSize.y * CombatDeckDialog::GridScale)
        << "the frame holds the title and two lines";
}

TEST_F(CardsDeckTest, ARemovalIsChosenByTapPaidAndPlayedOut) {
    CombatDeckDialog& dialog = Open(RemoveCardMode::BySelectCardLevelUp);
    EXPECT_TRUE(dialog.m_ActionButtonsPanel->IsActive());
    EXPECT_FALSE(dialog.m_PriceButton->IsInteractable()) << "nothing chosen yet";
    // Selection is kept by PlayerSpellIndex, while Cell takes a place in the list; the two numbers
    // need not agree.
    const int first = Cell(dialog, 0).Data()->PlayerSpellIndex;

    Tap(CenterOf(Cell(dialog, 0).GetNode()));
    Frame();
    EXPECT_EQ(dialog.Selection().Selected(), first);
    EXPECT_TRUE(Cell(dialog, 0).m_Highlighting->GetNode().IsActive());
    EXPECT_TRUE(dialog.m_PriceButton->IsInteractable());
    Tap(CenterOf(Cell(dialog, 0).GetNode()));
    Frame();
    EXPECT_FALSE(dialog.Selection().Selected()) << "a second tap lets it go";
    EXPECT_FALSE(dialog.m_PriceButton->IsInteractable());

    Tap(CenterOf(Cell(dialog, 1).GetNode()));
    Frame();
    const int second = Cell(dialog, 1).Data()->PlayerSpellIndex;
    Save("vellmoor_cards_deck_remove.png", {540, 960});
    const VOCost price = RunController::RemoveCardPrice();
    // One short of the price: at a price of 50 the player would hold 49. The card stays chosen, so
    // only the cost can stop the request.
    GameRules::UserEnv().SetCost(price.Kind, price.Count() - 1);
    Tap(CenterOf(dialog.m_PriceButton->GetNode()));
    Frame();
    EXPECT_TRUE(asked.empty()) << "too little gold asks nothing";

    GameRules::UserEnv().SetCost(price.Kind, price.Count());
    // Taken before the paying tap, to compare once the burning is over.
    const int deck = panel->DeckSize();
    Tap(CenterOf(dialog.m_PriceButton->GetNode()));
    Frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], RunInput(input::RemoveCard{second, Payment::Price}));
    EXPECT_TRUE(dialog.m_FullScreenLocker->IsActive()) << "the card burns first";
    // The request goes out within a frame of the tap, but the deck shrinks and the dialog closes
    // only by the end of the animation.
    Run(4);
    EXPECT_EQ(panel->DeckSize(), deck - 1);
    EXPECT_EQ(game::Dialogs::FindDialog<CombatDeckDialog>(), nullptr);
}

TEST_F(CardsDeckTest, TakingFromTheExileSkipsLockedCardsAndBurnsNothing) {
    std::vector<SpellCardData> cards = run->CreateSpellCardData(Env().PlayerDeck());
    const VOCombatPlayerSpell* rare = nullptr;
    for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells)
        if (row.Rarity == TRarity::Rare && row.Level == 1 && !rare)
            rare = &row;
    ASSERT_NE(rare, nullptr);
    SpellCardData above = cards.front();
    above.SpellData = rare;
    // Gives the copy an index of its own, apart from the card it was made from.
    above.PlayerSpellIndex = 1000;
    // At the front, so that cell 0 is the locked card.
    cards.insert(cards.begin(), above);
    CombatDeckDialog& dialog = Open(RemoveCardMode::ByTakeFromExile, cards);
    EXPECT_FALSE(dialog.m_ActionButtonsPanel->IsActive());
    EXPECT_TRUE(dialog.m_TakeCardButton->GetNode().IsActive());
    EXPECT_TRUE(Cell(dialog, 0).IsDisabledEffect()) << "a rare card is above the limit";
    // Stays -1 if every cell is locked, which the assertion after the loop catches.
    int open = -1;
    for (SpellCardBaseHighlight* cell : dialog.Cells()) {
        const bool locked = dialog.Data().IsCardLocked(*cell->Data());
        EXPECT_EQ(cell->IsDisabledEffect(), locked) << cell->Data()->SpellData->Kind;
        if (!locked && open < 0)
            open = cell->DataSourceIndex;
    }
    ASSERT_GE(open, 0);
    Tap(CenterOf(Cell(dialog, 0).GetNode()));
    Frame();
    EXPECT_FALSE(dialog.Selection().Selected());

    Tap(CenterOf(Cell(dialog, open).GetNode()));
    Frame();
    // Read before confirming, because the dialog is gone a frame later.
    const int taken = Cell(dialog, open).Data()->PlayerSpellIndex;
    const int deck = panel->DeckSize();
    Tap(CenterOf(dialog.m_TakeCardButton->GetNode()));
    Frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], RunInput(input::TakeFromExile{taken}));
    EXPECT_EQ(panel->DeckSize(), deck);
    EXPECT_EQ(game::Dialogs::FindDialog<CombatDeckDialog>(), nullptr);
}

} // namespace
} // namespace vm::test
