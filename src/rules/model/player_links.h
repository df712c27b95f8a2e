#pragma once

#include "rules/config/cost.h"
#include "rules/config/requirement.h"
#include "rules/model/map_progress.h"
#include "rules/model/user_records.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

class BarracksEnv;
class BlessingEnv;
class CastleEnv;
class UserEnv;
enum class SaveProgress;

/// The parameters of an analytics fact, in order.
using FactArgs = std::vector<std::pair<std::string, std::string>>;

/// The models that the player's operations reach across, and what they ask of the rest of the rules. Whoever owns the
/// models binds them when the game starts and calls Reset when it stops. A hook left empty does nothing; without a
/// requirement check every requirement is met.
struct PlayerLinks {
    UserEnv* User = nullptr;
    BarracksEnv* Barracks = nullptr;
    CastleEnv* Castle = nullptr;
    BlessingEnv* Blessing = nullptr;

    /// The store of the map in play and its id, for a kind that lives there during a bonus run.
    std::function<std::optional<std::pair<IMapCostStorage*, int>>(std::string_view kind)> MapCostStorage;
    std::function<bool(const VORequirement&)> CheckRequirement;
    /// With mmp the fact goes to the attribution service as well.
    std::function<void(std::string_view placement, std::string_view action, const FactArgs& args, bool mmp)> SendFact;
    /// Credits rewards of every kind, skins and profile items included.
    std::function<void(std::vector<VOCost>)> AddRewards;
    std::function<void(SaveProgress)> Save;
    /// Reports progress on a profile task such as "spend_crystal".
    std::function<void(std::string_view task, int value)> ProgressProfileTask;
    std::function<void()> UpdatePowerLevel;
    std::function<TutorialFlag()> ActiveTutorial;
    /// The experience that the player had when the last run began.
    std::function<int()> ExpBeforeLastMap;

    static PlayerLinks& Get();
    static void Reset();

    // These apply the rules above for an empty hook.
    static bool Check(const std::optional<VORequirement>& requirement);
    static void Fact(std::string_view placement, std::string_view action, const FactArgs& args = {}, bool mmp = false);
    static void RequestSave(SaveProgress progress);
};

} // namespace vm
