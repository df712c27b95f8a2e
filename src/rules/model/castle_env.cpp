/*
 * Holds the castle's buildings, works out what mining ones have produced and how much of a
 * currency the castle can store, and times the offers. ResetContent creates the fixed set of
 * buildings, and LoadContent then overlays saved values on it, so loading needs that list to be in
 * place. InitBuildingData serves both and attaches the config row on which the mining and storage
 * figures rest. Mining amounts are computed from timestamps on request, not counted up over time.
 */
#include "rules/model/castle_env.h"

#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"

#include <cmath>

namespace vm {
namespace {

// Level 0 means listed but not yet built. A saved kind that is absent here makes LoadContent fail,
// so removing an entry affects existing saves.
constexpr std::array<std::pair<const char*, int>, 7> firstBuildings{{{"bl_town_hall", 1},
                                                                     {"bl_portal", 1},
                                                                     {CastleEnv::BL_CAMP, 0},
                                                                     {CastleEnv::BL_LIBRARY, 0},
                                                                     {CastleEnv::BL_FORGE, 0},
                                                                     {CastleEnv::BL_MINE_POWER, 0},
                                                                     {"bl_store_mdust", 0}}};

double GameTime() {
    return Signal::Env().GameTime;
}

} // namespace

void BuildingSave::Fields(Record& record) {
    NullableText(record, "Kind", Kind);
    record("Level", Level);
    record("MiningStored", MiningStored);
    record("UpgradeStartTime", UpgradeStartTime);
    record("MiningStartTime", MiningStartTime);
    record("MiningCollectTime", MiningCollectTime);
    record("SpeedupUpgradeAdsViewsCounter", SpeedupUpgradeAdsViewsCounter);
    record("ReadyToComplete", ReadyToComplete);
}

void CastleSave::Fields(Record& record) {
    record("Buildings", Buildings);
    record("lastOfferTime", lastOfferTime);
    BaseStorageContent::Fields(record);
}

Building::Building(std::string kind, int level) : Kind(std::move(kind)), Level(level) {}
Building::~Building() = default;

// Created on first use, which may be a load, a save or a speed-up, and then kept for the
// building's life.
EntityAdsViewsHelper& Building::SpeedupUpgradeAdsViewsHelper() {
    if (!_speedupUpgradeAdsViewsHelper) {
        // The user is looked up at each reading, so the clock moves to server time once a user is
        // linked, even if the helper was made earlier.
        const auto clock = [] {
            const UserEnv* user = PlayerLinks::Get().User;
            return user ? user->ServerTime(true) : GameTime();
        };
        _speedupUpgradeAdsViewsHelper = std::make_shared<EntityAdsViewsHelper>(
            "Building.SpeedupUpgrade." + Kind, clock, References::SPEEDUP_BUILDING_ADS_VIEWS_LIMIT, std::nullopt,
            std::nullopt);
    }
    return *_speedupUpgradeAdsViewsHelper;
}

void Building::CheckMining() const {
    if (!IsMining)
        Fail("Building is not Mining");
}

// A row without mining storage has capacity 0, which also holds the accumulated amounts at 0.
int Building::MiningCapacity() const {
    const VOBuilding& row = Require(BuildingData, fmt::format("The row of {}", Kind));
    return row.MiningStorage ? row.MiningStorage->Count() : 0;
}

int Building::MiningSpeed() const {
    return Require(BuildingData, fmt::format("The row of {}", Kind)).MiningSpeed;
}

// With a collect time of 1000 and a wait of 300, asking at 1100 gives 200; from 1300 on the result
// is 0.
double Building::TimeLeftBeforeCanCollect(double time) const {
    CheckMining();
    return std::max(0.0, MiningCollectTime + References::GATHER_TIME_GARBAGES - time);
}

// The speed is the time one unit takes, so a smaller number is faster: at 60, an elapsed 150 gives
// 2 whole units. Zero would divide by nothing, hence the refusal.
int Building::StorageAccumulatedCurrent(double time) const {
    CheckMining();
    const int speed = MiningSpeed();
    if (speed <= 0)
        Fail("{} mines at a speed of {}", Kind, speed);
    // A clock set back to before the start has made nothing yet, rather than a debt.
    const double made = std::max(0.0, std::floor((time - MiningStartTime) / speed));
    // The cap is applied while the value is still a double, so a very long absence cannot overflow
    // the int.
    return static_cast<int>(std::min(static_cast<double>(MiningCapacity()), made));
}

// The cap applies again to the sum: 8 stored and 5 new with a capacity of 10 give 10.
int Building::StorageAccumulatedTotal(double time) const {
    CheckMining();
    return std::min(MiningCapacity(), MiningStored + StorageAccumulatedCurrent(time));
}

bool CastleEnv::CheckBuild(std::string_view kind, int level) const {
    return std::any_of(_buildings.begin(), _buildings.end(),
                       [&](const BuildingPtr& building) { return building->Kind == kind && building->Level >= level; });
}

// The reference points into the building list and does not outlive ResetContent, which clears it.
const BuildingPtr& CastleEnv::GetBuilding(std::string_view kind) const {
    return Single(
        _buildings, [&](const BuildingPtr& building) { return building->Kind == kind; },
        fmt::format("building {}", kind));
}

int CastleEnv::GetCostStorage(std::string_view kind) const {
    int capacity = 0;
    for (const BuildingPtr& building : _buildings) {
        // The level test is needed because InitBuildingData gives unbuilt ones the row of level 1,
        // whose storage would otherwise be counted.
        if (building->Level <= 0 || !building->BuildingData)
            continue;
        const std::vector<VOCost>& storage = building->BuildingData->Storage;
        const VOCost* entry = FindWhere(storage, [&](const VOCost& cost) { return cost.Kind == kind; });
        if (entry)
            capacity += entry->Count();
    }
    const UserEnv* user = PlayerLinks::Get().User;
    // The VIP bonus is added once to the castle's total, not per building, and only for this kind.
    if (kind == VOCost::MagicDust && user && user->HasVip())
        capacity += ReferencesVip::GET_VIP_MAGIC_DUST_LIMIT_DELTA(user->VipLevel()).value;
    return capacity;
}

// The comparison is strict, so at the exact due moment the offer still waits. After a reset the
// last time is 0, and the first offer waits for one interval of game time.
bool CastleEnv::CanShowOffer() const {
    const double due = LastOfferTime + References::OFFER_INTERVAL;
    Log::Info("CanShowOffer time: {}", due - GameTime());
    return due < GameTime();
}

void CastleEnv::SetOfferShowTime() {
    LastOfferTime = GameTime();
}

// Without a save the building keeps the values it was constructed with and only gets its row.
void CastleEnv::InitBuildingData(Building& building, const BuildingSave* save) {
    if (save) {
        building.Level = save->Level;
        building.ReadyToComplete = save->ReadyToComplete;
        building.MiningStored = save->MiningStored;
        building.UpgradeStartTime = save->UpgradeStartTime;
        building.MiningStartTime = save->MiningStartTime;
        building.MiningCollectTime = save->MiningCollectTime;
        building.SpeedupUpgradeAdsViewsHelper().AdsViewsCounter = save->SpeedupUpgradeAdsViewsCounter;
    }
    // Comes after the saved level is restored, since the row depends on it. Level 0 borrows the
    // row of level 1, so an unbuilt building has data as well.
    building.BuildingData = Conf::GetBuilding(building.Kind, std::max(building.Level, 1));
    building.IsMining = building.BuildingData && building.BuildingData->IsGarbageBuilding;
}

void CastleEnv::ResetContent() {
    _buildings.clear();
    for (const auto& [kind, level] : firstBuildings) {
        _buildings.push_back(std::make_shared<Building>(kind, level));
        InitBuildingData(*_buildings.back());
    }
    LastOfferTime = 0;
}

void CastleEnv::SaveContent(CastleSave& save) const {
    // The values are matched by position to the members of BuildingSave, so their order must
    // follow its declaration. Entries are appended, which expects an empty list in the save.
    for (const BuildingPtr& building : _buildings)
        save.Buildings.push_back({building->Kind, building->Level, building->MiningStored, building->UpgradeStartTime,
                                  building->MiningStartTime, building->MiningCollectTime,
                                  building->SpeedupUpgradeAdsViewsHelper().AdsViewsCounter, building->ReadyToComplete});
    save.lastOfferTime = LastOfferTime;
}

void CastleEnv::LoadContent(const CastleSave& save) {
    // Buildings that the save does not mention keep their present state, which after a reset is
    // the starting one.
    for (const BuildingSave& saved : save.Buildings) {
        const BuildingPtr* building =
            FindWhere(_buildings, [&](const BuildingPtr& listed) { return listed->Kind == saved.Kind; });
        if (!building)
            Fail("Base building not found");
        InitBuildingData(**building, &saved);
    }
    LastOfferTime = save.lastOfferTime;
}

} // namespace vm
