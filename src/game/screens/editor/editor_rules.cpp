/*
 * Keeps board maps consistent while they are edited, working both on plain cell vectors and on the
 * shared Conf tables. AddNewMap and SortTables write to those tables; the export functions only
 * read them. An export passes through three steps: SortTables fixes the order of rows and cells,
 * ExportText prints them in that order through CellsText, and DiffersFromTables parses the text
 * and compares it by position. The tables must therefore stay unchanged between printing and
 * comparing. For building cells, BuildCellOptions narrows the configured kinds to one map
 * position, and DefaultData takes its first choice from that result.
 */
#include "game/screens/editor/editor_rules.h"

#include "base/collections.h"
#include "base/error.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"

#include <charconv>
#include <stdexcept>

namespace vm::game {
namespace {

bool SamePlace(const VOBoardCell& cell, int x, int y) {
    return cell.PosX == x && cell.PosY == y;
}

// Accepts only text that is a whole decimal int. Since from_chars stops at the first character it
// can't use, the end pointer has to reach the end of the text: "12" gives 12, while "12a", " 12",
// "+12" and an overflowing number give nothing. "-3" and "0" do parse, so callers check the range
// themselves.
std::optional<int> ParseId(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

VOBoardCell StartCell() {
    return {BoardCellType::Start, "", 0, 0};
}

// Rebuilds the table from a sorted copy of its rows. SourceFile has to be carried over by hand
// because the result starts as a new table. Cells go row by row, by PosY and then PosX: (2,0),
// (0,1), (1,0) becomes (1,0), (2,0), (0,1).
template <class Row>
Table<Row> SortedById(const Table<Row>& table) {
    std::vector<Row> rows(table.begin(), table.end());
    StableSortBy(rows, [](const Row& row) { return row.Id; });
    Table<Row> sorted;
    sorted.SourceFile = table.SourceFile;
    for (Row& row : rows) {
        StableSort(row.Cells, [](const VOBoardCell& a, const VOBoardCell& b) {
            return a.PosY != b.PosY ? a.PosY < b.PosY : a.PosX < b.PosX;
        });
        sorted.Add(std::move(row));
    }
    return sorted;
}

} // namespace

// The index counts within typeWords, so it is only meaningful for the same CellOptions object that
// supplied the list. Negative and too large values throw.
BoardCellType CellOptions::TypeAt(int index) const {
    if (index < 0 || index >= static_cast<int>(typeWords.size()))
        throw std::out_of_range("index");
    return VOBoardCell::ConvertCellType(typeWords[static_cast<std::size_t>(index)]);
}

const std::vector<std::string>& CellOptions::KindsOf(BoardCellType type) const {
    // The result is a reference, so a type without kinds needs an empty vector that outlives the
    // call; a local one would dangle.
    static const std::vector<std::string> none;
    const auto found = kinds.find(type);
    return found == kinds.end() ? none : found->second;
}

// Bosses are counted per enemy place, not per cell, so one cell holding two bosses already blocks
// saving. Blanks count towards hasCells like other cells.
EditorMapCheck EditorRules::Check(const std::vector<VOBoardCell>& cells) {
    EditorMapCheck check;
    check.hasCells = !cells.empty();
    for (const VOBoardCell& cell : cells) {
        if (cell.Type == BoardCellType::Start)
            ++check.starts;
        if (cell.Type == BoardCellType::Enemy)
            check.bosses += static_cast<int>(std::ranges::count(cell.Enemies(), VOBoardEnemyType::Boss));
    }
    return check;
}

// Starts by treating every blank as removable, then rescues those that still border a real cell.
// Whatever is left in removeCells is erased and reported. Outside edit mode the rescue is skipped,
// so all blanks go and added stays empty.
BlankFrameChange EditorRules::UpdateBlankFrame(std::vector<VOBoardCell>& cells, bool editMode) {
    std::vector<VOBoardCell> real, removeCells;
    for (const VOBoardCell& cell : cells)
        (cell.Type == BoardCellType::EditorBlank ? removeCells : real).push_back(cell);
    BlankFrameChange change;
    if (editMode) {
        std::vector<VOBoardCell> kept;
        const auto standsIn = [](const std::vector<VOBoardCell>& list, int x, int y) {
            return std::ranges::any_of(list, [&](const VOBoardCell& cell) { return SamePlace(cell, x, y); });
        };
        for (const VOBoardCell& cell : real) {
            // Each cell has six neighbours on a grid whose odd rows are shifted: two beside it,
            // and two each in the rows above and below. The parity of y picks the diagonal side.
            // For (0,0) d is -1, giving (-1,-1) and (-1,1) besides (0,-1) and (0,1); for (0,1) d
            // is 1, giving (1,0) and (1,2). y & 1 also works for negative rows, where y % 2 would
            // yield -1.
            const int x = cell.PosX, y = cell.PosY, d = (y & 1) != 0 ? 1 : -1;
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1},
                                         std::pair{x, y + 1}, std::pair{x + d, y - 1}, std::pair{x + d, y + 1}}) {
                // Neighbouring real cells share frame places, so kept and added are searched too;
                // otherwise a shared place would get a second blank.
                if (standsIn(real, nx, ny) || standsIn(kept, nx, ny) || standsIn(change.added, nx, ny))
                    continue;
                const auto blank = std::ranges::find_if(
                    removeCells, [&, nx = nx, ny = ny](const VOBoardCell& other) { return SamePlace(other, nx, ny); });
                if (blank != removeCells.end()) {
                    kept.push_back(*blank);
                    removeCells.erase(blank);
                    continue;
                }
                change.added.emplace_back(BoardCellType::EditorBlank, "", nx, ny);
            }
        }
        cells.insert(cells.end(), change.added.begin(), change.added.end());
    }
    for (const VOBoardCell& blank : removeCells)
        std::erase_if(cells, [&](const VOBoardCell& cell) {
            // The type test protects a real cell that stands where a blank was: that blank is
            // dropped and the real cell stays.
            return cell.Type == BoardCellType::EditorBlank && SamePlace(cell, blank.PosX, blank.PosY);
        });
    change.removed = std::move(removeCells);
    return change;
}

// A map made of this alone passes CanSave: one start, no bosses and at least one cell.
std::vector<VOBoardCell> EditorRules::CleanCells() {
    return {StartCell()};
}

// All checks run before the first write, so a refusal leaves the tables as they were. The region
// text is read only for a regular map; for a bonus map it is ignored.
std::optional<std::string> EditorRules::AddNewMap(BoardMapType type, const std::string& regionText,
                                                  const std::string& mapText) {
    const std::optional<int> mapId = ParseId(mapText);
    switch (type) {
    case BoardMapType::Regular: {
        const std::optional<int> regionId = ParseId(regionText);
        if (!mapId || !regionId || *mapId <= 0 || *regionId <= 0)
            return "editor_bad_input";
        if (Conf::GetBoardMap(*mapId))
            return "editor_map_exists";
        VOBoardMap map;
        map.Id = *mapId;
        map.RegionId = *regionId;
        map.Energy = 1;
        map.Biome = BoardMapBiome::Forest;
        map.Cells = CleanCells();
        Conf::BoardMaps.Add(std::move(map));
        // A regular map must also be listed in its region, which is created here when its id is
        // new. The id is appended at the end; SortTables later puts MapIds in order.
        VORegion* region = Conf::RegionsList.FindForEdit(*regionId);
        if (!region)
            region = &Conf::RegionsList.Add(VORegion{*regionId, {}, BoardMapBiome::Forest});
        region->MapIds.push_back(*mapId);
        return std::nullopt;
    }
    case BoardMapType::Bonus: {
        if (!mapId || *mapId <= 0)
            return "editor_bad_input";
        if (Conf::GetBonusMapData(*mapId))
            return "editor_map_exists";
        VOBonusMap map;
        map.Id = *mapId;
        map.Energy = 1;
        map.Cells = CleanCells();
        Conf::BonusMaps.Add(std::move(map));
        return std::nullopt;
    }
    default:
        throw std::out_of_range("currentType");
    }
}

void EditorRules::SortTables() {
    // Regions are sorted apart from the maps because their key is RegionId and they hold map ids
    // instead of cells. Tables are replaced whole, so don't keep row pointers across this call.
    std::vector<VORegion> regions(Conf::RegionsList.begin(), Conf::RegionsList.end());
    StableSortBy(regions, [](const VORegion& region) { return region.RegionId; });
    Table<VORegion> sortedRegions;
    sortedRegions.SourceFile = Conf::RegionsList.SourceFile;
    for (VORegion& region : regions) {
        std::ranges::sort(region.MapIds);
        sortedRegions.Add(std::move(region));
    }
    Conf::RegionsList = std::move(sortedRegions);
    Conf::BoardMaps = SortedById(Conf::BoardMaps);
    Conf::BonusMaps = SortedById(Conf::BonusMaps);
}

// An enemy cell at (1,2) with data "001000" and one prop becomes "[1;2;", the type word, "
// 001000;ForestGrassProp1]". The space appears only when there is data. Blanks still in the vector
// are written as well; UpdateBlankFrame with editMode false takes them out.
std::string EditorRules::CellsText(const std::vector<VOBoardCell>& cells) {
    std::vector<std::string> parts;
    for (const VOBoardCell& cell : cells) {
        const std::string data = cell.Data().empty() ? std::string() : " " + cell.Data();
        parts.push_back(fmt::format("[{};{};{}{};{}]", cell.PosX, cell.PosY, VOBoardCell::ConvertCellType(cell.Type),
                                    data, fmt::join(cell.Props, " ")));
    }
    return fmt::format("{}", fmt::join(parts, ";"));
}

// Rows follow the current table order and the last line has no newline after it. The header and
// the row format must list the same columns in the same order.
std::string EditorRules::ExportText(BoardMapType type) {
    std::vector<std::string> lines;
    switch (type) {
    case BoardMapType::Regular:
        lines.emplace_back("id,region,energy,biome,cells");
        for (const VOBoardMap& map : Conf::BoardMaps)
            lines.push_back(fmt::format("{},{},{},{},{}", map.Id, map.RegionId, map.Energy,
                                        VOBoardMap::GetBiomeString(map.Biome), CellsText(map.Cells)));
        break;
    case BoardMapType::Bonus:
        lines.emplace_back("id,energy,cells");
        for (const VOBonusMap& map : Conf::BonusMaps)
            lines.push_back(fmt::format("{},{},{}", map.Id, map.Energy, CellsText(map.Cells)));
        break;
    default:
        throw std::out_of_range("currentType");
    }
    return fmt::format("{}", fmt::join(lines, "\n"));
}

namespace {

// Compares by position, so equal rows or cells in another order count as a difference. Sizes are
// checked first, which keeps tables[i] within range. The sameFields callback covers the columns
// that only one kind of map has.
template <class Row>
std::optional<std::string> Difference(const Table<Row>& read, const Table<Row>& tables,
                                      const std::function<bool(const Row&, const Row&)>& sameFields) {
    if (read.size() != tables.size())
        return fmt::format("{} maps read back, {} in the tables", read.size(), tables.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Row& a = read[i];
        const Row& b = tables[i];
        if (a.Id != b.Id || a.Energy != b.Energy || !sameFields(a, b))
            return fmt::format("map {} reads back as map {} with other fields", b.Id, a.Id);
        if (a.Cells != b.Cells)
            return fmt::format("the cells of map {} read back differently", b.Id);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> EditorRules::DiffersFromTables(BoardMapType type, const std::string& text) {
    switch (type) {
    case BoardMapType::Regular: {
        const auto read = CSV::ReadTable<VOBoardMap>("combat/board_maps.csv", text);
        Conf::ValidateBoardMaps(read);
        // The row type is spelled out because a lambda can't be used to deduce the std::function
        // parameter.
        return Difference<VOBoardMap>(read, Conf::BoardMaps, [](const VOBoardMap& a, const VOBoardMap& b) {
            return a.RegionId == b.RegionId && a.Biome == b.Biome;
        });
    }
    case BoardMapType::Bonus: {
        const auto read = CSV::ReadTable<VOBonusMap>("bonus_maps/bonus_maps.csv", text);
        Conf::ValidateBoardMaps(read);
        return Difference<VOBonusMap>(read, Conf::BonusMaps, [](const VOBonusMap&, const VOBonusMap&) { return true; });
    }
    default:
        throw std::out_of_range("currentType");
    }
}

// With "Foo1_2" the digit before "_" is 1, so it is offered only at position 1; "Foo" is offered
// everywhere. Only one digit is read, so a tagged name never matches a position above 9.
std::vector<std::string> EditorRules::FilterByLevelTag(const std::vector<std::string>& kinds, int mapPosition) {
    std::vector<std::string> offered;
    for (const std::string& kind : kinds) {
        const std::size_t n = kind.size();
        // A name ending in a digit, "_" and a digit belongs to the map at the first digit's position.
        const bool tagged = n >= 3 && std::isdigit(static_cast<unsigned char>(kind[n - 1])) != 0 &&
                            kind[n - 2] == '_' && std::isdigit(static_cast<unsigned char>(kind[n - 3])) != 0;
        if (!tagged || kind[n - 3] - '0' == mapPosition)
            offered.push_back(kind);
    }
    return offered;
}

CellOptions EditorRules::BuildCellOptions(int mapPosition) {
    CellOptions options;
    for (const BoardCellType type : VOBoardCell::CellTypes) {
        // Traps are never put by hand.
        if (type == BoardCellType::Trap)
            continue;
        std::vector<std::string> kinds = FilterByLevelTag(Conf::GetValidKindsForCellType(type), mapPosition);
        if (kinds.empty())
            continue;
        // The word and the kinds are stored together, so each type that TypeAt can return has a
        // non-empty list in KindsOf.
        options.typeWords.push_back(VOBoardCell::ConvertCellType(type));
        options.kinds[type] = std::move(kinds);
    }
    return options;
}

// Columns run left, centre, right, with the front place even and the rear place one higher.
int EditorRules::PlaceOf(CombatUnitPosition position) {
    switch (position) {
    case CombatUnitPosition::FrontLeft:
        return 0;
    case CombatUnitPosition::RearLeft:
        return 1;
    case CombatUnitPosition::FrontCenter:
        return 2;
    case CombatUnitPosition::RearCenter:
        return 3;
    case CombatUnitPosition::FrontRight:
        return 4;
    case CombatUnitPosition::RearRight:
        return 5;
    default:
        throw std::out_of_range("position");
    }
}

// Works on a copy and returns the new text; the cell itself is unchanged. An occupied place is
// emptied whatever boss says, so turning a common enemy into a boss takes two presses.
std::string EditorRules::ToggleEnemy(const VOBoardCell& cell, CombatUnitPosition position, bool boss) {
    std::vector<VOBoardEnemyType> places = cell.Enemies();
    // Data without the full number of places starts over as all empty, so that every result of
    // PlaceOf can be indexed.
    if (places.size() != VOBoardCell::EnemySlotCount)
        places.assign(VOBoardCell::EnemySlotCount, VOBoardEnemyType::Empty);
    VOBoardEnemyType& place = places.at(static_cast<std::size_t>(PlaceOf(position)));
    place = place != VOBoardEnemyType::Empty ? VOBoardEnemyType::Empty
            : boss                           ? VOBoardEnemyType::Boss
                                             : VOBoardEnemyType::Common;
    return VOBoardCell::SerializeEnemies(places);
}

std::string EditorRules::DefaultData(BoardCellType type, const CellOptions& options) {
    if (type == BoardCellType::Enemy)
        return "001000";
    const std::vector<std::string>& kinds = options.KindsOf(type);
    return kinds.empty() ? std::string() : kinds.front();
}

} // namespace vm::game
