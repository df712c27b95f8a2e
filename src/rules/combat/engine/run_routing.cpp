// Where the run's resources and map progress are kept.
#include "rules/combat/engine/combat_env.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"

namespace vm {

// Gives callers a reference they need not test: with no run under way the call ends in Fail.
const VOBoardMap& CombatEnv::Map() const {
    if (!m_BoardMap)
        Fail("There is no run");
    return *m_BoardMap;
}

// Pairs a storage with the map's id just for a bonus map; gold and the two mastery costs stay out
// even there. Otherwise the pair is null and -1, which the caller has to handle.
std::pair<IMapCostStorage*, int> CombatEnv::GetCostStorage(std::string_view kind) const {
    if (m_BoardMap && m_BoardMap->IsBonusMap() && kind != "gold" && kind != "mastery_exp" && kind != "mastery_level")
        return {&GameRules::BonusMapEnv(), m_BoardMap->Id};
    return {nullptr, -1};
}

// The death token calls go through here, so they need a run.
IMapProgressContainer& CombatEnv::GetMapProgressContainer() const {
    switch (Map().MapType) {
    case BoardMapType::Regular:
        return _user;
    case BoardMapType::Bonus:
        return GameRules::BonusMapEnv();
    case BoardMapType::RatingCompetition:
        return GameRules::RatingCompetitionEnv();
    }
    Fail("GetMapProgressContainer: unknown map type {}", static_cast<int>(Map().MapType));
}

} // namespace vm
