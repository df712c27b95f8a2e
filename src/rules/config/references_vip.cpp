/*
 * Looks up what a VIP level grants. Each bonus has a constant table keyed by the level where a
 * value starts, and the getters pass theirs to GET_VIP_VALUE, which does the search. Two getters
 * build that level map on each call, from the percent lists or from a button's pairs. No state
 * changes between calls.
 */
#include "rules/config/references_vip.h"

#include "rules/util/utils.h"

namespace vm {

using GetVipRes = ReferencesVip::GetVipRes;

const std::map<int, std::vector<VOCost>> ReferencesVip::VIP_LEVEL_PERCENTS{
    {1, {{VOCost::Exp, 10}, {VOCost::MagicDust, 10}}}, {2, {{VOCost::Exp, 20}, {VOCost::MagicDust, 20}}},
    {3, {{VOCost::Exp, 30}, {VOCost::MagicDust, 30}}}, {4, {{VOCost::Exp, 40}, {VOCost::MagicDust, 40}}},
    {5, {{VOCost::Exp, 50}, {VOCost::MagicDust, 50}}},
};
// Values are totals, not steps: level 5 gives 30, with nothing added from the levels below.
const ReferencesVip::ByLevel ReferencesVip::VIP_ENERGY_LIMIT_DELTA{{1, 5}, {2, 10}, {3, 15}, {4, 20}, {5, 30}};
const ReferencesVip::ByLevel ReferencesVip::VIP_MAGIC_DUST_LIMIT_DELTA{
    {1, 3000}, {2, 5000}, {3, 8000}, {4, 11000}, {5, 15000}};
// Levels 1 to 3 have no entry and get the all-zero result; 4 and 5 get 1.
const ReferencesVip::ByLevel ReferencesVip::VIP_SELECT_MASTERY_EXTRA_SLOTS{{4, 1}};
const ReferencesVip::ByLevel ReferencesVip::VIP_SPHERE_MAX_EXTRA_SLOTS{{5, 1}};
const ReferencesVip::ByLevel ReferencesVip::VIP_MINE_SPEED_PERCENTS{{2, 20}, {3, 30}, {4, 40}, {5, 50}};
const ReferencesVip::ByLevel ReferencesVip::VIP_CARD_SHARD_PERCENTS{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
const OrderedMap<VipBonusType, std::vector<std::pair<int, int>>> ReferencesVip::VIP_MIN_FOR{
    {VipBonusType::VIP_MIN_FOR_RESURRECTION, {{5, 1}}},
    {VipBonusType::VIP_MIN_FOR_CONTRACT_ATTEMPT, {{4, 1}}},
    {VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_MASTERY, {{3, 1}}},
    {VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_SPELL, {{5, 1}}},
    {VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPELL, {{5, 1}}},
    {VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPHERE, {{5, 1}}},
    {VipBonusType::VIP_MIN_FOR_REFRESH_SHOP_DAILY_OFFERS, {{2, 1}}},
};

std::string GetVipRes::ValuePrettyString() const {
    return Utils::ConvertNumberToPrettyString(value);
}

// The map iterates by rising level, so the last overwrite comes from the highest entry reached.
// With the mine speeds, level 3 gives value 30, passedCount 2 and isCur true; level 6 gives 50, 4
// and false.
GetVipRes ReferencesVip::GET_VIP_VALUE(const ByLevel& table, int vipLevel) {
    GetVipRes found;
    for (const auto& [level, value] : table)
        if (level <= vipLevel)
            found = {value, found.passedCount + 1, level == vipLevel};
    return found;
}

// A level without the kind adds no entry, so passedCount skips it.
GetVipRes ReferencesVip::GET_VIP_LEVEL_PERCENTS(int vipLevel, std::string_view kind) {
    ByLevel percents;
    for (const auto& [level, bonuses] : VIP_LEVEL_PERCENTS)
        for (const VOCost& bonus : bonuses)
            if (bonus.Kind == kind)
                percents[level] = bonus.Count();
    return GET_VIP_VALUE(percents, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_ENERGY_LIMIT_DELTA(int vipLevel) {
    return GET_VIP_VALUE(VIP_ENERGY_LIMIT_DELTA, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_MAGIC_DUST_LIMIT_DELTA(int vipLevel) {
    return GET_VIP_VALUE(VIP_MAGIC_DUST_LIMIT_DELTA, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(int vipLevel) {
    return GET_VIP_VALUE(VIP_SELECT_MASTERY_EXTRA_SLOTS, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_SPHERE_MAX_EXTRA_SLOTS(int vipLevel) {
    return GET_VIP_VALUE(VIP_SPHERE_MAX_EXTRA_SLOTS, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_MINE_SPEED_PERCENTS(int vipLevel) {
    return GET_VIP_VALUE(VIP_MINE_SPEED_PERCENTS, vipLevel);
}

GetVipRes ReferencesVip::GET_VIP_CARD_SHARD_PERCENTS(int vipLevel) {
    return GET_VIP_VALUE(VIP_CARD_SHARD_PERCENTS, vipLevel);
}

std::pair<GetVipRes, std::optional<std::pair<int, int>>> ReferencesVip::GET_VIP_MIN_FOR(VipBonusType bonusType,
                                                                                        int vipLevel) {
    const auto& entries = VIP_MIN_FOR.at(bonusType);
    // The map orders the pairs by level, which the search and the step below rely on.
    const ByLevel table(entries.begin(), entries.end());
    const GetVipRes found = GET_VIP_VALUE(table, vipLevel);
    // With nothing passed, the step below would be -1, before the first entry.
    if (found.passedCount == 0)
        return {};
    // A contract attempt at level 5 passes only {4, 1}: the step is 0 and isCur is false.
    return {found, *std::next(table.begin(), found.passedCount - 1)};
}

} // namespace vm
