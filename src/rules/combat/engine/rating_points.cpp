// Damage dealt in a rating fight counts towards the player's score.
#include "base/json.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/game_rules.h"
#include "rules/model/rating/rating_competition_env.h"

namespace vm {

// Turns damage dealt in a rating fight into score, then records the same amount as a combat
// action. Zero or negative damage, other map types and hits on a hero leave the score alone, and a
// missing active combat is reported instead of scored. The record comes second and its exceptions
// end in an error report, so the points already added stand.
void CombatEnv::TryAddRatingPoints(const CombatUnit& target, int damage) {
    if (damage <= 0 || !IsRatingMap() || target.IsHero())
        return;
    RatingCompetitionEnv& rating = GameRules::RatingCompetitionEnv();
    if (!rating.HasActiveCombat()) {
        Quorvane::ReportError("[CombatEnv]", fmt::format("TryAddRatingPoints: failed, no ActiveCombat (but MapType: "
                                                         "'{}'), stop",
                                                         EnumName(Map().MapType)));
        return;
    }
    rating.AddDamage(damage);
    DebugRatingCombatAction(CombatActionType::AddDamage, damage);
}

void CombatEnv::DebugRatingCombatAction(CombatActionType type, int value) {
    try {
        // Without a hero the action is recorded with 0 action points.
        const int actionPoints = m_PlayerHero ? m_PlayerHero->CurrentActionPoints() : 0;
        GameRules::RatingCompetitionEnv().AddCombatAction(type, Json::Members{{"Val", value}, {"AP", actionPoints}});
    } catch (const std::exception& error) {
        Quorvane::ReportError("CombatEnv", fmt::format("Comb..: DebugRat..: failed, type: '{}'", EnumName(type)),
                              error);
    }
}

} // namespace vm
