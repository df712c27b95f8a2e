#include "board_fixture.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/canvas.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/enemy_bar.h"
#include "rules/combat/units/combat_enemy.h"

namespace vm::test {
namespace {

using game::BoardEnemyBar;
using game::BoardUnit;
using game::EnemyBarsLayer;

bool IsRear(CombatUnitPosition slot) {
    return slot == CombatUnitPosition::RearLeft || slot == CombatUnitPosition::RearCenter ||
           slot == CombatUnitPosition::RearRight;
}

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0 && h > 0 ? w * h : 0;
}

class CombatBarsTest : public BoardFixture, public testing::WithParamInterface<Vec2> {
protected:
    bool FirstFightHasTwoRows(int mapId) {
        StartRun(mapId);
        WalkToFirstFight(*run);
        bool rear = false, front = false;
        for (const auto& enemy : Env().Enemies())
            (IsRear(enemy->UnitPosition()) ? rear : front) = true;
        run.reset();
        Env().ClearCombat();
        return rear && front;
    }

    /// The figure as the screen shows it, taken flat at its middle: from its feet to the top of its model, as wide
    /// as the model.
    Rect ScreenRectOf(BoardUnit& unit) const {
        const Bounds bounds = WorldBoundsOf(Require(unit.UnitPrefab(), "A model").GetNode());
        const Camera& lens = board->CameraRig().Lens();
        const Vec3 middle = bounds.Center();
        const auto seen = [&](float x, float y) { return Vec2(lens.WorldToScreenPoint({x, y, middle.z})); };
        return {seen(bounds.min.x, bounds.min.y), seen(bounds.max.x, bounds.max.y)};
    }
};

// A fight with a rear row: every bar hangs over its own figure's head, and the front row's bars leave the figures
// behind them in sight.
TEST_P(CombatBarsTest, EachBarHangsOverItsHeadAndLeavesTheRowBehindInSight) {
    Screen::SetSize(GetParam());
    int mapId = 2;
    for (; mapId < 40 && !FirstFightHasTwoRows(mapId); ++mapId) {
    }
    ASSERT_LT(mapId, 40) << "a map whose first fight stands in two rows";
    OpenFight(mapId, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
        board->SpawnEnemy(enemy, false).Forget();
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    for (const UpdateEnemyData& enemy : Env().CreateUpdateEnemyData())
        bars.AddEnemyPanel(enemy, Env().RunActionCounter());
    Run(1.5f);

    std::vector<Rect> rearFigures;
    for (BoardEnemyBar* bar : bars.Bars())
        if (IsRear(bar->Data().UnitPosition))
            rearFigures.push_back(ScreenRectOf(*board->GetUnitByIndex(bar->EnemyUnitIndex)));
    for (BoardEnemyBar* bar : bars.Bars()) {
        BoardUnit& unit = *board->GetUnitByIndex(bar->EnemyUnitIndex);
        const Rect figure = ScreenRectOf(unit), shown = bar->GetNode().WorldRect();
        const std::string slot(EnumName(bar->Data().UnitPosition));
        EXPECT_GT(bar->FigureTop.y, 0.3f) << slot << ": measured once loaded";
        EXPECT_GE(shown.min.y, figure.max.y - 2) << slot << ": above the head";
        EXPECT_LT(shown.min.y, figure.max.y + 40) << slot << ": and close to it";
        if (IsRear(bar->Data().UnitPosition))
            continue;
        // A figure straight behind another is partly hidden by it anyway; its upper half, which tells what it is,
        // stays in sight.
        for (const Rect& behind : rearFigures) {
            const Rect upper{{behind.min.x, behind.Center().y}, behind.max};
            EXPECT_LT(OverlapArea(shown, upper), 0.2f * upper.Size().x * upper.Size().y)
                << slot << "'s bar hides a figure of the rear row";
        }
    }
    hud.Destroy();
    Run(0.1f);
}

// Every kind of foe, a boss too, has its bar just over the top of its own model, neither over its head nor far above.
TEST_P(CombatBarsTest, EveryKindsBarSitsJustOverItsHead) {
    Screen::SetSize(GetParam());
    OpenFight(4, BoardMapBiome::Forest);
    board->EnterCombat(true).Result();
    Run(1.0f);
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    EnemyBarsLayer& bars = EnemyBarsLayer::Create(hud, board);
    UpdateEnemyData foe = Env().CreateUpdateEnemyData().front();
    foe.UnitPosition = CombatUnitPosition::FrontCenter;
    int index = 800, measured = 0;
    for (const VOCombatEnemy& row : Conf::CombatEnemies) {
        if (!Catalogue::Exists<Prefab>("Units/Enemy/" + row.Kind + "/" + row.Kind + ".prefab"))
            continue;
        foe.UnitIndex = index++;
        foe.UnitConf = &row;
        board->SpawnEnemy(foe, false).Forget();
        Run(0.8f);
        BoardUnit* unit = board->GetUnitByIndex(foe.UnitIndex);
        ASSERT_TRUE(unit && unit->IsLoaded()) << row.Kind;
        const BoardEnemyBar& bar = bars.AddEnemyPanel(foe, Env().RunActionCounter());
        Run(0.1f);
        const float head = ScreenRectOf(*unit).max.y, low = bar.GetNode().WorldRect().min.y;
        EXPECT_GE(low, head - 2) << row.Kind << ": the bar covers the head";
        EXPECT_LT(low, head + 30) << row.Kind << ": the bar floats " << low - head << " above the head";
        ++measured;
        bars.RemoveEnemyPanel(foe.UnitIndex);
        board->MoveToRemoveEnemy(foe.UnitIndex);
        board->RemoveEnemy(foe.UnitIndex).Forget();
        Run(1.5f);
    }
    EXPECT_GT(measured, 10);
    hud.Destroy();
    Run(0.1f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CombatBarsTest, testing::Values(Vec2{540, 960}, Vec2{768, 1024}));

} // namespace
} // namespace vm::test
