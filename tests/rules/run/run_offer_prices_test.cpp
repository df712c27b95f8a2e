/*
 * Plays the offers of a run (shops, spell box, masteries, card level-up) and checks their prices,
 * re-rolls, advert gold, card removal, upgrades and saving. A test opens an offer straight on the
 * combat environment and mostly answers it through Apply(), which hands the input to the run
 * controller and then empties its action queue. Give() and Has() set and read the player's
 * currencies around each answer. The fixture starts one run by itself, and a test that loops over
 * cases calls Start() again for each.
 */
#include "base/collections.h"
#include "base/random.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/model/shop/vip_bonuses.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"
#include "rules/save/save_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace vm::test {
namespace {

/// A run on the second map, between fights, where every re-roll can open: what each offer costs and what it pays.
class RunOfferPricesTest : public ShippedRunTest {
protected:
    // A failed ASSERT in Start() stops the test body from running only when it happens here, in
    // the constructor. Called from a test, it merely leaves Start(), and the test goes on.
    RunOfferPricesTest() { Start(); }
    ~RunOfferPricesTest() override { Stop(); }

    /// A new launch, so that no VIP level, effect or used button of an earlier case is left.
    void Start() {
        // The old run is closed before Boot() renews what it was built on.
        Stop();
        Boot();
        Random::SeedAll(5);
        GameRules::UserEnv().SetHeroKind("hr_knight");
        Env().InitRegular(2, CombatDifficulty::Normal);
        run.emplace(Env());
        run->Open();
        // Opening queues actions; the run is looked at for its pending move only once they are
        // taken.
        Drain();
        ASSERT_EQ(run->GetPending(), Pending::Move);
    }
    // Does nothing without a run, so it may be called on the first Start() and again after a run
    // is gone.
    void Stop() {
        if (run)
            run->Close();
        run.reset();
    }
    // The verdict is that of the input itself; draining afterwards lets the next GetPending() or
    // input meet a settled run.
    Verdict Apply(const RunInput& input) {
        const Verdict verdict = run->Apply(input);
        Drain();
        return verdict;
    }
    // TakeAction() gives something false once nothing is queued, which ends the loop. The actions
    // themselves are dropped, as nothing here plays them back.
    void Drain() {
        while (run->TakeAction()) {
        }
    }
    static int Has(std::string_view kind) { return GameRules::UserEnv().GetCost(kind); }
    // Sets the count, it does not add to it: Give(24) followed by Give(30) leaves 30.
    static void Give(std::string_view kind, int count) { GameRules::UserEnv().SetCost(kind, count); }
    // Lays the discount on the hero as an effect. The check makes sure that the hero's total is
    // exactly this percent, which the expected prices rest on.
    void GiveDiscount(int percent) {
        CombatEffectDesc discount;
        discount.Kind = "discount_equipment";
        discount.Values = {percent};
        Env().AddEffect(*Env().PlayerHero(), discount, true, false);
        ASSERT_EQ(Env().PlayerHero()->GetMechanicValue(EffectMechanic::Discount), percent);
    }
    std::size_t DeckSize() { return Env().PlayerDeck().size(); }

    // Optional, because each Start() ends one run and builds another in its place.
    std::optional<RunController> run;
};

// A discount takes its share rounded up off each price, so that the player never pays more than the percent says.
TEST_F(RunOfferPricesTest, ShopPricesFollowTheRarityLessTheHerosDiscountRoundedInThePlayersFavour) {
    // Rarity -> price at a discount of 0, 10 and 100 percent.
    const std::map<TRarity, std::array<int, 3>> spellPrices{{TRarity::Common, {25, 22, 0}},
                                                            {TRarity::Rare, {35, 31, 0}},
                                                            {TRarity::Epic, {50, 45, 0}},
                                                            {TRarity::Legend, {70, 63, 0}}};
    // The position in this list is also the column of spellPrices, so both must keep the same
    // order. At 10 percent a price of 35 loses 3.5, rounded up to 4, and becomes 31.
    const std::array discounts{0, 10, 100};
    for (std::size_t d = 0; d < discounts.size(); ++d) {
        SCOPED_TRACE(discounts[d]);
        Start();
        // At 0 the hero gets no effect at all, so the first column is the price without a
        // discount.
        if (discounts[d] > 0)
            GiveDiscount(discounts[d]);
        std::set<TRarity> seen;
        // The rarities on offer are random, so the shop is rolled several times; the check on
        // `seen` below keeps the loop from passing on a single rarity.
        for (int roll = 0; roll < 12; ++roll) {
            Env().CreateShopSpell();
            ASSERT_EQ(run->GetPending(), Pending::SpellShop);
            const std::vector<ShopSpellItem> items = run->ShopItems();
            ASSERT_FALSE(items.empty());
            for (const ShopSpellItem& item : items) {
                const TRarity rarity = item.SpellData->SpellData->Rarity;
                seen.insert(rarity);
                EXPECT_EQ(item.Cost, VOCost(VOCost::Gold, spellPrices.at(rarity)[d])) << EnumName(rarity);
            }
            Env().RemoveShopSpell();
        }
        EXPECT_GE(seen.size(), 2u) << "the rolls should show more than one rarity";

        Env().CreateShopSphere();
        ASSERT_EQ(run->GetPending(), Pending::SphereShop);
        for (const ShopSpellItem& item : run->ShopItems()) {
            const VOCost listed = Require(Conf::GetCombatSphere(item.Kind()), "sphere").Cost;
            EXPECT_EQ(item.Cost.Kind, listed.Kind);
            // Adding 99 before the whole-number division rounds the share up: 25 at 10 percent
            // gives (250 + 99) / 100 = 3 off. At 0 percent it gives 99 / 100 = 0, so the price
            // stays.
            EXPECT_EQ(item.Cost.Count(), listed.Count() - (listed.Count() * discounts[d] + 99) / 100) << item.Kind();
        }
        Env().RemoveShopSphere();
    }
    // The table's prices are copies: the discount never lowers the listed row.
    Start();
    Env().CreateShopSphere();
    const ShopSpellItem first = run->ShopItems().front();
    const int listed = Conf::GetCombatSphere(first.Kind())->Cost.Count();
    GiveDiscount(50);
    // Shows first that the discount reached the open shop; without that, the unchanged row below
    // would prove nothing.
    ASSERT_LT(run->ShopItems().front().Cost.Count(), listed);
    EXPECT_EQ(Conf::GetCombatSphere(first.Kind())->Cost.Count(), listed);
}

// What a discounted offer shows is what it takes: the discount lowers the payment, not just the label.
TEST_F(RunOfferPricesTest, ADiscountedOfferCostsWhatItShows) {
    const std::vector<std::pair<const char*, std::function<void(CombatEnv&)>>> shops{
        {"sphere shop", [](CombatEnv& env) { env.CreateShopSphere(); }},
        {"spell shop", [](CombatEnv& env) { env.CreateShopSpell(); }},
    };
    for (const auto& [name, open] : shops) {
        SCOPED_TRACE(name);
        Start();
        // The discount is on the hero before the shop opens, and the gold is far above the price,
        // so the choice cannot fail for want of it.
        GiveDiscount(30);
        Give(VOCost::Gold, 1000);
        open(Env());
        const ShopSpellItem item = run->ShopItems().front();
        ASSERT_EQ(item.Cost.Kind, VOCost::Gold);
        ASSERT_TRUE(Apply(input::Choose{0}));
        // What is gone from the 1000 must equal the price read before the purchase.
        EXPECT_EQ(1000 - Has(VOCost::Gold), item.Cost.Count());
    }
}

// Each offer that can be rolled again: how to open it, and the VIP level from which the free re-roll stands in for the
// advert's.
struct RerollCase {
    const char* name;
    Pending pending;
    // One level below it the free way must be hidden, and at it the free way must be open.
    int vipLevel;
    std::function<void(CombatEnv&)> open;
    // Ends the offer so that it can be opened afresh: shops are removed, while masteries and the
    // box are answered with their first entry.
    std::function<void(CombatEnv&)> close;
};

TEST_F(RunOfferPricesTest, EachRerollOpensOncePerOfferForCrystalsOnceForAnAdvertAndFromItsVipLevelForFree) {
    const std::vector<RerollCase> cases{
        {"masteries", Pending::Masteries, 3, [](CombatEnv& env) { env.GenerateNewMasteries(); },
         [](CombatEnv& env) { env.ApplyMastery(0); }},
        {"spell box", Pending::Spellbox, 5, [](CombatEnv& env) { env.OpenSpellbox("choice_box"); },
         [](CombatEnv& env) { env.AddSpellboxSpell(0, false); }},
        {"sphere shop", Pending::SphereShop, 5, [](CombatEnv& env) { env.CreateShopSphere(); },
         [](CombatEnv& env) { env.RemoveShopSphere(); }},
        {"spell shop", Pending::SpellShop, 5, [](CombatEnv& env) { env.CreateShopSpell(); },
         [](CombatEnv& env) { env.RemoveShopSpell(); }},
    };
    // Looks among the inputs that are legal now. IsRerollOffered() answers another question,
    // whether the way is shown, and stays true for a player who is short of crystals.
    const auto offered = [&](Payment payment) {
        return Contains(run->LegalInputs(), RunInput(input::Reroll{payment}));
    };
    for (const RerollCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Give(VOCost::Crystal, 20);
        // Starts one level short, so that the same open offer can be watched before and after the
        // level is reached.
        ASSERT_EQ(VipBonuses::GrantVipLevel(c.vipLevel - 1), c.vipLevel - 1);
        c.open(Env());
        ASSERT_EQ(run->GetPending(), c.pending);
        EXPECT_EQ(run->RerollPrice(), VOCost(VOCost::Crystal, 8));
        EXPECT_FALSE(run->IsRerollOffered(Payment::Vip)) << "below its level the VIP's way is not shown";
        EXPECT_TRUE(offered(Payment::Advert));

        // The first re-roll leaves 20 - 8 = 12 crystals, enough for another. The second is
        // therefore refused because the way is used up, not because of the price.
        ASSERT_TRUE(Apply(input::Reroll{Payment::Price}));
        EXPECT_EQ(Has(VOCost::Crystal), 12);
        EXPECT_FALSE(run->IsRerollOffered(Payment::Price)) << "once an offer";
        EXPECT_FALSE(Apply(input::Reroll{Payment::Price}));
        EXPECT_EQ(Has(VOCost::Crystal), 12);

        ASSERT_TRUE(Apply(input::Reroll{Payment::Advert}));
        EXPECT_FALSE(offered(Payment::Advert));
        EXPECT_EQ(Has(VOCost::Crystal), 12) << "the advert pays for it";

        // From its level the VIP's way takes the advert's place, for as many uses as its row allows (one).
        VipBonuses::GrantVipLevel(c.vipLevel);
        EXPECT_TRUE(offered(Payment::Vip));
        EXPECT_TRUE(Apply(input::Reroll{Payment::Vip}));
        EXPECT_FALSE(offered(Payment::Vip));
        EXPECT_EQ(Has(VOCost::Crystal), 12);
        EXPECT_EQ(run->GetPending(), c.pending) << "a re-roll keeps the offer open";

        // The used ways belong to the offer: the next one opens them all again.
        c.close(Env());
        // Unless the offer is really gone, opening it again would not show that the used ways are
        // reset.
        ASSERT_NE(run->GetPending(), c.pending);
        c.open(Env());
        ASSERT_EQ(run->GetPending(), c.pending);
        // Still affordable: the 12 crystals left cover the price of 8.
        EXPECT_TRUE(offered(Payment::Price));
        EXPECT_TRUE(offered(Payment::Vip));
        c.close(Env());
    }
}

TEST_F(RunOfferPricesTest, APaidRerollThePlayerCannotAffordIsRefusedWithWhatIsMissingAndChangesNothing) {
    // One crystal short of the price of 8, the nearest count that must be refused.
    Give(VOCost::Crystal, 7);
    Env().CreateShopSpell();
    // A copy of the offered cards, so that the comparison below is with the state before the
    // refused re-roll.
    const CombatEnv::Kinds before = *Env().ShopSpell();
    const Verdict refused = Apply(input::Reroll{Payment::Price});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.HintKey, "lb_not_enough_crystal");
    EXPECT_EQ(Has(VOCost::Crystal), 7);
    EXPECT_EQ(*Env().ShopSpell(), before);
    EXPECT_TRUE(run->IsRerollOffered(Payment::Price)) << "still open for when the crystals are there";
}

TEST_F(RunOfferPricesTest, TheRerollsOfAFullSphereShopAndOfAFixedBoxStayShut) {
    // Asks both ways, since a re-roll that is not shown must also be refused when the input comes
    // all the same.
    const auto shut = [&] {
        for (Payment payment : {Payment::Price, Payment::Advert, Payment::Vip}) {
            EXPECT_FALSE(run->IsRerollOffered(payment)) << EnumName(payment);
            EXPECT_FALSE(Apply(input::Reroll{payment})) << EnumName(payment);
        }
    };
    // Without VIP the hero holds as many spheres as one shop offers.
    Give(VOCost::Crystal, 100);
    // Plenty of both currencies: the gold buys spheres until the limit, and the crystals rule out
    // the price as the reason for a shut re-roll.
    Give(VOCost::Gold, 10000);
    Env().CreateShopSphere();
    // The items are read anew on each pass, as a purchase changes what can be bought. If nothing
    // is left to buy before the limit is reached, the ASSERT ends the test instead of looping
    // forever.
    while (!Env().IsMaxShopSpherePurchased()) {
        const std::vector<ShopSpellItem> items = run->ShopItems();
        const auto open = std::ranges::find_if(items, [](const ShopSpellItem& item) { return item.CanBuy(); });
        ASSERT_NE(open, items.end());
        Env().BuySphere(*open);
    }
    ASSERT_EQ(run->GetPending(), Pending::SphereShop);
    shut();

    // The shipped boxes of named cards hand them out at once; one that offered a choice would have nothing else
    // to roll.
    Start();
    Give(VOCost::Crystal, 100);
    // Level 5 is where the spell box's free re-roll starts, so only the fixed box itself can keep
    // that way shut.
    VipBonuses::GrantVipLevel(5);
    const auto fixed =
        std::ranges::find_if(Conf::BoardSpellboxes, [](const VOBoardSpellbox& box) { return box.isFixed; });
    ASSERT_NE(fixed, Conf::BoardSpellboxes.end());
    // Changes the configuration row itself, so it has to come before OpenSpellbox(), which is to
    // find the box with a choice to make.
    Conf::BoardSpellboxes.FindForEdit(fixed->Kind)->CanSelect = true;
    Env().OpenSpellbox(fixed->Kind);
    ASSERT_EQ(run->GetPending(), Pending::Spellbox);
    shut();
}

// What each offer pays for an advert, and once only.
TEST_F(RunOfferPricesTest, TheAdvertsGoldIsPaidOncePerShopAndPerLevelUpOffer) {
    const std::vector<std::pair<const char*, std::function<void(CombatEnv&)>>> offers{
        {"sphere shop", [](CombatEnv& env) { env.CreateShopSphere(); }},
        {"spell shop", [](CombatEnv& env) { env.CreateShopSpell(); }},
        {"card level-up", [](CombatEnv& env) { env.CellCardLevelUp(false); }},
    };
    for (const auto& [name, open] : offers) {
        SCOPED_TRACE(name);
        Start();
        // A small known count: one payment of 25 makes it 28, and a second one would show as 53.
        Give(VOCost::Gold, 3);
        open(Env());
        EXPECT_EQ(run->AdvertGold(), VOCost(VOCost::Gold, 25));
        ASSERT_TRUE(Apply(input::TakeAdvertGold{}));
        EXPECT_EQ(Has(VOCost::Gold), 28);
        EXPECT_FALSE(Apply(input::TakeAdvertGold{}));
        EXPECT_EQ(Has(VOCost::Gold), 28);
    }
    // A fresh run, because the last case left its own offer open.
    Start();
    Env().GenerateNewMasteries();
    EXPECT_FALSE(Apply(input::TakeAdvertGold{})) << "a mastery offer pays nothing";
}

TEST_F(RunOfferPricesTest, ACardIsRemovedOncePerOfferForGoldOrAnAdvertAndNeverFromTheSphereShop) {
    const std::vector<std::pair<const char*, std::function<void(CombatEnv&)>>> offers{
        {"spell shop", [](CombatEnv& env) { env.CreateShopSpell(); }},
        {"card level-up", [](CombatEnv& env) { env.CellCardLevelUp(false); }},
    };
    for (const auto& [name, open] : offers) {
        for (const Payment payment : {Payment::Price, Payment::Advert}) {
            SCOPED_TRACE(fmt::format("{} by {}", name, EnumName(payment)));
            Start();
            open(Env());
            // Two different cards of the deck. The second attempt names the other one, so it is
            // refused for the used offer and not for a card that is already gone.
            const int first = Env().PlayerDeck().front().SpellIndex();
            const int second = Env().PlayerDeck().back().SpellIndex();
            const std::size_t deck = DeckSize();
            if (payment == Payment::Price) {
                // A removal costs 25 gold, so 24 is one too few, and the refusal must leave the
                // deck as it was. The offer is not used up by it, as the next removal goes
                // through.
                Give(VOCost::Gold, 24);
                const Verdict poor = Apply(input::RemoveCard{first, payment});
                EXPECT_FALSE(poor);
                EXPECT_EQ(DeckSize(), deck);
            }
            Give(VOCost::Gold, 30);
            ASSERT_TRUE(Apply(input::RemoveCard{first, payment}));
            // Paying the price leaves 30 - 25 = 5; the advert leaves the gold untouched.
            EXPECT_EQ(Has(VOCost::Gold), payment == Payment::Price ? 5 : 30);
            EXPECT_EQ(DeckSize(), deck - 1);
            EXPECT_FALSE(run->IsRemoveCardOffered());
            // Tried by advert even after a paid removal: the two ways share one use per offer, and
            // gold plays no part in this refusal.
            EXPECT_FALSE(Apply(input::RemoveCard{second, Payment::Advert})) << "once an offer";
            EXPECT_EQ(DeckSize(), deck - 1);
        }
    }
    Start();
    Env().CreateShopSphere();
    EXPECT_FALSE(run->IsRemoveCardOffered());
    // By advert, so that an empty purse cannot be the reason for the refusal.
    EXPECT_FALSE(Apply(input::RemoveCard{Env().PlayerDeck().front().SpellIndex(), Payment::Advert}));
}

TEST_F(RunOfferPricesTest, AnUpgradeCostsTheGoldOfItsCardsRarity) {
    const std::map<TRarity, int> prices{
        {TRarity::Common, 5}, {TRarity::Rare, 10}, {TRarity::Epic, 15}, {TRarity::Legend, 20}};
    Env().CellCardLevelUp(false);
    ASSERT_EQ(run->GetPending(), Pending::CardLevelUp);
    // A copy taken before the first upgrade. The cards are named by their spell index afterwards,
    // so a change in the offered list does not disturb the second pass.
    const std::vector<PlayerSpell> cards = Env().GetCardLevelUpList();
    ASSERT_GE(cards.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TRarity rarity = Env().GetSpellRow(cards[i]).Rarity;
        // Set back to 100 on each pass, so that the difference is the price of this one card. Both
        // upgrades are made in the same offer, which an upgrade does not use up.
        Give(VOCost::Gold, 100);
        ASSERT_TRUE(Apply(input::UpgradeCard{cards[i].SpellIndex()})) << EnumName(rarity);
        EXPECT_EQ(Has(VOCost::Gold), 100 - prices.at(rarity)) << EnumName(rarity);
    }
}

// An answer that spends or gives queues nothing to play back, so it would otherwise wait for the next fight's save.
TEST_F(RunOfferPricesTest, EveryOfferAnswerThatSpendsOrGivesIsSavedAtOnce) {
    // Enough for the whole sequence below, which answers one and the same spell shop: one paid
    // re-roll, a purchase and a removal.
    Give(VOCost::Crystal, 20);
    Give(VOCost::Gold, 500);
    Env().CreateShopSpell();
    SaveManager& saves = GameRules::Saves();
    ASSERT_TRUE(saves.IsLoaded());
    const int card = Env().PlayerDeck().front().SpellIndex();
    // The purchase must leave the shop open, since the removal after it needs the same offer. The
    // card to remove was picked from the deck before any of the answers.
    for (const RunInput& input : {RunInput(input::Reroll{Payment::Price}), RunInput(input::Reroll{Payment::Advert}),
                                  RunInput(input::TakeAdvertGold{}), RunInput(input::Choose{0}),
                                  RunInput(input::RemoveCard{card, Payment::Price})}) {
        SCOPED_TRACE(input.index());
        // Clears the pending save first, so that the one seen after Apply() can only come from
        // this answer. The progress is read after the save for the same reason.
        saves.SaveNow();
        ASSERT_FALSE(saves.IsSavePending());
        const std::int64_t progress = saves.GetGameProgress();
        ASSERT_TRUE(Apply(input));
        EXPECT_TRUE(saves.IsSavePending());
        // A removal changes the deck for good, and counts as progress.
        EXPECT_EQ(saves.GetGameProgress() > progress, std::holds_alternative<input::RemoveCard>(input));
    }
}

} // namespace
} // namespace vm::test
