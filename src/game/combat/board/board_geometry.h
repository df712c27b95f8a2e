#pragma once

#include "base/math.h"
#include "rules/config/board_map.h"

#include <array>
#include <optional>
#include <string>

namespace vm::game {

/// A place on a board: y is the row from the start, x the place in the row.
struct BoardPosition {
    int x = 0, y = 0;
    bool operator==(const BoardPosition&) const = default;
};

/// Where a cell stands under the board: cells of a row are √3 apart, rows 1.5, and odd rows half a cell to the right.
Vec3 BoardLocalPosition(int x, int y);
/// The two cells ahead of a position, left first.
std::array<BoardPosition, 2> ForwardNeighbours(int x, int y);

/// The template of what stands on a cell, or nothing for a cell that shows no content.
std::optional<std::string> GetContentPath(const VOBoardMapBase& map, const VOBoardCell& cell, bool isCompleted,
                                          bool isFromSurpriseCell);

} // namespace vm::game
