// The cells of the first map on which the tutorial steps of a fight happen. The steps are the player's own.
#include "rules/combat/engine/combat_env.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm {

// True only on the regular map with Id 1. A flag without a cell here throws, but on a map that is
// not regular the early return comes first.
bool CombatEnv::TutorialFlagCellCorrect(TutorialFlag flag, int x, int y) const {
    if (!IsRegularMap())
        return false;
    MapPos cell;
    switch (flag) {
    case TutorialFlag::PlayFirstCard:
    case TutorialFlag::ClickFirstCardHex:
        cell = {-1, 1};
        break;
    case TutorialFlag::StartSecondCombat:
        cell = {-1, 3};
        break;
    case TutorialFlag::HexHint:
        cell = {0, 4};
        break;
    case TutorialFlag::TurnOrderHint:
        cell = {0, 6};
        break;
    default:
        throw std::out_of_range("flag: " + std::to_string(static_cast<std::uint64_t>(flag)));
    }
    return Map().Id == 1 && cell.CheckEqual(x, y);
}

bool CombatEnv::IsTutorialFlagActiveAndCellOk(TutorialFlag flag) const {
    return _user.ActiveTutorial == flag && TutorialFlagCellCorrect(flag, m_CurrentPositionX, m_CurrentPositionY);
}

// True while at least one bit of the flag is missing from the user's flags: flag 4 against stored
// flags 3 leaves 4, so the step is still open. With stored flags 7 nothing is left, and the cell
// is not even looked at.
bool CombatEnv::CheckTutorialPosition(TutorialFlag flag, int x, int y) const {
    const auto bits = [](TutorialFlag value) { return static_cast<std::uint64_t>(value); };
    return (bits(flag) & ~bits(_user.TutorialFlags)) != 0 && TutorialFlagCellCorrect(flag, x, y);
}

} // namespace vm
