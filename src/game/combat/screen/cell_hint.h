#pragma once

#include "rules/config/board_map.h"

#include <string>

namespace vm {
class CombatEnv;
}

namespace vm::game {

/// What a long press on a cell tells of its content; `isFinal` for the map's last fight. A cell whose content the
/// fog still hides tells nothing of it.
std::string GetCellHintStr(const CombatEnv& env, const VOBoardCell& cell, bool isFinal, bool contentHidden = false);

} // namespace vm::game
