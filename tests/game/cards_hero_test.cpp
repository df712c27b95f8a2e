/*
 * Feeds the hero panel made-up snapshots and reads back what it shows: health, armour, action
 * points, effects and the ability gauge. The constructor builds the screen and shows the piles, so
 * each test starts from a filled panel and overwrites it through Assign. The helpers begin with
 * the fight's real snapshot and replace a few fields, which keeps the rest valid. What changes
 * over time, such as a dissolving slot or the moving gauge, needs Run before it is read.
 */
#include "cards_fixture.h"

#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "rules/combat/units/combat_hero.h"

namespace vm::test {
namespace {

using game::BoardHeroPanel;

/// The hero panel above the hand, in the first fight.
class CardsHeroTest : public CardsTest {
protected:
    CardsHeroTest() {
        BuildScreen();
        ShowPiles();
        hero = heroPanel;
        Frame();
    }
    // Action points, effects and charge stay as the fight has them unless the test sets them too.
    UpdateHeroData Data(int health, int maxHealth, int shield) {
        UpdateHeroData data = Env().CreateUpdateHeroData();
        data.CurrentHealth = health;
        data.MaxHealth = maxHealth;
        data.CurrentShield = shield;
        return data;
    }
    // SyncActionPoints follows Assign, as in ShowPiles, because it takes its numbers from the
    // panel and not from an argument.
    void Points(int current, int max) {
        UpdateHeroData data = Env().CreateUpdateHeroData();
        data.CurrentActionPoints = current;
        data.MaxActionPoints = max;
        hero->Assign(data, 0);
        hero->SyncActionPoints();
    }
    // A slot that is still dissolving is active and therefore counted, which the action point test
    // relies on.
    int ShownSlots() const {
        int shown = 0;
        for (const auto& slot : hero->_ODList)
            shown += slot->GetNode().IsActive();
        return shown;
    }
    int FilledSlots() const {
        int filled = 0;
        for (const auto& slot : hero->_ODList)
            filled += slot->GetNode().IsActive() && slot->IsFilled();
        return filled;
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; an unknown
    // kind is reported with its name, and the snapshot is returned all the same.
    static EffectSnapshot Effect(std::string_view kind, std::optional<int> counter = {}) {
        EffectSnapshot effect;
        effect.Data = Conf::GetCombatEffect(kind);
        EXPECT_NE(effect.Data, nullptr) << kind;
        effect.Counter = counter;
        return effect;
    }

    Ref<BoardHeroPanel> hero;
};

TEST_F(CardsHeroTest, HealthAndArmourSayWhatTheHeroHasAndWhetherItCoversTheBlowToCome) {
    struct Case {
        int health, maxHealth, shield;
        /// The snapshot's value: shield less the damage to come.
        int incomingDelta;
        bool immunity;
        std::string healthText;
        bool armor, covers;
        std::string armorText;
    };
    // The damage to come is shield less delta. With shield 5 and delta -1 it is 6, so the armour
    // shows but does not cover; with delta 0 it is 5 and is just covered. Immunity shows the
    // armour even at shield 0, and both immunity and a shield of IntMax read as infinite. Health
    // at its maximum drops the second number: "25", but "18/25".
    for (const Case& c :
         {Case{25, 25, 0, 0, false, "25", false, false, ""}, Case{18, 25, 0, 0, false, "18/25", false, false, ""},
          Case{18, 25, 0, 0, true, "18/25", true, true, "∞"}, Case{25, 25, 5, -1, false, "25", true, false, "5"},
          Case{25, 25, 5, 0, false, "25", true, true, "5"}, Case{25, 25, IntMax, 0, false, "25", true, true, "∞"}}) {
        UpdateHeroData data = Data(c.health, c.maxHealth, c.shield);
        data.HaveDamageImmunity = c.immunity;
        hero->Assign(data, c.incomingDelta);
        const std::string label = c.healthText + " shield " + std::to_string(c.shield);
        EXPECT_EQ(hero->m_HealthText->GetText(), c.healthText) << label;
        EXPECT_EQ(hero->m_ArmorPanel->IsActive(), c.armor) << label;
        EXPECT_EQ(hero->m_ArmorLine->IsActive(), c.covers) << label;
        // The text is compared only while the armour panel is shown, since a hidden one may hold
        // anything.
        if (c.armor)
            EXPECT_EQ(hero->m_ArmorText->GetText(), c.armorText) << label;
        EXPECT_EQ(hero->IncomingDamage(), c.shield - c.incomingDelta) << label;
    }
}

TEST_F(CardsHeroTest, ActionPointSlotsFollowTheMaximumAndARegainedSlotStays) {
    Points(3, 4);
    EXPECT_EQ(ShownSlots(), 4);
    EXPECT_EQ(FilledSlots(), 3);

    // The maximum falls from 4 to 3, so the slot at index 3 goes. It stays active while it
    // dissolves and is hidden within 2.2 seconds.
    Points(3, 3);
    EXPECT_EQ(ShownSlots(), 4) << "the fourth slot dissolves first";
    EXPECT_TRUE(hero->_ODList[3]->IsDissolving());
    Run(2.2f);
    EXPECT_EQ(ShownSlots(), 3);

    Points(3, 4);
    EXPECT_EQ(ShownSlots(), 4) << "shown at once";
    // The slot is lost again and regained half a second into its dissolve. The 2.5 seconds that
    // follow outlast a whole dissolve, so a hide left pending would show up here.
    Points(3, 3);
    Run(0.5f);
    Points(4, 4);
    Run(2.5f);
    EXPECT_EQ(ShownSlots(), 4) << "a slot regained while it dissolved is not hidden by the dissolve";
    EXPECT_FALSE(hero->_ODList[3]->IsDissolving());

    // Six slots are the most that are drawn; of 8 points, the 2 beyond them go into the text.
    Points(8, 8);
    EXPECT_EQ(FilledSlots(), 6);
    EXPECT_TRUE(hero->_ODText->GetNode().IsActive());
    EXPECT_EQ(hero->_ODText->GetText(), "2");
}

TEST_F(CardsHeroTest, EffectsShowEachIconOnceAtMostFiveAndBleedingOnlyCounts) {
    UpdateHeroData data = Data(20, 25, 0);
    // Four entries give two icons: the second poison is merged with the first, and bleeding goes
    // to its own icon with its counter.
    data.EffectList = {Effect("poison"), Effect("poison"), Effect("ignite", 3), Effect("bleeding_stack", 4)};
    hero->Assign(data, 0);
    const std::vector<std::string> twice = hero->ShownEffectIcons();
    ASSERT_EQ(twice.size(), 2u) << "one poison icon, one ignite icon";
    EXPECT_EQ(twice[0], Conf::GetCombatEffect("poison")->Icon);
    EXPECT_TRUE(hero->m_BleedingStackIcon->IsActive());
    EXPECT_EQ(hero->m_BleedingText->GetText(), "4");

    // Seven different kinds are cut to five icons, and without a bleeding entry its icon is hidden
    // again.
    data.EffectList = {Effect("poison"), Effect("ignite"),  Effect("stun"),   Effect("weakness"),
                       Effect("freeze"), Effect("silence"), Effect("madness")};
    hero->Assign(data, 0);
    EXPECT_EQ(hero->ShownEffectIcons().size(), 5u);
    EXPECT_FALSE(hero->m_BleedingStackIcon->IsActive());
    // Counts the active children, so icons left over from an earlier Assign would be noticed.
    int shownChildren = 0;
    for (int i = 0; i < hero->StatBg->ChildCount(); ++i)
        shownChildren += hero->StatBg->Child(i).IsActive();
    EXPECT_EQ(shownChildren, 5);
}

TEST_F(CardsHeroTest, TheAbilityGaugeFillsWithTheChargeAndShinesWhenFull) {
    game::ActiveSpellButton& button = hero->ActiveSpell();
    button.Assign(Env().PlayerHero(), run->AbilitySpell(), false, true);
    UpdateHeroData data = Data(25, 25, 0);
    // A charge of 50 fills half the gauge, so 100 is full, and 150 is held at 1. The gauge moves
    // to its value, hence the half second before each reading; the shine goes out at once when the
    // charge drops to 20.
    data.SpellCharge = 50;
    hero->Assign(data, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(button.Gauge().FillAmount(), 0.5f);
    EXPECT_FALSE(button.IsShining());
    data.SpellCharge = 150;
    hero->Assign(data, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(button.Gauge().FillAmount(), 1);
    EXPECT_TRUE(button.IsShining());
    data.SpellCharge = 20;
    hero->Assign(data, 0);
    EXPECT_FALSE(button.IsShining());

    // The same hero again, unforced, keeps its lock.
    button.Assign(Env().PlayerHero(), run->AbilitySpell(), true, false);
    EXPECT_FALSE(button.IsLocked());
    EXPECT_TRUE(button.IsAssigned());
}

TEST_F(CardsHeroTest, ThePanelShowsTheHeroOfTheFight) {
    hero->ActiveSpell().Assign(Env().PlayerHero(), run->AbilitySpell(), !run->IsAbilityUnlocked(), true);
    UpdateHeroData data = Env().CreateUpdateHeroData();
    data.CurrentHealth = data.MaxHealth - 6;
    data.CurrentShield = 4;
    data.SpellCharge = 60;
    data.EffectList = {Effect("poison"), Effect("ignite", 2)};
    hero->Assign(data, Env().CalcIncomingHealthDelta().Of(data.UnitIndex), &Env());
    hero->SyncActionPoints();
    Run(1);
    EXPECT_EQ(hero->m_HealthText->GetText(), fmt::format("{}/{}", data.CurrentHealth, data.MaxHealth));
    // Holds while the hero has six points or fewer, the number of slots that can be filled.
    EXPECT_EQ(FilledSlots(), data.CurrentActionPoints);
    Save("vellmoor_cards_hero.png", {540, 960});
}

} // namespace
} // namespace vm::test
