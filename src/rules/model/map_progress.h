#pragma once

#include "base/collections.h"
#include "base/enum_names.h"
#include "base/record.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"

#include <optional>
#include <vector>

namespace vm {

class VOBoardCell;
struct VOBoardMap;

VM_ENUM(LevelRewardChestState, Unavailable, Available, Taken);

/// A cell's place on a board.
struct MapPos {
    int X = 0;
    int Y = 0;

    bool CheckEqual(int posX, int posY) const { return X == posX && Y == posY; }
    bool operator==(const MapPos&) const = default;
    void Fields(Record& record) {
        record("X", X);
        record("Y", Y);
    }
};

/// The map and the cell where the hero fell, if he did.
using DeathToken = std::optional<std::pair<int, MapPos>>;

struct CompletedLevel {
    double CompletionTime = 0;

    void Fields(Record& record) { record("CompletionTime", CompletionTime); }
};

/// Where a run records its progress: the player for campaign maps, else the bonus-map or rating model.
class IMapProgressContainer {
public:
    virtual ~IMapProgressContainer() = default;

    /// Whether the win opened the next map.
    virtual bool CompleteLevel(int mapId, CombatDifficulty difficulty) = 0;
    virtual bool IsCellRewardTaken(int mapId, CombatDifficulty difficulty, const VOBoardCell& cell) const = 0;
    /// False if the cell was completed before.
    virtual bool TryCompleteCell(const VOBoardMap& map, CombatDifficulty difficulty, int posX, int posY) = 0;
    virtual DeathToken GetDeathToken(int mapId, CombatDifficulty difficulty) const = 0;
    virtual void SetDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) = 0;
    virtual bool CheckDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) const = 0;
    virtual bool CheckDeathTokenIsFinalCell(const VOBoardMap& map, CombatDifficulty difficulty) const = 0;
    virtual void ClearDeathToken(int mapId, CombatDifficulty difficulty) = 0;
};

/// Resources that belong to one map instead of the player.
class IMapCostStorage {
public:
    virtual ~IMapCostStorage() = default;

    virtual void SetCost(int mapId, std::string_view kind, int count) = 0;
    virtual int GetCost(int mapId, std::string_view kind) const = 0;
    /// Returns the new amount.
    virtual int ChangeCost(int mapId, std::string_view kind, int count, bool isDec) = 0;
};

/// The campaign as played at one difficulty.
class UserProgressData {
public:
    explicit UserProgressData(CombatDifficulty difficulty = CombatDifficulty::Normal);

    /// The harder difficulties skip the tutorial's maps.
    static int FirstMapId(CombatDifficulty difficulty) { return difficulty == CombatDifficulty::Normal ? 1 : 4; }
    /// The next map to beat.
    int MapId() const { return _mapId; }
    void SetMapId(int value);

    CombatDifficulty Difficulty;
    /// Maps whose chest on the region map was claimed.
    std::vector<int> CollectedChestBonuses;
    DeathToken m_DeathTokenPosition;
    OrderedMap<int, std::vector<MapPos>> m_CompletedCellsDict;
    OrderedMap<int, CompletedLevel> m_CompletedLevelsDict;
    /// No entry: locked; false: waiting; true: taken.
    OrderedMap<int, bool> m_LevelChestTakenDict;
    OrderedMap<int, bool> m_RegionChestTakenDict;

private:
    int _mapId;
};

/// What a map pays and how much of it is left, for the region's screens.
struct LevelRewardData {
    std::vector<VOCost> LevelRewards;
    std::vector<VOCost> ChestRewards;
    LevelRewardChestState ChestState = LevelRewardChestState::Unavailable;
    std::vector<VOCost> TotalRewards;
    std::vector<VOCost> AvailableRewards;
    int CompletedCells = 0;
    int TotalCells = 0;

    /// Puts both lists of cell rewards into display order.
    void Sort();
    float CalcCompletion() const;
    float CalcProgressByCells() const;
};

} // namespace vm
