/*
 * Restores energy over time, tracks the VIP level with its bonuses, and supplies the clock both
 * rely on. _nextEnergyRestore holds the server time in seconds at which the next point is due, and
 * zero means the clock is stopped. TryProcessEnergy grants the points due, while ChangeEnergy and
 * SetEnergy change the amount and then let KeepEnergyClock start or stop the clock. The VIP level
 * and the bonus subscription both raise the cap that decides whether the clock runs.
 */
#include "base/preferences.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

#include <cmath>

namespace vm {

// The two bonuses add up: with a base of 60 and a VIP delta of 10, an active subscription gives
// 85.
int UserEnv::MAX_ENERGY() const {
    int max = References::MAX_ENERGY;
    if (HasVip())
        max += ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(_vipLevel).value;
    if (_isBonusesSubscriptionActive)
        max += 15;
    return max;
}

int UserEnv::REGEN_ENERGY_SECONDS() {
    const std::optional<int> test = TestRegenEnergySeconds();
    // A test override of no time at all would grant every point at once and divide by zero.
    return test && *test > 0 ? *test : References::REGEN_ENERGY_SECONDS;
}

std::optional<int> UserEnv::TestRegenEnergySeconds() {
    if (!Preferences::HasKey(kTestRegenEnergySeconds))
        return std::nullopt;
    return Preferences::GetInt(kTestRegenEnergySeconds);
}

void UserEnv::SetTestRegenEnergySeconds(std::optional<int> seconds) {
    if (seconds)
        Preferences::SetInt(kTestRegenEnergySeconds, *seconds);
    else
        Preferences::DeleteKey(kTestRegenEnergySeconds);
}

int UserEnv::TryProcessEnergy() {
    int energy = GetCost(VOCost::Energy);
    const int max = MAX_ENERGY();
    const int regen = REGEN_ENERGY_SECONDS();
    const double now = ServerTime(true);
    // Energy at or above the cap stops the clock, and any surplus is kept.
    if (max - energy <= 0) {
        _nextEnergyRestore = 0;
        return energy;
    }
    // A stopped clock starts with a full interval ahead, so this call grants nothing.
    if (_nextEnergyRestore <= 0)
        _nextEnergyRestore = now + regen;
    if (now < _nextEnergyRestore)
        return energy;
    // The 1 counts the point due at _nextEnergyRestore itself. With 60 seconds per point, a
    // restore time of 1000 and now at 1130, floor(130 / 60) + 1 gives 3 points, for 1000, 1060 and
    // 1120, and the next is due at 1180.
    const double due = std::floor((now - _nextEnergyRestore) / regen) + 1;
    // Compared as a double before the cast, so a very long absence cannot overflow int. Reaching
    // the cap exactly takes the other branch, which stops the clock.
    if (due < max - energy) {
        energy += static_cast<int>(due);
        _nextEnergyRestore += due * regen;
    } else {
        energy = max;
        _nextEnergyRestore = 0;
    }
    SetCost(VOCost::Energy, energy);
    return energy;
}

void UserEnv::TryProcessEnergy(double) {
    // Does nothing while the clock is stopped or the next point is not yet due. The argument is
    // ignored in favour of the server time.
    if (_nextEnergyRestore > 0 && ServerTime(true) >= _nextEnergyRestore)
        TryProcessEnergy();
}

void UserEnv::ChangeEnergy(int value, bool isDec) {
    ChangeCost(VOCost::Energy, value, isDec, true);
    KeepEnergyClock();
}

void UserEnv::SetEnergy(int amount) {
    SetCost(VOCost::Energy, amount);
    KeepEnergyClock();
}

// A running clock is left alone while energy stays below the cap, so spending more does not lose
// the time already waited.
void UserEnv::KeepEnergyClock() {
    const int energy = GetCost(VOCost::Energy);
    if (_nextEnergyRestore <= 0 && energy < MAX_ENERGY())
        _nextEnergyRestore = ServerTime(true) + REGEN_ENERGY_SECONDS();
    else if (_nextEnergyRestore > 0 && energy >= MAX_ENERGY())
        _nextEnergyRestore = 0;
}

void UserEnv::SetBonusesSubscriptionActive(bool value) {
    _isBonusesSubscriptionActive = value;
    // The cap has just moved, so the clock may have to start or stop.
    TryProcessEnergy();
}

bool UserEnv::IsValidVipLevel(int value) {
    return value >= ReferencesVip::MIN_VIP_LEVEL && value <= ReferencesVip::MAX_VIP_LEVEL;
}

// A held level includes the lower ones: at level 3, asking for 2 succeeds and asking for 4 fails.
// Without an argument it tests whether the current level is a valid VIP level at all.
bool UserEnv::HasVip(std::optional<int> customVipLevel) const {
    const int level = customVipLevel.value_or(_vipLevel);
    return IsValidVipLevel(level) && _vipLevel >= level;
}

std::string UserEnv::GetVipId(std::optional<int> customVipLevel) const {
    const int level = customVipLevel.value_or(_vipLevel);
    return HasVip(level) ? GetVipIdFormat(level) : std::string();
}

std::string UserEnv::GetVipIdFormat(int vipLevel) {
    return std::string(VipIdPrefix) + std::to_string(vipLevel);
}

// Reverses GetVipIdFormat by cutting off the prefix and parsing the rest.
int UserEnv::GetVipLevel(std::string_view id) {
    if (!IsVipId(id))
        Fail("need VipId arg: '{}'", id);
    return ParseInt(id.substr(VipIdPrefix.size()));
}

// Levels are bought one at a time, so from level 2 only 3 is accepted. The rewards are not granted
// here: the caller must invoke the returned function with them. That function captures this object
// and must not outlive it. Without rewards in the shop item it does nothing, but it can still be
// called.
std::function<void(const UserEnv::Costs&)> UserEnv::BuyVip(int value, bool invokeEvent, const VOShopItem& shopItem) {
    if (!IsValidVipLevel(value))
        Fail("BuyVip: invalid value: {} (max: {})", value, ReferencesVip::MAX_VIP_LEVEL);
    if (value - _vipLevel != 1)
        Fail("BuyVip: bad delta: {}, need 1, value: {}, _vipLevel: {}", value - _vipLevel, value, _vipLevel);
    _vipLevel = value;
    std::function<void(const Costs&)> addRewards = [](const Costs&) {};
    if (!shopItem.Rewards.empty())
        addRewards = [this](const Costs& rewards) { AddPendingRewards(GetVipId(), rewards, true); };
    if (invokeEvent)
        VipLevelChanged(_vipLevel);
    return addRewards;
}

// The list holds rewards already applied, so only the bonus shards are paid out here and then
// added to the list.
void UserEnv::TryApplyVipBonusToCardShards(Costs& appliedRewardList) {
    if (!HasVip())
        return;
    const int percent = ReferencesVip::GET_VIP_CARD_SHARD_PERCENTS(_vipLevel).value;
    if (percent <= 0)
        return;
    // Bonuses are gathered first because adding to the list while looping over it could invalidate
    // the loop.
    Costs bonuses;
    for (const VOCost& reward : appliedRewardList)
        if (reward.Kind.starts_with(VOCost::SpellCardPrefix))
            bonuses.emplace_back(reward.Kind, Utils::ValueOfPercent(reward.Count(), percent));
    for (const VOCost& bonus : bonuses) {
        ChangeCost(bonus, false, 1);
        VOCost::AddCostToList(appliedRewardList, bonus);
    }
}

EntityAdsViewsHelper& UserEnv::EnergyAdsViewsHelper() const {
    // Created on first use. The helper reads the time through this object, so it must not be asked
    // for it once this object is gone.
    if (!_energyAdsViewsHelper)
        _energyAdsViewsHelper = std::make_shared<EntityAdsViewsHelper>(
            "User.Energy", [this] { return ServerTime(true); }, References::ENERGY_ADS_VIEWS_LIMIT,
            References::ENERGY_ADS_VIEWS_DURATION, References::ENERGY_ADS_VIEWS_COOLDOWN);
    return *_energyAdsViewsHelper;
}

double UserEnv::ServerTime(bool forwarded) const {
    return Signal::Env().GameTime + (forwarded ? _forwardedTime : 0);
}

// Times are in seconds and are converted to milliseconds for DateTime. A deltaDays of 0 gives the
// coming midnight and -1 the start of the current day. Exactly at midnight, 0 gives the one a day
// later.
double UserEnv::NextMidnightTime(double currentTime, int deltaDays) {
    const DateTime now = DateTime::FromUnixMs(static_cast<std::int64_t>(std::llround(currentTime * 1000)));
    return static_cast<double>(now.AddDays(deltaDays + 1).Date().UnixMs()) / 1000;
}

std::string UserEnv::GetDebugTimeStr(double value) {
    const DateTime time = DateTime::FromUnixMs(static_cast<std::int64_t>(std::llround(value * 1000)));
    return fmt::format("{} ({})", time.ToIso(), value);
}

} // namespace vm
