#pragma once

#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/model/map_progress.h"
#include "rules/save/base_storage.h"
#include "rules/save/signal.h"

namespace vm {

/// Waiting, open, entered and still open, and the two ends at which a map waits to be paid out.
VM_ENUM(BonusMapDataSaveType, New, Ready, EnteredOnce, Failed, Completed);

/// One contract, in play and in the save.
struct BonusMapDataSave {
    BonusMapDataSaveType MapType = BonusMapDataSaveType::New;
    BonusMapData MapData;
    /// The level beside which it stands on the region map; also its id.
    int MapPosition = 0;
    /// When it began to wait or, later, when it opened.
    double Timestamp = 0;
    DeathToken DeathTokenPosition;
    std::vector<MapPos> CompletedCells;
    /// What its runs have gathered so far.
    OrderedMap<std::string, int> Storage;
    int VipEnterCount = 0;
    std::optional<std::vector<VOCost>> PendingForWinRewards;

    bool IsOver() const {
        return MapType == BonusMapDataSaveType::Failed || MapType == BonusMapDataSaveType::Completed;
    }
    void Fields(Record& record);
};

using BonusMapPtr = std::shared_ptr<BonusMapDataSave>;

struct BonusMapSave : BaseStorageContent {
    bool hubNotification = true;
    std::vector<BonusMapDataSave> Maps;

    void Fields(Record& record);
};

/// The contracts: extra levels that open for a while on the region map. During a run on one it holds the run's progress
/// and gains. An id that names no map throws, unless said otherwise.
class BonusMapEnv : public BaseStorage<BonusMapSave>, public IMapProgressContainer, public IMapCostStorage {
public:
    struct Limit {
        int count = 0;
        /// Where maps stand until enough region chests have been taken.
        std::vector<int> fallbackPositions;
    };

    /// The one chest whose place never holds a map.
    static constexpr int SkipCollectedChestMapId = 3;

    const std::vector<BonusMapPtr>& Maps() const { return _maps; }
    bool HaveBonusMaps() const { return !_maps.empty(); }
    bool HubNotification() const { return _hubNotification; }
    /// Both give null for an unknown id.
    BonusMapPtr FindMap(int id) const;
    const BonusMapData* GetBonusMap(int id) const;
    static double CurTime();
    static Limit BONUS_MAP_LIMIT();
    /// When the map next changes its state; 0 if it never will.
    static double GetBonusMapSignalTime(const BonusMapDataSave& map);
    std::vector<int> GetAvailablePositions(bool onlyByChests) const;

    /// Brings the maps up to the present, fills empty slots and arms the timer, which must not be running.
    void CalcBonusMaps(bool forceNewMapReady);
    /// Fills an empty slot with a map that is open at once.
    void CheckNewPositionForBonusMaps();
    void HandleChestClick(int mapId);
    bool TryMoveNotChestMap(int newPos);
    /// Clears the notification and tells whether there was one.
    bool SeenInHub();

    void BonusMapEntered(int mapPosition, bool fromVip);
    void BonusMapCompleted(int mapPosition);
    /// An unknown id is only reported.
    void AddPendingForWinRewards(int mapId, const std::vector<VOCost>& rewards);
    /// What the map can pay, by category.
    std::vector<VOCost> GetBonusMapCellRewards(int mapPosition) const;
    /// Credits the map's store and gives its slot a new map.
    std::vector<VOCost> TakeBonusMapRewards(int mapPosition);
    void RemoveCompletedMap(BonusMapPtr map);

    bool CompleteLevel(int, CombatDifficulty) override { return false; }
    bool IsCellRewardTaken(int mapId, CombatDifficulty difficulty, const VOBoardCell& cell) const override;
    bool IsCellRewardTaken(int mapId, int posX, int posY) const;
    bool TryCompleteCell(const VOBoardMap& map, CombatDifficulty difficulty, int posX, int posY) override;
    DeathToken GetDeathToken(int mapId, CombatDifficulty difficulty) const override;
    void SetDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) override;
    bool CheckDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) const override;
    bool CheckDeathTokenIsFinalCell(const VOBoardMap& map, CombatDifficulty difficulty) const override;
    void ClearDeathToken(int mapId, CombatDifficulty difficulty) override;

    void SetCost(int mapId, std::string_view kind, int count) override;
    int GetCost(int mapId, std::string_view kind) const override;
    static int GetCost(const BonusMapDataSave& map, std::string_view kind) { return map.Storage.ValueOr(kind); }
    int ChangeCost(int mapId, std::string_view kind, int count, bool isDec) override;

    std::string_view fileName() const override { return "bonusMapSave"; }
    int saveVersion() const override { return 2; }
    void ResetContent() override;
    void SaveContent(BonusMapSave& save) const override;
    void LoadContent(const BonusMapSave& save) override;
    void MigrateSave(BonusMapSave& save) override;

    Event<> OnBonusMapUpdate;
    Event<> BonusMapNotificationEvent;

private:
    BonusMapDataSave& MapAt(int id) const;
    void AddMap(double time, BonusMapDataSaveType type, int position);
    void RollAgain(BonusMapPtr map, double time);
    /// Both return when a map last opened during the call, or 0.
    double RotateSingle(BonusMapPtr map);
    double RotateDouble(BonusMapPtr first, BonusMapPtr second);
    void FillMissingMaps(bool forceNewMapReady, double lastReadyMap);
    void RunSignalForNextUpdateMaps();
    void BonusMapUpdate(bool forceNewMapReady);
    void SetHubNotification(bool value);

    std::vector<BonusMapPtr> _maps;
    bool _hubNotification = false;
    Signal _signal{[this](Signal&) { BonusMapUpdate(false); }};
    Connection _timeForwarded;
};

} // namespace vm
