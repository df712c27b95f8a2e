#include "board_fixture.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/enemy_bar.h"

namespace vm::test {
namespace {

using game::BleedingStackIcon;
using game::BoardUnitPrefab;
using game::CellContentView;
using game::CombatBoard;
using game::HexagonalCell;

/// A board drawn by hand: a start, a fork into two branches, and rows beyond the hero's sight.
class BoardExploreTest : public BoardFixture {
protected:
    void Build() {
        VOBoardMap map;
        map.Biome = BoardMapBiome::Forest;
        const auto cell = [](int x, int y) { return BoardCellData{VOBoardCell(BoardCellType::Empty, "", x, y)}; };
        std::vector<BoardCellData> cells{{VOBoardCell(BoardCellType::Start, "", 0, 0)},
                                         cell(-1, 1),
                                         cell(0, 1),
                                         cell(-1, 2),
                                         cell(0, 2),
                                         cell(1, 2),
                                         cell(0, 3),
                                         cell(1, 3),
                                         cell(0, 4)};
        for (const BoardCellData& entry : cells)
            map.Cells.push_back(entry.Cell);
        board = &CombatBoard::Create();
        const Task<> built = board->InitHexagonalBoard(map, cells, 0, 0, false);
        Run(0.2f);
        built.Result();
        board->InitCameraPosition();
    }
};

TEST_F(BoardExploreTest, AStepOntoAForkDropsTheOtherBranchAndLiftsTheFogAhead) {
    Build();
    EXPECT_FALSE(board->GetCell(0, 3)->InPlayerRange()) << "three rows ahead is out of sight";
    EXPECT_TRUE(board->GetCell(0, 2)->InPlayerRange());
    board->SetClickableCells(true);
    EXPECT_TRUE(board->GetCell(-1, 1)->IsClickable && board->GetCell(0, 1)->IsClickable);
    EXPECT_FALSE(board->GetCell(0, 2)->IsClickable);

    const Task<> step = board->MoveHero({0, 1});
    EXPECT_EQ(board->PositionX(), 0);
    EXPECT_EQ(board->PositionY(), 1) << "the position changes before the step has played";
    Run(0.3f);
    EXPECT_TRUE(board->PlayerUnit().GetAnimator() == nullptr || board->PlayerUnit().GetAnimator()->GetBool("Moving"));
    Run(2.0f);
    ASSERT_TRUE(step.IsDone());
    step.Result();
    EXPECT_EQ(board->GetCell(0, 0), nullptr) << "the rows behind go";
    EXPECT_EQ(board->GetCell(-1, 1), nullptr) << "the branch not taken goes";
    EXPECT_EQ(board->GetCell(-1, 2), nullptr);
    for (const auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}})
        EXPECT_NE(board->GetCell(x, y), nullptr) << x << "," << y;
    EXPECT_TRUE(board->GetCell(0, 3)->InPlayerRange()) << "the fog thins over the new second row";
    EXPECT_FALSE(board->GetCell(0, 4)->InPlayerRange());
    EXPECT_EQ(board->CombatContainer().LocalPosition(), CombatBoard::ConvertToLocalPosition(0, 1));
    board->SetClickableCells(true);
    EXPECT_TRUE(board->GetCell(0, 2)->IsClickable && board->GetCell(1, 2)->IsClickable);
}

TEST_F(BoardExploreTest, AFlickGlidesAtACappedSpeedAndStopsSoon) {
    Build();
    const Vec3 before = board->CameraRig().GetNode().Position();
    // Towards the hero's back the nearest row already shows high enough: nothing moves and no glide runs.
    EXPECT_FALSE(board->TryOnDragForScrollMap({30, 40}));
    // Forward, the view follows the board until its far end comes into sight.
    board->TryStartScrollMapLoop({-30, -40});
    EXPECT_TRUE(board->IsGliding());
    Run(1.5f);
    EXPECT_FALSE(board->IsGliding()) << "the glide slows down within a moment";
    const Vec3 after = board->CameraRig().GetNode().Position();
    EXPECT_GT(after.z, before.z);
    EXPECT_EQ(after.x, before.x) << "the narrow board leaves no room to the sides";
    board->TryStartScrollMapLoop({0, 0});
    EXPECT_FALSE(board->IsGliding());
    board->ResetScrollToPlayer();
    Run(0.3f);
    EXPECT_FALSE(board->IsResetScrollShown());
}

TEST_F(BoardExploreTest, AContentEndsItsActivationTwiceAndOnlyOnce) {
    Build();
    Node& holder = Node::Create("Holder");
    Node& chest = Catalogue::Get<Prefab>("Objects/CombatBase/Contents/GoldChest2.prefab")->Instantiate(holder);
    CellContentView& view = *chest.Get<CellContentView>();
    const Task<Task<>> activation = view.PlayAnimation();
    EXPECT_THROW((void)view.PlayAnimation().Result(), Error);
    Run(1.2f);
    ASSERT_TRUE(activation.IsDone()) << "the first end comes with the animation";
    const Task<> secondary = activation.Result();
    EXPECT_TRUE(view.DissolveStarted() && view.VfxStarted());
    EXPECT_FALSE(secondary.IsDone()) << "the dissolve goes on";
    Run(3.0f);
    EXPECT_TRUE(secondary.IsDone());
    for (const MeshRenderer* renderer : chest.GetAllInChildren<MeshRenderer>())
        EXPECT_FLOAT_EQ(renderer->material.dissolveAmount, 1);
}

TEST_F(BoardExploreTest, ASkinShowsOnlyTheChangedPartAndTheNewestLoadWins) {
    Node& model = Node::Create("Model");
    BoardUnitPrefab& prefab = model.Add<BoardUnitPrefab>();
    HeroSkin plain;
    plain.HeroKind = "hr_knight";
    const Task<> first = prefab.LoadSkin("hr_knight", plain);
    Run(0.1f);
    first.Result();
    Node* body = model.Find("sk_hr_knight_default_body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(model.Find("sk_hr_knight_default_head"), nullptr);

    HeroSkin gilded = plain;
    gilded.HeadSkin = "sk_hr_knight_gilded_head";
    // A newer load overtakes one still running, which then changes nothing.
    const Task<> overtaken = prefab.LoadSkin("hr_knight", plain);
    const Task<> newest = prefab.LoadSkin("hr_knight", gilded);
    Run(0.1f);
    overtaken.Result();
    newest.Result();
    EXPECT_EQ(model.Find("sk_hr_knight_default_body"), body) << "an unchanged body stays";
    EXPECT_EQ(model.Find("sk_hr_knight_default_head"), nullptr);
    Node* head = model.Find("sk_hr_knight_gilded_head");
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head->Parent()->Name(), "Model") << "the head hangs at the body's place for it";
    ASSERT_TRUE(prefab.CurrentSkin().has_value());
    EXPECT_EQ(prefab.CurrentSkin()->HeadSkin, "sk_hr_knight_gilded_head");

    // A load given up before it ends does not count as shown.
    HeroSkin other = gilded;
    other.BodySkin = "sk_hr_knight_gilded_body";
    const Task<> dropped = prefab.LoadSkin("hr_knight", other);
    prefab.ReleaseSkin();
    Run(0.1f);
    dropped.Result();
    EXPECT_EQ(prefab.CurrentSkin()->BodySkin, "") << "the shown skin is still the last one that loaded";
}

TEST_F(BoardExploreTest, AFightTakesDownTheWayBackToTheHeroAndEveryCellEvenOneStillLoading) {
    // A run's long board, scrolled far ahead of the hero.
    Open(4);
    std::vector<bool> heard;
    const Connection listen = board->ResetScrollShownChanged.Subscribe([&](bool shown) { heard.push_back(shown); });
    for (int flick = 0; flick < 4; ++flick) {
        board->TryStartScrollMapLoop({-30, -40});
        Run(1.5f);
    }
    ASSERT_TRUE(board->IsResetScrollShown()) << "the view has left the hero";
    const Task<> entered = board->EnterCombatMode(false);
    EXPECT_FALSE(board->IsResetScrollShown()) << "the arena is framed on the hero";
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back());
    Run(1.5f);
    entered.Result();

    // Built again and entered before its cells have loaded: none stays on the board under the arena.
    VOBoardMap map = *board->Map();
    std::vector<BoardCellData> cells;
    for (const VOBoardCell& cell : map.Cells)
        cells.push_back({cell});
    const Task<> built = board->InitHexagonalBoard(map, cells, 0, 0, false);
    ASSERT_TRUE(std::ranges::any_of(board->Cells(), [](const auto& cell) { return !cell->IsLoaded(); }));
    const Task<> again = board->EnterCombatMode(false);
    Run(1.5f);
    built.Result();
    again.Result();
    for (const auto& cell : board->Cells())
        EXPECT_FALSE(cell->GetNode().IsActive()) << cell->Data()->PosX << "," << cell->Data()->PosY;

    // Leaving the fight brings every cell back, those taken down as the arena rose too.
    const Task<> left = board->ExitCombatMode();
    Run(1.5f);
    left.Result();
    for (const auto& cell : board->Cells()) {
        EXPECT_TRUE(cell->GetNode().IsActive()) << cell->Data()->PosX << "," << cell->Data()->PosY;
        EXPECT_NEAR(cell->Container().LocalScale().x, 1, 1e-4f) << "and whole";
    }
}

TEST(BleedingStack, CountsItsStacksAndFadesWhenNoneCount) {
    Sandbox sandbox;
    Scene::Reset();
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    BleedingStackIcon& icon = ui::View<BleedingStackIcon>().Instantiate(hud);
    icon.Refresh({3, 1});
    EXPECT_TRUE(icon.GetNode().IsActive());
    EXPECT_EQ(icon.Text(), "3,1");
    EXPECT_EQ(icon.ShownParts(), 4);
    icon.Refresh({2, 0});
    EXPECT_EQ(icon.ShownParts(), 2);
    EXPECT_EQ(icon.Text(), "2,0");
    icon.Refresh({0, 0});
    EXPECT_TRUE(icon.IsHiding());
    EXPECT_TRUE(icon.GetNode().IsActive()) << "it stays shown while it fades";
    icon.Refresh({});
    EXPECT_FALSE(icon.GetNode().IsActive());
    Scene::Reset();
}

} // namespace
} // namespace vm::test
