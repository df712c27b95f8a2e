/*
 * Plays the shop, mastery and spell box dialogs against a real run and checks both sides: what the
 * dialog shows and what the run then holds. A test first brings the run to a pending offer or asks
 * it for cards, then opens the dialog through the fixture, whose callback notes an input, applies
 * it to the run and hands back the verdict. Taps and closes are therefore judged by the last noted
 * input and by the run's pending state. The closing test needs no run, as it sorts the plain data
 * of the card cheat's dialog.
 */
#include "cards_fixture.h"

#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "game/combat/cards/cheat_add_card_dialog.h"
#include "game/combat/cards/choice_dialogs.h"
#include "game/combat/cards/shop_spell_dialog.h"
#include "game/combat/cards/spell_card_base.h"
#include "rules/model/user_env.h"

namespace vm::test {
namespace {

using game::SelectMasteryDialog;
using game::SelectSpellDialog;
using game::ShopSpellDialog;

/// The offers of a run between fights, answered by the run itself.
class CardsOffersTest : public CardsDialogTest {
protected:
    CardsOffersTest() : CardsDialogTest(false) {}

    template <class T>
    T& Open(const char* name) {
        // The input is noted before the run judges it, so a refused input is listed in asked as
        // well. The run is drained before the verdict goes back, so the dialog continues with the
        // run's follow-up work already handled.
        T& dialog = game::OpenOfferDialog<T>(name, *run, [this](const RunInput& input) {
            asked.push_back(input);
            const Verdict verdict = run->Apply(input);
            Drain();
            return verdict;
        });
        dialogs.emplace_back(&dialog);
        return dialog;
    }
    // Both halves are needed: a button can be interactable itself while a parent hides it, and a
    // visible one can be switched off.
    static bool Pressable(const PushButton& button) {
        return button.GetNode().IsActiveInHierarchy() && button.IsInteractable();
    }

    std::vector<RunInput> asked;
    std::vector<Ref<game::OfferDialogBase>> dialogs;
};

TEST_F(CardsOffersTest, TheSphereShopSellsEachOfferOnce) {
    GameRules::UserEnv().SetCost(VOCost::Gold, 200);
    Env().CreateShopSphere();
    ASSERT_EQ(run->GetPending(), Pending::SphereShop);
    ShopSpellDialog& shop = Open<ShopSpellDialog>("ShopSpellDialog");
    shop.Init(true);
    shop.Refresh();
    Run(0.5f);
    // A copy taken before the purchase, so the prices and the count below are those the dialog was
    // opened with, whatever the run does to its own list.
    const std::vector<ShopSpellItem> offer = run->ShopItems();
    ASSERT_FALSE(offer.empty());
    EXPECT_EQ(shop.m_HeaderLabel->GetText(), Lang::GetString("shop_sphere"));
    EXPECT_EQ(shop.Placement(), "ShopSphereDlg");
    // The theme's width, so that its close button stays on a narrow screen.
    EXPECT_FLOAT_EQ(shop.GetNode().Size().x, ui::theme::DialogWidth);
    EXPECT_FALSE(shop.m_RemoveCardButtonPanel->IsActive());
    // The dialog has a fixed set of slots. With an offer of two, slots 0 and 1 are shown and the
    // rest are hidden.
    for (std::size_t i = 0; i < shop.Items.size(); ++i)
        EXPECT_EQ(shop.Items[i]->GetNode().IsActive(), i < offer.size());
    EXPECT_EQ(shop.Items[0]->CostText->GetText(), std::to_string(offer[0].Cost.Count()));
    Save("vellmoor_cards_sphere_shop.png", {540, 960});

    // Read before the tap, so the check below measures this one purchase: from 200 gold, a price
    // of 30 would have to leave 170.
    const int gold = GameRules::UserEnv().GetCost(VOCost::Gold);
    Tap(CenterOf(shop.Items[0]->GetNode()));
    Frame();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), RunInput(input::Choose{0}));
    EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::Gold), gold - offer[0].Cost.Count());
    // A purchase may end the offer, and then the slots have nothing to show. The taken state is
    // looked at only while the run still waits on this shop.
    if (run->GetPending() == Pending::SphereShop) {
        shop.Refresh();
        // Bought once: shown as taken, and not for sale again.
        EXPECT_TRUE(shop.Items[0]->TakenLabel->GetNode().IsActive());
        EXPECT_FALSE(Pressable(*shop.Items[0]->BuyButton));

        // The advert's gold is there until it is taken.
        EXPECT_TRUE(Pressable(*shop.m_GetGoldForAdsButton));
    }
}

TEST_F(CardsOffersTest, TheCardShopOffersTheRemovalAndTheRerollsTheRunOpens) {
    GameRules::UserEnv().SetCost(VOCost::Gold, 200);
    Env().CreateShopSpell();
    ASSERT_EQ(run->GetPending(), Pending::SpellShop);
    ShopSpellDialog& shop = Open<ShopSpellDialog>("ShopSpellDialog");
    shop.Init(false);
    bool removal = false;
    // The dialog does not remove a card itself but calls this hook, so a flag is enough to see
    // that the press arrived.
    shop.RemoveCardRequested = [&] { removal = true; };
    shop.Refresh();
    Run(0.5f);
    EXPECT_EQ(shop.m_HeaderLabel->GetText(), Lang::GetString("shop_spell"));
    ASSERT_TRUE(shop.Items[0]->CardUI->IsActive());
    EXPECT_FALSE(shop.Items[0]->SphereUI->IsActive());
    // Each offer tells what its card does beside it, in words that read.
    for (const Ref<game::ShopBuyItem>& item : shop.Items) {
        TextLabel& text = *item->SphereText;
        EXPECT_FALSE(text.GetText().empty());
        // The font size alone says little, since a parent may shrink the label. Multiplied by the
        // world scale it is the size as drawn, and that is what must reach the theme's least.
        EXPECT_GE(text.Lines().fontSize * text.GetNode().WorldScale().x, ui::theme::LeastWordSize) << text.GetText();
        EXPECT_FALSE(text.Overflows()) << text.GetText();
    }
    EXPECT_TRUE(shop.m_RemoveCardButtonPanel->IsActive());
    // The re-roll buttons open as the run says, the VIP's in place of the advert's.
    const game::ItemsGenerationPanel& reroll = *shop.m_ItemsGenerationPanel;
    // The price button is judged by whether it can be pressed, the other two by whether they are
    // shown, because those two share one place and exactly one of them is up.
    EXPECT_EQ(Pressable(*reroll.m_PriceButton), run->IsRerollOffered(Payment::Price));
    EXPECT_EQ(reroll.m_VipButton->GetNode().IsActive(), run->IsRerollOffered(Payment::Vip));
    EXPECT_EQ(reroll.m_AdsButton->GetNode().IsActive(), !run->IsRerollOffered(Payment::Vip));
    Save("vellmoor_cards_spell_shop.png", {540, 960});
    // The run decides whether a removal can be had at this moment, so the tap is tried only when
    // the button accepts it.
    if (Pressable(*shop.m_RemoveCardButton)) {
        Tap(CenterOf(shop.m_RemoveCardButton->GetNode()));
        Frame();
        EXPECT_TRUE(removal);
    }
    // Leaving moves the bought cards into the deck and ends the offer.
    shop.Close();
    Frame();
    EXPECT_EQ(asked.back(), RunInput(input::CloseOffer{}));
    EXPECT_NE(run->GetPending(), Pending::SpellShop);
}

TEST_F(CardsOffersTest, AMasteryMustBeTakenAndShowsTheLevelItBrings) {
    Env().GenerateNewMasteries();
    ASSERT_EQ(run->GetPending(), Pending::Masteries);
    // Taken while the offer is pending, since the choice made further down ends it.
    const std::size_t count = Env().Masteries()->size();
    ASSERT_GT(count, 0u);
    SelectMasteryDialog& dialog = Open<SelectMasteryDialog>("SelectMasteryDialog");
    dialog.Refresh();
    Run(0.5f);
    for (std::size_t i = 0; i < dialog.Items.size(); ++i)
        EXPECT_EQ(dialog.Items[i]->GetNode().IsActive(), i < count);
    EXPECT_FALSE(dialog.CloseBt->GetNode().IsActive());
    // The label names the level after the choice, not the present one: at level 0 it reads 1.
    const int level = GameRules::UserEnv().GetCost(VOCost::MasteryLevel);
    EXPECT_EQ(dialog.ExpText->GetText(),
              Lang::getReplaceString("lb_mastery_level", "__VALUE__", std::to_string(level + 1)));
    Save("vellmoor_cards_mastery.png", {540, 960});
    // Closing does not leave an offer that must be taken.
    dialog.Close();
    EXPECT_TRUE(asked.empty());
    // The last item is tapped rather than the first, so an index stuck at zero would be noticed.
    // With three masteries the run must be asked for choice 2.
    Tap(CenterOf(dialog.Items[count - 1]->GetNode()));
    Frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), RunInput(input::Choose{static_cast<int>(count - 1)}));
    EXPECT_NE(run->GetPending(), Pending::Masteries);
}

TEST_F(CardsOffersTest, ASpellBoxShowsItsCardsWithAChoiceOrTakesThemAll) {
    SelectSpellDialog& dialog = Open<SelectSpellDialog>("SelectSpellDialog");
    std::vector<SpellCardData> cards = run->CreateSpellCardData(Env().PlayerDeck());
    // Four are needed so that both resize calls to 3 and to 4 cut real cards off the list instead
    // of padding it with empty ones.
    ASSERT_GE(cards.size(), 4u);
    cards.resize(3);
    dialog.Assign(cards, true);
    Frame();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(dialog.Buttons[i]->GetNode().IsActive());
        EXPECT_EQ(dialog.Cards[i]->Data()->PlayerSpellIndex, cards[i].PlayerSpellIndex);
    }
    EXPECT_FALSE(dialog.m_OkButton->GetNode().IsActive());
    EXPECT_EQ(dialog.m_HeaderLabel->GetText(), Lang::GetString("lb_choose_spell"));
    // Drawn two to a row, each card shows its whole text at a size that reads, and the box keeps on the screen.
    for (const Ref<game::SpellCardBase>& card : dialog.Cards) {
        EXPECT_TRUE(card->ShowsText()) << card->m_DescText->GetText();
        EXPECT_GE(card->m_DescText->Lines().fontSize * card->SeenScale(), ui::theme::LeastWordSize);
    }
    Layout::Flush();
    EXPECT_LE(dialog.GetNode().Find("Frame")->WorldRect().Height(), Screen::ReferenceSize.y);
    Save("vellmoor_cards_spellbox.png", {540, 960});

    // The same dialog is assigned again without being reopened, so what the choice had shown must
    // be undone: the choose buttons go, the OK button comes and the header changes.
    cards.resize(2);
    dialog.Assign(cards, false);
    Frame();
    EXPECT_FALSE(dialog.Buttons[0]->GetNode().IsActive());
    EXPECT_TRUE(dialog.m_OkButton->GetNode().IsActive());
    EXPECT_EQ(dialog.m_HeaderLabel->GetText(), Lang::GetString("lb_you_received"));
    cards = run->CreateSpellCardData(Env().PlayerDeck());
    cards.resize(4);
    // Three cards were accepted above. A fourth is refused with an exception instead of being
    // dropped silently.
    EXPECT_THROW(dialog.Assign(cards, true), std::out_of_range);
}

TEST(CheatAddCardDialogData, SortsStablyByKindOrByNameAndLabelsEachWithTheOther) {
    using Dialog = game::CheatAddCardDialog;
    Dialog::Data data{{{"sp_b", "Axe"}, {"sp_a", "Bolt"}, {"sp_c", "Axe"}}, Dialog::SortType::ByLocalizedName};
    const auto byName = data.GetSortedItems();
    ASSERT_EQ(byName.size(), 3u);
    // Equal names keep their order.
    EXPECT_EQ(byName[0].second, "Axe (sp_b)");
    EXPECT_EQ(byName[1].second, "Axe (sp_c)");
    EXPECT_EQ(byName[2].second, "Bolt (sp_a)");
    // The order is worked out at the call, so changing the field is enough. The label turns round
    // with it: the sort key stands first and the other name follows in brackets.
    data.sortType = Dialog::SortType::ByKind;
    const auto byKind = data.GetSortedItems();
    EXPECT_EQ(byKind[0].second, "sp_a (Bolt)");
    EXPECT_EQ(byKind[2].first.Kind, "sp_c");
    // A value outside the two orders used above must throw, not fall back to one of them.
    data.sortType = static_cast<Dialog::SortType>(7);
    EXPECT_THROW(data.GetSortedItems(), std::exception);
}

} // namespace
} // namespace vm::test
