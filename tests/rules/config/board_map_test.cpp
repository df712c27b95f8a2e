/*
 * Checks how rows of board maps and their balance tables are read from CSV text, and how the cells
 * behave once read. ReadMap wraps one cells column in a complete small file and returns the parsed
 * map, and ErrorOf runs the same path for its error text. The geometry tests work on cells
 * instead: a lookup by coordinates is handed to GetNeighborCells, which fills a vector of
 * pointers, and Positions turns those into pairs that can be compared. The pointers lead into the
 * map's own cells, so the map has to outlive them.
 */
#include "rules/config/board_map.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

using Pos = std::pair<int, int>;

// Keeps the order of the cells, since the tests below check the order of the walk as well as its
// content.
std::vector<Pos> Positions(const std::vector<const VOBoardCell*>& cells) {
    std::vector<Pos> positions;
    for (const VOBoardCell* cell : cells)
        positions.emplace_back(cell->PosX, cell->PosY);
    return positions;
}

// The path is only a label for messages here, as the text is passed in directly. The header is row
// 1, so the single map is row 2, which is the number the error tests look for. The cells stand
// unquoted in the last column, so they must hold no comma.
VOBoardMap ReadMap(std::string_view cells) {
    const std::string text = fmt::format("id,region,energy,biome,cells\n7,2,5,snow,{}\n", cells);
    Table<VOBoardMap> maps = CSV::ReadTable<VOBoardMap>("combat/board_maps.csv", text);
    return maps.front();
}

std::string ErrorOf(std::string_view cells) {
    return test::ErrorOf([&] { ReadMap(cells); });
}

TEST(BoardMap, ReadsARowOfCells) {
    // A cell is x;y;type;props in brackets. The type may be followed by a space and its data, and
    // props are parted by spaces. The last semicolon is needed even when there are no props.
    const VOBoardMap map = ReadMap("[0;0;start;];[0;1;enemy 110000;];[1;1;chest gold1;tree rock];[-1;2;empty;]");
    EXPECT_EQ(map.Id, 7);
    EXPECT_EQ(map.RegionId, 2);
    EXPECT_EQ(map.Energy, 5);
    EXPECT_EQ(map.Biome, BoardMapBiome::Icecrown);
    EXPECT_TRUE(map.IsRegularMap());
    EXPECT_TRUE(map.IsReplayableRegion());
    ASSERT_EQ(map.Cells.size(), 4u);

    const VOBoardCell& start = map.Cells[0];
    EXPECT_EQ(start.Type, BoardCellType::Start);
    EXPECT_EQ(start.Data(), "");
    EXPECT_TRUE(start.Props.empty());
    const VOBoardCell& enemy = map.Cells[1];
    using E = VOBoardEnemyType;
    // One digit stands for one of six slots, from the left: 110000 gives two Common enemies and
    // four Empty slots.
    EXPECT_EQ(enemy.Enemies(), (std::vector<E>{E::Common, E::Common, E::Empty, E::Empty, E::Empty, E::Empty}));
    EXPECT_FALSE(enemy.IsCellPositive());
    const VOBoardCell& chest = map.Cells[2];
    EXPECT_EQ(chest.Data(), "gold1");
    EXPECT_EQ(chest.Props, (std::vector<std::string>{"tree", "rock"}));
    EXPECT_EQ(map.Cells[3].PosX, -1);
}

TEST(BoardMap, BrokenCellsStopTheLoadNamingTheFileAndRow) {
    struct Case {
        std::string cells;
        std::string message;
    };
    // The message has two lines: the second repeats the text of the faulty cell without its
    // brackets. Code 1 is a cell with the wrong number of parts, and code 3 one whose parts are
    // there but can't be understood.
    const std::string code1 = "Cant parse VOBoardCell: board_maps.csv syntax error [code:1]\nat ";
    const std::string code3 = "Cant parse VOBoardCell: board_maps.csv syntax error [code:3]\nat ";
    // The enemy cases fail on seven digits, on the digit 8 and on no digits. Start fails because
    // type words are matched by case. The last case has two cells that are fine alone but share
    // position (1, 2), so the map reports it with its own code 2.
    const std::vector<Case> cases{
        {"0;0;start;", "Cant parse VOBoardMap: board_maps.csv syntax error [code:1]"},
        {"", "Cant parse VOBoardMap: board_maps.csv syntax error [code:1]"},
        {"[]", code1},
        {"[0;0;start]", code1 + "0;0;start"},
        {"[0;1;enemy 2000000;]", code3 + "0;1;enemy 2000000;"},
        {"[0;1;enemy 110008;]", code3 + "0;1;enemy 110008;"},
        {"[0;1;enemy;]", code3 + "0;1;enemy;"},
        {"[0;1;chest gold1 gold2;]", code3 + "0;1;chest gold1 gold2;"},
        {"[0;1;death_token;]", code3 + "0;1;death_token;"},
        {"[0;1;Start;]", code3 + "0;1;Start;"},
        {"[x;1;start;]", code3 + "x;1;start;"},
        {"[1;2;empty;];[1;2;chest gold1;]", "Cant parse VOBoardMap: board_maps.csv syntax error [code:2]"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.cells);
        EXPECT_THAT(error, HasSubstr("combat/board_maps.csv:2")) << c.cells;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.cells;
    }
    // A correct cell gives an empty error, which shows that the messages above come from the
    // broken cells and not from ReadMap's surrounding row.
    EXPECT_THAT(ErrorOf("[0;0;start;]").empty(), true);
}

TEST(BoardMap, TypeWordsAndEnemyDigits) {
    EXPECT_EQ(VOBoardCell::ConvertCellType(BoardCellType::DeathToken), "death_token");
    EXPECT_EQ(VOBoardCell::ConvertCellType("card_levelup"), BoardCellType::CardLevelUp);
    // The leading space is kept and makes the word unknown, so words are not trimmed before the
    // match.
    EXPECT_THAT([] { VOBoardCell::ConvertCellType(" empty"); },
                testing::ThrowsMessage<Error>(testing::StrEq("Unknown cell type:  empty")));
    EXPECT_THROW(VOBoardCell::ConvertCellType(static_cast<BoardCellType>(15)), Error);

    using E = VOBoardEnemyType;
    // Written from the left as one digit each: Empty is 0, Boss 2, Elite 7 and HardBoss 4, which
    // gives 002074.
    const std::vector<E> slots{E::Empty, E::Empty, E::Boss, E::Empty, E::Elite, E::HardBoss};
    EXPECT_EQ(VOBoardCell::SerializeEnemies(slots), "002074");
    // Five slots are refused, as the text has to have exactly six digits.
    EXPECT_THAT([&] { VOBoardCell::SerializeEnemies(std::span(slots).first(5)); },
                testing::ThrowsMessage<Error>(testing::StrEq("Wrong enemies count")));

    VOBoardCell cell(BoardCellType::Enemy, "002000", 0, 0);
    EXPECT_FALSE(cell.IsAllowClouds());
    // SetData has to replace the parsed enemies too: the answer changes from the boss of 002000 to
    // the hard boss of 004000.
    cell.SetData("004000");
    EXPECT_TRUE(cell.IsAllowClouds()) << "a hard boss allows clouds";
    // Both 9 and a are invalid, and the message names the 9, the first from the left.
    EXPECT_THAT([&] { cell.SetData("00900a"); },
                testing::ThrowsMessage<Error>(testing::StrEq("Cant parse VOEnemyType from char: 9")));
    EXPECT_FALSE(VOBoardCell(BoardCellType::DeathToken, "", 0, 0).IsAllowClouds());
}

// From an even row y the cells ahead are (x-1, y+1) and (x, y+1); from an odd row they are (x,
// y+1) and (x+1, y+1). So (2, 4) leads to (1, 5) and (2, 5), while (2, 5) leads to (2, 6) and (3,
// 6). The queried position needs no cell of its own.
TEST(BoardMap, ForwardNeighboursDependOnRowParity) {
    VOBoardMapBase map;
    map.Cells = {VOBoardCell(BoardCellType::Empty, "", 1, 5), VOBoardCell(BoardCellType::Empty, "", 2, 5),
                 VOBoardCell(BoardCellType::Empty, "", 2, 6), VOBoardCell(BoardCellType::Empty, "", 3, 6),
                 VOBoardCell(BoardCellType::Empty, "", -1, 0)};
    const auto at = [&](int x, int y) { return map.GetCell(x, y); };
    std::vector<const VOBoardCell*> ahead;
    VOBoardMapBase::GetNeighborCells(2, 4, at, ahead, false);
    EXPECT_EQ(Positions(ahead), (std::vector<Pos>{{1, 5}, {2, 5}}));
    ahead.clear();
    VOBoardMapBase::GetNeighborCells(2, 5, at, ahead, false);
    EXPECT_EQ(Positions(ahead), (std::vector<Pos>{{2, 6}, {3, 6}}));
    EXPECT_FALSE(map.IsFinalCell(2, 4));
    EXPECT_FALSE(map.IsFinalCell(1, 4)) << "(1, 5) is ahead of (1, 4) on its right";
    EXPECT_TRUE(map.IsFinalCell(0, 4));
    EXPECT_TRUE(map.IsFinalCell(2, 6));
    // A negative odd row is odd too: (-1, -1) leads to (-1, 0) and (0, 0).
    EXPECT_FALSE(map.IsFinalCell(-1, -1));
    // (-2, -1) leads to (-2, 0) and (-1, 0), and the second exists. In C++ -1 % 2 is -1, so a
    // parity test against 1 would take this row for an even one.
    EXPECT_FALSE(map.IsFinalCell(-2, -1));
    EXPECT_TRUE(map.IsFinalCell(-3, -1));
}

TEST(BoardMap, RecursiveWalkListsEachCellOnceLeftFirst) {
    // A diamond: (0,0) splits to (-1,1) and (0,1), which meet again at (0,2).
    const VOBoardMap map = ReadMap("[0;0;start;];[-1;1;empty;];[0;1;empty;];[0;2;enemy 020000;];[-1;2;empty;]");
    const auto at = [&](int x, int y) { return map.GetCell(x, y); };
    std::vector<const VOBoardCell*> reach;
    VOBoardMapBase::GetNeighborCells(0, 0, at, reach, true);
    // The walk goes depth first: it finishes everything behind (-1, 1) before it turns to (0, 1).
    // The shared cell (0, 2) is listed when first met and not again, and the starting cell is left
    // out.
    EXPECT_EQ(Positions(reach), (std::vector<Pos>{{-1, 1}, {-1, 2}, {0, 2}, {0, 1}}));
}

TEST(BoardMap, MirroringSwapsTheNeighbours) {
    // An even row maps x to -x and an odd row maps x to -x-1, because odd rows are shifted by half
    // a cell. So 2 becomes -2 in row 4 but -3 in row 5, and mirroring twice gives the first x
    // back.
    const std::vector<std::pair<Pos, int>> cases{{{2, 4}, -2}, {{2, 5}, -3}, {{0, 1}, -1}, {{-3, -1}, 2}};
    for (const auto& [pos, mirroredX] : cases) {
        const VOBoardCell cell(BoardCellType::Empty, "", pos.first, pos.second, {"bush"});
        const VOBoardCell mirrored = cell.Copy(true);
        EXPECT_EQ(mirrored.PosX, mirroredX) << pos.first << "," << pos.second;
        EXPECT_EQ(mirrored.PosY, pos.second);
        EXPECT_EQ(mirrored.Props, cell.Props);
        EXPECT_EQ(mirrored.Copy(true).PosX, pos.first);
    }

    VOBoardMapBase map;
    map.Cells = {VOBoardCell(BoardCellType::Start, "", 2, 5), VOBoardCell(BoardCellType::Empty, "", 2, 6),
                 VOBoardCell(BoardCellType::Empty, "", 3, 6)};
    VOBoardMapBase mirrored;
    mirrored.Cells = VOBoardCell::MirrorCells(map.Cells);
    std::vector<const VOBoardCell*> ahead;
    // (2, 5) has moved to (-3, 5), (2, 6) to (-2, 6) and (3, 6) to (-3, 6), so the two cells ahead
    // are still ahead but in swapped order.
    VOBoardMapBase::GetNeighborCells(-3, 5, [&](int x, int y) { return mirrored.GetCell(x, y); }, ahead, false);
    // The mirror of (3, 6), the right neighbour, comes first.
    EXPECT_EQ(Positions(ahead), (std::vector<Pos>{{-3, 6}, {-2, 6}}));
}

TEST(BoardMap, BalanceRows) {
    const std::string text = "map_id,base_damage,base_health,add_damage,add_health,gain_step,enemies,boss,elites\n"
                             "3,1.5,2,0.1,0.2,4,en_wolf;en_bat,en_lich,\n"
                             "4,1,1,0,0,0,en_wolf,en_lich,en_champion\n"
                             "3,9,9,0,0,0,en_bat,en_lich,\n";
    test::LogCapture log;
    const Table<VOBoardMapBalance> rows = CSV::ReadTable<VOBoardMapBalance>("normal/level_difficulties.csv", text);
    ASSERT_EQ(rows.size(), 2u) << "a repeated map id is dropped";
    EXPECT_FALSE(log.warnings.empty());
    const VOBoardMapBalance& first = rows[0];
    // The value 1.5 comes from the first row for map 3; the later row has 9. It is exact in
    // binary, so an equality check on a float holds.
    EXPECT_EQ(first.BaseDamage, 1.5f);
    EXPECT_EQ(first.GainStep, 4);
    EXPECT_EQ(first.Enemies, (std::vector<std::string>{"en_wolf", "en_bat"}));
    EXPECT_FALSE(first.HasElite());
    EXPECT_THAT([&] { first.GetRandomElite(); },
                testing::ThrowsMessage<Error>(testing::StrEq("VOBoardMapBalance: no elite enemies @3")));
    // With a single elite the random choice has one outcome.
    EXPECT_EQ(rows[1].GetRandomElite(), "en_champion");

    EXPECT_THROW(
        CSV::ReadTable<VOBoardMapBalance>("normal/level_difficulties.csv", "map_id,enemies,boss\n5,,en_lich\n"),
        ConfError);
}

TEST(BoardMap, Biomes) {
    EXPECT_EQ(VOBoardMap::ParseBiome("desert"), BoardMapBiome::Badlands);
    EXPECT_EQ(VOBoardMap::GetBiomeString(BoardMapBiome::Icecrown), "snow");
    EXPECT_EQ(VOBoardMap::GetBiomePath(BoardMapBiome::Icecrown), "Icecrown");
    // The word in the table is lower case, and the match is by case.
    EXPECT_THROW(VOBoardMap::ParseBiome("Forest"), Error);
    EXPECT_THROW(VOBoardMap::GetBiomePath(static_cast<BoardMapBiome>(6)), Error);
    VOBoardMap map;
    map.RegionId = 1;
    EXPECT_FALSE(map.IsReplayableRegion());
    map.RegionId = -1;
    EXPECT_FALSE(map.IsReplayableRegion());
}

} // namespace
} // namespace vm
