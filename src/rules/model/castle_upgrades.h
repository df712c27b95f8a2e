#pragma once

#include "rules/model/castle_env.h"

#include <string>

namespace vm {

class UserEnv;
struct VOBuilding;

/// What a collect from a mine paid and kept.
struct MiningCollect {
    std::string Kind;
    /// Credited, the bonus included; also what the flight text says.
    int Shown = 0;
    int Bonus = 0;
    /// What did not fit the storage and stays in the building.
    int Left = 0;
};

/// The castle's building rules: an upgrade is paid, runs on the game clock, may be sped up, and takes effect only on
/// the Complete press; a mine accrues its resource and pays it out within the storage room. Every operation that
/// refuses throws before it changes anything.
namespace castle_rules {

inline constexpr const char* Placement = "CastleBuildingDlg";
/// Time taken off an upgrade per rewarded advert.
inline constexpr double AdsSpeedupStep = 3600;

/// The row of the next level; null at the maximum level.
const VOBuilding* NextRow(const Building& building);
/// When the running upgrade's time is over.
double UpgradeEnd(const Building& building);
/// Whole seconds left of the running upgrade, never below 0.
int UpgradeTimeLeft(const Building& building, double now);

bool CanUpgradeBuilding(const UserEnv& user, const Building& building);
/// Pays the next level's cost and starts its timer.
void StartUpgradeBuilding(UserEnv& user, Building& building, double now);
/// Marks a running upgrade ready when its time is over; true when that happened now.
bool CheckUpgradeTime(Building& building, double now);
/// The Complete press: banks a mine's output at the old rate, then raises the level.
void CompleteUpgrade(Building& building, double now);

/// Crystals to end an upgrade now: 2 per started minute, nothing for the last minute.
int CalcSpeedupCost(int timeLeft);
/// Pays crystals and makes the upgrade ready.
void SpeedupUpgradeForCost(UserEnv& user, Building& building, double now);
/// Takes delta seconds off a running upgrade; false when none runs.
bool SpeedupUpgradeForFree(Building& building, double delta, double now);

/// Extra mined amount on a collect: for the power mine only, by the subscription and VIP percents.
int CalcMiningBonus(std::string_view buildingKind, int collected, int percent);
/// The bonus percent that the player has now.
int MiningBonusPercent(const UserEnv& user, bool subscriptionActive);
/// A mined unit every speed seconds, per hour, with the bonus.
int CalcProductionPerHour(int miningSpeed, std::string_view buildingKind, int percent);
bool CanCollect(const Building& building, double now);
MiningCollect CollectMining(UserEnv& user, Building& building, double now, int bonusPercent);

} // namespace castle_rules
} // namespace vm
