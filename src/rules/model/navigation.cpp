#include "rules/model/navigation.h"

#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"

#include <algorithm>

namespace vm {

int NavigationState::GetLastRegionId(CombatDifficulty difficulty) const {
    // The tutorial's second map lies in the first region, whatever was looked at before.
    if (GameRules::ActiveTutorial() == TutorialFlag::StartSecondMap)
        return 1;
    if (Region.Id != -1 && difficulty == Region.Difficulty)
        return Region.Id;
    const int mapId = GameRules::UserEnv().GetMapId(difficulty);
    if (mapId == Conf::FinalLevelId + 1)
        return Conf::FinalRegionId;
    return Conf::GetRegionIndexByMapIndex(std::min(mapId, Conf::FinalLevelId));
}

} // namespace vm
