/*
 * Tests the card level-up offer from both ends. CardsLevelUpTest opens the dialog with the run's
 * deck or a made-up list, taps its cells, and replaces the run with an Answer that records each
 * input, so it checks what the dialog asks for and shows. CardsLevelUpRunTest skips the dialog and
 * applies the same inputs to the real run, checking which ones it refuses and how. Gold is set
 * through UserEnv, and the price of a choice depends on the rarity of its cards.
 */
#include "cards_fixture.h"

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/cards/select_card_level_up_dialog.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/cards/upgrade_card_panel.h"
#include "rules/model/user_env.h"
#include "support/base/sandbox.h"

#include <set>

namespace vm::test {
namespace {

using game::SelectCardLevelUpDialog;
using game::SpellCardBase;

/// The level-up offer over the combat screen, with the run's deck, answered by a stand-in of the run.
class CardsLevelUpTest : public CardsDialogTest {
protected:
    // Opens the offer and waits half a second for it to appear. An empty list stands for the whole
    // deck.
    SelectCardLevelUpDialog& Open(std::vector<SpellCardData> cards = {}) {
        if (cards.empty())
            cards = run->CreateSpellCardData(Env().PlayerDeck());
        std::vector<SpellCardData> upgraded;
        for (const SpellCardData& card : cards) {
            // The two lists are matched by index, so each card needs an entry. A card found in the
            // deck gets its face one level up; one that a test invented is not in the deck and is
            // repeated unchanged.
            const auto held = std::ranges::find(Env().PlayerDeck(), card.PlayerSpellIndex, &PlayerSpell::SpellIndex);
            upgraded.push_back(held != Env().PlayerDeck().end() ? Env().GetSpellCardData(*held, 1) : card);
        }
        SelectCardLevelUpDialog& dialog = game::OpenSelectCardLevelUpDialog(cards, upgraded, true, Env());
        // Accepts everything and changes nothing in the run, so gold and card levels stay as they
        // were after OK. A test that needs a refusal sets its own Answer after Open.
        dialog.Answer = [this](const RunInput& input) {
            asked.push_back(input);
            return Verdict{true, {}};
        };
        Run(0.5f);
        return dialog;
    }
    // Looks a cell up by its data index, since its place in Cells() need not be the same. An
    // unknown index fails the test and falls back to the first cell, because a reference must be
    // returned.
    SpellCardBase& Cell(SelectCardLevelUpDialog& dialog, int index) {
        for (SpellCardBase* cell : dialog.Cells())
            if (cell->DataSourceIndex == index)
                return *cell;
        ADD_FAILURE() << "no cell " << index;
        return *dialog.Cells().front();
    }
    void TapCell(SelectCardLevelUpDialog& dialog, int index) {
        Tap(CenterOf(Cell(dialog, index).GetNode()));
        Frame();
    }

    // What the dialog asked for, in order; the tests check the sequence as well as the number.
    std::vector<RunInput> asked;
};

TEST_F(CardsLevelUpTest, TwoCardsAreChosenTheirUpgradesPreviewedAndPricedOnOk) {
    GameRules::UserEnv().SetCost(VOCost::Gold, 100);
    SelectCardLevelUpDialog& dialog = Open();
    ASSERT_GE(dialog.GetItemCount(), 3);
    EXPECT_EQ(dialog.m_AvailableUpgradesText->GetText(), "Upgrades left: 2");
    // With nothing chosen, OK carries its plain label; once cards are chosen, the label gives way
    // to their total price.
    EXPECT_TRUE(dialog.m_OkButtonLabel->GetNode().IsActive());

    TapCell(dialog, 0);
    TapCell(dialog, 1);
    ASSERT_EQ(dialog.SelectedCards().size(), 2u);
    ASSERT_EQ(dialog.Previews().size(), 2u);
    // Copied, because OK empties the selection and the indices are still needed to check what was
    // asked.
    const auto selected = dialog.SelectedCards();
    EXPECT_EQ(dialog.Previews()[0]->Data()->SpellLevelBonus, 1) << "the preview is the upgraded face";
    EXPECT_TRUE(Cell(dialog, 2).IsDisabledEffect()) << "a third card cannot be chosen";
    // The tap on a third card must change nothing while two are chosen.
    TapCell(dialog, 2);
    EXPECT_EQ(dialog.SelectedCards().size(), 2u);
    int price = 0;
    for (const SpellCardData& card : selected)
        price += CardLevelUpChoice::UpgradePrice(card.SpellData->Rarity).Count();
    EXPECT_FALSE(dialog.m_OkButtonLabel->GetNode().IsActive());
    EXPECT_EQ(dialog.m_OkButtonPriceText->GetText(), std::to_string(price));
    Save("vellmoor_cards_levelup.png", {540, 960});

    TapCell(dialog, 1);
    EXPECT_EQ(dialog.SelectedCards().size(), 1u) << "a second tap lets it go";
    // Gold is taken away while card 1 is not chosen, so choosing it again makes the dialog weigh
    // the price against nothing.
    GameRules::UserEnv().SetCost(VOCost::Gold, 0);
    TapCell(dialog, 1);
    EXPECT_FALSE(dialog.m_OkButton->IsInteractable()) << "too little gold";
    GameRules::UserEnv().SetCost(VOCost::Gold, 100);
    // The first tap lets card 1 go and the second takes it back. The selection ends as it was,
    // cards 0 and 1 in that order, and OK is worked out again with 100 gold.
    TapCell(dialog, 1);
    TapCell(dialog, 1);

    Tap(CenterOf(dialog.m_OkButton->GetNode()));
    Frame();
    // One input is sent for each card, in the order in which they were chosen.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], RunInput(input::UpgradeCard{selected[0].PlayerSpellIndex}));
    EXPECT_EQ(asked[1], RunInput(input::UpgradeCard{selected[1].PlayerSpellIndex}));
    EXPECT_TRUE(dialog.SelectedCards().empty());
}

// What a level brings is told in the numbers that the card shows: a share of the hero's attack that the card still
// rounds to the same number says that the share grew, not "10 → 10", and only a number that moves is drawn as a gain.
TEST_F(CardsLevelUpTest, GainsAreToldInTheNumbersOfTheCard) {
    // Builds a spell with a single action, so that a level changes one number and the expected
    // text has one line.
    const auto row = [](int level, const char* action, const char* value) {
        VOCombatPlayerSpell made;
        made.Kind = "sp_attack";
        made.Level = level;
        made.Actions.push_back(VOCombatSpellAction::Parse(action, value));
        return made;
    };
    const VOCombatPlayerSpell blow = row(1, "phys_damage", "100"), nudged = row(2, "phys_damage", "101"),
                              doubled = row(2, "phys_damage", "200"), shield = row(1, "shield_self", "8"),
                              thicker = row(2, "shield_self", "9");
    // The card keeps a pointer to the spell, so the rows above must outlive it. Without a caster
    // there is no attack to take a share of, and the text can give percentages alone.
    const auto card = [&](const VOCombatPlayerSpell& spell, bool caster) {
        SpellCardData data;
        data.SpellData = &spell;
        if (caster)
            data.Caster = Env().PlayerHero();
        return data;
    };
    bool percent = false;
    // The number the card shows for 100% of the attack. If it were 12, then 101% would be 12.12
    // and still read 12, while 200% would read 24; below 100, one percent more adds less than one.
    const int attack = card(blow, true).GetParamValue(&blow.Actions.front(), percent);
    ASSERT_GT(attack, 0);
    ASSERT_LT(attack, 100) << "a hundredth more of it still rounds to the same number";
    const std::string a = std::to_string(attack);
    struct Case {
        const VOCombatPlayerSpell &before, &after;
        bool caster;
        std::string told;
        bool marked;
    };
    // In order: a share that grows without moving the number, a number that doubles, a card
    // without a caster, and a plain amount that is no share of anything. The first is told in
    // percent but not marked as a gain. The spaces in its ending are non-breaking ones and must
    // match exactly.
    const std::vector<Case> cases{
        {blow, nudged, true, "Damage " + a + ": 100% → 101% of\u00a0the\u00a0hero's\u00a0attack", false},
        {blow, doubled, true, "Damage: " + a + " → " + std::to_string(2 * attack), true},
        {blow, nudged, false, "Damage: 100% → 101%", false},
        {shield, thicker, true, "Shield: 8 → 9", true},
    };
    SpellCardBase& face = *ui::View<SpellCardBase>().Instantiate(Area()).GetNode().Get<SpellCardBase>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        EXPECT_EQ(game::UpgradeGainTexts(card(c.before, c.caster), card(c.after, c.caster)),
                  std::vector<std::string>{c.told});
        // Without a caster the texts alone are checked, and no face is drawn.
        if (!c.caster)
            continue;
        face.Assign(card(c.after, true), false, false);
        face.MarkGains(card(c.before, true), ui::theme::Good);
        // The number may stand in either of two fields, so a gain colour on one of them is enough.
        const bool marked = face.m_Param->GetColor() == ui::theme::Good || face.m_Param2->GetColor() == ui::theme::Good;
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(CardsLevelUpTest, AShortDeckLeavesNoEmptyPageUnderItsCards) {
    std::vector<SpellCardData> cards = run->CreateSpellCardData(Env().PlayerDeck());
    ASSERT_FALSE(cards.empty());
    // Shrinks the list to its first card; the check above makes sure that there is one.
    cards.resize(1);
    SelectCardLevelUpDialog& dialog = Open(cards);
    Layout::Flush();
    // The grid may be at most 60 taller than one cell, so a height kept for a full page would
    // fail.
    EXPECT_LT(dialog.GetNode().Find("CardGrid")->Size().y, SelectCardLevelUpDialog::CellSize.y + 60)
        << "one row of cards";
}

TEST_F(CardsLevelUpTest, ALongDeckScrollsInADialogThatKeepsOnAPhonesScreen) {
    SelectCardLevelUpDialog& dialog = Open();
    // The test means something only when the cards need a second row.
    ASSERT_GT(dialog.GetItemCount(), SelectCardLevelUpDialog::Across) << "more than a row";
    Layout::Flush();
    // Room is left for the title's ribbon over the frame.
    EXPECT_LE(dialog.GetNode().Find("LevelUpFrame")->WorldRect().Height(), Screen::ReferenceSize.y - 200);
}

TEST_F(CardsLevelUpTest, WhileTheUpgradePlaysOkAndCloseAreIgnored) {
    SelectCardLevelUpDialog& dialog = Open();
    // While locked, the dialog must ignore its OK button, its close button and the back action
    // alike: nothing is asked and it stays open.
    dialog.SetLocked(true);
    TapCell(dialog, 0);
    Tap(CenterOf(dialog.m_OkButton->GetNode()));
    Frame();
    Tap(CenterOf(dialog.m_CloseButton->GetNode()));
    Frame();
    game::Dialogs::Back();
    Frame();
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(game::Dialogs::FindDialog<SelectCardLevelUpDialog>(), nullptr);

    dialog.SetLocked(false);
    Tap(CenterOf(dialog.m_CloseButton->GetNode()));
    Frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], RunInput(input::CloseOffer{}));
    // The dialog is gone only after its closing has played, hence the wait before it is looked up.
    Run(0.5f);
    EXPECT_EQ(game::Dialogs::FindDialog<SelectCardLevelUpDialog>(), nullptr);
}

// A run that bought cards holds more than the grid shows: choosing one down the grid keeps the grid where it is.
TEST_F(CardsLevelUpTest, ChoosingACardDownTheGridKeepsItScrolled) {
    std::vector<SpellCardData> cards;
    // Takes the first sixteen kinds that have more than one level, since a card at its highest
    // level has no upgrade to offer.
    for (const std::string& kind : Conf::CombatSpellsList)
        if (cards.size() < 16 && *Conf::CombatSpellsMaxLevels.Find(kind) > 1) {
            cards.push_back(Env().GetSpellCardData(kind));
            // The size is read after the card is added, so the numbers run from 101 to 116 and the
            // cell at index 15 holds 116.
            cards.back().PlayerSpellIndex = 100 + static_cast<int>(cards.size());
        }
    ASSERT_EQ(cards.size(), 16u);
    SelectCardLevelUpDialog& dialog = Open(cards);
    ScrollView& scroll = *dialog.GetNode().GetInChildren<ScrollView>();
    // Position 0 brings the last cells into view, where the tap can reach them. If the choice
    // rebuilt the grid from the top, the position would no longer be 0 afterwards.
    scroll.SetVerticalPosition(0);
    Run(0.2f);
    TapCell(dialog, 15);
    Run(0.2f);
    ASSERT_EQ(dialog.SelectedCards().size(), 1u);
    EXPECT_EQ(dialog.SelectedCards().front().PlayerSpellIndex, 116);
    EXPECT_NEAR(scroll.VerticalPosition(), 0, 0.01f);
    EXPECT_EQ(dialog.Previews().size(), 1u) << "the chosen card still shows its upgraded face";
}

TEST_F(CardsLevelUpTest, TwinCardsShowOnceAndARemovedCardLeavesTheOffer) {
    std::vector<SpellCardData> cards = run->CreateSpellCardData(Env().PlayerDeck());
    SpellCardData twin = cards.front();
    // Same kind and level under another index, which makes it a different card to the run and the
    // same one to the player.
    twin.PlayerSpellIndex = 1000;
    cards.push_back(twin);
    // The dialog merges cards of equal kind and level, so the expected number of cells is the
    // number of different pairs.
    std::set<std::pair<std::string, int>> kinds;
    for (const SpellCardData& card : cards)
        kinds.emplace(card.SpellData->Kind, card.SpellData->Level);
    SelectCardLevelUpDialog& dialog = Open(cards);
    EXPECT_EQ(dialog.GetItemCount(), static_cast<int>(kinds.size()));

    int removeRequests = 0;
    // The button only raises a request; the offer changes later, when the combat state reports the
    // removal.
    dialog.RemoveCardRequested = [&] { ++removeRequests; };
    Tap(CenterOf(dialog.m_RemoveCardButton->GetNode()));
    Frame();
    EXPECT_EQ(removeRequests, 1);
    TapCell(dialog, 0);
    // Read before the removal, because afterwards the cell at index 1 can show another card.
    const int gone = Cell(dialog, 1).Data()->PlayerSpellIndex;
    const int count = dialog.GetItemCount();
    // The removed card is not the chosen one, yet the whole selection is dropped.
    Env().SelectCardLevelUpCardRemoved(gone);
    Frame();
    EXPECT_EQ(dialog.GetItemCount(), count - 1);
    EXPECT_TRUE(dialog.SelectedCards().empty());
    for (const SpellCardData& card : dialog.Choice().Cards())
        EXPECT_NE(card.PlayerSpellIndex, gone);
}

TEST_F(CardsLevelUpTest, AnUpgradeRefusedForGoldSaysSoAndStopsTheRest) {
    GameRules::UserEnv().SetCost(VOCost::Gold, 100);
    SelectCardLevelUpDialog& dialog = Open();
    dialog.Answer = [this](const RunInput& input) {
        asked.push_back(input);
        // The input is recorded before the size is tested, so the first request sees 1 and is
        // accepted, and the second is refused with a key to show.
        return asked.size() == 1 ? Verdict{true, {}} : Verdict{false, "lb_not_enough_gold"};
    };
    TapCell(dialog, 0);
    TapCell(dialog, 1);
    Tap(CenterOf(dialog.m_OkButton->GetNode()));
    Frame();
    EXPECT_EQ(asked.size(), 2u);
    // The refusal's key is translated and shown in a flying text over the screen; the selection is
    // cleared although one of the two upgrades failed.
    const Node* text = Scene::Find("FlightText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetInChildren<TextLabel>()->GetText(), Lang::GetString("lb_not_enough_gold"));
    EXPECT_TRUE(dialog.SelectedCards().empty());
}

/// The offer of a card level-up cell, answered by the run itself.
class CardsLevelUpRunTest : public CardsDialogTest {
protected:
    // Stays out of the fight, so no piles are shown, and puts the run in front of a card level-up
    // offer.
    CardsLevelUpRunTest() : CardsDialogTest(false) { Env().CellCardLevelUp(false); }
};

TEST_F(CardsLevelUpRunTest, TheRunRefusesACardTwiceOneBeyondTheTwoAndOneThatIsNotPaid) {
    ASSERT_EQ(run->GetPending(), Pending::CardLevelUp);
    // A copy, so the indices and names used in the expected messages do not change when a card is
    // upgraded.
    const std::vector<PlayerSpell> cards = Env().GetCardLevelUpList();
    ASSERT_GE(cards.size(), 3u);
    const auto upgrade = [&](const PlayerSpell& card) { return run->Apply(input::UpgradeCard{card.SpellIndex()}); };

    GameRules::UserEnv().SetCost(VOCost::Gold, 0);
    // The refusal for gold comes with a key for the player and must not use the card up, since the
    // same card is accepted once there is gold.
    const Verdict poor = upgrade(cards[0]);
    EXPECT_FALSE(poor);
    EXPECT_EQ(poor.HintKey, "lb_not_enough_gold");

    // Enough gold for everything that follows, so the later refusals come from the rules of the
    // offer and not from the price.
    GameRules::UserEnv().SetCost(VOCost::Gold, 1000);
    ASSERT_TRUE(upgrade(cards[0]));
    // Starts after the first accepted upgrade, so the warnings counted below belong to the
    // refusals alone.
    LogCapture log;
    const Verdict twice = upgrade(cards[0]);
    EXPECT_FALSE(twice);
    EXPECT_TRUE(twice.HintKey.empty()) << "nothing to tell the player";
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], fmt::format("stop, indexes contains {} ({})", cards[0].SpellIndex(), cards[0].Spell));

    ASSERT_TRUE(upgrade(cards[1]));
    const Verdict third = upgrade(cards[2]);
    EXPECT_FALSE(third);
    EXPECT_TRUE(third.HintKey.empty());
    // Still one warning for each refusal: the accepted second card added none, and the third is
    // turned down because two have been taken.
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_EQ(log.warnings[1], "stop, max counter");
}

} // namespace
} // namespace vm::test
