/*
 * Checks how the board is explored: which cells a step drops, how far the fog lifts, how the hero
 * walks, how the view is dragged, flicked and brought back, and how a fight clears the board and
 * restores it. Tests build a hand-drawn board from lists of places or open a run of the game. The
 * board's calls return tasks or fill sequences that progress as Run or single ticks advance the
 * frames. Contents, hero skins and the bleeding icon are tested on their own nodes, apart from a
 * board.
 */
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
    using Places = std::vector<std::pair<int, int>>;
    // Odd rows stand half a cell to the right, so a step from an even row leads to x - 1 or x and
    // one from an odd row to x or x + 1. From 0,0 that gives -1,1 and 0,1, and from 0,1 it gives
    // 0,2 and 1,2.
    static inline const Places Fork{{-1, 1}, {0, 1}, {-1, 2}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}};
    /// One cell a row, straight ahead.
    static inline const Places Lane{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    static inline const Places LongLane{{0, 1}, {0, 2}, {0, 3}, {0, 4},  {0, 5},  {0, 6},
                                        {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11}, {0, 12}};

    // The start at 0,0 is added here, so a list of places must leave it out. The camera is placed
    // last, once the cells exist.
    void Build(const Places& places = Fork) {
        std::vector<BoardCellData> cells{{VOBoardCell(BoardCellType::Start, "", 0, 0)}};
        for (const auto [x, y] : places)
            cells.push_back({VOBoardCell(BoardCellType::Empty, "", x, y)});
        BuildCells(cells, BoardMapBiome::Forest);
        board->InitCameraPosition();
    }
    // Keeps the board's own order of cells, so a comparison with a list depends on that order as
    // well as on the places.
    Places Shown() const {
        Places places;
        for (const auto& cell : board->Cells())
            places.emplace_back(cell->Data()->PosX, cell->Data()->PosY);
        return places;
    }
    float CameraZ() const { return board->CameraRig().GetNode().Position().z; }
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
    Run(2.3f);
    ASSERT_TRUE(step.IsDone());
    step.Result();
    EXPECT_EQ(board->GetCell(0, 0), nullptr) << "the rows behind go";
    EXPECT_EQ(board->GetCell(-1, 1), nullptr) << "the branch not taken goes";
    // This cell can be reached from -1,1 alone, so it goes with that branch. Its neighbour 0,2 is
    // shared by both branches and stays.
    EXPECT_EQ(board->GetCell(-1, 2), nullptr);
    for (const auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}})
        EXPECT_NE(board->GetCell(x, y), nullptr) << x << "," << y;
    EXPECT_TRUE(board->GetCell(0, 3)->InPlayerRange()) << "the fog thins over the new second row";
    EXPECT_FALSE(board->GetCell(0, 4)->InPlayerRange());
    EXPECT_EQ(board->CombatContainer().LocalPosition(), CombatBoard::ConvertToLocalPosition(0, 1));
    board->SetClickableCells(true);
    EXPECT_TRUE(board->GetCell(0, 2)->IsClickable && board->GetCell(1, 2)->IsClickable);
}

TEST_F(BoardExploreTest, AStepWithNoChoiceDropsOnlyTheRowsBehindAndWithNothingToDropTheFogMovesAtOnce) {
    Build(Lane);
    const Sequence step = Tweens::NewSequence();
    // Moves the board to row 2 without moving the hero. Rows 0 and 1 have to go, so the result is
    // the starting time of 0.7 plus the time a cell takes to hide.
    EXPECT_FLOAT_EQ(board->UpdateBoardAnim(step, 0.7f, 0, 2, false), 0.7f + HexagonalCell::HideSeconds);
    step.Play();
    Run(1.5f);
    EXPECT_EQ(Shown(), (Places{{0, 2}, {0, 3}, {0, 4}, {0, 5}}));

    // Nothing lies behind row 2 any more: the fog follows on the sequence's first frame, not after a hide.
    EXPECT_FALSE(board->GetCell(0, 4)->InPlayerRange());
    const Sequence next = Tweens::NewSequence();
    // With no cell to hide the result is 0 and not 0.7: the given time is not waited for, and a
    // single tick must be enough for the fog.
    EXPECT_EQ(board->UpdateBoardAnim(next, 0.7f, 0, 2, true), 0);
    next.Play();
    FrameLoop::Tick(1.0 / 30);
    EXPECT_TRUE(board->GetCell(0, 4)->InPlayerRange());
    EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(BoardExploreTest, TheHeroTurnsToItsStepWalksAndFacesTheFoesAgainAsTheViewFollows) {
    Open(4);
    const MapPos to = run->ForwardCells().front();
    const Vec3 from = board->CombatContainer().LocalPosition();
    ASSERT_NE(from, CombatBoard::ConvertToLocalPosition(to.X, to.Y));
    Animator* animator = board->PlayerUnit().GetAnimator();
    ASSERT_NE(animator, nullptr);
    Node& hero = board->PlayerUnit().BoardUnitContainer();

    const Task<> step = board->Move(to.X, to.Y);
    // Stops about half way through the walk, when the hero is both walking and turned towards its
    // cell.
    Run(0.1f + Conf::GameplayConfig.PlayerMoveDuration / 2);
    EXPECT_TRUE(animator->GetBool("IsWalking"));
    // Two rotations are the same when the dot of their quaternions is 1 or -1, hence the absolute
    // value. Below 0.999 the hero is turned by more than about 5 degrees from its resting
    // direction.
    EXPECT_LT(std::abs(glm::dot(hero.LocalRotation(), Quat(1, 0, 0, 0))), 0.999f) << "the hero looks towards its cell";
    Run(1.5f);
    ASSERT_TRUE(step.IsDone());
    step.Result();
    EXPECT_FALSE(animator->GetBool("IsWalking"));
    EXPECT_NEAR(std::abs(glm::dot(hero.LocalRotation(), Quat(1, 0, 0, 0))), 1, 1e-5f) << "and then to the foes' side";
    EXPECT_EQ(board->CombatContainer().LocalPosition(), CombatBoard::ConvertToLocalPosition(to.X, to.Y));
    const Vec3 camera = CombatBoard::ConvertToLocalPosition(to.X, to.Y) + Conf::CameraConstants.RegionCameraPosition;
    EXPECT_LT(glm::distance(board->CameraRig().GetNode().LocalPosition(), camera), 1e-4f);
}

TEST_F(BoardExploreTest, TheSideLimitsWatchTheLastOfTheRightmostCellsAndTheFirstOfTheLeftmost) {
    Build(Lane);
    // Cells of the even rows share their x; the odd rows stand half a cell to the right.
    std::vector<HexagonalCell*> cells{board->GetCell(0, 0), board->GetCell(0, 2), board->GetCell(0, 4)};
    const Vec3 step{0.1f, 0, 0.2f};
    // The three cells tie on x, and the tie is settled by their place in the list: the last one
    // for the right side, the first one for the left. The point returned beside the cell is where
    // it would appear in the view after the step.
    const auto right = board->FindCellForDragX(cells, step, true);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->first, cells[2]);
    EXPECT_EQ(right->second, board->CameraRig().Lens().WorldToViewportPoint(cells[2]->GetNode().Position() + step));
    EXPECT_EQ(board->FindCellForDragX(cells, step, false)->first, cells[0]);
    // Row 3 is odd and so stands further right than the others, which makes it the right limit by
    // position and no longer by order. The left limit does not change.
    cells.push_back(board->GetCell(0, 3));
    EXPECT_EQ(board->FindCellForDragX(cells, step, true)->first, cells[3]);
    EXPECT_EQ(board->FindCellForDragX(cells, step, false)->first, cells[0]);
    // An empty list gives an empty result, which a caller has to check before using the cell.
    EXPECT_FALSE(board->FindCellForDragX({}, step, true));
}

TEST_F(BoardExploreTest, AFlickStartsAtItsOwnSpeedCappedAtTwentyAndOnlyWhenNoTutorialStepIsOn) {
    Build(LongLane);
    // The speed is the length of the flick: -30,-40 has length 50 and is capped at 20, while -3,-4
    // has length 5 and is kept.
    const struct {
        Vec2 flick;
        float speed;
    } cases[] = {{{-30, -40}, 20}, {{-3, -4}, 5}};
    for (const auto& c : cases) {
        // The first frame moves the view by the flick's capped delta, the second by as much less as the speed lost.
        const float first = 0.01f * 40 * c.speed / 50;
        // At speed 20 the first frame moves the view by 0.01 * 40 * 20 / 50 = 0.16. A frame of
        // 1/30 second then takes 10 / 30 off the speed, so the second moves it by 0.16 * 19.667 /
        // 20, about 0.157.
        const float z0 = CameraZ();
        board->TryStartScrollMapLoop(c.flick);
        FrameLoop::Tick(1.0 / 30);
        const float z1 = CameraZ();
        FrameLoop::Tick(1.0 / 30);
        EXPECT_NEAR(z1 - z0, first, 1e-4f) << c.speed;
        EXPECT_NEAR(CameraZ() - z1, first * (c.speed - 10.f / 30) / c.speed, 1e-4f) << c.speed;
        // Ends the glide by hand, so that the next flick is measured from a view at rest.
        board->StopScrollMapLoop();
    }

    GameRules::SetActiveTutorial(TutorialFlag::HexHint);
    const float z = CameraZ();
    EXPECT_FALSE(board->TryOnDragForScrollMap({-30, -40}));
    board->TryStartScrollMapLoop({-30, -40});
    Run(0.5f);
    EXPECT_EQ(CameraZ(), z) << "a tutorial step holds the view";
    EXPECT_FALSE(board->IsGliding());
    GameRules::SetInactiveTutorial(TutorialFlag::HexHint);
    EXPECT_TRUE(board->TryOnDragForScrollMap({-30, -40}));
}

TEST_F(BoardExploreTest, TheWayBackToTheHeroShowsOnceTheHerosCellLeavesTheMiddleAndTakesTheViewBack) {
    Build(LongLane);
    const Vec3 rest = board->CameraRig().GetNode().Position();
    std::vector<bool> changes;
    board->ResetScrollShownChanged.Add([&](bool shown) { changes.push_back(shown); });
    // A nudge keeps the hero's cell in the middle of the view.
    board->TryStartScrollMapLoop({0, -2});
    Run(0.5f);
    EXPECT_FALSE(board->IsResetScrollShown());
    // How many flicks it takes depends on the view, so the loop stops as soon as the way back
    // shows. The bound of 20 turns a button that does not come into a failure and not an endless
    // loop.
    for (int flick = 0; flick < 20 && !board->IsResetScrollShown(); ++flick) {
        board->TryStartScrollMapLoop({0, -20});
        Run(1.0f);
    }
    ASSERT_TRUE(board->IsResetScrollShown());
    EXPECT_EQ(changes, std::vector<bool>{true});
    const Vec3 hero = board->CameraRig().Lens().WorldToViewportPoint(board->GetCell(0, 0)->GetNode().Position());
    // The view runs from 0 to 1, so the hero's cell has left the middle once it is above 0.7 or
    // below 0.3.
    EXPECT_TRUE(hero.y > 0.7f || hero.y < 0.3f) << hero.y;

    board->ResetScrollToPlayer();
    EXPECT_FALSE(board->IsResetScrollShown());
    Run(0.3f);
    EXPECT_LT(glm::distance(board->CameraRig().GetNode().Position(), rest), 1e-4f);
    // One entry for each change, so a signal repeated while nothing changed would fail here.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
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
    // The outer task ends with the animation and hands over an inner one, which ends when the
    // dissolve does. A caller can go on after the first and still wait for the rest.
    const Task<Task<>> activation = view.PlayAnimation();
    // A second activation while the first is running is refused, and the error comes out when its
    // result is asked for.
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
    // The pointer is kept to tell later whether the same body node stayed or an equal one was
    // loaded in its place.
    Node* body = model.Find("sk_hr_knight_default_body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(model.Find("sk_hr_knight_default_head"), nullptr);

    HeroSkin gilded = plain;
    gilded.HeadSkin = "sk_hr_knight_gilded_head";
    // A newer load overtakes one still running, which then changes nothing.
    const Task<> overtaken = prefab.LoadSkin("hr_knight", plain);
    // Started before a frame has run, so the load above it is still under way. Both tasks must end
    // without an error, but just the newest may change the model.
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
    // Released before a frame has run, so the load cannot have finished. Its task still ends
    // without an error, and CurrentSkin keeps describing the gilded head loaded before it.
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
    // Read before a frame has run: entering the fight hides the way back at once, not when the
    // arena has risen.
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
    // The case depends on at least one cell still loading when the fight begins. If loading were
    // immediate, the test would stop here and not pass without having tried it.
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
    // There is no fixture here, so the test makes its own sandbox and resets the scene before and
    // after, leaving no nodes behind for another test.
    Sandbox sandbox;
    Scene::Reset();
    Node& hud = Node::Create("Hud");
    hud.Add<Canvas>();
    BleedingStackIcon& icon = ui::View<BleedingStackIcon>().Instantiate(hud);
    // The parts shown are the sum of the two counts, 3 + 1 = 4, while the text keeps them apart as
    // 3,1.
    icon.Refresh({3, 1});
    EXPECT_TRUE(icon.GetNode().IsActive());
    EXPECT_EQ(icon.Text(), "3,1");
    EXPECT_EQ(icon.ShownParts(), 4);
    icon.Refresh({2, 0});
    EXPECT_EQ(icon.ShownParts(), 2);
    EXPECT_EQ(icon.Text(), "2,0");
    // Counts that are both zero start a fade, and the node stays active until it is over. The
    // empty refresh after it hides the node at once, without waiting for that fade.
    icon.Refresh({0, 0});
    EXPECT_TRUE(icon.IsHiding());
    EXPECT_TRUE(icon.GetNode().IsActive()) << "it stays shown while it fades";
    icon.Refresh({});
    EXPECT_FALSE(icon.GetNode().IsActive());
    Scene::Reset();
}

} // namespace
} // namespace vm::test
