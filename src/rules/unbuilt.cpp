// Rules whose declarations exist before their bodies. Each throws until its own file defines it; delete an entry
// when that happens. This file must be empty, and then removed, before the rules are called done.
#include "base/json.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/hero.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/rating/rating_room.h"
#include "rules/model/shop/rewards.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm {

namespace {
[[noreturn]] void Unbuilt(const char* what) {
    throw std::logic_error(std::string(what) + " is not built yet");
}
} // namespace

// Called by the game's facade; their owners' files define them.
void CombatEnv::InitBonus(const BonusMapData&, int, CombatDifficulty, const CombatContextSave*) {
    Unbuilt("CombatEnv::InitBonus");
}
const VOBoardCell& CombatEnv::InitRating(int, CombatDifficulty, const CombatContextSave*, const RatingBossInfo&,
                                         const RatingMapDifficultySave*) {
    Unbuilt("CombatEnv::InitRating");
}

} // namespace vm
