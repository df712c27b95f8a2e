#pragma once

#include "rules/model/user_records.h"
#include "rules/save/base_storage.h"

#include <memory>
#include <vector>

namespace vm {

class EntityAdsViewsHelper;
struct VOBuilding;

struct BuildingSave {
    std::string Kind;
    int Level = 0;
    int MiningStored = 0;
    double UpgradeStartTime = 0;
    double MiningStartTime = 0;
    double MiningCollectTime = 0;
    int SpeedupUpgradeAdsViewsCounter = 0;
    bool ReadyToComplete = false;

    void Fields(Record& record);
};

struct CastleSave : BaseStorageContent {
    std::vector<BuildingSave> Buildings;
    double lastOfferTime = 0;

    void Fields(Record& record);
};

/// One building of the castle with its running upgrade and, for a mine, its output. Times are game time.
class Building {
public:
    Building(std::string kind, int level);
    ~Building();

    bool IsBuildComplete() const { return Level > 0; }
    bool IsUpgrading() const { return UpgradeStartTime > 0; }
    /// Limits the rewarded adverts that speed up the running upgrade; made on first use.
    EntityAdsViewsHelper& SpeedupUpgradeAdsViewsHelper();

    // These three throw unless the building mines.
    double TimeLeftBeforeCanCollect(double time) const;
    /// What it has made since MiningStartTime.
    int StorageAccumulatedCurrent(double time) const;
    int StorageAccumulatedTotal(double time) const;

    std::string Kind;
    /// 0 until it is built.
    int Level = 0;
    double UpgradeStartTime = 0;
    /// The upgrade's time has run out and it waits for the player.
    bool ReadyToComplete = false;
    double MiningStartTime = 0;
    double MiningCollectTime = 0;
    /// Output from before MiningStartTime that has not been collected.
    int MiningStored = 0;
    /// The row of its level, or of level 1 while it is not built.
    const VOBuilding* BuildingData = nullptr;
    bool IsMining = false;

private:
    int MiningCapacity() const;
    int MiningSpeed() const;
    void CheckMining() const;

    std::shared_ptr<EntityAdsViewsHelper> _speedupUpgradeAdsViewsHelper;
};

using BuildingPtr = std::shared_ptr<Building>;

/// The castle's fixed list of buildings. A load makes every Building anew.
class CastleEnv : public BaseStorage<CastleSave> {
public:
    static constexpr const char* BL_CAMP = "bl_camp";
    static constexpr const char* BL_MINE_POWER = "bl_mine_power";
    static constexpr const char* BL_LIBRARY = "bl_library";
    static constexpr const char* BL_FORGE = "bl_forge";

    const std::vector<BuildingPtr>& BuildingList() const { return _buildings; }
    bool CheckBuild(std::string_view kind, int level) const;
    /// Throws for an unknown kind.
    const BuildingPtr& GetBuilding(std::string_view kind) const;
    /// How much of the resource the castle can hold.
    int GetCostStorage(std::string_view kind) const;
    bool CanShowOffer() const;
    void SetOfferShowTime();
    /// Binds the row of the building's level; call it again after the level has changed.
    static void InitBuildingData(Building& building, const BuildingSave* save = nullptr);

    std::string_view fileName() const override { return "castleSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(CastleSave& save) const override;
    void LoadContent(const CastleSave& save) override;

    double LastOfferTime = 0;

private:
    std::vector<BuildingPtr> _buildings;
};

} // namespace vm
