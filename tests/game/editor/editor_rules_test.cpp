/*
 * Checks the map editor's rules on hand-built cells and on loaded tables, then the random map
 * generator. The cell tests pass small vectors to EditorRules and compare the counts, places or
 * data strings that come back. The table tests share one fixture because they read and change the
 * global Conf tables, with SortTables putting rows and cells in the order the expected text relies
 * on. The generator tests work in stages on one set of rows: BuildRows makes them, RunPaths marks
 * the paths, MakeHoles cuts cells away and GenerateMapContent turns the rest into a map.
 */
#include "game/screens/editor/editor_rules.h"
#include "game/screens/editor/map_generator.h"
#include "support/rules/conf_fixture.h"

#include <gtest/gtest.h>

namespace vm::game {
namespace {

using Type = BoardCellType;

VOBoardCell Cell(Type type, int x, int y, std::string data = "", std::vector<std::string> props = {}) {
    return {type, std::move(data), x, y, std::move(props)};
}

// Keeps the order of the cells, so a comparison with a literal list checks the order in which
// cells were added or sorted as well as their coordinates.
std::vector<std::pair<int, int>> Places(const std::vector<VOBoardCell>& cells) {
    std::vector<std::pair<int, int>> places;
    for (const VOBoardCell& cell : cells)
        places.emplace_back(cell.PosX, cell.PosY);
    return places;
}

// Members are destroyed in reverse order, so files goes before reset does. The tests on this
// fixture clear, edit and add to Conf's tables, so each one needs them loaded anew.
class EditorTables : public testing::Test {
protected:
    void SetUp() override { Conf::Init(files.Source()); }

    test::ConfReset reset;
    test::TableFiles files;
};

// Each digit of an enemy cell's data is one place in the fight, and a 2 there is a boss: "202000"
// holds two. The digits 4 and 6 add nothing to the count, so "004060" gives no boss and the map
// can still be saved.
TEST(EditorRules, CheckCountsStartsAndBossesOnly) {
    const struct {
        std::vector<VOBoardCell> cells;
        int starts, bosses;
        bool canSave;
    } cases[] = {
        {{Cell(Type::Start, 0, 0), Cell(Type::Enemy, 0, 1, "002000")}, 1, 1, true},
        {{Cell(Type::Start, 0, 0), Cell(Type::Start, 0, 1)}, 2, 0, false},
        {{Cell(Type::Empty, 0, 0)}, 0, 0, false},
        // One cell with two bosses or two cells with one each; hard bosses do not count.
        {{Cell(Type::Start, 0, 0), Cell(Type::Enemy, 0, 1, "202000")}, 1, 2, false},
        {{Cell(Type::Start, 0, 0), Cell(Type::Enemy, 0, 1, "002000"), Cell(Type::Enemy, 0, 2, "200040")}, 1, 2, false},
        {{Cell(Type::Start, 0, 0), Cell(Type::Enemy, 0, 1, "004060")}, 1, 0, true},
        {{}, 0, 0, false},
    };
    for (const auto& each : cases) {
        const EditorMapCheck check = EditorRules::Check(each.cells);
        EXPECT_EQ(check.starts, each.starts);
        EXPECT_EQ(check.bosses, each.bosses);
        EXPECT_EQ(check.CanSave(), each.canSave);
        // A map needs exactly one start, so none and two both warn. Bosses have only an upper
        // bound: none is fine and the warning begins at two.
        EXPECT_EQ(check.StartWarning(), each.starts != 1);
        EXPECT_EQ(check.BossWarning(), each.bosses > 1);
    }
}

TEST(EditorRules, BlankFrameSurroundsRealCellsAndGoesOutsideEditMode) {
    std::vector<VOBoardCell> cells{Cell(Type::Start, 0, 0)};
    const BlankFrameChange change = EditorRules::UpdateBlankFrame(cells, true);
    // Rows are shifted like bricks, so a cell has six neighbours. On even row 0 the diagonal ones
    // lie at x - 1 and x, here -1 and 0. One real cell and six blanks make the seven below.
    EXPECT_EQ(Places(change.added),
              (std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}}));
    EXPECT_EQ(cells.size(), 7u);
    // Renewing keeps the blanks that still touch a cell and adds none twice.
    EXPECT_TRUE(EditorRules::UpdateBlankFrame(cells, true).added.empty());
    EXPECT_EQ(cells.size(), 7u);
    // A blank turned real on an odd row spreads the frame with that row's shift.
    const auto blank = std::ranges::find_if(cells, [](const VOBoardCell& c) { return c.PosX == 0 && c.PosY == 1; });
    // The iterator is used before the next UpdateBlankFrame, which may add to the vector and so
    // invalidate it. On odd row 1 the diagonal neighbours of (0,1) lie at x 0 and 1; of its six,
    // (-1,1), (0,0) and (1,0) are already there, which leaves three to add.
    blank->Type = Type::Empty;
    const BlankFrameChange grown = EditorRules::UpdateBlankFrame(cells, true);
    EXPECT_EQ(Places(grown.added), (std::vector<std::pair<int, int>>{{1, 1}, {0, 2}, {1, 2}}));
    // Leaving edit mode drops every blank.
    const BlankFrameChange left = EditorRules::UpdateBlankFrame(cells, false);
    // Six blanks, less the one turned real, plus the three added make eight.
    EXPECT_EQ(left.removed.size(), 8u);
    EXPECT_EQ(Places(cells), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

// The blank at (5,5) touches no real cell and goes, while (1,0) touches the start and stays. That
// leaves five of the six neighbours to add: 3 - 1 + 5 = 7 cells.
TEST(EditorRules, BlanksFarFromAnyCellAreDropped) {
    std::vector<VOBoardCell> cells{Cell(Type::Start, 0, 0), Cell(Type::EditorBlank, 5, 5),
                                   Cell(Type::EditorBlank, 1, 0)};
    const BlankFrameChange change = EditorRules::UpdateBlankFrame(cells, true);
    EXPECT_EQ(Places(change.removed), (std::vector<std::pair<int, int>>{{5, 5}}));
    EXPECT_EQ(change.added.size(), 5u);
    EXPECT_EQ(cells.size(), 7u);
}

TEST(EditorRules, MirrorTwiceGivesBackTheMap) {
    const std::vector<VOBoardCell> cells{Cell(Type::Start, 0, 0), Cell(Type::Enemy, 2, 3, "001000"),
                                         Cell(Type::Chest, 2, 4, "gold1", {"ForestGrassProp1"})};
    const std::vector<VOBoardCell> mirrored = VOBoardCell::MirrorCells(cells);
    // Even rows mirror x to -x, but odd rows stand half a cell to the right and need -x - 1: on
    // row 3 the 2 becomes -3, and on row 4 it becomes -2. Mirroring -3 again gives 3 - 1 = 2, so
    // two passes restore the map.
    EXPECT_EQ(Places(mirrored), (std::vector<std::pair<int, int>>{{0, 0}, {-3, 3}, {-2, 4}}));
    EXPECT_EQ(mirrored[2].Props, cells[2].Props);
    EXPECT_EQ(VOBoardCell::MirrorCells(mirrored), cells);
}

TEST(EditorRules, EnemyPlacesToggleBetweenEmptyAndTheChosenKind) {
    VOBoardCell cell = Cell(Type::Enemy, 0, 1, "001000");
    // A filled place is emptied whatever kind was chosen: the 1 in the third digit becomes 0
    // although a boss is asked for. Only an empty place takes the chosen kind, 2 for a boss and 1
    // otherwise.
    cell.SetData(EditorRules::ToggleEnemy(cell, CombatUnitPosition::FrontCenter, true));
    EXPECT_EQ(cell.Data(), "000000");
    cell.SetData(EditorRules::ToggleEnemy(cell, CombatUnitPosition::FrontCenter, true));
    EXPECT_EQ(cell.Data(), "002000");
    cell.SetData(EditorRules::ToggleEnemy(cell, CombatUnitPosition::RearRight, false));
    EXPECT_EQ(cell.Data(), "002001");
    // The hero's place has no digit in the enemy data, so asking for it throws rather than
    // changing another place.
    EXPECT_THROW(EditorRules::ToggleEnemy(cell, CombatUnitPosition::Hero, false), std::out_of_range);
}

TEST(EditorRules, LevelTagsNarrowTheOfferedKinds) {
    const std::vector<std::string> kinds{"gold1", "box2_1", "box3_1", "chest_2", "x2_10"};
    // The digit in box2_1 and box3_1 ties a kind to one level. Kinds without such a tag pass at
    // both levels, and neither the 2 after the underscore in chest_2 nor the one in x2_10 is taken
    // for a tag.
    EXPECT_EQ(EditorRules::FilterByLevelTag(kinds, 2),
              (std::vector<std::string>{"gold1", "box2_1", "chest_2", "x2_10"}));
    EXPECT_EQ(EditorRules::FilterByLevelTag(kinds, 3),
              (std::vector<std::string>{"gold1", "box3_1", "chest_2", "x2_10"}));
}

TEST_F(EditorTables, OfferedTypesLeaveOutTraps) {
    const CellOptions options = EditorRules::BuildCellOptions(0);
    EXPECT_FALSE(Contains(options.typeWords, std::string("trap")));
    EXPECT_EQ(options.typeWords.front(), "spellbox");
    EXPECT_EQ(options.KindsOf(Type::CardLevelUp), (std::vector<std::string>{"random", "select"}));
    // A new enemy cell starts with one ordinary foe in the third place, so it is never an empty
    // fight. A type without data gets an empty string.
    EXPECT_EQ(EditorRules::DefaultData(Type::Enemy, options), "001000");
    EXPECT_EQ(EditorRules::DefaultData(Type::Empty, options), "");
}

TEST_F(EditorTables, ExportWritesTheTableLayout) {
    Conf::BoardMaps.clear();
    VOBoardMap map;
    map.Id = 12;
    map.RegionId = 3;
    map.Energy = 5;
    // The cells are given out of order on purpose: (0,1) stands before (-1,1), and the text below
    // expects them by row and then by x.
    map.Cells = {Cell(Type::Start, 0, 0), Cell(Type::Enemy, 0, 1, "001000"),
                 Cell(Type::Empty, -1, 1, "", {"ForestGrassProp1", "ForestGrassProp3"})};
    Conf::BoardMaps.Add(map);
    EditorRules::SortTables();
    // A cell is written as x;y;type;props, with data after the type and a space between props. The
    // separators stay even when a part is empty, and the last row has no line break after it.
    EXPECT_EQ(EditorRules::ExportText(BoardMapType::Regular),
              "id,region,energy,biome,cells\n"
              "12,3,5,forest,[0;0;start;];[-1;1;empty;ForestGrassProp1 ForestGrassProp3];[0;1;enemy 001000;]");
    Conf::BonusMaps.clear();
    // An empty table still gives its header, here without the region and biome columns of the
    // regular maps.
    EXPECT_EQ(EditorRules::ExportText(BoardMapType::Bonus), "id,energy,cells");
    VOBonusMap bonus;
    bonus.Id = 1;
    bonus.Energy = 2;
    bonus.Cells = {Cell(Type::Start, 0, 0)};
    Conf::BonusMaps.Add(bonus);
    EXPECT_EQ(EditorRules::ExportText(BoardMapType::Bonus), "id,energy,cells\n1,2,[0;0;start;]");
    EXPECT_THROW(EditorRules::ExportText(BoardMapType::RatingCompetition), std::out_of_range);
}

TEST_F(EditorTables, ShippedTablesExportAndReadBackEqual) {
    for (const BoardMapType type : {BoardMapType::Regular, BoardMapType::Bonus}) {
        EditorRules::SortTables();
        const std::string text = EditorRules::ExportText(type);
        // An empty optional means that the text, read back, equals the tables in memory.
        EXPECT_EQ(EditorRules::DiffersFromTables(type, text), std::nullopt);
        // Twice gives the same text.
        EditorRules::SortTables();
        EXPECT_EQ(EditorRules::ExportText(type), text);
    }
    // A changed cell is told apart.
    const std::string text = EditorRules::ExportText(BoardMapType::Regular);
    // The text was exported before this change, so only the tables move. Without this step a
    // comparison that finds no difference in anything would pass the test.
    Conf::BoardMaps.FindForEdit(Conf::BoardMaps.front().Id)->Cells.back().PosX += 7;
    EXPECT_NE(EditorRules::DiffersFromTables(BoardMapType::Regular, text), std::nullopt);
}

TEST_F(EditorTables, NewMapsAreRefusedWithTheirReasonOrAddedInOrder) {
    const int existing = Conf::BoardMaps.front().Id;
    // The arguments are the region and then the map's id, both as typed text. The result is the
    // key of the reason for refusal, or an empty optional once the map is added.
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "0", "900"), "editor_bad_input");
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "-3", "900"), "editor_bad_input");
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "x", "900"), "editor_bad_input");
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "2", std::to_string(existing)), "editor_map_exists");
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "0", "900"), "editor_bad_input");
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Bonus, "", "0"), "editor_bad_input");
    const int regions = static_cast<int>(Conf::RegionsList.size());
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "0", "900").has_value(), true);
    // The id 900 is still free here, which also shows that the refused calls above added nothing
    // under it. Region 40 is not in the table yet, so its row is made along with the map and the
    // region count grows by one.
    EXPECT_EQ(EditorRules::AddNewMap(BoardMapType::Regular, "40", "900"), std::nullopt);
    EditorRules::SortTables();
    EXPECT_EQ(static_cast<int>(Conf::RegionsList.size()), regions + 1);
    const VORegion* region = Conf::RegionsList.Find(40);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->Biome, BoardMapBiome::Forest);
    EXPECT_EQ(region->MapIds, std::vector<int>{900});
    EXPECT_EQ(Conf::GetBoardMap(900)->Cells, EditorRules::CleanCells());
    EXPECT_EQ(Conf::BoardMaps.back().Id, 900);
    // The new map passes the loading checks.
    EXPECT_EQ(EditorRules::DiffersFromTables(BoardMapType::Regular, EditorRules::ExportText(BoardMapType::Regular)),
              std::nullopt);
}

// The generator.

TEST(MapGenerator, RowsHaveTheFixedShape) {
    const GeneratorRows rows = MapGenerator::BuildRows();
    ASSERT_EQ(rows.size(), 101u);
    // The left edge moves out on each odd row up to row 5 and comes back the same way at the far
    // end: row 97 begins at -2 just as row 3 does, being as far from its end.
    const std::vector<std::pair<int, int>> expected{{0, 0},   {1, -1},  {2, -1},  {3, -2},  {4, -2},  {5, -3},
                                                    {95, -3}, {96, -2}, {97, -2}, {98, -1}, {99, -1}, {100, 0}};
    for (const auto& [y, firstX] : expected) {
        EXPECT_EQ(rows[static_cast<std::size_t>(y)].front().X, firstX) << y;
        EXPECT_EQ(static_cast<int>(rows[static_cast<std::size_t>(y)].size()), MapGenerator::RowWidth(y)) << y;
    }
}

TEST(MapGenerator, PathsHolesAndShopsKeepTheirRules) {
    // Forty fixed seeds cover many shapes, and a failure comes back on every run.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Random random(seed);
        GeneratorRows rows = MapGenerator::BuildRows();
        MapGenerator::RunPaths(random, rows);
        for (std::size_t y = 1; y < rows.size(); ++y) {
            const auto paths = std::ranges::count_if(rows[y], [](const GeneratorCell& cell) { return cell.IsPath; });
            EXPECT_GE(paths, 1);
            EXPECT_LE(paths, 3);
        }
        EXPECT_TRUE(rows[100][0].IsPath);
        MapGenerator::MakeHoles(random, rows, MapGenerator::HoleChance, MapGenerator::HoleSizeLimit);
        for (std::size_t y = 0; y < rows.size(); ++y) {
            // In a row without any path these starting values leave minX above maxX, so a cell
            // kept there fails the span check below.
            int minX = INT32_MAX, maxX = INT32_MIN;
            for (const GeneratorCell& cell : rows[y])
                if (cell.IsPath) {
                    minX = std::min(minX, cell.X);
                    maxX = std::max(maxX, cell.X);
                }
            for (const GeneratorCell& cell : rows[y]) {
                EXPECT_FALSE(cell.IsPath && cell.IsHole);
                // Everything left or right of the row's outermost paths must be cut away. Between
                // them a cell may stay or be a hole, but a path is never one.
                if (!cell.IsHole)
                    EXPECT_TRUE(cell.X >= minX && cell.X <= maxX) << seed << ": " << cell.X << "," << y;
                // Hole may be null and is tested before its Size is read. The limit is inclusive,
                // hence the + 1 under a strict comparison.
                if (cell.Hole)
                    EXPECT_LT(cell.Hole->Size, MapGenerator::HoleSizeLimit + 1);
            }
        }
        const VOBoardMap map = MapGenerator::GenerateMapContent(random, rows);
        // A generated map has no place in the tables yet, so its id and region stay at -1.
        EXPECT_EQ(map.Id, -1);
        EXPECT_EQ(map.RegionId, -1);
        EXPECT_EQ(map.Energy, 1);
        EXPECT_TRUE(map.ValidateBoardMap());
        int spells = 0, spheres = 0, starts = 0;
        for (const VOBoardCell& cell : map.Cells) {
            spells += cell.Type == Type::ShopSpell;
            spheres += cell.Type == Type::ShopSphere;
            starts += cell.Type == Type::Start;
            if (cell.Type == Type::ShopSpell || cell.Type == Type::ShopSphere) {
                // Shops keep off the first and the last row, 0 and 100, where the map begins and
                // ends.
                EXPECT_GT(cell.PosY, 0);
                EXPECT_LT(cell.PosY, 100);
            }
        }
        EXPECT_EQ(spells, 3);
        EXPECT_EQ(spheres, 3);
        EXPECT_EQ(starts, 1);
        EXPECT_NE(map.GetCell(0, 100), nullptr);
    }
}

TEST(MapGenerator, WithoutChanceOnlyCellsOutsideThePathsGo) {
    Random random(7);
    GeneratorRows rows = MapGenerator::BuildRows();
    MapGenerator::RunPaths(random, rows);
    // With a chance of zero no cell may point to a Hole, even though MakeHoles still runs over all
    // the rows.
    MapGenerator::MakeHoles(random, rows, 0.0, MapGenerator::HoleSizeLimit);
    for (const auto& row : rows)
        for (const GeneratorCell& cell : row)
            EXPECT_EQ(cell.Hole, nullptr);
}

TEST(MapGenerator, TheSameSeedGivesTheSameMap) {
    // Two separate generators with one seed draw the same numbers, so equal cells show that the
    // map depends on nothing else, such as state left by the first call.
    Random first(11), second(11);
    EXPECT_EQ(MapGenerator::GenerateMapNEW(first).Cells, MapGenerator::GenerateMapNEW(second).Cells);
}

} // namespace
} // namespace vm::game
