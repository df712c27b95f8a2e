/*
 * Drives the hint panels for enemies and for the hero's ability, and the taps on the ability
 * button. Enemy hints are opened by a direct call, while ability hints come from a simulated
 * pointer held on the button, whose HintRequested event the test connects to the panel. Expected
 * texts and visible sections are taken from the rules and language tables, so the tests follow the
 * data of the fight. The last test puts the verdict of the rules beside the events that the button
 * raises.
 */
#include "cards_fixture.h"

#include "engine/input/input.h"

#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"

namespace vm::test {
namespace {

using game::EnemyHintPanel;

// Puts one enemy hint panel on the canvas, above a screen already filled by ShowPiles. Ability
// hint panels are made by the tests that need them.
class CardsHintsTest : public CardsTest {
protected:
    CardsHintsTest() {
        BuildScreen();
        ShowPiles();
        hint = ui::View<EnemyHintPanel>().Instantiate(*canvas).GetNode().Get<EnemyHintPanel>();
        Frame();
    }
    Ref<EnemyHintPanel> hint;
};

TEST_F(CardsHintsTest, HoldingAnEnemyTellsWhatItIsAndWhatItDoes) {
    const EnemyPtr wolf = Env().Enemies().front();
    // The slot's rectangle tells the hint where the enemy stands, and the position check below
    // measures against it.
    Node& slot = *slots[static_cast<std::size_t>(wolf->UnitPosition())];
    hint->OnHint(wolf.get(), slot.WorldRect());
    Frame();
    EXPECT_TRUE(hint->GetNode().IsActive());
    EXPECT_EQ(hint->CurrentTarget(), wolf->UnitIndex());
    EXPECT_EQ(hint->m_NameLabel->GetText(), Lang::GetString(wolf->Kind()));
    // Each section must be visible exactly when the enemy has something to put in it, so these
    // lines hold whichever enemy the fight puts first.
    EXPECT_EQ(hint->m_EffectsContainer->IsActive(), !wolf->Effects().empty());
    EXPECT_EQ(hint->m_RichImmunitiesLabel->GetNode().IsActive(), !wolf->Immunities().empty());
    EXPECT_EQ(hint->m_OnHitContainer->IsActive(), wolf->Enemy().OnHit != nullptr);
    EXPECT_EQ(hint->m_OnDeathContainer->IsActive(), wolf->Enemy().OnDeath.has_value());
    EXPECT_EQ(hint->m_RichSpecialLabel->GetNode().IsActive(), wolf->Spell() != nullptr);
    // Above the bar, which stands low enough for it.
    EXPECT_GT(hint->HintContent->WorldRect().min.y, slot.WorldRect().max.y);
    Save("vellmoor_cards_enemy_hint.png", {540, 960});

    // A null enemy is the way to close the hint; the target then reads -1.
    hint->OnHint(nullptr);
    EXPECT_FALSE(hint->GetNode().IsActive());
    EXPECT_EQ(hint->CurrentTarget(), -1);
}

TEST_F(CardsHintsTest, AnEffectWithoutNumbersReadsPlainAndOneWithNumbersIsColoured) {
    // With no values the result is the plain translated name, without any colour.
    EXPECT_EQ(hint->EffectDescription("poison", {}, ui::theme::Bad), Lang::GetString("poison"));
    const std::string coloured = hint->EffectDescription("poison", {"3", "2"}, ui::theme::Bad);
    EXPECT_NE(coloured.find("3"), std::string::npos);
    EXPECT_EQ(coloured.find("__VALUE"), std::string::npos);
    // rfind from position 0 can match at the start alone, so this asks whether the text begins
    // with the colour tag.
    EXPECT_EQ(coloured.rfind("<color=", 0), 0u) << "the whole is in the bright colour";
}

TEST_F(CardsHintsTest, HoldingTheAbilityShowsItsHintAndLettingGoHidesIt) {
    game::ActiveSpellButton& button = heroPanel->ActiveSpell();
    button.Assign(Env().PlayerHero(), run->AbilitySpell(), true, true);
    // This local hides the fixture's member of the same name, which is the spells panel.
    game::ActiveSpellHintPanel& panel =
        *ui::View<game::ActiveSpellHintPanel>().Instantiate(*canvas).GetNode().Get<game::ActiveSpellHintPanel>();
    // The event hands over the held button, and the later release must reach the same handler in a
    // form that hides the panel.
    button.HintRequested.Add([&](game::ActiveSpellButton* held) { panel.OnHint(held); });
    const Vec2 at = CenterOf(button.Button().GetNode());
    Input::PointerDown(at);
    // A hint opens after a hold and not on the press itself; 0.6 seconds is long enough for it.
    Run(0.6f);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.m_NameLabel->GetText(), Lang::GetString(run->AbilitySpell().Kind));
    EXPECT_TRUE(panel.m_LockedLabel->GetNode().IsActive()) << "a locked ability says so";
    // The hint stands above the button, with one unit allowed for rounding.
    EXPECT_GT(panel.HintContent->WorldRect().min.y, button.GetNode().WorldRect().max.y - 1);
    Save("vellmoor_cards_ability_hint.png", {540, 960});
    Input::PointerUp(at);
    Frame();
    EXPECT_FALSE(panel.IsShown());
}

// An ability that cannot be used yet, not charged and its button not pressable (the player has no points left, or
// the tutorial leads), still answers a hold: it tells how it charges.
TEST_F(CardsHintsTest, HoldingTheAbilityBeforeItCanBeUsedTellsHowItCharges) {
    game::ActiveSpellButton& button = heroPanel->ActiveSpell();
    button.Assign(Env().PlayerHero(), run->AbilitySpell(), false, true);
    // The charge is a share of the full gauge here, 0.4 of it, unlike SpellCharge in the hero's
    // snapshot, where 50 is a half.
    button.SetCharge(0.4f);
    button.Button().SetInteractable(false);
    game::ActiveSpellHintPanel& panel =
        *ui::View<game::ActiveSpellHintPanel>().Instantiate(*canvas).GetNode().Get<game::ActiveSpellHintPanel>();
    button.HintRequested.Add([&](game::ActiveSpellButton* held) { panel.OnHint(held); });
    const Vec2 at = CenterOf(button.Button().GetNode());
    Input::PointerDown(at);
    Run(0.6f);
    ASSERT_TRUE(panel.IsShown()) << "a button that cannot be pressed is still held for its hint";
    const std::string tip = panel.m_ChargeTipLabel->GetText();
    // The key is built from the hero's kind, so for this fixture it is hr_knight_active_charge.
    EXPECT_NE(tip.find(Lang::GetString(Env().PlayerHero()->Kind() + "_active_charge")), std::string::npos) << tip;
    EXPECT_NE(tip.find("physical card"), std::string::npos) << "a knight's charges with the blows it plays: " << tip;
    EXPECT_FALSE(panel.m_LockedLabel->GetNode().IsActive());
    Save("vellmoor_cards_ability_hint_uncharged.png", {540, 960});
    Input::PointerUp(at);
    Frame();
    EXPECT_FALSE(panel.IsShown());
}

// A full ability tapped with the turn spent is not cast in silence: the tap reaches the screen though the button
// cannot be pressed, and the rules give the reason.
TEST_F(CardsHintsTest, AFullAbilityTappedWithNoPointsLeftSaysWhy) {
    // The hero is levelled and charged until the rules accept the ability. The refusal after the
    // points are spent can then have no other cause.
    GameRules::BarracksEnv().GetHero(Env().PlayerHero()->Kind()).LevelUpHero();
    CombatHero& hero = *Env().PlayerHero();
    hero.SetSpellCharge(References::PLAYER_ACTIVE_SPELL_CHARGE_REQUIRED);
    ASSERT_TRUE(run->Check(input::UseAbility{})) << "full, with points and cards in hand";
    hero.SpendActionPoints(hero.CurrentActionPoints());
    const Verdict spent = run->Check(input::UseAbility{});
    EXPECT_FALSE(spent);
    EXPECT_EQ(spent.HintKey, "lb_not_enough_ap");

    game::ActiveSpellButton& button = heroPanel->ActiveSpell();
    button.Assign(Env().PlayerHero(), run->AbilitySpell(), false, true);
    button.SetCharge(1);
    // Both counters are captured by reference and set back to zero on each pass, so each tap is
    // judged alone.
    int refused = 0, clicked = 0;
    button.RefusedTap.Add([&] { ++refused; });
    button.Button().Clicked.Add([&] { ++clicked; });
    const Vec2 at = CenterOf(button.Button().GetNode());
    // One tap raises one event: RefusedTap while the button cannot be pressed, Clicked while it
    // can. The points stay spent in both passes, so the button goes by its interactable state and
    // leaves the rules to its listener.
    for (const bool pressable : {false, true}) {
        SCOPED_TRACE(pressable);
        refused = clicked = 0;
        button.Button().SetInteractable(pressable);
        Frame();
        Tap(at);
        Frame();
        EXPECT_EQ(refused, pressable ? 0 : 1);
        EXPECT_EQ(clicked, pressable ? 1 : 0);
    }
}

} // namespace
} // namespace vm::test
