/*
 * Generates a random board: it builds a diamond-like field of rows, runs three paths through it
 * from the single start cell, cuts holes between them and turns what is left into a map with
 * shops. The steps share the rows and must run in that order, since holes are placed around the
 * finished paths and shops only on cells that remain. All choices draw from the Random passed in,
 * so the number and order of draws decide the result.
 */
#include "game/screens/editor/map_generator.h"

#include "base/collections.h"
#include "base/error.h"
#include "base/log.h"

#include <chrono>

namespace vm::game {
namespace {

/// The cell of the row at that X, or null.
GeneratorCell* CellAt(GeneratorRows& rows, int x, int y) {
    // Callers ask for neighbours beyond the first and last row too, so a row outside the field is
    // answered with null.
    if (y < 0 || y >= static_cast<int>(rows.size()))
        return nullptr;
    return FindWhere(rows[static_cast<std::size_t>(y)], [x](const GeneratorCell& cell) { return cell.X == x; });
}

/// The cells of row y that a head at (hx, y - 1) may step onto, in ascending X.
std::vector<GeneratorCell*> ForwardCells(GeneratorRows& rows, const GeneratorCell& head, int y, bool freeOnly) {
    std::vector<GeneratorCell*> cells;
    for (GeneratorCell& cell : rows[static_cast<std::size_t>(y)])
        if ((cell.X == head.X || cell.X + MapGenerator::ModX(y) == head.X) && (!freeOnly || !cell.IsPath))
            cells.push_back(&cell);
    return cells;
}

/// Indexes 0..count-1 in the order of a random key each, drawn in ascending order.
std::vector<int> Shuffled(Random& random, int first, int count) {
    // The values start at first: first 1 and count 3 give 1, 2 and 3 in some order. Equal keys
    // keep ascending order, as the sort is stable.
    std::vector<std::pair<int, int>> keyed;
    for (int i = 0; i < count; ++i)
        keyed.emplace_back(random.Next(), first + i);
    StableSortBy(keyed, [](const std::pair<int, int>& entry) { return entry.first; });
    std::vector<int> order;
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    return order;
}

// Looks only one row back: one of the two cells leading here must exist and not be a hole. A
// missing cell counts as unreachable.
bool CanReachCell(GeneratorRows& rows, const GeneratorCell* cell) {
    if (!cell || cell->IsHole)
        return false;
    for (const int x : {cell->X, cell->X + MapGenerator::ModX(cell->Y)}) {
        const GeneratorCell* previous = CellAt(rows, x, cell->Y - 1);
        if (previous && !previous->IsHole)
            return true;
    }
    return false;
}

// Makes the cell a hole unless the holes around it are already too large together. Neighbours of
// sizes 1 and 2 sum to 3: with limit 4 the cell joins them and the new size is 4, with limit 3 it
// stays solid.
void TryCreateHole(GeneratorRows& rows, GeneratorCell& cell, int limit) {
    const int x = cell.X, y = cell.Y, mod = MapGenerator::ModX(y);
    std::vector<GeneratorCell*> holes;
    for (const auto& [nx, ny] : {std::pair{x + mod, y - 1}, std::pair{x, y - 1}, std::pair{x - 1, y},
                                 std::pair{x + 1, y}, std::pair{x + mod, y + 1}, std::pair{x, y + 1}})
        if (GeneratorCell* neighbour = CellAt(rows, nx, ny); neighbour && neighbour->IsHole)
            holes.push_back(neighbour);
    if (holes.empty()) {
        cell.IsHole = true;
        cell.Hole = std::make_shared<GeneratorHoleReference>(GeneratorHoleReference{1});
        return;
    }
    int sum = 0;
    // A hole outside the paths has no size record and counts as nothing.
    for (const GeneratorCell* hole : holes)
        sum += hole->Hole ? hole->Hole->Size : 0;
    if (sum >= limit)
        return;
    auto merged = std::make_shared<GeneratorHoleReference>(GeneratorHoleReference{sum + 1});
    cell.IsHole = true;
    cell.Hole = merged;
    // The neighbours take over the joint record, so that a later cell beside them counts the grown
    // size.
    for (GeneratorCell* hole : holes)
        hole->Hole = merged;
}

// Starts up to two rows before the line and walks back towards row 0 until a row has a cell
// without a shop. If none has, no shop is placed.
void GenerateShop(Random& random, GeneratorRows& rows, bool isSpell, int line) {
    const auto hasShop = [](const GeneratorCell& cell) { return cell.IsSpellShop || cell.IsSphereShop; };
    for (int r = line - random.Next(3); r >= 0; --r) {
        std::vector<GeneratorCell*> candidates;
        for (GeneratorCell& cell : rows[static_cast<std::size_t>(r)])
            if (!hasShop(cell))
                candidates.push_back(&cell);
        if (candidates.empty())
            continue;
        GeneratorCell& chosen = *candidates[static_cast<std::size_t>(random.Next(static_cast<int>(candidates.size())))];
        chosen.IsSpellShop = isSpell;
        chosen.IsSphereShop = !isSpell;
        return;
    }
}

} // namespace

// Rows widen by one from each end up to MaxWidth. With 10 rows, y = 2 gives min(2, 7) + 1 = 3, if
// MaxWidth allows it.
int MapGenerator::RowWidth(int y) {
    return std::min(std::min(y, RowCount - 1 - y) + 1, MaxWidth);
}

GeneratorRows MapGenerator::BuildRows() {
    GeneratorRows rows(RowCount);
    for (int y = 0; y < RowCount; ++y) {
        const int width = RowWidth(y);
        // The division rounds down, so width 3 runs from -1 to 1 and width 4 from -2 to 1.
        for (int i = 0; i < width; ++i)
            rows[static_cast<std::size_t>(y)].push_back(GeneratorCell{.X = -(width / 2) + i, .Y = y});
    }
    GeneratorCell& start = rows[0][0];
    start.IsPath = true;
    start.IsStart = true;
    return rows;
}

// Moves three heads forward one row at a time and marks each cell they enter. The heads point into
// the rows, so no row may gain or lose cells meanwhile.
void MapGenerator::RunPaths(Random& random, GeneratorRows& rows) {
    std::vector<GeneratorCell*> heads(3, &rows[0][0]);
    for (int y = 1; y < static_cast<int>(rows.size()); ++y) {
        std::vector<GeneratorCell*> moved;
        // Removes the head from the list, which is why the loops below count down: the indexes
        // still to come do not shift.
        const auto take = [&](std::size_t index, GeneratorCell& cell) {
            cell.IsPath = true;
            moved.push_back(&cell);
            heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(index));
        };
        // First the heads that have one way only, again as long as that frees others.
        for (bool again = true; again && !heads.empty();) {
            again = false;
            for (std::size_t i = heads.size(); i-- > 0;)
                if (const auto free = ForwardCells(rows, *heads[i], y, true); free.size() == 1) {
                    take(i, *free.front());
                    again = true;
                }
        }
        for (std::size_t i = heads.size(); i-- > 0;) {
            const auto free = ForwardCells(rows, *heads[i], y, true);
            // Heads with two free cells choose one at random. The choice is checked afresh, as an
            // earlier head may just have taken a cell.
            if (!free.empty())
                take(i, *free[free.size() == 1 ? 0 : static_cast<std::size_t>(random.Next(2))]);
        }
        // Those still left join a path that is there already.
        for (std::size_t i = heads.size(); i-- > 0;) {
            const auto all = ForwardCells(rows, *heads[i], y, false);
            if (all.empty() || all.size() > 2)
                Fail("Generation Error");
            // Two heads can end on the same cell here; they go on as separate heads and may part
            // again in a later row.
            take(i, *all[all.size() == 1 ? 0 : static_cast<std::size_t>(random.Next(2))]);
        }
        heads = std::move(moved);
    }
}

void MapGenerator::MakeHoles(Random& random, GeneratorRows& rows, double chance, int limit) {
    const int rowCount = static_cast<int>(rows.size());
    // The first and last rows are left out: with 10 rows the values are 1 to 8.
    for (const int y : Shuffled(random, 1, rowCount - 2)) {
        std::vector<GeneratorCell>& row = rows[static_cast<std::size_t>(y)];
        int minX = 0, maxX = 0;
        bool any = false;
        for (const GeneratorCell& cell : row)
            if (cell.IsPath) {
                minX = any ? std::min(minX, cell.X) : cell.X;
                maxX = any ? std::max(maxX, cell.X) : cell.X;
                any = true;
            }
        for (const int position : Shuffled(random, 0, static_cast<int>(row.size()))) {
            GeneratorCell& cell = row[static_cast<std::size_t>(position)];
            if (cell.IsPath)
                continue;
            // Cells outside the outermost paths are dropped without a draw. They get no size
            // record and so do not use up the limit of the holes inside.
            if (cell.X <= minX || cell.X >= maxX) {
                cell.IsHole = true;
                continue;
            }
            // Both side neighbours must still have a way in from the row before, or this cell
            // stays.
            if (!CanReachCell(rows, CellAt(rows, cell.X - 1, y)) || !CanReachCell(rows, CellAt(rows, cell.X + 1, y)))
                continue;
            if (random.NextDouble() < chance)
                TryCreateHole(rows, cell, limit);
        }
    }
}

VOBoardMap MapGenerator::GenerateMapContent(Random& random, GeneratorRows& rows) {
    // Done before the shops are placed, so none can land on a hole.
    for (std::vector<GeneratorCell>& row : rows)
        std::erase_if(row, [](const GeneratorCell& cell) { return cell.IsHole; });
    const int a = static_cast<int>(rows.size()) / 3;
    // With 10 rows the lines are 3, 6 and 9, and each gets a spell shop and then a sphere shop.
    for (const int line : {a, 2 * a, 3 * a}) {
        GenerateShop(random, rows, true, line);
        GenerateShop(random, rows, false, line);
    }
    VOBoardMap map;
    map.Id = -1;
    map.RegionId = -1;
    map.Energy = 1;
    map.MapType = BoardMapType::Regular;
    map.Biome = BoardMapBiome::Forest;
    std::erase_if(rows, [](const std::vector<GeneratorCell>& row) { return row.empty(); });
    // Takes one cell from each row in turn, not row by row. The index moves on even after a row is
    // erased: rows A1 A2, B1, C1 C2 give A1, B1, A2, C1, C2.
    for (std::size_t p = 0; !rows.empty();) {
        std::vector<GeneratorCell>& row = rows[p];
        const GeneratorCell cell = row.front();
        row.erase(row.begin());
        const BoardCellType type = cell.IsSpellShop    ? BoardCellType::ShopSpell
                                   : cell.IsSphereShop ? BoardCellType::ShopSphere
                                   : cell.IsStart      ? BoardCellType::Start
                                                       : BoardCellType::Empty;
        map.Cells.emplace_back(type, "", cell.X, cell.Y);
        if (row.empty())
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p));
        if (++p >= rows.size())
            p = 0;
    }
    return map;
}

VOBoardMap MapGenerator::GenerateMapNEW(Random& random) {
    const auto started = std::chrono::steady_clock::now();
    GeneratorRows rows = BuildRows();
    RunPaths(random, rows);
    MakeHoles(random, rows, HoleChance, HoleSizeLimit);
    VOBoardMap map = GenerateMapContent(random, rows);
    Log::Info("GenerateMap time spent: {0}",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return map;
}

VOBoardMap MapGenerator::GenerateMapNEW() {
    // Draws a seed once, so the generation itself runs on its own Random and takes no further
    // numbers from the shared one.
    Random random(Random::ForViews().NextBits());
    return GenerateMapNEW(random);
}

} // namespace vm::game
