#pragma once

#include "rules/config/board_map.h"

#include <string>

namespace vm::game {

/// What the board editor shows for a cell, in the player's language: the table words ("empty", "enemy 110011") are
/// kept for the export only.
struct EditorWords {
    static std::string Type(BoardCellType type);
    /// A kind by its own name where it has one.
    static std::string Kind(const std::string& kind);
    /// The cell's kind, or an enemy cell's six places as the foes they hold.
    static std::string Kind(const VOBoardCell& cell);
    /// The type over the kind, the type alone for a cell without one, a named kind alone; nothing for a blank.
    static std::string Label(const VOBoardCell& cell);
};

} // namespace vm::game
