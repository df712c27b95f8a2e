/*
 * Decides which levels, regions and difficulties a player may enter, charges energy, pays out map
 * chests and prepares the figures that the region map and its dialogs show. Most of it rests on
 * the user's current map id for a difficulty: ids below it count as won, the id itself is the
 * frontier and higher ones are shut. Hard and Heroic add a first level and the progress of the
 * difficulty underneath, taken from FirstLevelOf and LowerDifficulty. Nothing is kept here between
 * calls; functions that change the user do so after their checks.
 */
#include "rules/model/level_entry.h"

#include "base/collections.h"
#include "base/error.h"
#include "base/log.h"
#include "rules/config/board_contents.h"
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
    // The order of the tests decides which lock is reported: a level that is both beyond the
    // player's progress and blocked by the lower difficulty answers AboveProgress.
    if (mapId > current)
        return {LevelLock::AboveProgress, current, difficulty};
    if (difficulty != CombatDifficulty::Normal) {
        const CombatDifficulty lower = LowerDifficulty(difficulty);
        // The level must already be won one difficulty down, so Hard level 12 needs a Normal map
        // id of at least 13.
        if (mapId >= user.GetMapId(lower))
            return {LevelLock::LowerDifficulty, current, lower};
    }
    if (mapId < FirstLevelOf(difficulty))
        return {LevelLock::BelowFirst, current, difficulty};
    return {LevelLock::Open, current, difficulty};
}

int MaxEnterLevel(const UserEnv& user, CombatDifficulty difficulty) {
    int top = std::min(Conf::FinalLevelId, user.GetMapId(difficulty));
    // The minus one matches the lower-difficulty test in CheckLevelEntry: with Hard at 15 and
    // Normal at 13, the top is 12.
    if (difficulty != CombatDifficulty::Normal)
        top = std::min(top, user.GetMapId(LowerDifficulty(difficulty)) - 1);
    return top;
}

bool TryPayLevelEntry(UserEnv& user, int mapId, CombatDifficulty difficulty) {
    // The lock is tested again at the moment of paying, so a caller need not have called
    // CheckLevelEntry first.
    if (CheckLevelEntry(user, mapId, difficulty).Lock != LevelLock::Open)
        return false;
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map)
        Fail("No level {}", mapId);
    if (!user.CheckCost("energy", map->Energy))
        return false;
    // The true flag makes this a deduction; TryBuyEnergy leaves it out when it adds energy.
    user.ChangeEnergy(map->Energy, true);
    return true;
}

bool TryBuyEnergy(UserEnv& user) {
    const VOCost price(VOCost::Crystal, References::BUY_ENERGY_COST);
    if (!user.CheckCost(price.Kind, price.Count()))
        return false;
    user.ChangeCost(price, true);
    // The whole cap, bonuses included, on top of what is held: a refill may go past the cap.
    user.ChangeEnergy(user.MAX_ENERGY());
    return true;
}

} // namespace vm

namespace vm {

int FirstRegionOf(CombatDifficulty difficulty) {
    return Conf::GetRegionIndexByMapIndex(FirstLevelOf(difficulty));
}

float SecondsUntilFullEnergy(int energy, int cap, double nextRestore, double now, int regenSeconds) {
    // Energy above the cap counts as nothing missing. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const int missing = std::clamp(cap - energy, 0, std::max(cap, 0));
    const float total = static_cast<float>(cap) * static_cast<float>(regenSeconds);
    if (missing == 0 || total <= 0)
        return 0;
    // The next point arrives at nextRestore and each further one takes a full period. With 3
    // missing, 60 seconds to the next and a period of 300, that is 60 + 300 * 2 = 660. The times
    // are subtracted as doubles before narrowing, so large clock values do not lose their seconds.
    const auto left = static_cast<float>((nextRestore - now) + static_cast<double>(regenSeconds) * (missing - 1));
    // A restore time already past cannot give a negative wait, and one far ahead cannot exceed the
    // time of a refill from empty.
    return std::clamp(left, 0.0f, total);
}

DifficultySelectorState GetDifficultySelectorState(const UserEnv& user, CombatDifficulty difficulty,
                                                   CombatDifficulty current) {
    if (!user.CheckDifficultyRequirement(difficulty))
        return DifficultySelectorState::Disabled;
    return difficulty == current ? DifficultySelectorState::Active : DifficultySelectorState::Normal;
}

DifficultySelectorState GetEnterDialogDifficultySelectorState(const UserEnv& user, CombatDifficulty difficulty,
                                                              CombatDifficulty current, int mapId) {
    // Together with the two tests below, this mirrors the locks of CheckLevelEntry and adds the
    // difficulty's own requirement. A change to one place needs the same change in the other, or a
    // button would offer a level that the entry check refuses.
    if (!user.CheckDifficultyRequirement(difficulty) || user.GetMapId(difficulty) < mapId)
        return DifficultySelectorState::Disabled;
    if (difficulty != CombatDifficulty::Normal && mapId >= user.GetMapId(LowerDifficulty(difficulty)))
        return DifficultySelectorState::Disabled;
    // Hard and Heroic start later: a level below their first one is never open there.
    if (mapId < FirstLevelOf(difficulty))
        return DifficultySelectorState::Disabled;
    return difficulty == current ? DifficultySelectorState::Active : DifficultySelectorState::Normal;
}

bool ImageNeedsUpdate(DifficultySelectorState before, DifficultySelectorState after) {
    using S = DifficultySelectorState;
    if (before == S::RequiresInit)
        return true;
    // Normal and Active share a picture, so moving between them returns false, as does staying in
    // the same state.
    const auto open = [](S state) { return state == S::Normal || state == S::Active; };
    return (open(before) && after == S::Disabled) || (before == S::Disabled && open(after));
}

std::array<CombatDifficulty, 3> GetPositionsInOrder(CombatDifficulty current) {
    using D = CombatDifficulty;
    switch (current) {
    case D::Normal:
        return {D::Normal, D::Hard, D::Heroic};
    case D::Hard:
        return {D::Hard, D::Normal, D::Heroic};
    case D::Heroic:
        return {D::Heroic, D::Normal, D::Hard};
    }
    Fail("GetPositionsInOrder: bad difficulty {}", static_cast<int>(current));
}

std::vector<int> PrizeCarryingMaps(const VORegion& region, CombatDifficulty difficulty) {
    std::vector<int> maps;
    for (const int mapId : region.MapIds) {
        const VOMapRewards& rewards = Conf::GetRewards(difficulty, mapId);
        // Either a fixed or a random prize is enough for the level to carry a chest.
        // ClaimMapChestReward uses the same condition.
        if (!rewards.RegionPrize.empty() || !rewards.RegionRandomPrize.empty())
            maps.push_back(mapId);
    }
    return maps;
}

std::vector<RegionChestData> BuildRegionChests(const UserEnv& user, const VORegion& region, CombatDifficulty difficulty,
                                               const std::vector<int>& bonusPositions) {
    const UserProgressData& progress = user.GetProgress(difficulty);
    std::vector<RegionChestData> chests;
    for (const int mapId : PrizeCarryingMaps(region, difficulty)) {
        RegionChestData chest{.MapIndex = mapId};
        // A collected chest is Opened whatever the progress says; progress only tells Available
        // from Unavailable.
        if (Contains(progress.CollectedChestBonuses, mapId)) {
            chest.State = RegionChestState::Opened;
            // Bonus maps stand on the Normal map only.
            chest.HasBonusMap = difficulty == CombatDifficulty::Normal && Contains(bonusPositions, mapId);
        } else {
            chest.State = mapId < progress.MapId() ? RegionChestState::Available : RegionChestState::Unavailable;
        }
        chests.push_back(chest);
    }
    return chests;
}

std::vector<VOCost> ClaimMapChestReward(UserEnv& user, int mapId, CombatDifficulty difficulty) {
    UserProgressData& progress = user.GetProgress(difficulty);
    // The current level itself is not won yet, hence the test for equality too: with a map id of
    // 8, chests up to level 7 can be claimed.
    if (mapId >= progress.MapId() || Contains(progress.CollectedChestBonuses, mapId))
        return {};
    const VOMapRewards& rewards = Conf::GetRewards(difficulty, mapId);
    if (rewards.RegionPrize.empty() && rewards.RegionRandomPrize.empty())
        return {};
    // The prize is unpacked once, and that same list is credited and returned, so the caller can
    // show exactly what was paid.
    std::vector<VOCost> prize = UserEnv::UnpackPrize(rewards.RegionPrize, rewards.RegionRandomPrize, true);
    user.AddRewards(prize);
    // This record is what makes a repeated claim return empty and BuildRegionChests report the
    // chest as Opened.
    progress.CollectedChestBonuses.push_back(mapId);
    return prize;
}

std::pair<bool, bool> RegionArrows(const UserEnv& user, const VORegion& region, CombatDifficulty difficulty) {
    const bool left = FirstRegionOf(difficulty) < region.RegionId;
    const int last = region.MapIds.empty() ? 0 : region.MapIds.back();
    // The next region opens once the player's level lies beyond this one's last: for a region
    // ending at 10, a map id of 10 gives no arrow and 11 does. A region without maps counts its
    // last level as 0.
    const bool right = last < std::min(Conf::FinalLevelId, user.GetMapId(difficulty));
    return {left, right};
}

std::vector<RegionViewData> GetRegionsDialogData(const UserEnv& user, int currentRegionId,
                                                 CombatDifficulty difficulty) {
    const int first = FirstRegionOf(difficulty);
    const int current = user.GetMapId(difficulty);
    std::vector<RegionViewData> list;
    for (const VORegion& region : Conf::RegionsList) {
        // Regions without maps must be skipped, since front and back are read below and are
        // undefined on an empty list.
        if (region.RegionId < first || region.MapIds.empty())
            continue;
        RegionViewData view{.RegionId = region.RegionId,
                            .IsOpened = current >= region.MapIds.front(),
                            .IsSelected = region.RegionId == currentRegionId,
                            .ChestState = user.GetRegionChestState(region.RegionId, difficulty)};
        // Any other chest state means a full bar, so the levels need not be walked.
        if (view.ChestState != LevelRewardChestState::Unavailable) {
            view.Progress = 1;
        } else {
            float sum = 0;
            int count = 0;
            // The loop visits every id from first to last, so it relies on a region's ids being
            // consecutive and ascending. The bar is the plain average: levels at 1, 0.5, 0 and 0
            // give 0.375.
            for (int mapId = region.MapIds.front(); mapId <= region.MapIds.back(); ++mapId, ++count)
                sum += user.IsLevelFullyCompleted(mapId, difficulty)
                           ? 1.0f
                           : user.GetAvailableCellRewards(difficulty, mapId).CalcProgressByCells();
            view.Progress = count > 0 ? sum / static_cast<float>(count) : 0.0f;
        }
        list.push_back(view);
    }
    // Placeholder ids start again from 1 and may equal those of real regions, so IsFake must be
    // checked before an id is used.
    for (int i = 1; i <= References::REGIONS_DIALOG_FAKE_REGIONS_COUNT; ++i)
        list.push_back({.RegionId = i, .IsFake = true});
    return list;
}

std::optional<double> ReplayStartsLeftTime(const UserEnv& user, int mapId, CombatDifficulty difficulty, double now) {
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map || !map->IsReplayableRegion())
        return std::nullopt;
    const std::optional<double> completed = user.GetLevelCompletionTime(mapId, difficulty);
    if (!completed)
        return std::nullopt;
    // Once that midnight has passed the result is zero or negative, which PrepareLevelForEntry
    // reads as the wait being over.
    return UserEnv::NextMidnightTime(*completed, 0) - now;
}

LevelEntryRepair PrepareLevelForEntry(UserEnv& user, int mapId, CombatDifficulty difficulty, double now) {
    // A level with cells still to win needs no repair.
    if (user.GetAvailableCellRewards(difficulty, mapId).CalcProgressByCells() < 1)
        return LevelEntryRepair::None;
    // Recording returns at once, so a level that has just been given its completion is not cleared
    // in the same call.
    if (!user.GetLevelCompletionTime(mapId, difficulty)) {
        Log::Warning("no completed level data for mapId: {}, will be created ...", mapId);
        user.SetLevelCompletion(mapId, difficulty);
        return LevelEntryRepair::Recorded;
    }
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    const std::optional<double> left = ReplayStartsLeftTime(user, mapId, difficulty, now);
    // Clearing needs a replayable region and no time left; while the wait runs, the level stays as
    // completed.
    if (map && map->IsReplayableRegion() && !(left && *left > 0)) {
        Log::Warning("force clear completed level for mapId: {}, ...", mapId);
        user.ClearCompletedLevel(mapId, difficulty);
        return LevelEntryRepair::Cleared;
    }
    return LevelEntryRepair::None;
}

int GetMaxInRow(int count) {
    // The exact counts must be tested before the ranges that contain them. The result is 2 for
    // counts up to 4 except 3, then 3 for 3, 5, 6 and 9, and 4 for 7, 8 and from 10 up.
    if (count == 3)
        return 3;
    if (count == 7 || count == 8)
        return 4;
    if (count < 5)
        return 2;
    return count < 10 ? 3 : 4;
}

PlayerLevelProgress MakePlayerLevelProgress(int level, int totalExp) {
    PlayerLevelProgress progress{.Level = level};
    // The lower bound comes from the level and the upper one from the total experience, so the two
    // arguments must belong together.
    progress.PrevExp = Conf::GetPrevHeroLevelExp(level);
    progress.NextExp = Conf::GetNextHeroLevelExp(totalExp);
    progress.CurExp = totalExp - progress.PrevExp;
    // With bounds of 100 and 300 and a total of 150, CurExp is 50, the span 200 and the bar 0.25.
    // Only the bar is clamped; CurExp keeps its raw value.
    const int span = progress.NextExp - progress.PrevExp;
    // The top level has nothing left to fill.
    progress.Value =
        span <= 0 ? 1.0f : std::clamp(static_cast<float>(progress.CurExp) / static_cast<float>(span), 0.0f, 1.0f);
    return progress;
}

} // namespace vm
