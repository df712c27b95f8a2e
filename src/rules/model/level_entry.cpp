#include "rules/model/level_entry.h"

#include "base/error.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/user_env.h"

#include <algorithm>

namespace vm {

int FirstLevelOf(CombatDifficulty difficulty) {
    return difficulty == CombatDifficulty::Normal ? 1 : References::MINIMAL_LEVEL_FOR_DIFFICULTIES;
}

CombatDifficulty LowerDifficulty(CombatDifficulty difficulty) {
    switch (difficulty) {
    case CombatDifficulty::Normal:
    case CombatDifficulty::Hard:
        return CombatDifficulty::Normal;
    case CombatDifficulty::Heroic:
        return CombatDifficulty::Hard;
    }
    Fail("difficulty {}", static_cast<int>(difficulty));
}

LevelEntryCheck CheckLevelEntry(const UserEnv& user, int mapId, CombatDifficulty difficulty) {
    const int current = user.GetMapId(difficulty);
    if (mapId > current)
        return {LevelLock::AboveProgress, current, difficulty};
    if (difficulty != CombatDifficulty::Normal) {
        const CombatDifficulty lower = LowerDifficulty(difficulty);
        if (mapId >= user.GetMapId(lower))
            return {LevelLock::LowerDifficulty, current, lower};
    }
    if (mapId < FirstLevelOf(difficulty))
        return {LevelLock::BelowFirst, current, difficulty};
    return {LevelLock::Open, current, difficulty};
}

int MaxEnterLevel(const UserEnv& user, CombatDifficulty difficulty) {
    int top = std::min(Conf::FinalLevelId, user.GetMapId(difficulty));
    if (difficulty != CombatDifficulty::Normal)
        top = std::min(top, user.GetMapId(LowerDifficulty(difficulty)) - 1);
    return top;
}

bool TryPayLevelEntry(UserEnv& user, int mapId, CombatDifficulty difficulty) {
    if (CheckLevelEntry(user, mapId, difficulty).Lock != LevelLock::Open)
        return false;
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map)
        Fail("No level {}", mapId);
    if (!user.CheckCost("energy", map->Energy))
        return false;
    user.ChangeEnergy(map->Energy, true);
    return true;
}

bool TryBuyEnergy(UserEnv& user) {
    const VOCost price(VOCost::Crystal, References::BUY_ENERGY_COST);
    if (!user.CheckCost(price.Kind, price.Count()))
        return false;
    user.ChangeCost(price, true);
    user.ChangeEnergy(References::MAX_ENERGY);
    return true;
}

} // namespace vm
