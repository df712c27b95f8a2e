#pragma once

#include "rules/config/cost.h"
#include "rules/config/enums.h"
#include "rules/model/map_progress.h"

#include <array>
#include <optional>
#include <vector>

namespace vm {

class UserEnv;
struct VORegion;

/// Why a level of the region map cannot be entered.
enum class LevelLock { Open, AboveProgress, LowerDifficulty, BelowFirst };

/// The answer to a tap on a level: open, or the lock and the level number the message names.
struct LevelEntryCheck {
    LevelLock Lock = LevelLock::Open;
    /// The current level of the shown difficulty, or of the one below for a difficulty lock.
    int ShownLevel = 0;
    CombatDifficulty Lower = CombatDifficulty::Normal;
};

/// The first level that a difficulty opens at.
int FirstLevelOf(CombatDifficulty difficulty);
/// The first region that a difficulty shows.
int FirstRegionOf(CombatDifficulty difficulty);
/// The difficulty whose progress gates this one; Normal gates nothing and answers itself.
CombatDifficulty LowerDifficulty(CombatDifficulty difficulty);
LevelEntryCheck CheckLevelEntry(const UserEnv& user, int mapId, CombatDifficulty difficulty);
/// The highest level that the entry dialog may step to: the current level, and on Hard and Heroic also below the
/// current level of the difficulty underneath, so that stepping never reaches a level a tap would refuse.
int MaxEnterLevel(const UserEnv& user, CombatDifficulty difficulty);
/// Takes the level's energy when the player has it. False, with nothing changed, when the level is locked or the
/// energy is short.
bool TryPayLevelEntry(UserEnv& user, int mapId, CombatDifficulty difficulty);

/// Adds as much energy as the cap for crystals. False, with nothing spent, when the crystals are short.
bool TryBuyEnergy(UserEnv& user);
/// The seconds until the energy is full by itself, from the time of the next point; 0 at or above the cap.
float SecondsUntilFullEnergy(int energy, int cap, double nextRestore, double now, int regenSeconds);

/// How a difficulty button draws: locked, selectable, or the one shown.
enum class DifficultySelectorState { RequiresInit, Normal, Disabled, Active };
/// The region map's switch: a difficulty is locked only by its own requirement.
DifficultySelectorState GetDifficultySelectorState(const UserEnv& user, CombatDifficulty difficulty,
                                                   CombatDifficulty current);
/// The entry dialog's buttons: also locked while that difficulty, or the one below it, has not reached the level.
DifficultySelectorState GetEnterDialogDifficultySelectorState(const UserEnv& user, CombatDifficulty difficulty,
                                                              CombatDifficulty current, int mapId);

/// Whether a difficulty button needs another picture: at first, and between locked and unlocked; the picture of a
/// selectable and of the shown difficulty is the same.
bool ImageNeedsUpdate(DifficultySelectorState before, DifficultySelectorState after);
/// The difficulties from the first slot of the unfolded switch to the last: the shown one first, the others in order.
std::array<CombatDifficulty, 3> GetPositionsInOrder(CombatDifficulty current);

/// A map chest of the region map: shut until its level is won, then ready until its prize is taken.
enum class RegionChestState { Unavailable, Available, Opened };

struct RegionChestData {
    int MapIndex = 0;
    RegionChestState State = RegionChestState::Unavailable;
    /// A bonus map stands where the opened chest was.
    bool HasBonusMap = false;
};

/// The region's levels whose map chest holds a prize at the difficulty, in the region's order.
std::vector<int> PrizeCarryingMaps(const VORegion& region, CombatDifficulty difficulty);
/// One record per prize-carrying level; `bonusPositions` are the levels beside which a bonus map stands.
std::vector<RegionChestData> BuildRegionChests(const UserEnv& user, const VORegion& region, CombatDifficulty difficulty,
                                               const std::vector<int>& bonusPositions);
/// Credits the map chest's prize and records it as taken. Nothing, and an empty list, when its level is not won yet
/// or the chest is already open, so a second tap pays nothing.
std::vector<VOCost> ClaimMapChestReward(UserEnv& user, int mapId, CombatDifficulty difficulty);
/// Whether the region map may step to the region before and after this one.
std::pair<bool, bool> RegionArrows(const UserEnv& user, const VORegion& region, CombatDifficulty difficulty);

/// One cell of the regions dialog.
struct RegionViewData {
    int RegionId = 0;
    bool IsOpened = false;
    float Progress = 0;
    bool IsSelected = false;
    /// A region still to come, shown locked.
    bool IsFake = false;
    LevelRewardChestState ChestState = LevelRewardChestState::Unavailable;
};
/// The regions open to the difficulty from its first one, then the placeholders of those to come.
std::vector<RegionViewData> GetRegionsDialogData(const UserEnv& user, int currentRegionId, CombatDifficulty difficulty);

/// Seconds until a fully won level of a replayable region may be played again (the next midnight, UTC, after it was
/// won); none when it is not waiting.
std::optional<double> ReplayStartsLeftTime(const UserEnv& user, int mapId, CombatDifficulty difficulty, double now);
/// What the entry dialog did to a fully won level before showing it.
enum class LevelEntryRepair { None, Recorded, Cleared };
/// A fully won level with no record of when is recorded now; one of a replayable region whose wait is over is made
/// playable again ("force").
LevelEntryRepair PrepareLevelForEntry(UserEnv& user, int mapId, CombatDifficulty difficulty, double now);
/// How many reward cells stand in a row of the entry dialog.
int GetMaxInRow(int count);

/// The player's level bar at one moment: the level and the share of it filled.
struct PlayerLevelProgress {
    int Level = 1;
    int PrevExp = 0;
    int NextExp = 0;
    /// The experience gained within the level.
    int CurExp = 0;
    /// 0 to 1; full at the top of the table.
    float Value = 0;
};
PlayerLevelProgress MakePlayerLevelProgress(int level, int totalExp);

} // namespace vm
