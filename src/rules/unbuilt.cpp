// Rules whose declarations exist before their bodies. Each throws until its own file defines it; delete an entry
// when that happens. This file must be empty, and then removed, before the rules are called done.
#include "base/json.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/hero.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm {

namespace {
[[noreturn]] void Unbuilt(const char* what) {
    throw std::logic_error(std::string(what) + " is not built yet");
}
} // namespace

void CombatEnv::SpawnEnemies(const std::string&, int, std::optional<CombatUnitPosition>) {
    Unbuilt("CombatEnv::SpawnEnemies");
}
void CombatEnv::LoadContent(const CombatSave&) {
    Unbuilt("CombatEnv::LoadContent");
}
void CombatEnv::MigrateSave(CombatSave&) {
    Unbuilt("CombatEnv::MigrateSave");
}

// Called by the combat rules; their owners' files define them.
void GameRules::DailyQuestTaskProgress(DailyQuestTask, int) {
    Unbuilt("GameRules::DailyQuestTaskProgress");
}
BonusMapEnv& GameRules::BonusMapEnv() {
    Unbuilt("GameRules::BonusMapEnv");
}
RatingCompetitionEnv& GameRules::RatingCompetitionEnv() {
    Unbuilt("GameRules::RatingCompetitionEnv");
}
void GameRules::SendFactToStat(std::string_view, std::string_view, std::string_view, bool, bool, const FactArgs&) {
    Unbuilt("GameRules::SendFactToStat");
}
void RatingCompetitionEnv::AddDamage(int) {
    Unbuilt("RatingCompetitionEnv::AddDamage");
}
void RatingCompetitionEnv::AddCombatAction(CombatActionType, Json) {
    Unbuilt("RatingCompetitionEnv::AddCombatAction");
}

} // namespace vm
