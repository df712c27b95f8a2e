#pragma once

#include "rules/config/cost.h"
#include "rules/model/hero.h"
#include "rules/model/rating/detailed_rating_user_env.h"

#include <memory>
#include <optional>

namespace vm {

class BlessingEnv;
class ProfileTaskEnv;
class UserEnv;

/// One line of the season's rewards: the places it covers and what each of them pays, with whether it is taken.
struct RatingRewardRowData {
    int MinPlace = 0;
    int MaxPlace = 0;
    int RowIndex = 0;
    std::vector<std::pair<VOCost, bool>> Reward;
    bool ShowRewardProgress = true;

    /// "4-10", or "1" for a single place.
    std::string PlaceText() const;
};

/// The reward table in its order. First place also shows the next step of the first-place task, ticked once reached.
/// With the size of the player's room known, the places stop at its last one, and rows beyond it are left out.
std::vector<RatingRewardRowData> RatingRewardRows(const ProfileTaskEnv& tasks, const UserEnv& user,
                                                  std::optional<int> roomSize = std::nullopt);

/// A rival's build as their best rating fight stored it, rebuilt for show with a blessing model of its own.
struct RatingRivalBuild {
    std::shared_ptr<BlessingEnv> Blessing;
    HeroMap Heroes;
    PassiveCounters Passives;
    HeroPtr Hero;

    Deps_UpdateHeroesPassives Deps() const { return {&Heroes, &Passives, Blessing.get()}; }
};

/// Throws with the missing part named. The kinds come from another player: one the tables lack throws as well.
RatingRivalBuild RebuildRatingRival(const RatingCompetitionCombatSave& best);
/// The saved hero at the saved level, in the saved gear, at the player level of the save.
HeroPtr CreateRatingHero(const RatingCompetitionHeroSave& heroSave, const RatingCompetitionUserSave& userSave);
void TryEquipRatingItem(Hero& hero, const std::optional<EquipmentSave>& save);

} // namespace vm
