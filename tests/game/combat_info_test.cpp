/*
 * Opens the text page and the effects dialog of a fight and checks what they show through their
 * labels and nodes. The effect tests first put effects on the player's hero with AddEffect and
 * then open the dialog for that hero. Frames run after each opening and each scroll before
 * anything is read, so that the checks see the settled layout.
 */
#include "cards_fixture.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/screen/combat_effects_dialog.h"
#include "game/ui/widgets/ui_list.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/effect_desc.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

class CombatInfoTest : public CardsDialogTest {};

// The page shows its words as they are given: a language key stays a key, tags stay out of the plain text.
TEST_F(CombatInfoTest, ThePageShowsItsHeaderAndTextAsGivenAndCloses) {
    const std::string text = "The warden's horn calls the camp.\n<b>Two</b> foes wake for each turn you wait.";
    game::CombatInfoDialog& dialog = game::OpenCombatInfoDialog("lb_health", text);
    Frame(0.5);
    EXPECT_EQ(dialog.m_HeaderLabel->GetText(), "lb_health") << "nothing is looked up";
    EXPECT_EQ(dialog.m_TextLabel->GetText(), text);
    EXPECT_EQ(dialog.m_TextLabel->PlainText(),
              "The warden's horn calls the camp.\nTwo foes wake for each turn you wait.");
    EXPECT_FALSE(dialog.m_TextLabel->Overflows());
    Save("vellmoor_combat_info.png", {540, 960});
    // Taken before the tap because closing may destroy the dialog: the check accepts either an
    // empty Ref or a node that is merely inactive.
    const Ref<game::CombatInfoDialog> open(dialog);
    Tap(CenterOf(dialog.CloseBt->GetNode()));
    Frame(1.0);
    EXPECT_FALSE(open && open->GetNode().IsActive()) << "the close button closes it";
}

// An effect's card shows the icon of what it does: a chance to weaken on each attack shows the weakness.
TEST_F(CombatInfoTest, AChanceEffectShowsTheIconOfTheEffectItMayApply) {
    CombatHero& hero = *Env().PlayerHero();
    CombatEffectDesc chance;
    chance.Kind = CombatEffectDesc::PostAttackChanceKind;
    chance.Values = {100};
    // The first word is the key of the effect that may be applied, the same key the icon is looked
    // up by below.
    chance.SaveData = "weakness 20 2";
    Env().AddEffect(hero, chance, true, false);
    const auto found = std::ranges::find_if(hero.Effects(), [](const EffectPtr& effect) {
        return effect->Kind() == CombatEffectDesc::PostAttackChanceKind;
    });
    // Has to stop the test on failure, since the iterator is dereferenced below.
    ASSERT_NE(found, hero.Effects().end());
    EXPECT_EQ(game::CombatEffectItem::GetIconStr(**found),
              GameRules::GetStatusIconPath(Conf::GetCombatEffect("weakness")->Icon));
    // If the two icons were equal, the check above would pass even with the chance effect's own
    // icon.
    EXPECT_NE(Conf::GetCombatEffect("weakness")->Icon, (*found)->EffectData().Icon) << "the two icons differ";
    game::CombatEffectsDialog& dialog = game::OpenCombatEffectsDialog(hero);
    Frame(0.5);
    EXPECT_NE(dialog.GetNode().Find(std::string("EffectCard ") + CombatEffectDesc::PostAttackChanceKind), nullptr);
}

// The stats and the cards scroll as one list: the part out of sight is switched off and a spacer keeps its room.
TEST_F(CombatInfoTest, TheHeroStatsOutOfSightAreSwitchedOffAndTheListKeepsItsLength) {
    CombatHero& hero = *Env().PlayerHero();
    // The stats can leave the view only if the content is taller than it, so the hero gets
    // fourteen effects.
    for (int i = 0; i < 14; ++i) {
        CombatEffectDesc chance;
        chance.Kind = CombatEffectDesc::PostAttackChanceKind;
        chance.Values = {100};
        chance.SaveData = "weakness 20 2";
        Env().AddEffect(hero, chance, true, false);
    }
    game::CombatEffectsDialog& dialog = game::OpenCombatEffectsDialog(hero);
    Frame(0.5);
    Node& stats = *dialog.GetNode().Find("Stats");
    auto& scroll = *dialog.GetNode().Find("StatsList")->Get<ScrollView>();
    auto& list = *scroll.GetNode().Get<game::UIList>();
    // Item 0 is the stats and item 1 holds the cards; the later checks index by this order.
    ASSERT_EQ(list.m_Items.size(), 2u);
    EXPECT_TRUE(stats.IsActive());
    EXPECT_TRUE(list.m_Items[1]->IsActive());
    // Measured while both items are active, as the length the list must keep once the stats are
    // off.
    const float length = scroll.Content->Height();

    // Position 0 is the end of the list and 1 its start.
    scroll.SetVerticalPosition(0);
    Frame();
    Frame();
    EXPECT_FALSE(stats.IsActive()) << "at the last card the stats are out of sight";
    // The spacer stands in for the first item and the gap after it: a 300 high item with a spacing
    // of 10 needs 310. Without the gap the content would shrink and the cards would shift.
    EXPECT_FLOAT_EQ(list.upperSpacer->Height(), list.itemSizes[0] + list.m_Layout->Spacing);
    EXPECT_NEAR(scroll.Content->Height(), length, 1);
    Save("vellmoor_hero_stats_scrolled.png", {540, 960});

    scroll.SetVerticalPosition(1);
    Frame();
    Frame();
    EXPECT_TRUE(stats.IsActive());
    EXPECT_FLOAT_EQ(list.upperSpacer->Height(), 0);
}

} // namespace
} // namespace vm::test
