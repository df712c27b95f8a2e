/*
 * Fixes the row count first, then fills the rows in index order with centred offsets.
 */
#include "game/combat/playback/card_grid.h"

namespace vm::game {

std::vector<Vec2> AddedCardsGrid(std::size_t count) {
    std::vector<Vec2> offsets;
    // No cards would give zero rows, a division by zero below.
    if (count == 0)
        return offsets;
    const std::size_t rows = (count + 2) / 3;
    // Four cards: 2 rows of 2, not 3 and 1.
    const std::size_t perRow = (count + rows - 1) / rows;
    const float centre = static_cast<float>(perRow - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t column = i % perRow;
        const std::size_t row = i / perRow;
        offsets.emplace_back(static_cast<float>(column) - centre, static_cast<float>(rows - 1 - row));
    }
    return offsets;
}

} // namespace vm::game
