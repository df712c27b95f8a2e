/*
 * Upgrades, speedups and mine collection for castle buildings, as free functions that change a
 * Building and the player's resources in place. An upgrade passes from StartUpgradeBuilding to
 * CompleteUpgrade through two fields: UpgradeStartTime above 0 says that it runs, and
 * ReadyToComplete, set when the time is over or paid off, says that it waits for the press. Level
 * rises only in CompleteUpgrade. Mine output is counted from MiningStartTime, so both completing
 * and collecting must move that time on or the same output would be counted twice.
 */
#include "rules/model/castle_upgrades.h"

#include "base/error.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/utils.h"

#include <cmath>

namespace vm::castle_rules {

const VOBuilding* NextRow(const Building& building) {
    return Conf::GetBuilding(building.Kind, building.Level + 1);
}

double UpgradeEnd(const Building& building) {
    const VOBuilding* next = NextRow(building);
    // Without a next row the duration counts as 0, and the end is the start time itself.
    return building.UpgradeStartTime + (next ? next->UpgradeTime : 0);
}

int UpgradeTimeLeft(const Building& building, double now) {
    if (!building.IsUpgrading())
        return 0;
    // The cast drops the fraction: 59.9 s left reads as 59, and the last part of a second reads as
    // 0 while CheckUpgradeTime still waits.
    return std::max(0, static_cast<int>(UpgradeEnd(building) - now));
}

bool CanUpgradeBuilding(const UserEnv& user, const Building& building) {
    if (building.IsUpgrading())
        return false;
    const VOBuilding* next = NextRow(building);
    if (!next)
        return false;
    if (!PlayerLinks::Check(next->UpgradeRequirement))
        return false;
    return user.CheckCost(next->UpgradeCost);
}

void StartUpgradeBuilding(UserEnv& user, Building& building, double now) {
    if (!CanUpgradeBuilding(user, building))
        Fail("Cant start upgrade building, kind: '{}'", building.Kind);
    // CanUpgradeBuilding has just refused a building without a next row, so the pointer is not
    // null here.
    const VOBuilding& next = *NextRow(building);
    if (!next.UpgradeCost.empty())
        user.ChangeCost(next.UpgradeCost, true);
    // A start time of 0 means idle, so a clock at 0 still starts a running upgrade.
    building.UpgradeStartTime = std::max(now, 1e-3);
    building.ReadyToComplete = false;
    building.SpeedupUpgradeAdsViewsHelper().ResetProgress();
    // Logs the level being left; CompleteUpgrade logs the level reached.
    PlayerLinks::Fact(Placement, "StartUpgrade", {{"kind", building.Kind}, {"level", std::to_string(building.Level)}});
    PlayerLinks::RequestSave(SaveProgress::Secondary);
}

bool CheckUpgradeTime(Building& building, double now) {
    // Once ReadyToComplete is set this returns false, so a caller that polls sees true at most
    // once per upgrade.
    if (!building.IsUpgrading() || building.ReadyToComplete || now < UpgradeEnd(building))
        return false;
    building.ReadyToComplete = true;
    return true;
}

void CompleteUpgrade(Building& building, double now) {
    if (!building.IsUpgrading() || !building.ReadyToComplete)
        Fail("Building: fail ReadyToComplete value on CompleteButton, kind: '{}'", building.Kind);
    if (building.IsMining) {
        // A first build has no earlier output to bank; it only starts the collect clock. Later
        // levels bank theirs here, while Level and BuildingData still describe the old level.
        if (building.Level <= 0)
            building.MiningCollectTime = now;
        else
            building.MiningStored += building.StorageAccumulatedCurrent(now);
        building.MiningStartTime = now;
    }
    building.Level += 1;
    building.UpgradeStartTime = 0;
    building.ReadyToComplete = false;
    building.SpeedupUpgradeAdsViewsHelper().ResetProgress();
    // Must follow the raise of Level, because the row is picked by it.
    CastleEnv::InitBuildingData(building);
    PlayerLinks::Fact(Placement, "CompleteUpgrade",
                      {{"kind", building.Kind}, {"level", std::to_string(building.Level)}});
    PlayerLinks::RequestSave(SaveProgress::Secondary);
}

int CalcSpeedupCost(int timeLeft) {
    if (timeLeft <= References::FREE_BOOST_TIME)
        return 0;
    // Rounds up to started minutes: 61 s gives (61 + 59) / 60 = 2 units of the price, and 120 s
    // gives 2 as well.
    return References::PRICE_BOOST_TIME * ((timeLeft + 59) / 60);
}

void SpeedupUpgradeForCost(UserEnv& user, Building& building, double now) {
    if (!building.IsUpgrading() || building.ReadyToComplete)
        Fail("Building: fail ReadyToComplete value on ResSpeedupButton, kind: '{}'", building.Kind);
    const int price = CalcSpeedupCost(UpgradeTimeLeft(building, now));
    // A price of 0 skips the payment but still makes the upgrade ready below.
    if (price > 0) {
        const VOCost cost(VOCost::Crystal, price);
        if (!user.CheckCost(cost))
            Fail("Cant pay speedup cost");
        user.ChangeCost(cost, true);
    }
    building.ReadyToComplete = true;
    PlayerLinks::Fact(Placement, "SpeedupUpgrade", {{"reason", "btRes"}, {"kind", building.Kind}});
    PlayerLinks::RequestSave(SaveProgress::Secondary);
}

bool SpeedupUpgradeForFree(Building& building, double delta, double now) {
    if (!building.IsUpgrading())
        return false;
    // Never down to 0, which would read as no upgrade at all.
    building.UpgradeStartTime = std::max(1e-3, building.UpgradeStartTime - delta);
    // The result is dropped on purpose: true from this function means that time was taken off, not
    // that the upgrade is over. ReadyToComplete tells that.
    CheckUpgradeTime(building, now);
    return true;
}

int CalcMiningBonus(std::string_view buildingKind, int collected, int percent) {
    if (buildingKind != CastleEnv::BL_MINE_POWER || percent <= 0)
        return 0;
    return Utils::ValueOfPercent(collected, percent);
}

int MiningBonusPercent(const UserEnv& user, bool subscriptionActive) {
    int percent = subscriptionActive ? 50 : 0;
    if (user.HasVip())
        percent += ReferencesVip::GET_VIP_MINE_SPEED_PERCENTS(user.VipLevel()).value;
    // The two sources add up: a subscription with a VIP value of 20 gives 70, not 80.
    return percent;
}

int CalcProductionPerHour(int miningSpeed, std::string_view buildingKind, int percent) {
    if (miningSpeed <= 0)
        return 0;
    // Whole units only: a speed of 7 s gives 3600 / 7 = 514.3, so 514, and the bonus is taken of
    // that 514.
    const int base = static_cast<int>(3600.0f / static_cast<float>(miningSpeed));
    return base + CalcMiningBonus(buildingKind, base, percent);
}

bool CanCollect(const Building& building, double now) {
    // IsMining has to be tested first, since TimeLeftBeforeCanCollect throws for a building that
    // does not mine.
    return building.IsMining && building.IsBuildComplete() && !building.IsUpgrading() &&
           building.TimeLeftBeforeCanCollect(now) <= 0;
}

MiningCollect CollectMining(UserEnv& user, Building& building, double now, int bonusPercent) {
    if (!building.IsMining || building.IsUpgrading())
        Fail("Cant collect resource from building {}, but UI Element is active", building.Kind);
    if (building.TimeLeftBeforeCanCollect(now) > 0)
        Fail("Cant collect yet");
    const VOBuilding& row = Require(building.BuildingData, fmt::format("The row of {}", building.Kind));
    // One cost serves twice: its kind is what the mine yields, its count is the size of the
    // buffer.
    const VOCost& storage = Require(row.MiningStorage ? &*row.MiningStorage : nullptr, "the mined kind");
    MiningCollect result;
    result.Kind = storage.Kind;
    building.MiningCollectTime = now;
    const int room = user.CheckCostBeforeLimit(result.Kind);
    const int total = building.StorageAccumulatedTotal(now);
    // With room for 30 and a total of 50, 30 are credited and 20 stay as Left.
    const int collected = std::min(room, total);
    result.Shown = collected;
    if (collected > 0) {
        // Taken of the credited part, not of the total, so units left behind earn their bonus when
        // they are collected later.
        result.Bonus = CalcMiningBonus(building.Kind, collected, bonusPercent);
        result.Shown = collected + result.Bonus;
        user.ChangeCost(result.Kind, result.Shown);
        FactArgs args{{"rwKind", result.Kind}, {"rwCount", std::to_string(result.Shown)}, {"blKind", building.Kind}};
        if (result.Bonus > 0)
            args.emplace_back("rwBonus", std::to_string(result.Bonus));
        PlayerLinks::Fact("CastleMed", "CollectMining", args);
    }
    // Partial progress toward the next unit is kept unless the buffer was full.
    if (total < storage.Count())
        building.MiningStartTime += static_cast<double>(total - building.MiningStored) * row.MiningSpeed;
    else
        building.MiningStartTime = now;
    result.Left = room < total ? total - room : 0;
    // Overwritten only now, because the start time above is moved by the total less the old stored
    // amount: a total of 8 with 5 stored at a speed of 60 moves it by 3 * 60 = 180 s.
    building.MiningStored = result.Left;
    PlayerLinks::RequestSave(SaveProgress::Secondary);
    return result;
}

} // namespace vm::castle_rules
