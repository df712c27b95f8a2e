#include "board_fixture.h"
#include "engine/input/long_press.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/combat/screen/hud_panels.h"
#include "game/combat/screen/resources_global_panel.h"
#include "rules/config/cost.h"

namespace vm::test {
namespace {

using game::IncomingDamagePanel;
using game::ResourcesGlobalPanel;

class CombatHudTest : public BoardFixture {
protected:
    CombatHudTest() { hud.Add<Canvas>(); }
    ResourcesGlobalPanel& Panel(ResourcesGlobalPanel::Options options) {
        return *ui::View<ResourcesGlobalPanel>(options).Instantiate(hud).GetNode().Get<ResourcesGlobalPanel>();
    }
    Node& hud = Node::Create("Hud");
};

// The combat screen's counter steps aside while a dialog over it shows its own, and comes back when that one goes;
// a panel that follows the stock counts with it, one that does not is left to its owner.
TEST_F(CombatHudTest, OneResourcesPanelShowsAtATimeAndOnlyFollowersCountTheStock) {
    GameRules::UserEnv().SetCost(VOCost::Gold, 40);
    ResourcesGlobalPanel& screen = Panel({.yieldToOthers = true});
    screen.GoldText().SetText("7");
    // A second screen's panel, as while one combat screen replaces another: the two do not hide each other.
    ResourcesGlobalPanel& other = Panel({.yieldToOthers = true});
    Run(0.1f);
    EXPECT_TRUE(screen.GetNode().IsActive() && other.GetNode().IsActive());
    other.GetNode().Destroy();
    EXPECT_FALSE(screen.IsCrystalShown());

    ResourcesGlobalPanel& dialog = Panel({.autoRefreshGold = true, .showCrystalPanel = true});
    Run(0.1f);
    EXPECT_FALSE(screen.GetNode().IsActive()) << "the dialog's panel hides the screen's";
    EXPECT_TRUE(dialog.IsCrystalShown());
    EXPECT_EQ(dialog.GoldText().GetText(), "40") << "read from the stock when it shows";
    GameRules::UserEnv().SetCost(VOCost::Gold, 15);
    EXPECT_EQ(dialog.GoldText().GetText(), "15") << "and it follows the stock";
    EXPECT_EQ(screen.GoldText().GetText(), "7") << "the screen's own is set by the fight's actions only";

    dialog.GetNode().SetActive(false);
    EXPECT_TRUE(screen.GetNode().IsActive()) << "back when the dialog's panel goes";
    GameRules::UserEnv().SetCost(VOCost::Gold, 90);
    EXPECT_EQ(dialog.GoldText().GetText(), "15") << "a hidden panel no longer listens";
}

// The forecast of the enemies' damage comes with the player's turn and goes at its end; its hint answers only while
// it shows.
TEST_F(CombatHudTest, TheIncomingDamageTakesItsHoldOnlyWhileShown) {
    Node& node =
        ui::RowPanel(ui::theme::Pill, {ui::Literal("0", ui::theme::Number).Name("Value")}).Instantiate(hud).GetNode();
    node.Add<LongPress>(0.4f);
    IncomingDamagePanel& panel = node.Add<IncomingDamagePanel>();
    panel.Bind(*node.Find("Value")->Get<TextLabel>());
    EXPECT_EQ(panel.CurStatus(), IncomingDamagePanel::Status::Unset);
    panel.SetValue(12);
    EXPECT_EQ(node.Find("Value")->Get<TextLabel>()->GetText(), "12");
    panel.SetValue(12, "MAX");
    EXPECT_EQ(node.Find("Value")->Get<TextLabel>()->GetText(), "MAX");

    panel.PlayAnimation(false);
    Run(0.5f);
    EXPECT_EQ(panel.CurStatus(), IncomingDamagePanel::Status::Hide);
    EXPECT_FALSE(node.Get<LongPress>()->IsEnabled());
    EXPECT_NEAR(node.LocalScale().x, 0, 1e-3f) << "gone, but its room in the row stays";
    panel.PlayAnimation(true);
    Run(0.5f);
    EXPECT_EQ(panel.CurStatus(), IncomingDamagePanel::Status::Show);
    EXPECT_TRUE(node.Get<LongPress>()->IsEnabled());
    EXPECT_NEAR(node.LocalScale().x, 1, 1e-3f);
}

} // namespace
} // namespace vm::test
