/*
 * Checks the combat board, from the geometry of its cells to taps and long presses on them. Some
 * tests ask the free functions for positions, neighbours and content paths; the others build a
 * CombatBoard, through Open or directly through Create, and compare its views with the run's data
 * and with those same functions. The fixture's run and board are shared state: Open must come
 * before a test uses the run, and the loop over biomes has to take both down before it opens the
 * next. Building and long presses take time, so frames are run before their outcome is read.
 */
#include "board_fixture.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/combat_scene.h"

#include <set>

namespace vm::test {
namespace {

using game::BoardLocalPosition;
using game::BoardPosition;
using game::CombatBoard;
using game::ForwardNeighbours;
using game::GetContentPath;
using game::HexagonalCell;

// Ahead means the next higher row. From an even row the two neighbours are x - 1 and x, from an
// odd row x and x + 1: (2, 2) leads to (1, 3) and (2, 3), while (0, 1) leads to (0, 2) and (1, 2).
TEST(BoardGeometry, RowsAreOffsetAndForwardNeighboursFollowTheRowParity) {
    struct Case {
        int x, y;
        Vec3 place;
        BoardPosition left, right;
    };
    // Columns are 1.7320508 apart, rows 1.5, and odd rows are shifted by half a column: (3, 5)
    // lies at 3 * 1.7320508 + 0.8660254 = 6.0621777 and 5 * 1.5 = 7.5. Row -1 must count as odd as
    // well, although -1 % 2 is -1 in C++ and a comparison with 1 would miss it.
    for (const Case& c :
         {Case{0, 1, {0.8660254f, 0, 1.5f}, {0, 2}, {1, 2}}, Case{0, -1, {0.8660254f, 0, -1.5f}, {0, 0}, {1, 0}},
          Case{2, 2, {3.4641016f, 0, 3}, {1, 3}, {2, 3}}, Case{3, 4, {5.196152f, 0, 6}, {2, 5}, {3, 5}},
          Case{3, 5, {6.0621777f, 0, 7.5f}, {3, 6}, {4, 6}}}) {
        const Vec3 place = BoardLocalPosition(c.x, c.y);
        EXPECT_NEAR(place.x, c.place.x, 1e-5f) << c.x << "," << c.y;
        // Multiples of 1.5 are exact in a float, so the depth is compared exactly; the width comes
        // from a square root and needs the tolerance.
        EXPECT_EQ(place.z, c.place.z);
        const auto ahead = ForwardNeighbours(c.x, c.y);
        EXPECT_EQ(ahead[0], c.left) << c.x << "," << c.y;
        EXPECT_EQ(ahead[1], c.right) << c.x << "," << c.y;
    }
}

TEST(BoardContentPath, CampsAreToldApartBySizeBossAndEnd) {
    VOBoardMapBase map;
    const auto camp = [](std::string slots, int x, int y) {
        return VOBoardCell(BoardCellType::Enemy, std::move(slots), x, y);
    };
    // The second camp is not checked itself. It stands at (0, 1) so that the first, at (0, 0), has
    // a cell ahead and does not end the map.
    map.Cells = {camp("110000", 0, 0), camp("110000", 0, 1), camp("111110", 0, 2), camp("121000", 1, 2)};
    // (0, 1) has (0, 2) ahead; (0, 2) and (1, 2) have nothing ahead and end the map.
    EXPECT_EQ(GetContentPath(map, map.Cells[0], false, false), "Objects/CombatBase/Contents/Monster4.prefab");
    EXPECT_EQ(GetContentPath(map, map.Cells[2], false, false), "Objects/CombatBase/Contents/Monster1.prefab");
    // Ending the map does not settle the figure alone: this camp and the one above both end it,
    // yet their slots lead to different prefabs.
    EXPECT_EQ(GetContentPath(map, map.Cells[3], false, false), "Objects/CombatBase/Contents/Monster6.prefab");

    const VOBoardCell prize(BoardCellType::PrizeChest, "prize", 0, 0);
    EXPECT_EQ(GetContentPath(map, prize, false, false), "Objects/CombatBase/Contents/PrizeChest.prefab");
    // The third argument says whether the cell is completed, which turns the closed chest into the
    // open one.
    EXPECT_EQ(GetContentPath(map, prize, true, false), "Objects/CombatBase/Contents/PrizeChestOpen.prefab");
    EXPECT_EQ(GetContentPath(map, VOBoardCell(BoardCellType::Start, "", 0, 0), false, false), std::nullopt);
    // The last argument marks content that came out of a surprise. The same kind of cell without
    // it gives the ordinary Spellbox, as the table further down shows.
    EXPECT_EQ(GetContentPath(map, VOBoardCell(BoardCellType::SpellBox, "", 0, 0), false, true),
              "Objects/CombatBase/Contents/SurpriseAddCard.prefab");
}

class BoardContentTest : public BoardFixture {};

// What stands on a cell comes from its kind and, for traps, buffs and chests, from the row it names.
TEST_F(BoardContentTest, EachKindOfCellShowsItsOwnContent) {
    VOBoardMapBase map;
    // An empty cell ahead is enough to keep a camp from ending the map; it need not be another
    // camp.
    map.Cells = {VOBoardCell(BoardCellType::Start, "", 0, 0), VOBoardCell(BoardCellType::Empty, "", 0, 1)};
    struct Case {
        BoardCellType type;
        std::string data;
        bool fromSurprise;
        // The bare name of the prefab, to which the loop adds folder and suffix. No value means
        // that the cell shows nothing.
        std::optional<std::string> content;
    };
    // Camps that do not end the map go by their filled slots: two give Monster4, three Monster3,
    // four Monster5 and six Monster2. "140000" and "161000" fall in with two and three, so their 4
    // and 6 each count as one. For card upgrades the data tells a random card from a named one,
    // but a surprise takes precedence over "random".
    const std::vector<Case> cases{
        {BoardCellType::EditorBlank, "", false, {}},
        {BoardCellType::Empty, "", false, {}},
        {BoardCellType::Start, "", false, {}},
        {BoardCellType::ClassBonus, "", false, "ClassBonus"},
        {BoardCellType::SpellBox, "", false, "Spellbox"},
        {BoardCellType::Trap, "secret_spells", false, "TrapBurnCard"},
        {BoardCellType::Trap, "secret_damage", false, "TrapDamage"},
        {BoardCellType::Trap, "secret_debuff_ap", false, "TrapActionPointDebuff"},
        {BoardCellType::Buff, "spring", false, "BuffHeal"},
        {BoardCellType::Buff, "damage_buff", false, "BuffDamage"},
        {BoardCellType::Buff, "health_buff", false, "BuffHealth"},
        {BoardCellType::Buff, "magick_buff", false, "BuffMDamage"},
        {BoardCellType::Buff, "defence_buff", false, "BuffDefence"},
        {BoardCellType::Chest, "gold1", false, "GoldChest1"},
        {BoardCellType::Chest, "gold3", false, "GoldChest3"},
        {BoardCellType::Chest, "gold5", false, "GoldChest5"},
        {BoardCellType::ShopSphere, "", false, "ShopSpheres"},
        {BoardCellType::ShopSpell, "", false, "ShopCards"},
        {BoardCellType::Secret, "", false, "Surprise"},
        {BoardCellType::CardLevelUp, "random", false, "CardUpgradeRandom"},
        {BoardCellType::CardLevelUp, "sp_fireball", false, "CardUpgrade"},
        {BoardCellType::CardLevelUp, "random", true, "SurpriseUpgradeCard"},
        {BoardCellType::DeathToken, "", false, "DeathToken"},
        // Only the plain boss marks a camp: a hard boss or a boss mimic is one more foe.
        {BoardCellType::Enemy, "140000", false, "Monster4"},
        {BoardCellType::Enemy, "161000", false, "Monster3"},
        {BoardCellType::Enemy, "111100", false, "Monster5"},
        {BoardCellType::Enemy, "111000", false, "Monster3"},
        {BoardCellType::Enemy, "111111", false, "Monster2"},
    };
    for (const Case& c : cases) {
        // At (0, 0), with a cell ahead: no camp there ends the map.
        const VOBoardCell cell(c.type, c.data, 0, 0);
        const std::optional<std::string> path = GetContentPath(map, cell, false, c.fromSurprise);
        const std::optional<std::string> expected =
            c.content ? std::optional("Objects/CombatBase/Contents/" + *c.content + ".prefab") : std::nullopt;
        EXPECT_EQ(path, expected) << EnumName(c.type) << " " << c.data;
    }
    // A kind that the function does not know must throw. Returning nullopt would make it look like
    // a cell that is meant to be bare. The cast to void marks the result as dropped on purpose.
    EXPECT_THROW((void)GetContentPath(map, VOBoardCell(static_cast<BoardCellType>(15), "", 0, 0), false, false),
                 std::exception);
}

class BoardViewTest : public BoardFixture {};

TEST_F(BoardViewTest, TheRunsBoardIsBuiltWithFogContentsAndTheHero) {
    Open(4);
    const int px = Env().CurrentPositionX(), py = Env().CurrentPositionY();
    const std::vector<BoardCellData> cells = run->BoardCells();
    // The views are looked up by position below, so the equal count is what shows that the board
    // holds no extra ones.
    ASSERT_EQ(board->Cells().size(), cells.size());
    int fogged = 0, hidden = 0;
    for (const BoardCellData& entry : cells) {
        const VOBoardCell& cell = entry.Cell;
        const HexagonalCell* view = board->GetCell(cell.PosX, cell.PosY);
        ASSERT_NE(view, nullptr) << cell.PosX << "," << cell.PosY;
        EXPECT_TRUE(view->IsLoaded());
        const bool isPlayer = cell.PosX == px && cell.PosY == py;
        // The hero's own cell shows no content, whatever its kind. For the others the view must
        // hold content exactly when the function names a prefab.
        const bool hasContent = !isPlayer && GetContentPath(*Env().BoardMap(), cell, entry.IsCompleted, false);
        EXPECT_EQ(view->Content() != nullptr, hasContent) << cell.PosX << "," << cell.PosY;
        // Fog lies only on rows beyond the hero's: with the hero in row 0, an open cell in row 1
        // is fogged and one in row 0 is not. Completed cells and kinds that do not allow clouds
        // stay clear.
        const bool fog = !entry.IsCompleted && cell.PosY > py && cell.IsAllowClouds();
        EXPECT_EQ(view->HaveClouds(), fog) << cell.PosX << "," << cell.PosY;
        EXPECT_EQ(view->Clouds().IsActive(), fog);
        fogged += fog ? 1 : 0;
        // Checked from three rows ahead, so from row 3 for a hero in row 0. Content in nearer fog
        // and shops at any distance are left out of this check.
        if (view->Content() && fog && cell.PosY >= py + 3 && !view->IsShop()) {
            EXPECT_FALSE(view->Content()->GetNode().IsActive()) << "content under far fog is hidden";
            ++hidden;
        }
        const auto ahead = ForwardNeighbours(px, py);
        // At most two cells can be clicked, the forward neighbours of the hero; at the board's
        // edge one of them may not exist.
        const bool forward =
            BoardPosition{cell.PosX, cell.PosY} == ahead[0] || BoardPosition{cell.PosX, cell.PosY} == ahead[1];
        EXPECT_EQ(view->IsClickable, forward) << cell.PosX << "," << cell.PosY;
    }
    // The two counts prove that the loop really met fogged cells and hidden content. Otherwise the
    // checks inside the condition could pass by never running.
    EXPECT_GT(fogged, 0);
    EXPECT_GT(hidden, 0);
    EXPECT_TRUE(board->PlayerUnit().IsLoaded());
    EXPECT_EQ(board->PlayerUnit().CacheKind(), "hr_knight");
    EXPECT_EQ(board->CombatContainer().LocalPosition(), BoardLocalPosition(px, py));
}

// The camp at the end of map 7 shows the very boss that its fight brings, in place of the camp's own figure, and
// fades with it; every other camp keeps its banner.
TEST_F(BoardViewTest, ABossCampShowsTheBossOfItsFight) {
    Open(7);
    int camps = 0;
    for (const BoardCellData& entry : run->BoardCells()) {
        const HexagonalCell* view = board->GetCell(entry.Cell.PosX, entry.Cell.PosY);
        if (!view || !view->Content() || entry.Cell.Type != BoardCellType::Enemy)
            continue;
        Node* figure = view->Content()->GetNode().Find("BossFigure");
        // The figure has to be there exactly when the run's data names a boss for the cell, so a
        // missing figure and a surplus one both fail.
        EXPECT_EQ(figure != nullptr, !entry.BossKind.empty()) << entry.Cell.PosX << "," << entry.Cell.PosY;
        if (!figure)
            continue;
        ++camps;
        EXPECT_EQ(entry.BossKind, Env().Balance().Boss);
        // The figure rides on the camp's moving part, and the camp's own meshes are off.
        Node* moving = view->Content()->GetNode().Find("Content");
        ASSERT_NE(moving, nullptr);
        EXPECT_EQ(figure->Parent(), moving);
        EXPECT_FALSE(figure->GetAllInChildren<MeshRenderer>().empty());
        // Climbs from a node through its parents until it meets the figure or runs out at the
        // root. The figure counts as inside itself.
        const auto inFigure = [figure](const Node* node) {
            for (; node; node = node->Parent())
                if (node == figure)
                    return true;
            return false;
        };
        // The figure hangs under the moving part, so this sweep meets its meshes as well as the
        // camp's own. One comparison covers both: enabled inside the figure, disabled outside it.
        for (const MeshRenderer* mesh : moving->GetAllInChildren<MeshRenderer>())
            EXPECT_EQ(mesh->IsEnabled(), inFigure(&mesh->GetNode()));
    }
    // Also keeps the test from passing when no camp had a figure and the checks above were
    // skipped.
    EXPECT_EQ(camps, 1);
}

TEST_F(BoardViewTest, EachBiomeShowsItsFoggedBoardWithinTheBudget) {
    for (const BoardMapBiome biome : VOBoardMap::BiomesList) {
        Open(4, biome);
        Run(0.3f);
        // The capture comes before the counts are read, so that a frame of this biome has been
        // drawn at this size by then.
        const Bitmap picture = Renderer::Capture({540, 960});
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_board_{}.png", EnumName(biome)));
        EXPECT_LT(VisibleTriangles(), 15000) << EnumName(biome);
        EXPECT_LT(Renderer::DrawCalls(), 150) << EnumName(biome);
        std::cout << EnumName(biome) << ": " << VisibleTriangles() << " triangles, " << Renderer::DrawCalls()
                  << " draw calls\n";
        // Every model, fog look and picture of the biome's board is there: none fell back to a stand-in.
        for (const std::string& warning : sandbox.log.warnings)
            ADD_FAILURE() << EnumName(biome) << ": " << warning;
        // Cleared for each biome, or a warning would be reported again under the name of the next
        // one.
        sandbox.log.warnings.clear();
        // One biome is also pictured on a wider screen. The size is set back at once, because the
        // biomes after it are measured at 540 by 960.
        if (biome == BoardMapBiome::Forest) {
            Screen::SetSize({768, 1024});
            Run(0.1f);
            Renderer::Capture({768, 1024}).SavePng(Path(testing::TempDir()) / "vellmoor_board_Forest_768.png");
            Screen::SetSize({540, 960});
        }
        // The board goes first and gets a tenth of a second to disappear, and the run is closed
        // only then, so the views do not outlive the run they show. The next round opens both
        // anew.
        board->GetNode().Destroy();
        Run(0.1f);
        run->Close();
        run.reset();
    }
}

// Views of one place: a lookup finds the one made last, marking and removing by the cell act on the first.
TEST_F(BoardViewTest, TwoViewsAtOnePlaceAndABoardBuiltTwice) {
    VOBoardMap map;
    map.Biome = BoardMapBiome::Forest;
    // The entries at index 1 and 2 share the place (0, 1), and the checks below turn on which of
    // the two answers.
    std::vector<BoardCellData> cells{{VOBoardCell(BoardCellType::Start, "", 0, 0)},
                                     {VOBoardCell(BoardCellType::Empty, "", 0, 1)},
                                     {VOBoardCell(BoardCellType::Empty, "", 0, 1)},
                                     {VOBoardCell(BoardCellType::Empty, "", 1, 1)}};
    for (const BoardCellData& entry : cells)
        map.Cells.push_back(entry.Cell);
    board = &CombatBoard::Create();
    // The second pass builds over the first without clearing anything by hand. If the old views
    // stayed, there would be eight instead of four.
    for (int build = 0; build < 2; ++build) {
        // Building is spread over frames, so the task is held while time runs and its result is
        // asked for afterwards.
        const Task<> built = board->InitHexagonalBoard(map, cells, 0, 0, false);
        Run(0.2f);
        built.Result();
    }
    ASSERT_EQ(board->Cells().size(), cells.size()) << "building again starts from an empty board";
    // A Ref turns empty when its view is destroyed, which is how the removal is seen below; a
    // plain reference would dangle there.
    const Ref<HexagonalCell> first = board->Cells()[1], second = board->Cells()[2];
    EXPECT_EQ(board->GetCell(0, 1), second.Get());
    board->CompleteCell(0, 1);
    EXPECT_TRUE(first->IsCompleted());
    EXPECT_FALSE(second->IsCompleted());
    // Only the position of the given cell picks the view. The first of the pair goes, so the
    // lookup still finds the second and three views remain.
    board->ClearCell(VOBoardCell(BoardCellType::Empty, "", 0, 1));
    Run(0.1f);
    EXPECT_FALSE(first) << "the first view went";
    EXPECT_EQ(board->GetCell(0, 1), second.Get());
    EXPECT_EQ(board->Cells().size(), cells.size() - 1);
    // Marking or removing where no view stands must throw and not pass in silence.
    EXPECT_THROW(board->CompleteCell(5, 5), std::exception);
    EXPECT_THROW(board->ClearCell(VOBoardCell(BoardCellType::Empty, "", 5, 5)), std::exception);
}

TEST_F(BoardViewTest, UnitsMeetAtTheirMiddleOnTheGroundAndTurnOnlyAcrossIt) {
    board = &CombatBoard::Create();
    EXPECT_EQ(board->GetUnitByPosition(CombatUnitPosition::Hero), &board->PlayerUnit()) << "before it has loaded";
    EXPECT_EQ(board->GetUnitByIndex(CombatActionMessage::NoUnit), nullptr);
    Node& holder = Node::Create("Units");
    game::BoardUnit& a = game::BoardUnit::Create(holder, "A");
    game::BoardUnit& b = game::BoardUnit::Create(holder, "B");
    // The heights differ on purpose, 5 against 1, to show that they have no part in the middle or
    // in the turn.
    a.BoardUnitContainer().SetPosition({0, 5, 0});
    b.BoardUnitContainer().SetPosition({2, 1, 4});
    // An empty list gives the origin, where an average would divide by zero.
    EXPECT_EQ(CombatBoard::GetUnitsCentroid({}), Vec3(0));
    // The mean of x is (0 + 2) / 2 = 1 and of z (0 + 4) / 2 = 2, while y is put on the ground at 0
    // and not at the mean of 3.
    const Vec3 middle = CombatBoard::GetUnitsCentroid({&a, &b});
    EXPECT_NEAR(glm::distance(middle, Vec3(1, 0, 2)), 0, 1e-5f);
    // Quat takes w first, so this is no rotation at all. A unit has no direction towards its own
    // place, and normalising a zero vector would yield NaN.
    EXPECT_EQ(CombatBoard::GetUnitRotation(a, a), Quat(1, 0, 0, 0));
    EXPECT_EQ(CombatBoard::GetUnitRotation(a, Vec3(0, 100, 0)), Quat(1, 0, 0, 0)) << "a point above is no way to turn";
    // A unit looks along +z when unturned, so rotating that axis gives its facing. From a to b is
    // (2, -4, 4), and with the height dropped (2, 0, 4) remains.
    const Vec3 facing = CombatBoard::GetUnitRotation(a, b) * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(facing, glm::normalize(Vec3(2, 0, 4))), 0, 1e-5f) << "level, whatever the heights";
}

TEST_F(BoardViewTest, TappingACellAheadAsksTheRulesToMoveThere) {
    Open(4);
    const auto ahead = ForwardNeighbours(Env().CurrentPositionX(), Env().CurrentPositionY());
    HexagonalCell* target = nullptr;
    // Near the edge one of the two neighbours may be missing, so the first that has a view is
    // taken.
    for (const BoardPosition at : ahead)
        if (HexagonalCell* cell = board->GetCell(at.x, at.y); cell && !target)
            target = cell;
    ASSERT_NE(target, nullptr);
    std::vector<Verdict> verdicts;
    // The board only reports the click. The handler turns the cell into a move and hands it to the
    // run, whose verdict is kept, so the number of verdicts is also the number of clicks.
    board->OnClickCell.Add(
        [&](HexagonalCell& cell) { verdicts.push_back(run->Apply(CombatBoard::MoveInputFor(cell))); });
    const Vec2 point = ScreenPointOf(*target);
    // Press and release are one frame apart, far shorter than the 1.2 s hold that the next test
    // uses for a long press.
    Input::PointerDown(point);
    FrameLoop::Tick(1.0 / 60);
    Input::PointerUp(point);
    FrameLoop::Tick(1.0 / 60);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_TRUE(verdicts[0].IsAllowed);
    EXPECT_EQ(Env().CurrentPositionX(), target->Data()->PosX);
    EXPECT_EQ(Env().CurrentPositionY(), target->Data()->PosY);

    // A cell that is not ahead takes no tap.
    HexagonalCell* behind = board->GetCell(Env().CurrentPositionX(), Env().CurrentPositionY() - 1);
    if (behind) {
        Input::PointerDown(ScreenPointOf(*behind));
        Input::PointerUp(ScreenPointOf(*behind));
        EXPECT_EQ(verdicts.size(), 1u);
    }
}

TEST_F(BoardViewTest, ALongPressOnAnyCellIsNoClick) {
    Open(4);
    HexagonalCell& cell = *board->Cells().back();
    // A cell that takes no clicks must still report long presses, so the first half of the test
    // runs with clicking off.
    cell.IsClickable = false;
    int clicks = 0, started = 0, ended = 0;
    board->OnClickCell.Add([&](HexagonalCell&) { ++clicks; });
    board->OnCellLongPressStarted.Add([&](HexagonalCell&) { ++started; });
    board->OnCellLongPressEnded.Add([&](HexagonalCell&) { ++ended; });
    // The last cell may lie out of view, so the camera is moved to it and given a frame. The
    // screen point is worked out only after that, as it depends on where the camera stands.
    board->CameraRig().UpdateRegionCamera(cell.GetNode().Position());
    FrameLoop::Tick(1.0 / 60);
    const Vec2 point = ScreenPointOf(cell);
    Input::PointerDown(point);
    // The start is reported while the pointer is still down, and the end comes only with the
    // release.
    Run(1.2f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    Input::PointerUp(point);
    EXPECT_EQ(ended, 1);
    // Now a click would be possible, so a count of zero shows that the long press itself holds it
    // back and not the flag.
    cell.IsClickable = true;
    Input::PointerDown(point);
    Run(1.2f);
    Input::PointerUp(point);
    EXPECT_EQ(clicks, 0) << "no click follows a long press";
}

} // namespace
} // namespace vm::test
