#pragma once

#include "base/random.h"
#include "rules/config/board_map.h"

#include <memory>
#include <vector>

namespace vm::game {

/// The number of cells counted for one region of holes; the cells of a region share it until a merge.
struct GeneratorHoleReference {
    int Size = 0;
};

/// A cell of the board while it is being generated.
struct GeneratorCell {
    int X = 0;
    int Y = 0;
    bool IsPath = false;
    bool IsHole = false;
    std::shared_ptr<GeneratorHoleReference> Hole;
    bool IsStart = false;
    bool IsSpellShop = false;
    bool IsSphereShop = false;
};

/// Rows of cells in ascending X, row y at index y.
using GeneratorRows = std::vector<std::vector<GeneratorCell>>;

/// Makes a random map for the board editor: 101 rows, narrow at both ends and six wide in the middle, crossed by three
/// wandering paths from the start, with holes between them and three pairs of shops along the way.
class MapGenerator {
public:
    static constexpr int RowCount = 101;
    static constexpr int MaxWidth = 6;
    static constexpr double HoleChance = 0.5;
    static constexpr int HoleSizeLimit = 3;

    /// Draws from a source of its own, seeded from the views' one.
    static VOBoardMap GenerateMapNEW();
    static VOBoardMap GenerateMapNEW(Random& random);

    /// The empty board, with the start cell.
    static GeneratorRows BuildRows();
    /// Walks the three paths through every row.
    static void RunPaths(Random& random, GeneratorRows& rows);
    static void MakeHoles(Random& random, GeneratorRows& rows, double chance, int limit);
    static VOBoardMap GenerateMapContent(Random& random, GeneratorRows& rows);

    static int RowWidth(int y);
    /// +1 for odd rows, -1 for even ones, negative rows included.
    static int ModX(int y) { return (y & 1) != 0 ? 1 : -1; }
};

} // namespace vm::game
