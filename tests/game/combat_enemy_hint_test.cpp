#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/input/input.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "game/content/text_sprite_manager.h"
#include "kit/lang.h"

namespace vm::test {
namespace {

using game::BoardEnemyBar;
using game::EnemyBarsLayer;

class CombatEnemyHintTest : public BoardFixture {};

// The enemy's hint shows while its bar is held: the layer tells which bar is pressed, that it was let go, and that
// the bar of the enemy shown went away.
TEST_F(CombatEnemyHintTest, ABarHeldDownIsToldWithItsEnemyUntilItIsLetGo) {
    OpenFight(4, BoardMapBiome::Forest);
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
        bars.AddEnemyPanel(enemy, Env().RunActionCounter());
    Run(0.3f);
    ASSERT_GE(bars.Bars().size(), 2u);

    std::vector<int> pressed, removed;
    int released = 0;
    const Connection press =
        bars.BarPressed.Subscribe([&](BoardEnemyBar& bar) { pressed.push_back(bar.EnemyUnitIndex); });
    const Connection release = bars.BarReleased.Subscribe([&] { ++released; });
    const Connection gone = bars.BarRemoved.Subscribe([&](int unit) { removed.push_back(unit); });

    BoardEnemyBar& second = *bars.Bars()[1];
    const Vec2 at = second.GetNode().WorldRect().Center();
    Input::PointerDown(at);
    Run(1.2f);
    EXPECT_EQ(pressed, std::vector<int>{second.EnemyUnitIndex}) << "held, the bar names its own enemy";
    EXPECT_EQ(released, 0);
    // The hint over the held bar, as the combat screen shows it.
    game::EnemyHintPanel& hint =
        *ui::View<game::EnemyHintPanel>().Instantiate(hud).GetNode().Get<game::EnemyHintPanel>();
    for (const auto& enemy : Env().Enemies())
        if (enemy->UnitIndex() == second.EnemyUnitIndex)
            hint.OnHint(enemy.get(), second.GetNode().WorldRect());
    Run(0.1f);
    EXPECT_EQ(hint.CurrentTarget(), second.EnemyUnitIndex);
    EXPECT_GE(hint.HintContent->WorldRect().min.y, second.GetNode().WorldRect().max.y) << "above the bar, clear of it";
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_enemy_hint.png");
    Input::PointerUp(at);
    Run(0.1f);
    EXPECT_EQ(released, 1);

    // A bar taken from the pool again still tells of its presses.
    const int unit = bars.Bars()[0]->EnemyUnitIndex;
    bars.RemoveEnemyPanel(unit);
    EXPECT_EQ(removed, std::vector<int>{unit});
    for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
        if (enemy.UnitIndex == unit)
            bars.AddEnemyPanel(enemy, Env().RunActionCounter());
    Run(0.3f);
    BoardEnemyBar* again = bars.GetEnemyPanel(unit);
    ASSERT_NE(again, nullptr);
    const Vec2 point = again->GetNode().WorldRect().Center();
    Input::PointerDown(point);
    Run(0.1f);
    Input::PointerUp(point);
    Run(0.1f);
    EXPECT_EQ(pressed.back(), unit);
    EXPECT_EQ(released, 2);
    hud.Destroy();
    board->GetNode().Destroy();
    Run(0.1f);
}

// The hint's lines carry the icon of what the enemy does: the status's own sprite, drawn in the text, not the stand-in
// for a missing one.
TEST_F(CombatEnemyHintTest, TheSpecialLineShowsTheIconOfWhatItDoes) {
    Node::Create("TextSprites").Add<game::TextSpriteManager>();
    OpenFight(4, BoardMapBiome::Forest);
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    game::EnemyHintPanel& hint =
        *ui::View<game::EnemyHintPanel>().Instantiate(hud).GetNode().Get<game::EnemyHintPanel>();
    const CombatEnemy* special = nullptr;
    for (const auto& enemy : Env().Enemies())
        if (enemy->Spell())
            special = enemy.get();
    ASSERT_NE(special, nullptr) << "a foe of this fight has a special";
    hint.OnHint(special, Rect{{200, 800}, {360, 860}});
    Run(0.5f);
    const std::string text = hint.m_RichSpecialLabel->GetText();
    const std::string stub = Catalogue::Get<Sprite>(std::string(game::TextSpriteManager::Stub))->Name();
    ASSERT_NE(text.find("<sprite=\""), std::string::npos) << text;
    EXPECT_EQ(text.find("<sprite=\"" + stub + "\""), std::string::npos) << "the icon was found: " << text;
    EXPECT_LT(text.find("<sprite="), text.find(Lang::GetString("hint_special")) + 40) << "right after the word";
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_enemy_hint_icon.png");
    hud.Destroy();
    board->GetNode().Destroy();
    Run(0.1f);
}

} // namespace
} // namespace vm::test
