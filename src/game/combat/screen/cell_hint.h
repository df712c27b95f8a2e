#pragma once

#include "rules/config/board_map.h"

#include <string>

namespace vm {
class CombatEnv;
}

namespace vm::game {

/// What a long press on a cell tells of its content; `isFinal` for the map's last fight.
std::string GetCellHintStr(const CombatEnv& env, const VOBoardCell& cell, bool isFinal);

} // namespace vm::game
